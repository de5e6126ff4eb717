// The shape readers over whole buildings: samplegen buildings of 10^4 to
// 10^6 products (every storey a slab, four walls, an opening, its door or
// window and a space) are read, and then, per product, its placement, its
// best representation and the profile of its extrusion are worked out, as
// the import's converters do. Each size runs in a process of its own. The
// pass is checked before it is timed: every product found, placed and of
// kind 4, every profile a rectangle, no report line. Figures: products per
// second of the pass after the read, the time per product and its spread
// between the sizes, and the peak memory.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "bench/addon_session.h"
#include "bench/bench_support.h"
#include "bench/child_pass.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "shapes/shapes.h"
#include "tools/samplegen/sample_building.h"

namespace {

using namespace ifc;
using bench::Clock;

class DiskFile : public IfcFile {
 public:
  DiskFile() : IfcFile(nullptr, 0, 0) {}
};

struct Pass {
  int64_t products = 0, placed = 0, extrusions = 0, rectangles = 0, reportLines = 0;
  double read = 0, best = 0, peak = 0;
  bool ok = false;
};

// One product as a converter takes it; true when it was placed, its best
// representation is an extrusion and the extrusion's profile a rectangle.
struct Outcome {
  bool placed = false, extrusion = false, rectangle = false;
};
Outcome Geometry(IfcInstance* instance) {
  Outcome o;
  const shapes::CXProduct product{IfcProduct_Hnd(instance)};
  LocalTran t;
  o.placed = product.GetLocalTran(&t);
  IfcShapeRepresentation_Hnd best;
  if (!product.FindBestRepresentation(&best) || shapes::RepresentationKind(best) != shapes::kKindExtrusion) return o;
  o.extrusion = true;
  const IfcSet<IfcRepresentationItem_Hnd> items = best.GetItems();
  IfcInstance* solid = items.Count() ? *items.At(0) : nullptr;
  if (!solid || !solid->HasEntity(IfcExtrudedAreaSolid_Hnd::kEntityIndex)) return o;
  CurveEvaluator outline(kCurveArea, shapes::GeomLengthFactor);
  std::vector<CurveEvaluator> holes;
  o.rectangle = shapes::ReadProfileOutline(outline, &holes, IfcExtrudedAreaSolid_Hnd(solid).GetSweptArea()) &&
                RectangleProfileFromPoints(outline, nullptr, nullptr, nullptr, nullptr, nullptr);
  return o;
}

Pass RunOnce(const std::string& path) {
  planora::Harness h;
  const bench::AddOnSession session(h);
  Pass p;
  {
    DiskFile file;
    const auto t0 = Clock::now();
    const bool read = file.ReadFile(path.c_str(), false);
    p.read = bench::Seconds(t0, Clock::now());
    std::vector<IfcInstance*> products;
    for (IfcInstance* i = file.LeastRecent(); i; i = IfcInstanceList::Newer(*i)) {
      if (IsLiveInstance(i) && i->HasEntity(IfcProduct_Hnd::kEntityIndex) &&
          IsLiveInstance(IfcProduct_Hnd(i).GetRepresentation().instance)) {
        products.push_back(i);
      }
    }
    p.products = static_cast<int64_t>(products.size());
    // The checked pass.
    for (IfcInstance* i : products) {
      const Outcome o = Geometry(i);
      p.placed += o.placed;
      p.extrusions += o.extrusion;
      p.rectangles += o.rectangle;
    }
    p.reportLines = static_cast<int64_t>(h.reportLines().size());
    // The timed passes, the best of five: the machine may be busy.
    bool same = true;
    p.best = bench::BestSeconds(5, [&] {
      int64_t placed = 0;
      for (IfcInstance* i : products) placed += Geometry(i).placed;
      same = same && placed == p.placed;
    });
    if (!same) p.best = 0;
    p.ok = read && p.best > 0;
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The placement, best representation and profile of every product of samplegen buildings"};
  std::vector<int64_t> sizes = {10000, 100000, 1000000};
  std::string dir = "/tmp";
  bool smoke = false;
  app.add_option("--products", sizes, "Numbers of products, one building each")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated files");
  app.add_flag("--smoke", smoke, "One small building (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) sizes = {1000};
  dir = std::filesystem::absolute(dir).string();
  std::printf("%9s %10s %9s | %9s %12s %9s %9s\n", "products", "MB", "read s", "pass s", "products/s", "us each",
              "peak MiB");
  double firstEach = 0;
  for (const int64_t wanted : sizes) {
    const int storeys = static_cast<int>((wanted - 1) / 8 + 1);
    const std::string path = dir + "/bench_geometry_read.ifc";
    samplegen::BuildingFile g;
    if (!bench::WriteModel(path, "bench_geometry_read",
                           [&](std::FILE* f) { return samplegen::WriteBuildingOfStoreys(f, storeys); }, &g))
      return 2;
    const Pass p = bench::RunInChild<Pass>([&] { return RunOnce(path); });
    std::remove(path.c_str());
    const int64_t expected = samplegen::ShapedProductsOfStoreys(storeys);
    if (!p.ok || p.products != expected || p.placed != expected || p.extrusions != expected ||
        p.rectangles != expected || p.reportLines != 0) {
      std::fprintf(stderr,
                   "bench_geometry_read: %lld products expected; %lld found, %lld placed, %lld extrusions, %lld "
                   "rectangles, %lld report lines\n",
                   static_cast<long long>(expected), static_cast<long long>(p.products),
                   static_cast<long long>(p.placed), static_cast<long long>(p.extrusions),
                   static_cast<long long>(p.rectangles), static_cast<long long>(p.reportLines));
      return 1;
    }
    const double each = p.best / static_cast<double>(p.products) * 1e6;
    if (firstEach == 0) firstEach = each;
    std::printf("%9lld %10.1f %9.2f | %9.3f %12.0f %9.2f %9.0f  (%+.0f%% per product)\n",
                static_cast<long long>(p.products), static_cast<double>(g.bytes) / 1e6, p.read, p.best,
                static_cast<double>(p.products) / p.best, each, p.peak, (each / firstEach - 1) * 100);
  }
  return 0;
}
