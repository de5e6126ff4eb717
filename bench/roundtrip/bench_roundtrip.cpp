// The whole round trip of synthetic building models with products (p21gen
// --building --products) through the add-on as the host loads it: the
// import (the file read and converted into the project) and the project's
// save in one process, then in another the project's load and the export
// as a new file (no reloading, the GlobalIds kept). Before anything is
// reported the result is checked: both passes succeeded, the project loaded
// holds every element the import made, and the written file holds every
// storey and wall of the source. The figures: the import and the export in
// MB of the source a second (processor time; wall-clock beside it), the
// project's save and load, the rate at the largest size against the
// smallest (linear when at least 0.8), and the peak memory of each pass in
// bytes per element beside its bound: the toolkit's upper limit of instance
// bodies held in memory (256 MiB), the instance records of the file and
// the host project (the size of its project file); and the import's peak
// before the project's save, which the save's own document often exceeds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/building_runs.h"
#include "bench/child_pass.h"
#include "platform/harness/harness.h"
#include "step/engine/engine.h"

namespace {

constexpr double kUpperLimitMiB = 256;
constexpr double kMinimumRate = 50;     // MB/s of the source, each way
constexpr double kLinearity = 0.8;      // the largest size's rate against the smallest's

struct Counts {
  int64_t type[PlElemTypeMax] = {};
  int64_t Total() const {
    int64_t n = 0;
    for (const int64_t c : type) n += c;
    return n;
  }
  bool operator==(const Counts& o) const { return std::memcmp(type, o.type, sizeof type) == 0; }
};

Counts LiveElements(planora::Host& host) {
  Counts c;
  for (int32_t t = 1; t <= PlElemTypeMax; ++t)
    for (const planora::Element& e : host.GetProject().elements.OfType(t)) c.type[t - 1] += e.deleted ? 0 : 1;
  return c;
}

struct ImportPass {
  bench::Times import, save;
  Counts elements;
  int64_t projectBytes = 0;
  // The peak before the project's save, and the pass's own with the save.
  double convertedPeak = 0, peak = 0;
  bool ok = false;
};

struct ExportPass {
  bench::Times load, save;
  Counts elements;
  int64_t walls = 0, storeys = 0;
  double peak = 0;
  bool ok = false;
};

struct Pass {
  ImportPass in;
  ExportPass out;
  int64_t records = 0, walls = 0, storeys = 0;
  double peak = 0;
};

planora::HostConfig Config(const std::string& dir) {
  planora::HostConfig c;
  c.dataDir = dir + "/data";
  return c;
}

// The host with the add-on loaded and started, as planora starts it; the
// project events of a session that opened a project (2) or a new one (1).
void Start(planora::Harness& h, bool opened) {
  h.calls().SetRecording(false);
  h.load({"torvex"});
  h.startUp();
  h.projectEvent(opened ? 2 : 1);
  h.projectEvent(16);
}

// The file read and converted into a new project, and the project saved.
ImportPass Import(const std::string& model, const std::string& project, const std::string& dir) {
  ImportPass p;
  try {
    planora::Harness h(Config(dir));
    Start(h, false);
    const bench::Stamp t0;
    p.ok = h.fileType("torvex", 1, model) == 0;
    p.import = bench::Since(t0);
    h.projectEvent(4);
    h.projectEvent(64);
    h.shutDown();
    p.convertedPeak = bench::PeakMemoryMiB();
    const bench::Stamp t1;
    h.saveProject(project);
    p.save = bench::Since(t1);
    p.elements = LiveElements(h.host());
    p.projectBytes = static_cast<int64_t>(std::filesystem::file_size(project));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_roundtrip: the import: %s\n", e.what());
    p.ok = false;
  }
  return p;
}

// How many records of the keyword the Part 21 text holds: the keyword
// after an instance's '=' (with or without a space) and before its '('.
int64_t RecordsOf(const std::string& path, const std::string& keyword) {
  std::ifstream in(path, std::ios::binary);
  int64_t n = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (line.empty() || line[0] != '#' || eq == std::string::npos) continue;
    size_t at = eq + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    if (line.compare(at, keyword.size(), keyword) != 0) continue;
    at += keyword.size();
    while (at < line.size() && line[at] == ' ') ++at;
    n += at < line.size() && line[at] == '(';
  }
  return n;
}

int64_t Records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  int64_t n = 0;
  for (std::string line; std::getline(in, line);) n += !line.empty() && line[0] == '#';
  return n;
}

// The project loaded and saved as a new IFC file.
ExportPass Export(const std::string& project, const std::string& out, const std::string& dir) {
  ExportPass p;
  try {
    planora::Harness h(Config(dir));
    const bench::Stamp t0;
    h.loadProject(project);
    p.load = bench::Since(t0);
    Start(h, true);
    std::string error;
    p.ok = h.answers().Add("dialog 32610 set 7=on click 1", error) && h.answers().Add("dialog 32595 set 5=on click 1", error);
    // The peak from here on is the export's own: the load's is forgotten.
    std::ofstream("/proc/self/clear_refs") << "5";
    const bench::Stamp t1;
    p.ok = h.fileType("torvex", 4, out) == 0 && p.ok;
    p.save = bench::Since(t1);
    p.elements = LiveElements(h.host());
    h.projectEvent(64);
    h.shutDown();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_roundtrip: the export: %s\n", e.what());
    p.ok = false;
  }
  return p;
}

using Size = bench::SizedResult<Pass>;

double Rate(double mb, const bench::Times& t) { return mb / t.cpu; }

// Bytes per element of a number of MiB.
double PerElement(double mib, const Counts& c) { return mib * 1048576.0 / static_cast<double>(c.Total()); }

// The bound of a pass's peak: the instance bodies' upper limit, the
// instance records and the host project.
double BoundMiB(const Pass& p) {
  return kUpperLimitMiB +
         (static_cast<double>(p.records) * sizeof(ifc::IfcInstance) + static_cast<double>(p.in.projectBytes)) /
             1048576.0;
}

struct RoundTripBench {
  using Pass = ::Pass;
  const char* name = "bench_roundtrip";
  bool products = true;

  Pass Run(const std::string& model, const std::string& dir) const {
    Pass p;
    p.records = Records(model);
    p.walls = RecordsOf(model, "IFCWALLSTANDARDCASE");
    p.storeys = RecordsOf(model, "IFCBUILDINGSTOREY");
    std::filesystem::create_directories(dir + "/data");
    const std::string project = dir + "/bench_roundtrip.pnf", out = dir + "/bench_roundtrip_out.ifc";
    p.in = bench::RunInChild<ImportPass>([&] { return Import(model, project, dir); });
    p.out = bench::RunInChild<ExportPass>([&] { return Export(project, out, dir); });
    p.out.walls = RecordsOf(out, "IFCWALLSTANDARDCASE");
    p.out.storeys = RecordsOf(out, "IFCBUILDINGSTOREY");
    std::remove(project.c_str());
    std::remove(out.c_str());
    return p;
  }
  double Cost(const Pass& p) const { return p.in.import.cpu + p.out.save.cpu; }

  bool Check(const Size& s) const {
    const Pass& p = s.pass;
    const char* why = nullptr;
    if (!p.in.ok || !p.out.ok) why = "a pass failed";
    else if (p.in.elements.Total() == 0) why = "the import made no elements";
    else if (!(p.out.elements == p.in.elements)) why = "the project loaded holds other elements than the import made";
    else if (p.out.walls != p.walls || p.out.storeys != p.storeys) why = "the written file lacks walls or storeys";
    if (!why) return true;
    std::fprintf(stderr,
                 "bench_roundtrip: %.1f MB: %s (import %s, export %s; %lld elements imported, %lld loaded; "
                 "%lld of %lld walls and %lld of %lld storeys written)\n",
                 s.mb, why, p.in.ok ? "ok" : "failed", p.out.ok ? "ok" : "failed",
                 static_cast<long long>(p.in.elements.Total()), static_cast<long long>(p.out.elements.Total()),
                 static_cast<long long>(p.out.walls), static_cast<long long>(p.walls),
                 static_cast<long long>(p.out.storeys), static_cast<long long>(p.storeys));
    return false;
  }

  void PrintHeader() const {
    std::printf("import and export in MB of the source a processor second (wall-clock seconds beside); memory in "
                "bytes per element, the peak against its bound (%.0f MiB, the instance records, the project)\n",
                kUpperLimitMiB);
    std::printf("%8s %9s | %8s %7s %7s | %8s %7s %7s | %7s %7s | %9s %9s %9s\n", "MB", "elements", "import", "MB/s",
                "wall s", "export", "MB/s", "wall s", "save s", "load s", "import B", "export B", "bound B");
  }
  void PrintRow(const Size& s) const {
    const Pass& p = s.pass;
    const double bound = PerElement(BoundMiB(p), p.in.elements);
    std::printf("%8.1f %9lld | %8.2f %7.1f %7.2f | %8.2f %7.1f %7.2f | %7.2f %7.2f | %9.0f %9.0f %9.0f\n", s.mb,
                static_cast<long long>(p.in.elements.Total()), p.in.import.cpu, Rate(s.mb, p.in.import),
                p.in.import.wall, p.out.save.cpu, Rate(s.mb, p.out.save), p.out.save.wall, p.in.save.cpu,
                p.out.load.cpu, PerElement(p.in.peak, p.in.elements), PerElement(p.out.peak, p.in.elements),
                bound);
    std::printf("%8.1f MB: the import's peak before the project's save %.0f B/element\n", s.mb,
                PerElement(p.in.convertedPeak, p.in.elements));
    const auto meets = [](bool b) { return b ? "meets" : "misses"; };
    std::printf("%8.1f MB: import %s and export %s %.0f MB/s; peaks %s and %s their bound\n", s.mb,
                meets(Rate(s.mb, p.in.import) >= kMinimumRate), meets(Rate(s.mb, p.out.save) >= kMinimumRate),
                kMinimumRate, p.in.peak <= BoundMiB(p) ? "within" : "over",
                p.out.peak <= BoundMiB(p) ? "within" : "over");
  }
  void PrintGrowth(const Size& smallest, const Size& largest) const {
    const double in = Rate(largest.mb, largest.pass.in.import) / Rate(smallest.mb, smallest.pass.in.import);
    const double out = Rate(largest.mb, largest.pass.out.save) / Rate(smallest.mb, smallest.pass.out.save);
    std::printf("rate at %.0f MB against %.0f MB: import %.2f, export %.2f (linear at %.1f or more: %s)\n", largest.mb,
                smallest.mb, in, out, kLinearity, in >= kLinearity && out >= kLinearity ? "linear" : "not linear");
  }
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Synthetic building models with products imported, saved and loaded as projects, and exported"};
  // The smoke run is one building of 20 MB: the smallest that reaches
  // every kind of the export more than once per storey kind.
  bench::SizedRuns o{{50, 200, 500}, 1, "/tmp", {20}};
  if (const auto exit = bench::ParseSizedRuns(app, argc, argv, o)) return *exit;
  return bench::RunBuildingSizes(RoundTripBench{}, o);
}
