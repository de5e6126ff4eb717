// Saving synthetic building models (p21gen --building) through the export
// driver from the stand-in host. Each size is imported once, with a
// converter that makes one bare host element per product on its storey's
// story and links it to its instance, and the project is saved with the
// file associated. Each save then runs in a process of its own that loads
// that project, as after the host opened it, and saves in one of two ways:
// into its own file read again (dialog 32610's "Reload original"), or as a
// new file (32610's defaults and the options dialog). A pass times the save
// and, inside it, the save's own write of the file, from the host's window
// of the write opening to its closing; into the file read again the save's
// own reload of the source is timed too, from the start of its read to the
// driver telling that the read has ended. The driver's own steps are the
// save less that write and that read, both of them the save's own, so that
// no second pass over other memory stands in for either. Before anything
// is reported the result is checked: into the file read again nothing is
// marked deleted, every storey keeps its instance and the file holds no
// second project; the new file has the storeys with the same GlobalIds; in
// both, every element reached the wall exporter's count of what is not
// built, and the file the save wrote passes the checker of written files
// (p21tool check) without a finding. The figures, in wall-clock and in
// processor seconds (of a few runs the one whose driver took the least
// processor time counts): the seconds of the read, the save and the write,
// the driver's own seconds and their share of the write, the driver's time
// per element, the megabytes the save wrote and their rate (whose fall from
// the smallest size to the largest says how far from linear the save is),
// and the peak memory of each save from its start (the largest of the runs)
// beside the swap bound: the upper limit of instance bodies in memory, the
// instance records of the file saved, and a tenth more; with the peaks of
// the silent read alone and of the import.
#include <CLI/CLI.hpp>
#include <malloc.h>

#include <algorithm>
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
#include "platform/harness/harness.h"
#include "tools/p21gen/building_model.h"
#include "tools/p21tool/model_commands.h"

namespace {

using bench::Location;

enum class Kind : int32_t { Read, Into, New };

struct Pass {
  // The save, its write, the read of the source by the save's own reload
  // (into the file read again), the peak of the whole process, the resident
  // memory at the start of the save (the host with the project loaded) and
  // the peak from there to the end of the save, and the instance records of
  // the file saved.
  bench::Times seconds, write, reread;
  double peak = 0, startResident = 0, savePeak = 0, recordsMiB = 0;
  int64_t storeys = 0, sameStoreys = 0, deleted = 0, projects = 0, notBuilt = 0;
  int64_t writtenBytes = 0;
  bool ok = false;
};

ElemRecArray g_records = 0;
int64_t g_made = 0;
// The read of the save's reload: stamped when the conversion makes its
// root-type table, right before its whole read, and when the driver tells
// that the read has ended.
exchange::ImportSeams g_sessionSeams;
bench::Stamp g_reloadReadStart;
bench::Times g_reloadRead;
bool g_reloadReadEnded = false;
// The save's write: stamped when the save opens the host's window of the
// write and when it closes it.
bool g_inSave = false, g_writing = false, g_saveWrote = false;
bench::Stamp g_writeStart;
bench::Times g_saveWrite;

void ObserveWrite(const std::string& event) {
  if (!g_inSave) return;
  if (event == "open Writing IFC File") {
    g_writing = true;
    g_writeStart = bench::Stamp();
  } else if (event == "close" && g_writing) {
    g_saveWrite = bench::Since(g_writeStart);
    g_writing = false;
    g_saveWrote = true;
  }
}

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
// The host project the import leaves, and the GlobalIds of its storeys, a
// line each.
std::string ProjectPath(const std::string& dir) { return dir + "/bench_export.pnf"; }
std::string StoreysPath(const std::string& dir) { return dir + "/bench_export_storeys.txt"; }

std::vector<std::string> StoreyIds(const std::string& dir) {
  std::vector<std::string> ids;
  std::ifstream in(StoreysPath(dir));
  for (std::string line; std::getline(in, line);) ids.push_back(line);
  return ids;
}

// The stand-in host of a pass with Torvex in it and its data folder.
struct PassHost {
  explicit PassHost(const std::string& dir) : session(h, PL_BIN_DIR "/torvex.rsc") {
    // A host records every call it answers; a real one does not.
    h.calls().SetRecording(false);
    std::filesystem::create_directories(dir + "/data");
    h.ferrio().SetDataFolder(dir + "/data");
  }
  planora::Harness h;
  const bench::AddOnSession session;
};

struct Prepared {
  int64_t elements = 0;
  double peak = 0;
  bool ok = false;
};

// The import of the source with the bench converter, and the project as the
// host saves it afterwards: its elements linked, its identity data with the
// file associated. The saves run in processes of their own from that
// project, as after the host opened it: what the import's read left to the
// allocators is no part of their peak.
Prepared Prepare(const std::string& in, const std::string& dir) {
  PassHost host(dir);
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  for (exchange::ImportStep step : {exchange::ImportStep::WallStandardCase, exchange::ImportStep::Slab,
                                    exchange::ImportStep::NotHandledElement})
    seams.steps[static_cast<size_t>(step)] = BareElement;
  g_records = ElemRec_NewArray(1);
  g_storyOfLevel.clear();
  const FileNamePath source = Location(in);
  Prepared p;
  p.ok = exchange::ImportIfcFile(source, false) && exchange::SaveProjectIdentityData(&source);
  std::ofstream storeys(StoreysPath(dir));
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
    for (ifc::IfcInstance* storey : exchange::CollectInstances(*file, ifc::kIfcBuildingStorey))
      storeys << ifc::IfcBuildingStorey_Hnd(storey).GetGlobalId().Text() << '\n';
  }
  storeys.close();
  exchange::ReleaseCurrentIfcFile();
  ElemRec_FreeArray(&g_records);
  p.elements = g_made;
  p.ok = p.ok && storeys && p.elements > 0;
  try {
    host.h.saveProject(ProjectPath(dir));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_export: the project's save: %s\n", e.what());
    p.ok = false;
  }
  return p;
}

Pass RunOnce(const std::string& in, const std::string& dir, Kind kind) {
  PassHost host(dir);
  planora::Harness& h = host.h;
  Pass p;
  if (kind == Kind::Read) {
    const bench::Stamp t0;
    p.ok = exchange::ImportIfcFile(Location(in), true);
    p.seconds = bench::Since(t0);
    exchange::ReleaseCurrentIfcFile();
    return p;
  }
  // The session's seams stay as they are; the two stamps only observe.
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  g_sessionSeams = seams;
  g_reloadReadEnded = false;
  g_reloadRead = {};
  g_saveWrote = g_writing = false;
  g_saveWrite = {};
  h.host().Process().SetObserver(ObserveWrite);
  seams.rootConversion = [](exchange::ImportContext& context) {
    if (g_sessionSeams.rootConversion)
      g_sessionSeams.rootConversion(context);
    else
      context.CountNotBuilt(exchange::NotBuiltStep::RootConversion, -1);
    g_reloadReadStart = bench::Stamp();
  };
  seams.readEnd = [](exchange::ImportContext& context) {
    if (g_sessionSeams.readEnd) g_sessionSeams.readEnd(context);
    g_reloadRead = bench::Since(g_reloadReadStart);
    g_reloadReadEnded = true;
  };
  const std::vector<std::string> storeyIds = StoreyIds(dir);
  bool loaded = !storeyIds.empty();
  try {
    h.loadProject(ProjectPath(dir));
    // As the host's save does in a session that has not read the project's
    // identity yet.
    loaded = exchange::LoadProjectIdentityData() && loaded;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_export: the project's load: %s\n", e.what());
    loaded = false;
  }
  std::string error;
  loaded = loaded && h.answers().Add(kind == Kind::Into ? "dialog 32610 set 5=on click 1" : "dialog 32610 click 1",
                                     error);
  loaded = loaded && (kind == Kind::Into || h.answers().Add("dialog 32595 click 1", error));
  const std::string out = SavedPath(dir, kind);
  // The peak from here on is the save's own: the project's load is
  // forgotten, with the memory its reading freed, and what the host holds
  // of the project stays in it.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  p.startResident = bench::PeakMemoryMiB();
  g_inSave = true;
  const bench::Stamp t0;
  p.ok = loaded && exchange::ExportIfcFile(Location(out), 0) == 0;
  p.seconds = bench::Since(t0);
  g_inSave = false;
  p.write = g_saveWrite;
  p.ok = p.ok && g_saveWrote;
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile(); file && p.ok) {
    p.savePeak = bench::PeakMemoryMiB();
    p.recordsMiB = static_cast<double>(file->InstanceRecordBytes()) / 1048576.0;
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
  p.notBuilt = NotBuiltWalls(h);
  if (static_cast<int64_t>(storeyIds.size()) != p.storeys) p.ok = false;
  exchange::ReleaseCurrentIfcFile();
  // Into the file read again the save must have read it; a new file is
  // written without a read.
  if (kind == Kind::Into) {
    p.ok = p.ok && g_reloadReadEnded;
    p.reread = g_reloadRead;
  }
  seams = g_sessionSeams;
  return p;
}

struct Size {
  double mb = 0;
  Prepared prepared;
  Pass read, into, fresh;
  // The largest save peaks of the runs, and the most a save into the file
  // read again added to the memory at its start.
  double intoPeak = 0, newPeak = 0, intoAdded = 0;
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
  if (!s.prepared.ok || !s.read.ok || !i.ok || !n.ok) *why = "a pass failed";
  else if (i.deleted != 0) *why = "the file read again has instances marked deleted";
  else if (i.projects != 1 || n.projects != 1) *why = "a second project";
  else if (i.sameStoreys != i.storeys || n.sameStoreys != n.storeys) *why = "a storey changed its GlobalId";
  else if (i.notBuilt != s.prepared.elements || n.notBuilt != s.prepared.elements)
    *why = "not every element reached the exporters";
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
    s.prepared = bench::RunInChild<Prepared>([&] { return Prepare(in, dir); });
    for (int r = 0; r < o.runs && s.prepared.ok; ++r) {
      const Pass read = bench::RunInChild<Pass>([&] { return RunOnce(in, dir, Kind::Read); });
      const Pass into = bench::RunInChild<Pass>([&] { return RunOnce(in, dir, Kind::Into); });
      const Pass fresh = bench::RunInChild<Pass>([&] { return RunOnce(in, dir, Kind::New); });
      bench::KeepBest(s.read, read, r == 0, [](const Pass& p) { return p.seconds.cpu; });
      // The run whose driver took least counts.
      const auto own = [](const Pass& p) { return (p.seconds - p.reread - p.write).cpu; };
      bench::KeepBest(s.into, into, r == 0, own);
      bench::KeepBest(s.fresh, fresh, r == 0, own);
      s.intoPeak = std::max(s.intoPeak, into.savePeak);
      s.intoAdded = std::max(s.intoAdded, into.savePeak - into.startResident);
      s.newPeak = std::max(s.newPeak, fresh.savePeak);
    }
    std::remove(in.c_str());
    std::remove(ProjectPath(dir).c_str());
    std::remove(StoreysPath(dir).c_str());
    s.intoFindings = Findings(SavedPath(dir, Kind::Into));
    s.newFindings = Findings(SavedPath(dir, Kind::New));
    std::remove(SavedPath(dir, Kind::Into).c_str());
    std::remove(SavedPath(dir, Kind::New).c_str());
    const char* why = "";
    if (!Checked(s, &why)) {
      std::fprintf(stderr,
                   "bench_export: %.1f MB: %s (import %s, read %s, into %s, new %s; %lld elements, %lld deleted, "
                   "%lld/%lld and %lld/%lld storeys kept, %lld/%lld counted, %lld and %lld findings)\n",
                   s.mb, why, s.prepared.ok ? "ok" : "failed", s.read.ok ? "ok" : "failed",
                   s.into.ok ? "ok" : "failed", s.fresh.ok ? "ok" : "failed",
                   static_cast<long long>(s.prepared.elements),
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
      const auto elements = static_cast<double>(s.prepared.elements);
      const double into = s.into.seconds.*seconds, intoWrite = s.into.write.*seconds;
      const double intoOwn = (s.into.seconds - s.into.reread - s.into.write).*seconds;
      const double fresh = s.fresh.seconds.*seconds, freshWrite = s.fresh.write.*seconds;
      const double newOwn = (s.fresh.seconds - s.fresh.write).*seconds;
      std::printf(
          "%8.1f %9lld %8lld %8.2f | %7.2f %7.2f %7.2f %5.0f%% %9.2f %8.0f | %7.2f %7.2f %7.2f %5.0f%% %9.2f %8.0f\n",
          s.mb, static_cast<long long>(s.prepared.elements), static_cast<long long>(s.into.storeys),
          s.into.reread.*seconds, into, intoWrite, intoOwn, 100.0 * intoOwn / intoWrite, 1e6 * intoOwn / elements,
          s.intoPeak, fresh, freshWrite, newOwn, 100.0 * newOwn / freshWrite, 1e6 * newOwn / elements, s.newPeak);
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
  // The swap bound of a save: the bodies that the file's upper limit keeps
  // in memory, the instance records, which stay whatever is paged, and a
  // tenth for the rest. What the save adds to the host is held to it; the
  // host's project was there before.
  const double upperMiB = static_cast<double>(exchange::FI2File::kUpperLimit) / 1048576.0;
  std::printf("peak memory, MiB: resident at the save's start (the host with the project loaded), the save's peak "
              "and what it adds, beside the swap bound ((%.0f + instance records) x 1.1); the silent read alone and "
              "the import, each in a process of its own\n",
              upperMiB);
  std::printf("%8s | %8s %8s %8s %8s %8s %6s | %8s %8s | %8s %8s\n", "MB", "start", "into", "added", "records",
              "bound", "within", "start", "new", "read", "import");
  for (const Size& s : results) {
    const double bound = (upperMiB + s.into.recordsMiB) * 1.1, added = s.intoAdded;
    std::printf("%8.1f | %8.0f %8.0f %8.0f %8.0f %8.0f %6s | %8.0f %8.0f | %8.0f %8.0f\n", s.mb,
                s.into.startResident, s.intoPeak, added, s.into.recordsMiB, bound, added <= bound ? "yes" : "no",
                s.fresh.startResident, s.newPeak, s.read.peak, s.prepared.peak);
  }
  return 0;
}
