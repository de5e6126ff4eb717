// Walls of synthetic building models (p21gen --building) through the wall
// converters of the stand-in host, both ways: the file imported (its walls
// become host walls with the doors and windows of their openings), then the
// project saved as a new file (each wall written with its openings, doors
// and windows). Each size runs in a process of its own and the best of a
// few runs counts. Before anything is reported the result is checked: the
// file's every wall became a host wall, and the saved file holds a wall for
// every host wall and an opening for every door and window. The figures:
// walls per second each way, microseconds per wall, and the peak memory.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_pass.h"
#include "convert/convert.h"
#include "exchange/exchange.h"
#include "shapes/shapes.h"
#include "platform/harness/harness.h"
#include "tools/p21gen/building_model.h"

namespace {

using bench::Clock;
using bench::Seconds;

FileNamePath Location(const std::string& path) {
  FileNamePath l{};
  const size_t slash = path.rfind('/');
  path.substr(slash == std::string::npos ? 0 : slash + 1).copy(l.name, sizeof l.name - 1);
  path.copy(l.path, sizeof l.path - 1);
  return l;
}

struct Pass {
  double import = 0, save = 0, peak = 0;
  int64_t fileWalls = 0, hostWalls = 0, fillings = 0, savedWalls = 0, savedOpenings = 0;
  bool ok = false;
};

Clock::time_point g_convertStart;

int64_t Count(int32_t type) {
  int32_t n = 0;
  return ElemGetCount(type, &n) ? n : 0;
}

Pass RunOnce(const std::string& in, const std::string& dir) {
  planora::Harness h;
  h.calls().SetRecording(false);
  h.linkInProcess("torvex", PL_BIN_DIR "/torvex.rsc");
  hostapi::AttachModule();
  h.host().SetActiveModule(h.module("torvex").id);
  hostapi::InstallHostTable(&h.host().Table());
  hostapi::SetAddOnInited(true);
  std::filesystem::create_directories(dir + "/data");
  h.ferrio().SetDataFolder(dir + "/data");
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  // What Torvex's start installs: the converters' seams and the services
  // the doors' and windows' library parts are made with.
  shapes::InstallPlacementTransform();
  convert::RegisterLibPartServices(shapes::TheLibPartServices());
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  convert::RegisterImportSeams(seams);
  const auto start = seams.rootConversion;
  static void (*s_start)(exchange::ImportContext&) = nullptr;
  s_start = start;
  seams.rootConversion = [](exchange::ImportContext& context) {
    g_convertStart = Clock::now();
    if (s_start) s_start(context);
  };
  exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Wall)] = convert::ExportWall;
  Pass p;
  const FileNamePath source = Location(in);
  bool ok = exchange::ImportIfcFile(source, false);
  p.import = Seconds(g_convertStart, Clock::now());
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile())
    p.fileWalls = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcWall).size());
  ok = ok && exchange::SaveProjectIdentityData(&source);
  exchange::ReleaseCurrentIfcFile();
  p.hostWalls = Count(ElemType_Wall);
  p.fillings = Count(ElemType_Door) + Count(ElemType_Window);
  std::string error;
  ok = ok && h.answers().Add("dialog 32610 click 1", error) && h.answers().Add("dialog 32595 set 5=on click 1", error);
  const std::string out = dir + "/bench_walls_out.ifc";
  const auto t0 = Clock::now();
  ok = ok && exchange::ExportIfcFile(Location(out), 0) == 0;
  p.save = Seconds(t0, Clock::now());
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
    p.savedWalls = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcWall).size());
    p.savedOpenings = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcOpeningElement).size());
  }
  std::remove(out.c_str());
  p.ok = ok;
  exchange::ReleaseCurrentIfcFile();
  ifc::IfcSetMessageLog(previous);
  hostapi::SetAddOnInited(false);
  hostapi::ResetHostTable();
  hostapi::DetachModule();
  return p;
}

struct Size {
  double mb = 0;
  Pass pass;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Walls of synthetic building models through the wall converters, imported and saved as a new file"};
  std::vector<double> sizes = {50, 200};
  std::string dir = "/tmp";
  bool smoke = false;
  int runs = 2;
  app.add_option("--sizes", sizes, "File sizes in MB (10^6 bytes)")->check(CLI::PositiveNumber);
  app.add_option("--runs", runs, "Runs of each size; the fastest counts")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated and written files");
  app.add_flag("--smoke", smoke, "Two small files (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    sizes = {2, 4};
    runs = 1;
  }
  dir = std::filesystem::absolute(dir).string();
  std::vector<Size> results;
  for (double mb : sizes) {
    const std::string in = dir + "/bench_walls.ifc";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) {
      std::fprintf(stderr, "bench_walls: cannot write %s\n", in.c_str());
      return 2;
    }
    const p21gen::GeneratedFile g = p21gen::GenerateBuilding(f, static_cast<uint64_t>(mb * 1e6), 1);
    std::fclose(f);
    Size s;
    s.mb = static_cast<double>(g.bytes) / 1e6;
    for (int r = 0; r < runs; ++r) {
      const Pass p = bench::RunInChild<Pass>([&] { return RunOnce(in, dir); });
      if (r == 0 || p.import + p.save < s.pass.import + s.pass.save) s.pass = p;
    }
    std::remove(in.c_str());
    const Pass& p = s.pass;
    if (!p.ok || p.fileWalls == 0 || p.hostWalls != p.fileWalls || p.savedWalls != p.hostWalls ||
        p.savedOpenings < p.fillings) {
      std::fprintf(stderr,
                   "bench_walls: %.1f MB: %s; %lld walls in the file, %lld host walls, %lld saved; %lld doors and "
                   "windows, %lld openings saved\n",
                   s.mb, p.ok ? "the counts differ" : "a pass failed", static_cast<long long>(p.fileWalls),
                   static_cast<long long>(p.hostWalls), static_cast<long long>(p.savedWalls),
                   static_cast<long long>(p.fillings), static_cast<long long>(p.savedOpenings));
      return 1;
    }
    results.push_back(s);
  }
  std::printf("%8s %8s %9s | %8s %8s %8s | %8s %8s %8s | %8s\n", "MB", "walls", "fillings", "import s", "walls/s",
              "us/wall", "save s", "walls/s", "us/wall", "peak MiB");
  for (const Size& s : results) {
    const Pass& p = s.pass;
    const auto walls = static_cast<double>(p.hostWalls);
    std::printf("%8.1f %8lld %9lld | %8.2f %8.0f %8.1f | %8.2f %8.0f %8.1f | %8.0f\n", s.mb,
                static_cast<long long>(p.hostWalls), static_cast<long long>(p.fillings), p.import, walls / p.import,
                1e6 * p.import / walls, p.save, walls / p.save, 1e6 * p.save / walls, p.peak);
  }
  if (results.size() >= 2) {
    const Pass& a = results.front().pass;
    const Pass& b = results.back().pass;
    const auto per = [](double seconds, int64_t walls) { return seconds / static_cast<double>(walls); };
    std::printf("per-wall cost, %.0f MB against %.0f MB: import %+.1f%%, save %+.1f%%\n", results.back().mb,
                results.front().mb, 100.0 * (per(b.import, b.hostWalls) / per(a.import, a.hostWalls) - 1),
                100.0 * (per(b.save, b.hostWalls) / per(a.save, a.hostWalls) - 1));
  }
  return 0;
}
