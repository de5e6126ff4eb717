// Extrusions written as IFC bodies with their cuts, read back from them, and
// extruded library parts written and read back, for 10^3 to 10^6
// extrusions. The extrusions come from a fixed seed: rectangles, circles
// and outlines with arcs, tilted and placed anywhere, each with a cut. Every
// size runs the same work per extrusion: batches of 10^3, each written into
// an export context and a file of its own (dropped after it) and read back,
// library parts on one object entry of the stand-in host, a thousand
// geometries over and over as an import of many equal members meets them.
// The bodies of a batch of 10^4 are read back from memory where those of
// 10^3 are still in the processor's caches: only batches of one size make
// the sizes comparable.
// Each size runs in a process of its own. Each batch is checked first (each
// body written and read with its depth, profile and cut, each part read
// back with its depth), then timed three times in a row, and its least
// time counts: a busy moment of the machine spoils a batch, not a whole
// size, whether the size has one batch or a thousand. Figures: extrusions
// per second written, read, and library parts per second written and read
// back, by the clock and by the processor time the batches took (what they
// cost themselves while others kept the processors busy), and the peak
// memory.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "bench/addon_session.h"
#include "bench/bench_support.h"
#include "bench/child_pass.h"
#include "convert/convert.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "shapes/shapes.h"

namespace {

using namespace ifc;

constexpr int64_t kBatch = 1000;
constexpr int64_t kPartGeometries = 1000;
constexpr int kTimedRuns = 3;

// Seconds by the clock and of processor time of each stage.
struct Pass {
  int64_t written = 0, read = 0, parts = 0, failures = 0;
  bench::Times write, readBack, partRoundTrip;
  double peak = 0;
};

bench::Times Least(bench::Times a, bench::Times b) { return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)}; }

LocalTran Frame(const P3Vector& origin, const P3Vector& axis, const P3Vector& ref) {
  const LocalPlace place(origin, axis, ref);
  return LocalTran(&place);
}

// Extrusion k of the seed, as an export makes it: profile in its local
// system, one cut with a strip across x.
shapes::CXExtruded Extrusion(int64_t k) {
  std::mt19937_64 engine(static_cast<uint64_t>(k) * 2654435761u + 22);
  std::uniform_real_distribution<double> u(-1, 1);
  shapes::CXExtruded e;
  switch (k % 3) {
    case 0: RectangleProfilePoints(e.profile, 0.2 + std::fabs(u(engine)), 0.3 + std::fabs(u(engine))); break;
    case 1: CircleProfilePoints(e.profile, 0.2 + std::fabs(u(engine))); break;
    default:
      e.profile.points = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1.5, 0}, {0, 1, 0}, {0, 0, 0}};
      e.profile.arcs = {PolyArc(1, 2, 0.5 * u(engine)), PolyArc(3, 4, -0.4)};
  }
  e.depth = 1 + std::fabs(u(engine)) * 5;
  e.positionOrigin = {u(engine), u(engine), 0};
  e.extrusionDirection = P3Vector::Normalized({0.1 * u(engine), 0.1 * u(engine), 1});
  e.placement = Frame({100 * u(engine), 100 * u(engine), 10 * u(engine)}, P3Vector::Normalized({0.2 * u(engine), 0, 1}),
                      P3Vector::Normalized({1, u(engine), 0}));
  (void)e.cuts.Allocate(1);
  CutParams cut;
  cut.SetPlane({0, 0, e.depth * 0.8}, {0.3 * u(engine), 0, 1}, false);
  cut.rangeLow = -0.1;
  cut.rangeHigh = 0.1;
  cut.direction[0] = 1;
  (void)cut.ProfilePolygon(e.profile);
  (void)e.cuts.Append(cut);
  return e;
}

// The extrusion k as an import reads it: its profile in world coordinates.
shapes::CXExtruded Imported(int64_t k) {
  shapes::CXExtruded e = Extrusion(k);
  e.sourceProfile = e.profile;
  e.TransformProfile();
  e.cuts.Transform(e.placement);
  return e;
}

// One run of a batch: its bodies written into a file of their own and read
// back, each checked.
struct BatchRun {
  int64_t written = 0, read = 0, failures = 0;
  bench::Times write, readBack;
};

BatchRun WriteAndReadBatch(std::vector<shapes::CXExtruded>& batch, std::vector<IfcRepresentation_Hnd>& bodies) {
  BatchRun r;
  exchange::FI2File file(nullptr, 0, 0);
  exchange::ExportContext context;
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  bodies.assign(batch.size(), IfcRepresentation_Hnd());
  const bench::Stamp t0;
  for (size_t k = 0; k < batch.size(); ++k)
    r.written += shapes::ExportBodyWithCuts(batch[k], context, true, &bodies[k], nullptr, nullptr);
  r.write = bench::Since(t0);
  const bench::Stamp t1;
  for (size_t k = 0; k < batch.size(); ++k) {
    shapes::CXExtruded read;
    const bool ok = read.ReadRepresentationItem(bodies[k], batch[k].placement);
    r.read += ok;
    if (!ok || std::fabs(read.depth - batch[k].depth) > 1e-9 || read.cuts.used != 1 ||
        read.profile.points.size() != batch[k].profile.points.size()) {
      ++r.failures;
    }
  }
  r.readBack = bench::Since(t1);
  context.End();
  return r;
}

// n extrusions in batches, each checked and then timed; the counts and the
// least seconds of each batch added to p.
void WriteAndRead(int64_t n, Pass& p) {
  std::vector<shapes::CXExtruded> batch;
  std::vector<IfcRepresentation_Hnd> bodies;
  for (int64_t first = 0; first < n; first += kBatch) {
    const int64_t count = std::min(kBatch, n - first);
    batch.clear();
    for (int64_t k = 0; k < count; ++k) batch.push_back(Extrusion(first + k));
    const BatchRun checked = WriteAndReadBatch(batch, bodies);
    p.written += checked.written;
    p.read += checked.read;
    p.failures += checked.failures;
    bench::Times write, readBack;
    for (int run = 0; run < kTimedRuns; ++run) {
      const BatchRun timed = WriteAndReadBatch(batch, bodies);
      if (timed.failures != 0 || timed.written != count || timed.read != count) ++p.failures;
      write = run == 0 ? timed.write : Least(write, timed.write);
      readBack = run == 0 ? timed.readBack : Least(readBack, timed.readBack);
    }
    p.write = p.write + write;
    p.readBack = p.readBack + readBack;
  }
}

// Parts first to count of the geometries written on the record and read
// back; the failures counted.
int64_t PartsRun(const std::vector<shapes::CXExtruded>& geometries, ElemRecArray records, int64_t first,
                 int64_t count) {
  int64_t failures = 0;
  for (int64_t k = first; k < first + count; ++k) {
    const shapes::CXExtruded& e = geometries[size_t(k % kPartGeometries)];
    ElemRec_FreeMemo(records, 0);
    ElemRec_Clear(records, 0);
    (void)ElemRec_LoadDefaults(records, 0, ElemType_Object, false);
    shapes::CXExtruded back;
    const bool ok = shapes::WriteExtrudedLibraryPartScripts(e, records, 0, "IFCBEAM_STANDARD", "BE", nullptr) &&
                    shapes::ReadExtrudedFromLibraryPart(back, records, 0) && std::fabs(back.depth - e.depth) < 1e-5;
    failures += !ok;
  }
  return failures;
}

void PartsRoundTrip(int64_t n, Pass& p) {
  std::vector<shapes::CXExtruded> geometries;
  for (int64_t k = 0; k < std::min(n, kPartGeometries); ++k) geometries.push_back(Imported(k));
  ElemRecArray records = ElemRec_NewArray(1);
  for (int64_t first = 0; first < n; first += kBatch) {
    const int64_t count = std::min(kBatch, n - first);
    const int64_t failures = PartsRun(geometries, records, first, count);
    p.parts += count - failures;
    p.failures += failures;
    bench::Times least;
    for (int run = 0; run < kTimedRuns; ++run) {
      const bench::Stamp t0;
      if (PartsRun(geometries, records, first, count) != 0) ++p.failures;
      least = run == 0 ? bench::Since(t0) : Least(least, bench::Since(t0));
    }
    p.partRoundTrip = p.partRoundTrip + least;
  }
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeArray(&records);
}

Pass RunOnce(int64_t n, const std::string& dir) {
  planora::HostConfig config;
  config.dataDir = dir + "/bench_extrusion_data";
  planora::Harness h(config);
  const bench::AddOnSession session(h);
  convert::RegisterLibPartServices(shapes::TheLibPartServices());
  h.host().Calls().SetRecording(false);
  Pass p;
  WriteAndRead(n, p);
  PartsRoundTrip(n, p);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Extrusions written as IFC bodies with cuts, read back, and as library parts written and read back"};
  std::vector<int64_t> sizes = {1000, 10000, 100000, 1000000};
  std::string dir = "/tmp";
  bool smoke = false;
  app.add_option("--extrusions", sizes, "Numbers of extrusions, one pass each")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the library parts made");
  app.add_flag("--smoke", smoke, "One small pass (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) sizes = {1000};
  std::printf("%9s | %11s %11s %11s | %11s %11s %11s | %9s\n", "extrusions", "written/s", "read/s", "parts/s",
              "cpu wr/s", "cpu read/s", "cpu parts/s", "peak MiB");
  for (const int64_t n : sizes) {
    const Pass p = bench::RunInChild<Pass>([&] { return RunOnce(n, dir); });
    if (p.written != n || p.read != n || p.parts != n || p.failures != 0) {
      std::fprintf(stderr, "bench_extrusion: %lld extrusions; %lld written, %lld read, %lld parts, %lld failures\n",
                   static_cast<long long>(n), static_cast<long long>(p.written), static_cast<long long>(p.read),
                   static_cast<long long>(p.parts), static_cast<long long>(p.failures));
      return 1;
    }
    const auto d = static_cast<double>(n);
    std::printf("%10lld | %11.0f %11.0f %11.0f | %11.0f %11.0f %11.0f | %9.0f\n", static_cast<long long>(n),
                d / p.write.wall, d / p.readBack.wall, d / p.partRoundTrip.wall, d / p.write.cpu, d / p.readBack.cpu,
                d / p.partRoundTrip.cpu, p.peak);
  }
  return 0;
}
