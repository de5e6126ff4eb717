// The conversion of synthetic building models with products (p21gen
// --building --products) in the stand-in host: walls, beams, columns,
// coverings, proxies, stairs with their flights and railings, and spaces
// imported. Each size runs in a process of its own and the best of a few
// runs counts. Before anything is reported the result is checked: every
// beam and column of the file became a host beam, column or object, every
// covering, proxy, flight and railing an object, every space a zone, the
// products of one shape share their part, and the library was scanned once. The figures:
// elements per second, microseconds per element, and the peak memory; the
// per-element cost of the largest size against the smallest.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/bench_support.h"
#include "bench/building_runs.h"
#include "convert/convert.h"
#include "exchange/exchange.h"
#include "platform/harness/harness.h"
#include "shapes/shapes.h"

namespace {

using bench::Clock;
using bench::Location;
using bench::Seconds;

struct Pass {
  double import = 0, peak = 0;
  int64_t fileMembers = 0, fileObjects = 0, fileSpaces = 0;
  int64_t members = 0, objects = 0, zones = 0, elements = 0, parts = 0, scans = 0;
  bool ok = false;
};

Clock::time_point g_convertStart;

int64_t Count(int32_t type) {
  int32_t n = 0;
  return ElemGetCount(type, &n) ? n : 0;
}

int64_t InFile(exchange::FI2File& file, std::initializer_list<int32_t> entities) {
  int64_t n = 0;
  for (const int32_t e : entities) n += static_cast<int64_t>(exchange::CollectInstances(file, e).size());
  return n;
}

Pass RunOnce(const std::string& in, const std::string& dir) {
  bench::ImportPassHost host(dir, PL_BIN_DIR "/torvex.rsc");
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  static void (*s_start)(exchange::ImportContext&) = nullptr;
  s_start = seams.rootConversion;
  seams.rootConversion = [](exchange::ImportContext& context) {
    g_convertStart = Clock::now();
    if (s_start) s_start(context);
  };
  Pass p;
  const bool ok = exchange::ImportIfcFile(Location(in), false);
  p.import = Seconds(g_convertStart, Clock::now());
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
    p.fileMembers = InFile(*file, {ifc::kIfcBeam, ifc::kIfcColumn});
    p.fileObjects = InFile(*file, {ifc::kIfcCovering, ifc::kIfcBuildingElementProxy, ifc::kIfcStairFlight,
                                   ifc::kIfcRailing});
    p.fileSpaces = InFile(*file, {ifc::kIfcSpace});
  }
  exchange::ReleaseCurrentIfcFile();
  p.members = Count(ElemType_Beam) + Count(ElemType_Column);
  p.objects = Count(ElemType_Object);
  p.zones = Count(ElemType_Zone);
  p.elements = p.members + p.objects + p.zones + Count(ElemType_Wall) + Count(ElemType_Door) + Count(ElemType_Window);
  for (const planora::LibPart& part : host.h.project().model().library.All())
    for (const char* code : {"IFC2XCVH", "IFC2XPRH", "IFC2XSFH", "IFC2XRLH"})
      p.parts += part.fileName.rfind(code, 0) == 0 ? 1 : 0;
  p.scans = convert::CXLibNameCollection::Instance().Scans();
  p.ok = ok;
  p.peak = bench::PeakMemoryMiB();
  return p;
}

using Size = bench::SizedResult<Pass>;

struct ConversionBench {
  using Pass = ::Pass;
  const char* name = "bench_conversion";
  bool products = true;
  Pass Run(const std::string& in, const std::string& dir) const { return RunOnce(in, dir); }
  double Cost(const Pass& p) const { return p.import; }

  // The flights and railings are objects, the beams and columns native
  // members; the stairs have no body. One ceiling, one proxy (its sizes
  // are parameters), one flight and one railing part, whatever the size.
  bool Check(const Size& s) const {
    const Pass& p = s.pass;
    if (p.ok && p.fileMembers != 0 && p.members == p.fileMembers && p.objects == p.fileObjects &&
        p.zones == p.fileSpaces && p.parts == 4 && p.scans == 1)
      return true;
    std::fprintf(stderr,
                 "bench_conversion: %.1f MB: %s; %lld beams and columns in the file, %lld host members; %lld "
                 "objects of %lld; %lld zones of %lld spaces; %lld parts of products, %lld library scans\n",
                 s.mb, p.ok ? "the counts differ" : "a pass failed", static_cast<long long>(p.fileMembers),
                 static_cast<long long>(p.members), static_cast<long long>(p.objects),
                 static_cast<long long>(p.fileObjects), static_cast<long long>(p.zones),
                 static_cast<long long>(p.fileSpaces), static_cast<long long>(p.parts),
                 static_cast<long long>(p.scans));
    return false;
  }

  void PrintHeader() const {
    std::printf("%8s %9s %8s %8s %6s | %8s %10s %8s | %8s\n", "MB", "elements", "members", "objects", "zones",
                "import s", "elements/s", "us/elem", "peak MiB");
  }
  void PrintRow(const Size& s) const {
    const Pass& p = s.pass;
    const auto n = static_cast<double>(p.elements);
    std::printf("%8.1f %9lld %8lld %8lld %6lld | %8.2f %10.0f %8.1f | %8.0f\n", s.mb,
                static_cast<long long>(p.elements), static_cast<long long>(p.members),
                static_cast<long long>(p.objects), static_cast<long long>(p.zones), p.import, n / p.import,
                1e6 * p.import / n, p.peak);
  }
  void PrintGrowth(const Size& smallest, const Size& largest) const {
    const auto per = [](const Pass& q) { return q.import / static_cast<double>(q.elements); };
    std::printf("per-element cost, %.0f MB against %.0f MB: %+.1f%%\n", largest.mb, smallest.mb,
                100.0 * (per(largest.pass) / per(smallest.pass) - 1));
  }
};

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBuildingBenchmark(argc, argv, "Synthetic building models with products through the import's converters",
                                     bench::SizedRuns{{50, 200}, 2}, ConversionBench{});
}
