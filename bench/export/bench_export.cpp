// Saving synthetic building models (p21gen --building) through the export
// driver from the stand-in host. Each size is imported first, with a
// converter that makes one bare host element per product on its storey's
// story and links it to its instance, and then saved in one of two ways:
// into its own file read again (dialog 32610's "Reload original"), or as a
// new file (32610's defaults and the options dialog). Each pass runs in a
// process of its own. A pass times the save alone and then writes the saved
// model once more; into the file read again it first reads the source
// silently once, as the save's reload will. The driver's own steps are the
// save less that write and that read, both measured in the same process.
// Before anything is reported the result is checked: into the file read
// again nothing is marked deleted, every storey keeps its instance and the
// file holds no second project; the new file has the storeys with the same
// GlobalIds; in both, every element reached the wall exporter's count of
// what is not built, and the file the save wrote passes the checker of
// written files (p21tool check) without a finding. The figures, in
// wall-clock and in processor seconds (of a few runs the one whose driver
// took the least processor time counts): the seconds of the read, the save
// and the write, the driver's own seconds and their share of the write, the
// driver's time per element, the peak memory from the start of the save,
// the megabytes the save wrote and their rate (whose fall from the smallest
// size to the largest says how far from linear the save is), and the peaks
// of the silent read alone and of the whole pass beside the swap file's
// bound of instance bodies.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/building_runs.h"
#include "bench/child_pass.h"
#include "exchange/exchange.h"
#include "exchange/file_header.h"
#include "platform/harness/harness.h"
#include "tools/p21gen/building_model.h"
#include "tools/p21tool/model_commands.h"

namespace {

using bench::Location;

enum class Kind : int32_t { Read, Into, New };

struct Pass {
  // The save, the second write, the silent read of the source in the same
  // process (into the file read again), the peak of the whole process and
  // the peak from the start of the save.
  bench::Times seconds, write, reread;
  double peak = 0, savePeak = 0;
  int64_t elements = 0, storeys = 0, sameStoreys = 0, deleted = 0, projects = 0, notBuilt = 0;
  int64_t writtenBytes = 0;
  bool ok = false;
};

ElemRecArray g_records = 0;
int64_t g_made = 0;
std::map<long long, int16_t> g_storyOfLevel;  // host story by its level in millimetres

// The host story of the storey the walk is in.
int16_t StoryOf(exchange::ImportContext& context) {
  if (g_storyOfLevel.empty()) {
    PlHandle list = 0;
    const int32_t count = GetStoryCount(&list);
    for (int32_t n = 0; n < count; ++n)
      g_storyOfLevel[std::llround(StoryEntryLevel(&list, n) * 1000.0)] = HandleListEntryId(&list, n);
    hostapi::HostMemDispose(list);
  }
  if (!context.storey.instance) return 0;
  const double level = context.storey.GetElevation().Value() / LengthUnitFactor;
  const auto at = g_storyOfLevel.find(std::llround(level * 1000.0));
  return at == g_storyOfLevel.end() ? 0 : at->second;
}

// The bench converter: a bare host wall of the product on its storey's
// story, linked to it.
void BareElement(exchange::ImportContext& context, const ifc::IfcObject_Hnd& product) {
  (void)exchange::AttachElementUserData(product, ElemType_Wall, static_cast<int32_t>(product.instance->number));
  ElemRec_Clear(g_records, 0);
  if (!ElemRec_LoadDefaults(g_records, 0, ElemType_Wall, false)) return;
  const int16_t story = StoryOf(context);
  std::memcpy(ElemRec_Element(g_records, 0) + PlElem_Story, &story, sizeof story);
  if (ElemRec_Create(g_records, 0) != PlErr_None) return;
  exchange::LinkElementToInstance(g_records, 0, product);
  ++g_made;
}

int64_t NotBuiltWalls(planora::Harness& h) {
  const std::string prefix = "Warning: The export of walls is not built yet: ";
  int64_t n = 0;
  for (const std::string& line : h.reportLines())
    if (line.rfind(prefix, 0) == 0) n = std::atoll(line.c_str() + prefix.size());
  return n;
}

// The file a save of that kind writes; it stays for the check.
std::string SavedPath(const std::string& dir, Kind kind) {
  return dir + (kind == Kind::Into ? "/bench_export_into.ifc" : "/bench_export_new.ifc");
}

Pass RunOnce(const std::string& in, const std::string& dir, Kind kind) {
  planora::Harness h;
  // A host records every call it answers; a real one does not.
  h.calls().SetRecording(false);
  const bench::AddOnSession session(h, PL_BIN_DIR "/torvex.rsc");
  std::filesystem::create_directories(dir + "/data");
  h.ferrio().SetDataFolder(dir + "/data");
  Pass p;
  if (kind == Kind::Read) {
    const bench::Stamp t0;
    p.ok = exchange::ImportIfcFile(Location(in), true);
    p.seconds = bench::Since(t0);
  } else {
    exchange::ImportSeams& seams = exchange::GetImportSeams();
    for (exchange::ImportStep step : {exchange::ImportStep::WallStandardCase, exchange::ImportStep::Slab,
                                      exchange::ImportStep::NotHandledElement})
      seams.steps[static_cast<size_t>(step)] = BareElement;
    g_records = ElemRec_NewArray(1);
    g_storyOfLevel.clear();
    std::vector<std::string> storeyIds;
    const FileNamePath source = Location(in);
    // The project as the host saves it after the import: its identity data
    // with the file associated.
    bool imported = exchange::ImportIfcFile(source, false) && exchange::SaveProjectIdentityData(&source);
    if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
      for (ifc::IfcInstance* storey : exchange::CollectInstances(*file, ifc::kIfcBuildingStorey))
        storeyIds.push_back(ifc::IfcBuildingStorey_Hnd(storey).GetGlobalId().Text());
    }
    exchange::ReleaseCurrentIfcFile();
    ElemRec_FreeArray(&g_records);
    if (kind == Kind::Into) {
      // The read the save's reload makes, timed alone in this process.
      const bench::Stamp t2;
      imported = exchange::ImportIfcFile(source, true) && imported;
      p.reread = bench::Since(t2);
      exchange::ReleaseCurrentIfcFile();
    }
    std::string error;
    imported = imported && h.answers().Add(kind == Kind::Into ? "dialog 32610 set 5=on click 1" : "dialog 32610 click 1",
                                           error);
    imported = imported && (kind == Kind::Into || h.answers().Add("dialog 32595 click 1", error));
    const std::string out = SavedPath(dir, kind), again = dir + "/bench_export_again.ifc";
    // The peak from here on is the save's own: the import's is forgotten.
    std::ofstream("/proc/self/clear_refs") << "5";
    const bench::Stamp t0;
    p.ok = imported && exchange::ExportIfcFile(Location(out), 0) == 0;
    p.seconds = bench::Since(t0);
    if (exchange::FI2File* file = exchange::GetCurrentIfcFile(); file && p.ok) {
      const bench::Stamp t1;
      p.ok = file->Write(Location(again), ifc::kLevel21, exchange::ExportFileName("bench_export_again.ifc"),
                         exchange::ExportFileDescription(), true, false);
      p.write = bench::Since(t1);
      p.savePeak = bench::PeakMemoryMiB();
      for (ifc::IfcInstance* root : exchange::CollectInstances(*file, ifc::kIfcRoot))
        p.deleted += exchange::IsMarkedDeleted(ifc::IfcHandle(root));
      p.projects = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcProject).size());
      for (ifc::IfcInstance* storey : exchange::CollectInstances(*file, ifc::kIfcBuildingStorey)) {
        ++p.storeys;
        const std::string id = ifc::IfcBuildingStorey_Hnd(storey).GetGlobalId().Text();
        for (const std::string& known : storeyIds) p.sameStoreys += known == id;
      }
    }
    std::error_code sizeError;
    p.writtenBytes = static_cast<int64_t>(std::filesystem::file_size(out, sizeError));
    if (sizeError) p.ok = false;
    std::remove(again.c_str());
    p.elements = g_made;
    p.notBuilt = NotBuiltWalls(h);
    if (static_cast<int64_t>(storeyIds.size()) != p.storeys) p.ok = false;
  }
  exchange::ReleaseCurrentIfcFile();
  return p;
}

struct Size {
  double mb = 0;
  Pass read, into, fresh;
  // The checker's findings in the files of the save into the file read
  // again and of the new file; -1 when a file could not be read.
  int64_t intoFindings = -1, newFindings = -1;
};

int64_t Findings(const std::string& path) {
  p21tool::ModelScan scan;
  std::string why;
  if (!scan.Read(path, why)) return -1;
  const std::vector<p21tool::Finding> findings = p21tool::CheckModel(scan);
  for (size_t i = 0; i < findings.size() && i < 5; ++i)
    std::fprintf(stderr, "bench_export: %s: %s\n", path.c_str(), p21tool::FindingLine(findings[i]).c_str());
  return static_cast<int64_t>(findings.size());
}

double WrittenMB(const Pass& p) { return static_cast<double>(p.writtenBytes) / 1e6; }

bool Checked(const Size& s, const char** why) {
  const Pass& i = s.into;
  const Pass& n = s.fresh;
  if (!s.read.ok || !i.ok || !n.ok) *why = "a pass failed";
  else if (i.elements == 0 || i.elements != n.elements) *why = "the imports made no elements or not the same";
  else if (i.deleted != 0) *why = "the file read again has instances marked deleted";
  else if (i.projects != 1 || n.projects != 1) *why = "a second project";
  else if (i.sameStoreys != i.storeys || n.sameStoreys != n.storeys) *why = "a storey changed its GlobalId";
  else if (i.notBuilt != i.elements || n.notBuilt != n.elements) *why = "not every element reached the exporters";
  else if (s.intoFindings != 0 || s.newFindings != 0) *why = "a written file has findings of the checker";
  else return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Saving synthetic building models through the export driver, into the file read again and new"};
  bench::SizedRuns o{{50, 100, 200}, 3};
  if (const auto exit = bench::ParseSizedRuns(app, argc, argv, o)) return *exit;
  const std::string& dir = o.dir;
  std::vector<Size> results;
  for (double mb : o.sizes) {
    const std::string in = dir + "/bench_export.ifc";
    p21gen::GeneratedFile g;
    if (!bench::WriteBuilding(in, "bench_export", mb, &g)) return 2;
    Size s;
    s.mb = static_cast<double>(g.bytes) / 1e6;
    for (int r = 0; r < o.runs; ++r) {
      const Pass read = bench::RunInChild<Pass>([&] { return RunOnce(in, dir, Kind::Read); });
      const Pass into = bench::RunInChild<Pass>([&] { return RunOnce(in, dir, Kind::Into); });
      const Pass fresh = bench::RunInChild<Pass>([&] { return RunOnce(in, dir, Kind::New); });
      bench::KeepBest(s.read, read, r == 0, [](const Pass& p) { return p.seconds.cpu; });
      // The run whose driver took least counts.
      const auto own = [](const Pass& p) { return (p.seconds - p.reread - p.write).cpu; };
      bench::KeepBest(s.into, into, r == 0, own);
      bench::KeepBest(s.fresh, fresh, r == 0, own);
    }
    std::remove(in.c_str());
    s.intoFindings = Findings(SavedPath(dir, Kind::Into));
    s.newFindings = Findings(SavedPath(dir, Kind::New));
    std::remove(SavedPath(dir, Kind::Into).c_str());
    std::remove(SavedPath(dir, Kind::New).c_str());
    const char* why = "";
    if (!Checked(s, &why)) {
      std::fprintf(stderr,
                   "bench_export: %.1f MB: %s (read %s, into %s, new %s; %lld/%lld elements, %lld deleted, "
                   "%lld/%lld and %lld/%lld storeys kept, %lld/%lld counted, %lld and %lld findings)\n",
                   s.mb, why, s.read.ok ? "ok" : "failed", s.into.ok ? "ok" : "failed", s.fresh.ok ? "ok" : "failed",
                   static_cast<long long>(s.into.elements), static_cast<long long>(s.fresh.elements),
                   static_cast<long long>(s.into.deleted), static_cast<long long>(s.into.sameStoreys),
                   static_cast<long long>(s.into.storeys), static_cast<long long>(s.fresh.sameStoreys),
                   static_cast<long long>(s.fresh.storeys), static_cast<long long>(s.into.notBuilt),
                   static_cast<long long>(s.fresh.notBuilt), static_cast<long long>(s.intoFindings),
                   static_cast<long long>(s.newFindings));
      return 1;
    }
    results.push_back(s);
  }
  const auto table = [&](const char* clock, double bench::Times::*seconds) {
    std::printf("%s seconds\n", clock);
    std::printf("%8s %9s %8s %8s | %7s %7s %7s %6s %9s %8s | %7s %7s %7s %6s %9s %8s\n", "MB", "elements", "storeys",
                "reread s", "into s", "write s", "own s", "own/w", "us/elem", "save MiB", "new s", "write s", "own s",
                "own/w", "us/elem", "save MiB");
    for (const Size& s : results) {
      const auto elements = static_cast<double>(s.into.elements);
      const double into = s.into.seconds.*seconds, intoWrite = s.into.write.*seconds;
      const double intoOwn = (s.into.seconds - s.into.reread - s.into.write).*seconds;
      const double fresh = s.fresh.seconds.*seconds, freshWrite = s.fresh.write.*seconds;
      const double newOwn = (s.fresh.seconds - s.fresh.write).*seconds;
      std::printf(
          "%8.1f %9lld %8lld %8.2f | %7.2f %7.2f %7.2f %5.0f%% %9.2f %8.0f | %7.2f %7.2f %7.2f %5.0f%% %9.2f %8.0f\n",
          s.mb, static_cast<long long>(s.into.elements), static_cast<long long>(s.into.storeys),
          s.into.reread.*seconds, into, intoWrite, intoOwn, 100.0 * intoOwn / intoWrite, 1e6 * intoOwn / elements,
          s.into.savePeak, fresh, freshWrite, newOwn, 100.0 * newOwn / freshWrite, 1e6 * newOwn / elements,
          s.fresh.savePeak);
    }
  };
  table("wall-clock", &bench::Times::wall);
  table("processor", &bench::Times::cpu);
  // The rate of the save over what it wrote, by wall-clock and by processor.
  const auto rate = [](const Pass& p, double bench::Times::*seconds) { return WrittenMB(p) / (p.seconds.*seconds); };
  std::printf("written\n%8s | %9s %10s %10s | %9s %10s %10s\n", "MB", "into MB", "MB/s wall", "MB/s cpu", "new MB",
              "MB/s wall", "MB/s cpu");
  for (const Size& s : results)
    std::printf("%8.1f | %9.1f %10.2f %10.2f | %9.1f %10.2f %10.2f\n", s.mb, WrittenMB(s.into),
                rate(s.into, &bench::Times::wall), rate(s.into, &bench::Times::cpu), WrittenMB(s.fresh),
                rate(s.fresh, &bench::Times::wall), rate(s.fresh, &bench::Times::cpu));
  if (results.size() > 1) {
    const Size &small = results.front(), &large = results.back();
    std::printf("the processor rate at %.1f MB is %.0f%% (into) and %.0f%% (new) of the rate at %.1f MB\n", large.mb,
                100.0 * rate(large.into, &bench::Times::cpu) / rate(small.into, &bench::Times::cpu),
                100.0 * rate(large.fresh, &bench::Times::cpu) / rate(small.fresh, &bench::Times::cpu), small.mb);
  }
  for (const Size& s : results)
    std::printf("%.1f MB: peak of the silent read alone %.0f MiB, of import and save %.0f MiB; instance bodies are "
                "swapped out above %lld MiB\n",
                s.mb, s.read.peak, s.into.peak, static_cast<long long>(exchange::FI2File::kUpperLimit / 1048576));
  return 0;
}
