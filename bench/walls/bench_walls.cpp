// Walls of synthetic building models (p21gen --building) through the wall
// converters of the stand-in host, both ways: the file imported (its walls
// become host walls with the doors and windows of their openings), then the
// project saved as a new file (each wall written with its openings, doors
// and windows). Each size runs in a process of its own and the best of a
// few runs counts. Before anything is reported the result is checked: the
// file's every wall became a host wall, and the saved file holds a wall for
// every host wall and an opening for every door and window. The figures:
// walls per second each way and microseconds per wall, in processor time,
// and the peak memory.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/building_runs.h"
#include "bench/bench_support.h"
#include "convert/convert.h"
#include "exchange/exchange.h"
#include "shapes/shapes.h"
#include "platform/harness/harness.h"
#include "tools/p21gen/building_model.h"

namespace {

using bench::Location;

struct Pass {
  bench::Times import, save;
  double peak = 0;
  int64_t fileWalls = 0, hostWalls = 0, fillings = 0, savedWalls = 0, savedOpenings = 0;
  bool ok = false;
};

bench::Stamp g_convertStart;

int64_t Count(int32_t type) {
  int32_t n = 0;
  return ElemGetCount(type, &n) ? n : 0;
}

Pass RunOnce(const std::string& in, const std::string& dir) {
  bench::ImportPassHost host(dir, PL_BIN_DIR "/torvex.rsc");
  exchange::ImportSeams& seams = exchange::GetImportSeams();
  const auto start = seams.rootConversion;
  static void (*s_start)(exchange::ImportContext&) = nullptr;
  s_start = start;
  seams.rootConversion = [](exchange::ImportContext& context) {
    g_convertStart = bench::Stamp();
    if (s_start) s_start(context);
  };
  exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Wall)] = convert::ExportWall;
  Pass p;
  const FileNamePath source = Location(in);
  bool ok = exchange::ImportIfcFile(source, false);
  p.import = bench::Since(g_convertStart);
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile())
    p.fileWalls = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcWall).size());
  ok = ok && exchange::SaveProjectIdentityData(&source);
  exchange::ReleaseCurrentIfcFile();
  p.hostWalls = Count(ElemType_Wall);
  p.fillings = Count(ElemType_Door) + Count(ElemType_Window);
  std::string error;
  ok = ok && host.h.answers().Add("dialog 32610 click 1", error) &&
       host.h.answers().Add("dialog 32595 set 5=on click 1", error);
  const std::string out = dir + "/bench_walls_out.ifc";
  const bench::Stamp t0;
  ok = ok && exchange::ExportIfcFile(Location(out), 0) == 0;
  p.save = bench::Since(t0);
  if (exchange::FI2File* file = exchange::GetCurrentIfcFile()) {
    p.savedWalls = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcWall).size());
    p.savedOpenings = static_cast<int64_t>(exchange::CollectInstances(*file, ifc::kIfcOpeningElement).size());
  }
  std::remove(out.c_str());
  p.ok = ok;
  p.peak = bench::PeakMemoryMiB();
  exchange::ReleaseCurrentIfcFile();
  return p;
}

using Size = bench::SizedResult<Pass>;

struct WallsBench {
  using Pass = ::Pass;
  const char* name = "bench_walls";
  bool products = false;
  Pass Run(const std::string& in, const std::string& dir) const { return RunOnce(in, dir); }
  double Cost(const Pass& p) const { return p.import.cpu + p.save.cpu; }

  bool Check(const Size& s) const {
    const Pass& p = s.pass;
    if (p.ok && p.fileWalls != 0 && p.hostWalls == p.fileWalls && p.savedWalls == p.hostWalls &&
        p.savedOpenings >= p.fillings)
      return true;
    std::fprintf(stderr,
                 "bench_walls: %.1f MB: %s; %lld walls in the file, %lld host walls, %lld saved; %lld doors and "
                 "windows, %lld openings saved\n",
                 s.mb, p.ok ? "the counts differ" : "a pass failed", static_cast<long long>(p.fileWalls),
                 static_cast<long long>(p.hostWalls), static_cast<long long>(p.savedWalls),
                 static_cast<long long>(p.fillings), static_cast<long long>(p.savedOpenings));
    return false;
  }

  // Processor time beside wall-clock time: on a shared machine a pass waits
  // for a processor as long as the others keep them busy.
  void PrintHeader() const {
    std::printf("%8s %8s %9s | %8s %8s %8s %8s | %8s %8s %8s %8s | %8s\n", "MB", "walls", "fillings", "import s",
                "cpu s", "walls/s", "us/wall", "save s", "cpu s", "walls/s", "us/wall", "peak MiB");
  }
  void PrintRow(const Size& s) const {
    const Pass& p = s.pass;
    const auto walls = static_cast<double>(p.hostWalls);
    std::printf("%8.1f %8lld %9lld | %8.2f %8.2f %8.0f %8.1f | %8.2f %8.2f %8.0f %8.1f | %8.0f\n", s.mb,
                static_cast<long long>(p.hostWalls), static_cast<long long>(p.fillings), p.import.wall, p.import.cpu,
                walls / p.import.cpu, 1e6 * p.import.cpu / walls, p.save.wall, p.save.cpu, walls / p.save.cpu,
                1e6 * p.save.cpu / walls, p.peak);
  }
  void PrintGrowth(const Size& smallest, const Size& largest) const {
    const Pass& a = smallest.pass;
    const Pass& b = largest.pass;
    const auto per = [](double seconds, int64_t walls) { return seconds / static_cast<double>(walls); };
    std::printf("per-wall processor time, %.0f MB against %.0f MB: import %+.1f%%, save %+.1f%%\n", largest.mb,
                smallest.mb, 100.0 * (per(b.import.cpu, b.hostWalls) / per(a.import.cpu, a.hostWalls) - 1),
                100.0 * (per(b.save.cpu, b.hostWalls) / per(a.save.cpu, a.hostWalls) - 1));
  }
};

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBuildingBenchmark(
      argc, argv, "Walls of synthetic building models through the wall converters, imported and saved as a new file",
      bench::SizedRuns{{50, 200}, 2}, WallsBench{});
}
