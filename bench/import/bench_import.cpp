// Importing synthetic building models (p21gen --building) through the import
// driver into the stand-in host, with a converter that makes one bare host
// element per product and links it to its instance. Each size runs two
// kinds of pass, each in processes of its own and the best of a few runs
// taken: the silent read alone, then the whole import; what the import adds
// to the read is the conversion (the collections, the spatial walks, the
// dispatch, the elements and their links). Before anything is reported the result is checked: every product
// became one host element and one link, every link finds its instance by
// its GlobalId. The figures, in wall-clock and in processor seconds (the
// run whose processor time was least counts): read seconds, conversion
// seconds and their ratio, conversion time per element, and the peak memory
// of both passes with the bytes the whole import takes per link above the
// read.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/building_runs.h"
#include "bench/child_pass.h"
#include "exchange/exchange.h"
#include "platform/harness/harness.h"
#include "tools/p21gen/building_model.h"

namespace {

using bench::Location;

struct Pass {
  bench::Times time;
  double peak = 0;
  int64_t products = 0, elements = 0, links = 0, found = 0;
  bool ok = false;
};

ElemRecArray g_records = 0;
// The host's default wall, loaded once: every bare element starts from it.
PLElemRecord g_bareWall;
int64_t g_made = 0;
// Set by the root-conversion step, which the conversion runs right before
// its whole read, silent or not: both passes are timed from there.
bench::Stamp g_convertStart;

// The bench converter: a bare host element of the product, linked to it.
void BareElement(exchange::ImportContext&, const ifc::IfcObject_Hnd& product) {
  (void)exchange::AttachElementUserData(product, ElemType_Wall, static_cast<int32_t>(product.instance->number));
  *ElemRec_At(g_records, 0) = g_bareWall;
  if (ElemRec_Create(g_records, 0) != PlErr_None) return;
  exchange::LinkElementToInstance(g_records, 0, product);
  ++g_made;
}

Pass RunOnce(const std::string& in, bool whole) {
  planora::Harness h;
  // A call log of every element's calls would be most of the memory.
  h.calls().SetRecording(false);
  const bench::AddOnSession session(h, PL_BIN_DIR "/torvex.rsc");
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  for (exchange::ImportStep step : {exchange::ImportStep::WallStandardCase, exchange::ImportStep::Slab,
                                    exchange::ImportStep::NotHandledElement})
    seams.steps[static_cast<size_t>(step)] = BareElement;
  seams.rootConversion = [](exchange::ImportContext&) { g_convertStart = bench::Stamp(); };
  g_records = ElemRec_NewArray(1);
  if (!ElemRec_LoadDefaults(g_records, 0, ElemType_Wall, false)) return {};
  g_bareWall = *ElemRec_At(g_records, 0);
  Pass p;
  p.ok = exchange::ImportIfcFile(Location(in), !whole);
  p.time = bench::Since(g_convertStart);
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
    for (int32_t entity : {ifc::kIfcWallStandardCase, ifc::kIfcSlab, ifc::kIfcDoor, ifc::kIfcWindow})
      p.products += static_cast<int64_t>(exchange::CollectInstances(*file, entity).size());
    const exchange::LinkRegistry& walls = exchange::LinkRegistryOf(ElemType_Wall);
    p.links = walls.Count();
    const exchange::GlobalIdIndex roots(exchange::CollectInstances(*file, ifc::kIfcRoot));
    for (int32_t i = 0; i < walls.Count(); ++i)
      p.found += roots.Find(walls.Entry(i)->text) == walls.Member(i) && walls.Member(i) != nullptr;
  }
  p.elements = g_made;
  exchange::ReleaseCurrentIfcFile();
  ElemRec_FreeArray(&g_records);
  return p;
}

struct Size {
  double mb = 0;
  Pass read, whole;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Importing synthetic building models through the import driver, with a bench converter"};
  bench::SizedRuns o{{50, 100, 200}, 3};
  if (const auto exit = bench::ParseSizedRuns(app, argc, argv, o, "Folder for the generated files")) return *exit;
  const std::string& dir = o.dir;
  std::vector<Size> results;
  for (double mb : o.sizes) {
    const std::string in = dir + "/bench_import.ifc";
    p21gen::GeneratedFile g;
    if (!bench::WriteBuilding(in, "bench_import", mb, &g)) return 2;
    Size s;
    s.mb = static_cast<double>(g.bytes) / 1e6;
    for (int r = 0; r < o.runs; ++r) {
      const Pass read = bench::RunInChild<Pass>([&] { return RunOnce(in, false); });
      const Pass whole = bench::RunInChild<Pass>([&] { return RunOnce(in, true); });
      const auto cpu = [](const Pass& p) { return p.time.cpu; };
      bench::KeepBest(s.read, read, r == 0, cpu);
      bench::KeepBest(s.whole, whole, r == 0, cpu);
    }
    std::remove(in.c_str());
    const Pass& w = s.whole;
    if (!s.read.ok || !w.ok || w.products == 0 || w.elements != w.products || w.links != w.products ||
        w.found != w.links) {
      std::fprintf(stderr,
                   "bench_import: %.1f MB: read %s, import %s; %lld products, %lld elements, %lld links, %lld found "
                   "by GlobalId\n",
                   s.mb, s.read.ok ? "ok" : "failed", w.ok ? "ok" : "failed", static_cast<long long>(w.products),
                   static_cast<long long>(w.elements), static_cast<long long>(w.links),
                   static_cast<long long>(w.found));
      return 1;
    }
    results.push_back(s);
  }
  std::printf("%8s %9s | %8s %9s %7s %11s | %8s %9s %7s %11s | %9s %9s %10s\n", "MB", "elements", "read s",
              "convert s", "ratio", "us/element", "read cpu", "convert", "ratio", "us/element", "read MiB", "peak MiB",
              "B/link");
  for (const Size& s : results) {
    const bench::Times convert = s.whole.time - s.read.time;
    const auto elements = static_cast<double>(s.whole.elements);
    std::printf("%8.1f %9lld | %8.2f %9.2f %6.0f%% %11.2f | %8.2f %9.2f %6.0f%% %11.2f | %9.0f %9.0f %10.0f\n", s.mb,
                static_cast<long long>(s.whole.elements), s.read.time.wall, convert.wall,
                100.0 * convert.wall / s.read.time.wall, 1e6 * convert.wall / elements, s.read.time.cpu, convert.cpu,
                100.0 * convert.cpu / s.read.time.cpu, 1e6 * convert.cpu / elements, s.read.peak, s.whole.peak,
                (s.whole.peak - s.read.peak) * 1048576.0 / elements);
  }
  return 0;
}
