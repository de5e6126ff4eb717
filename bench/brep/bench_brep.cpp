// Boundary representations at size: host bodies read through the stand-in
// host's 3D queries (terrains of up to 10^5 vertices a body, 10^3 to 10^6
// faces in all), the same bodies written as IFC items, read back as face
// sets and written as body scripts, the contour polygons of a 10^5-vertex
// terrain, and the plan boundary of 10^5 points on level lines and of a free
// cloud, in this order (the peak memory after the contours is theirs). Each
// result is checked before it is reported: the faces read, written and read
// back, the scripts' polygons, the outline's area, the first contour's area
// against the hull. The face rates come from the best of the timed passes
// after a checked one that warms up (each checked too), by the clock and by
// the processor time the pass took (what it cost itself while others kept
// the processors busy). The sizes take their passes in turns, one pass each
// a round, so that a change of the machine's load while the benchmark runs
// falls on every size alike instead of on the sizes run last.
//
// Every size's pass handles about 10^6 faces: a size of fewer faces runs as
// many copies of its bodies, each a model, an element and a result of its
// own, all held until the pass ends. A thousand faces alone, run again and
// again, read back what the run before left in the processor's caches and
// in the allocator's free lists, where the bodies of 10^6 faces come from
// memory: the sizes then compared the caches, not the work per face. For
// the same reason the heap keeps what a pass frees, at every size, instead
// of the large blocks alone going back to the system and faulting in again
// at every pass.
#include <CLI/CLI.hpp>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/bench_support.h"
#include "convert/convert.h"
#include "platform/harness/harness.h"
#include "shapes/shapes.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::Times;

// A size of the face runs: `bodies` terrains of columns x rows vertices.
struct Size {
  int32_t bodies, columns, rows;
  int64_t Faces() const { return int64_t(bodies) * 2 * (columns - 1) * (rows - 1); }
};

// Faces a pass handles at every size, and the copies of a size's bodies
// that make them (one for a size of as many faces or more).
constexpr int64_t kPassFaces = 1000000;
int64_t CopiesOf(const Size& s, bool smoke) {
  const int64_t faces = s.Faces();
  if (smoke || faces >= kPassFaces) return 1;
  return (kPassFaces + faces / 2) / faces;
}

// Rounds timed after the checked first one, unless told otherwise. The
// processor speed of a shared or virtual machine drifts for stretches of
// seconds, by as much as a third: with three rounds a size often had none
// of its passes in a fast stretch, and the same binary's rates moved by 30%
// from run to run. The least time of more rounds, taken in turns with the
// other sizes, is each size's cost undisturbed, not a pass picked for its
// luck: no pass runs faster than the work it does.
constexpr int kTimedRounds = 9;

Times Least(Times a, Times b) { return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)}; }

struct Rate {
  double wall = 0, cpu = 0;
};
Rate RateOf(int64_t items, Times t) { return {double(items) / t.wall, double(items) / t.cpu}; }

std::vector<double> Heights(int32_t columns, int32_t rows, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 0.5);
  std::vector<double> h(size_t(columns) * size_t(rows));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      h[size_t(r) * size_t(columns) + size_t(c)] = 10 * std::sin(c * 0.05) * std::cos(r * 0.04) + u(rng);
  return h;
}


// One pass: the faces of `bodies` terrain bodies of columns x rows vertices
// each, in one wall, read as the exporters read a host body; `copies` such
// walls side by side, each read into a model of its own.
bool HostBodiesPass(const Size& s, int64_t copies, Times& took) {
  planora::Harness h;
  const bench::AddOnSession session(h);
  h.host().Calls().SetRecording(false);
  ElemRecArray records = ElemRec_NewArray(int32_t(copies));
  for (int64_t c = 0; c < copies; ++c) {
    const int32_t index = h.project().addElement(planora::DefaultElement(ElemType_Wall)).last();
    for (int32_t b = 0; b < s.bodies; ++b) {
      planora::Body body = planora::MakeTerrain(s.columns, s.rows, 1.0, Heights(s.columns, s.rows, uint64_t(b + 1)), 1);
      for (auto& v : body.vertices) v[0] += double(c * s.bodies + b) * s.columns;
      h.project().element(ElemType_Wall, index).bodies.push_back(std::move(body));
    }
    ElemRec_SetType(records, int32_t(c), ElemType_Wall);
    ElemRec_SetIndex(records, int32_t(c), index);
  }
  bool ok = true;
  for (int64_t c = 0; ok && c < copies; ++c) ok = ElemRec_Load(records, int32_t(c));
  RotationMatrix identity;
  identity.SetIdentity();
  std::vector<CXBrepModel> models(static_cast<size_t>(copies));
  const bench::Stamp t0;
  for (int64_t c = 0; ok && c < copies; ++c)
    ok = shapes::ReadHostModel(models[size_t(c)], records, int32_t(c), identity, false);
  took = bench::Since(t0);
  for (const CXBrepModel& m : models) ok = ok && m.FaceCount() == s.Faces() && m.ShellCount() == s.bodies && !m.closed;
  ElemRec_FreeArray(&records);
  return ok;
}

// `bodies` terrains of columns x rows vertices side by side, one shell each,
// after `before` terrains of the same size.
void TerrainModel(CXBrepModel& m, int32_t bodies, int32_t columns, int32_t rows, int64_t before = 0) {
  for (int32_t b = 0; b < bodies; ++b) {
    const int32_t first = int32_t(m.points.size());
    const std::vector<double> z = Heights(columns, rows, uint64_t(b + 1));
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c)
        m.points.push_back({double(c + (before + b) * columns), double(r), z[size_t(r) * size_t(columns) + size_t(c)]});
    for (int32_t r = 0; r + 1 < rows; ++r)
      for (int32_t c = 0; c + 1 < columns; ++c) {
        const int32_t a = first + r * columns + c, p = a + 1, d = a + columns, e = d + 1;
        for (const std::vector<int32_t>& t : {std::vector<int32_t>{a, p, e}, {a, e, d}}) {
          m.faceStarts.push_back(int32_t(m.faces.size()));
          m.faces.insert(m.faces.end(), t.begin(), t.end());
          m.faces.push_back(-2);
        }
      }
    m.faces.push_back(-3);
    m.shellEnds.push_back(int32_t(m.faces.size()));
  }
  m.loaded = true;
}

struct ItemTimes {
  Times written, read, scripts;
};
ItemTimes Least(const ItemTimes& a, const ItemTimes& b) {
  return {Least(a.written, b.written), Least(a.read, b.read), Least(a.scripts, b.scripts)};
}

// The polygons of a body script.
int64_t PolygonsOf(const shapes::ScriptText& script) {
  // The whole text: a line may begin in one chunk and go on in the next.
  const std::string text = shapes::ScriptTextOf(script);
  int64_t polygons = 0;
  for (size_t at = text.find("\nPGON"); at != std::string::npos; at = text.find("\nPGON", at + 1)) ++polygons;
  return polygons;
}

// One pass: the bodies written as IFC items (an open sheet: a shell-based
// surface model), read back as face sets, and written as body scripts;
// `copies` such models side by side, written into one file.
bool ItemsPass(const Size& s, int64_t copies, ItemTimes& took) {
  planora::Harness h;
  const bench::AddOnSession session(h);
  h.host().Calls().SetRecording(false);
  convert::RegisterLibPartServices(shapes::TheLibPartServices());
  const auto n = size_t(copies);
  std::vector<std::unique_ptr<shapes::CXBrep>> breps(n);
  for (size_t c = 0; c < n; ++c) {
    breps[c] = std::make_unique<shapes::CXBrep>();
    TerrainModel(*breps[c], s.bodies, s.columns, s.rows, int64_t(c) * s.bodies);
  }
  bool ok = true;
  exchange::FI2File file(nullptr, 0, 0);
  exchange::ExportContext context;
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  std::vector<ifc::IfcShapeRepresentation_Hnd> reps(n);
  const bench::Stamp t0;
  for (size_t c = 0; ok && c < n; ++c)
    ok = shapes::ExportBodyRepresentation(*breps[c], context, reps[c], false, "Body");
  took.written = bench::Since(t0);
  std::vector<std::unique_ptr<shapes::CXBrep>> back(n);
  const bench::Stamp t1;
  for (size_t c = 0; ok && c < n; ++c) {
    back[c] = std::make_unique<shapes::CXBrep>(reps[c]);
    ok = back[c]->ReadRepresentation();
  }
  took.read = bench::Since(t1);
  for (size_t c = 0; ok && c < n; ++c) ok = back[c]->FaceCount() == s.Faces() && back[c]->ShellCount() == s.bodies;
  const auto script2D = std::make_unique<shapes::ScriptText[]>(n);
  const auto script3D = std::make_unique<shapes::ScriptText[]>(n);
  const bench::Stamp t2;
  for (size_t c = 0; ok && c < n; ++c)
    ok = shapes::WriteBrepBodyScript(*breps[c], 4, script2D[c], script3D[c], {1, 1, 1}, true);
  took.scripts = bench::Since(t2);
  for (size_t c = 0; ok && c < n; ++c) ok = PolygonsOf(script3D[c]) == s.Faces();
  context.End();
  return ok;
}

// The least times of each size over the timed rounds, the sizes one pass
// each a round; false for a size when any of its passes failed its check.
template <class Timing, class Pass>
std::vector<bool> InRounds(const std::vector<Size>& sizes, bool smoke, int rounds, std::vector<Timing>& least,
                           Pass pass) {
  std::vector<bool> ok(sizes.size(), true);
  least.assign(sizes.size(), Timing());
  for (int round = 0; round <= rounds; ++round)
    for (size_t k = 0; k < sizes.size(); ++k) {
      if (!ok[k]) continue;
      Timing took;
      ok[k] = pass(sizes[k], CopiesOf(sizes[k], smoke), took);
      if (round > 0) least[k] = round == 1 ? took : Least(least[k], took);
    }
  return ok;
}

// A terrain model made directly: its contour polygon is the grid's outline.
bool TerrainContours(int32_t side, double& seconds, double& peak) {
  CXBrepModel m;
  TerrainModel(m, 1, side, side);
  std::vector<P3Vector> points;
  std::vector<int32_t> faces, starts;
  std::string report;
  const auto t0 = Clock::now();
  bool ok = CollectContourPolygons(m, points, faces, starts, -1, &report);
  seconds = Seconds(t0, Clock::now());
  peak = bench::PeakMemoryMiB();
  double twice = 0;
  for (size_t k = 0; k + 1 < faces.size() && ok; ++k) {
    const P3Vector& a = points[size_t(faces[k])];
    const P3Vector& b = points[size_t(faces[k + 1] >= 0 ? faces[k + 1] : faces[0])];
    twice += a.x * b.y - b.x * a.y;
  }
  const double side1 = side - 1;
  return ok && starts.size() == 1 && std::fabs(twice / 2 - side1 * side1) < 1e-6 * side1 * side1 && report.empty();
}

double HullArea(std::vector<P3Vector> p) {
  std::sort(p.begin(), p.end(), [](const P3Vector& a, const P3Vector& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<P3Vector> h(2 * p.size());
  size_t k = 0;
  const auto cross = [](const P3Vector& o, const P3Vector& a, const P3Vector& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  double a = 0;
  for (size_t i = 0; i + 1 < k; ++i) a += h[i].x * h[i + 1].y - h[i + 1].x * h[i].y;
  return a / 2;
}

// Points on level lines (rings of a hill) or a free cloud.
bool PlanBoundary(int32_t count, bool onLines, double& seconds) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<P3Vector> points;
  std::vector<int32_t> lines;
  const int32_t perRing = onLines ? 500 : count;
  for (int32_t k = 0; k < count; ++k) {
    if (onLines) {
      const int32_t ring = k / perRing;
      const double r = 1000.0 - ring * 4.0 + u(rng), a = 2 * M_PI * (k % perRing) / perRing;
      points.push_back({r * std::cos(a), r * std::sin(a), double(ring)});
      lines.push_back(k);
      if (k % perRing == perRing - 1) lines.push_back(-1);
    } else {
      points.push_back({1000 * u(rng), 1000 * u(rng), u(rng)});
    }
  }
  std::vector<int32_t> loops, starts, ends;
  const auto t0 = Clock::now();
  bool ok = PlanBoundaryContours(points, loops, starts, ends, lines, nullptr);
  seconds = Seconds(t0, Clock::now());
  std::vector<P3Vector> first;
  for (int32_t e : loops) {
    if (e < 0) break;
    first.push_back(points[size_t(e)]);
  }
  double twice = 0;
  for (size_t k = 0; k < first.size(); ++k)
    twice += first[k].x * first[(k + 1) % first.size()].y - first[(k + 1) % first.size()].x * first[k].y;
  const double hull = HullArea(points);
  return ok && std::fabs(-twice / 2 - hull) < 1e-9 * hull;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"bench_brep: boundary representations at size"};
  bool smoke = false;
  int64_t maxFaces = 0;
  int rounds = 0;
  app.add_flag("--smoke", smoke, "small sizes only, to check that it runs");
  app.add_option("--max-faces", maxFaces, "leave out the face runs of more faces than this (0: none left out)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--rounds", rounds,
                 "timed rounds of the face runs after the one that warms up (0: " + std::to_string(kTimedRounds) +
                     ", 1 with --smoke)")
      ->check(CLI::NonNegativeNumber);
  CLI11_PARSE(app, argc, argv);
  if (rounds == 0) rounds = smoke ? 1 : kTimedRounds;
  // The heap keeps what a pass frees (see above): blocks up to the largest
  // threshold glibc takes come from it, and it is never trimmed.
  (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
  (void)mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  bool ok = true;
  {
    double seconds = 0, peak = 0;
    const int32_t side = smoke ? 30 : 317;
    const bool good = TerrainContours(side, seconds, peak);
    ok = ok && good;
    std::printf("contours of a %d-vertex terrain: %.3f s, peak %.0f MiB%s\n", side * side, seconds, peak,
                good ? "" : "  CHECK FAILED");
  }
  for (bool onLines : {true, false}) {
    double seconds = 0;
    const int32_t count = smoke ? 1000 : onLines ? 100000 : 10000;
    const bool good = PlanBoundary(count, onLines, seconds);
    ok = ok && good;
    std::printf("plan boundary of %d points %s: %.3f s%s\n", count, onLines ? "on level lines" : "in a free cloud",
                seconds, good ? "" : "  CHECK FAILED");
  }
  // Faces in all: bodies of up to 10^5 vertices (317 x 317).
  std::vector<Size> sizes = smoke ? std::vector<Size>{{1, 23, 23}}
                                  : std::vector<Size>{{1, 23, 23}, {1, 72, 72}, {1, 225, 225}, {5, 317, 317}, {10, 317, 317}};
  std::erase_if(sizes, [&](const Size& s) { return maxFaces > 0 && s.Faces() > maxFaces; });
  std::vector<ItemTimes> items;
  const std::vector<bool> itemsOk = InRounds(sizes, smoke, rounds, items, ItemsPass);
  for (size_t k = 0; k < sizes.size(); ++k) {
    const Size& s = sizes[k];
    const int64_t pass = s.Faces() * CopiesOf(s, smoke);
    const Rate written = RateOf(pass, items[k].written), read = RateOf(pass, items[k].read),
               scripts = RateOf(pass, items[k].scripts);
    ok = ok && itemsOk[k];
    std::printf("IFC items: %d x %d x %d vertices, %lld faces (%lld a pass): written %.0f faces/s (cpu %.0f), read as "
                "face sets %.0f faces/s (cpu %.0f), body scripts %.0f faces/s (cpu %.0f)%s\n",
                s.bodies, s.columns, s.rows, static_cast<long long>(s.Faces()), static_cast<long long>(pass),
                written.wall, written.cpu, read.wall, read.cpu, scripts.wall, scripts.cpu,
                itemsOk[k] ? "" : "  CHECK FAILED");
  }
  std::vector<Times> host;
  const std::vector<bool> hostOk = InRounds(sizes, smoke, rounds, host, HostBodiesPass);
  const double peak = bench::PeakMemoryMiB();
  for (size_t k = 0; k < sizes.size(); ++k) {
    const Size& s = sizes[k];
    const int64_t pass = s.Faces() * CopiesOf(s, smoke);
    const Rate rate = RateOf(pass, host[k]);
    ok = ok && hostOk[k];
    std::printf("host bodies: %d x %d x %d vertices, %lld faces (%lld a pass): %.0f faces/s (cpu %.0f), peak %.0f "
                "MiB%s\n",
                s.bodies, s.columns, s.rows, static_cast<long long>(s.Faces()), static_cast<long long>(pass),
                rate.wall, rate.cpu, peak, hostOk[k] ? "" : "  CHECK FAILED");
  }
  return ok ? 0 : 1;
}
