// Importing synthetic building models (p21gen --building) through the import
// driver into the stand-in host, with a converter that makes one bare host
// element per product and links it to its instance. Each size runs the
// whole import a few times, each in a process of its own, and the run of
// least processor time counts. The driver tells when its read has ended,
// so each run times the read and the steps after it (the collections, the
// spatial walks, the dispatch, the elements and their links) in the same
// pass: the read's own time swings too widely from process to process for
// a difference of two passes to measure the steps. Before anything is
// reported the result is checked: every product became one host element
// and one link, every link finds its instance by its GlobalId. The
// figures, in wall-clock and in processor seconds: read seconds, steps
// seconds and their ratio, steps time per element, and the peak memory at
// the end of the read and at the end of the import, with the bytes the
// steps take per link above the read.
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
  bench::Times read, steps;
  double readPeak = 0, peak = 0;
  int64_t products = 0, elements = 0, links = 0, found = 0;
  bool ok = false;
};

ElemRecArray g_records = 0;
// The host's default wall, loaded once: every bare element starts from it.
PLElemRecord g_bareWall;
int64_t g_made = 0;
// Set by the root-conversion step, which the conversion runs right before
// its whole read, and when the driver tells that the read has ended, with
// the peak memory so far.
bench::Stamp g_convertStart, g_readEnd;
double g_readPeak = 0;

// The bench converter: a bare host element of the product, linked to it.
void BareElement(exchange::ImportContext&, const ifc::IfcObject_Hnd& product) {
  (void)exchange::AttachElementUserData(product, ElemType_Wall, static_cast<int32_t>(product.instance->number));
  *ElemRec_At(g_records, 0) = g_bareWall;
  if (ElemRec_Create(g_records, 0) != PlErr_None) return;
  exchange::LinkElementToInstance(g_records, 0, product);
  ++g_made;
}

Pass RunOnce(const std::string& in) {
  planora::Harness h;
  // A call log of every element's calls would be most of the memory.
  h.calls().SetRecording(false);
  const bench::AddOnSession session(h, PL_BIN_DIR "/torvex.rsc");
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  for (exchange::ImportStep step : {exchange::ImportStep::WallStandardCase, exchange::ImportStep::Slab,
                                    exchange::ImportStep::NotHandledElement})
    seams.steps[static_cast<size_t>(step)] = BareElement;
  seams.rootConversion = [](exchange::ImportContext&) { g_convertStart = bench::Stamp(); };
  seams.readEnd = [](exchange::ImportContext&) {
    g_readEnd = bench::Stamp();
    g_readPeak = bench::PeakMemoryMiB();
  };
  g_records = ElemRec_NewArray(1);
  if (!ElemRec_LoadDefaults(g_records, 0, ElemType_Wall, false)) return {};
  g_bareWall = *ElemRec_At(g_records, 0);
  Pass p;
  p.ok = exchange::ImportIfcFile(Location(in), false);
  p.steps = bench::Since(g_readEnd);
  p.read = bench::Since(g_convertStart) - p.steps;
  p.readPeak = g_readPeak;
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
  Pass pass;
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
      const Pass p = bench::RunInChild<Pass>([&] { return RunOnce(in); });
      bench::KeepBest(s.pass, p, r == 0, [](const Pass& q) { return q.read.cpu + q.steps.cpu; });
    }
    std::remove(in.c_str());
    const Pass& w = s.pass;
    if (!w.ok || w.products == 0 || w.elements != w.products || w.links != w.products || w.found != w.links) {
      std::fprintf(stderr,
                   "bench_import: %.1f MB: import %s; %lld products, %lld elements, %lld links, %lld found by "
                   "GlobalId\n",
                   s.mb, w.ok ? "ok" : "failed", static_cast<long long>(w.products),
                   static_cast<long long>(w.elements), static_cast<long long>(w.links),
                   static_cast<long long>(w.found));
      return 1;
    }
    results.push_back(s);
  }
  std::printf("%8s %9s | %8s %9s %7s %11s | %8s %9s %7s %11s | %9s %9s %10s\n", "MB", "elements", "read s",
              "steps s", "ratio", "us/element", "read cpu", "steps", "ratio", "us/element", "read MiB", "peak MiB",
              "B/link");
  const auto perElement = [](const Pass& p) { return 1e6 * p.steps.cpu / static_cast<double>(p.elements); };
  for (const Size& s : results) {
    const Pass& p = s.pass;
    const auto elements = static_cast<double>(p.elements);
    std::printf("%8.1f %9lld | %8.2f %9.2f %6.0f%% %11.2f | %8.2f %9.2f %6.0f%% %11.2f | %9.0f %9.0f %10.0f\n", s.mb,
                static_cast<long long>(p.elements), p.read.wall, p.steps.wall, 100.0 * p.steps.wall / p.read.wall,
                1e6 * p.steps.wall / elements, p.read.cpu, p.steps.cpu, 100.0 * p.steps.cpu / p.read.cpu,
                perElement(p), p.readPeak, p.peak, (p.peak - p.readPeak) * 1048576.0 / static_cast<double>(p.links));
  }
  if (results.size() >= 2) {
    const Size& first = results.front();
    const Size& last = results.back();
    std::printf("steps per element at %.0f MB against %.0f MB (processor time): %+.1f%%\n", last.mb, first.mb,
                100.0 * (perElement(last.pass) / perElement(first.pass) - 1.0));
  }
  return 0;
}
