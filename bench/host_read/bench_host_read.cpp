// Reading a synthetic IFC 2x2 file (the sample building with as many
// storeys as make the size) through the host's IFC file, as the import does, over the stand-in host's file channels:
// once with the import's swap limits (16 MiB lower, 256 MiB upper) and once without swapping, each pass in a process of
// its own so that its peak memory is its own. Before anything is reported the result is checked: every record became an
// instance, nothing was an error, and both passes write the same bytes back. The figures: read and write MB/s of both
// passes, the peak memory of each, and what the instance records take of it.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/addon_session.h"
#include "bench/child_pass.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "tools/samplegen/sample_building.h"

namespace {

using bench::Clock;
using bench::Location;
using bench::Seconds;

struct Pass {
  double read = 0, write = 0, peak = 0, baseline = 0, recordsMiB = 0, linksMiB = 0, bodiesMiB = 0;
  int64_t instances = 0, swappedOut = 0;
  int32_t errors = 0;
  bool ok = false;
};

// One pass in the host: read the whole file through FI2File, then write it.
Pass RunOnce(const std::string& in, const std::string& out, uint64_t lower, uint64_t upper) {
  planora::Harness h;
  const bench::AddOnSession session(h);
  Pass p;
  p.baseline = bench::PeakMemoryMiB();
  {
    exchange::FI2File file(nullptr, lower, upper);
    const auto t0 = Clock::now();
    const bool read = file.Read(Location(in), false);
    const auto t1 = Clock::now();
    p.instances = file.Count();
    p.recordsMiB = static_cast<double>(file.InstanceRecordBytes()) / 1048576.0;
    p.linksMiB = static_cast<double>(file.BackReferenceBytes()) / 1048576.0;
    p.bodiesMiB = static_cast<double>(file.BytesInUse()) / 1048576.0;
    for (ifc::IfcInstance* i = file.MostRecent(); i; i = file.Older(*i)) p.swappedOut += (i->flags & 0x10) != 0;
    const bool written =
        file.Write(Location(out), ifc::kLevel21, file.FileName(), file.FileDescription(), false, false);
    p.read = Seconds(t0, t1);
    p.write = Seconds(t1, Clock::now());
    p.ok = read && written;
  }
  p.errors = session.log.Errors();
  return p;
}

Pass RunInChild(const std::string& in, const std::string& out, uint64_t lower, uint64_t upper) {
  return bench::RunInChild<Pass>([&] { return RunOnce(in, out, lower, upper); });
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  std::vector<char> bx(1 << 20), by(1 << 20);
  while (x && y) {
    x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
    y.read(by.data(), static_cast<std::streamsize>(by.size()));
    if (x.gcount() != y.gcount() || std::memcmp(bx.data(), by.data(), static_cast<size_t>(x.gcount())) != 0)
      return false;
  }
  return x.eof() && y.eof();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Reading a synthetic IFC 2x2 file through the host's IFC file, with and without swapping"};
  double megabytes = 500;
  std::string dir = "/tmp";
  bool smoke = false;
  uint64_t lower = exchange::FI2File::kLowerLimit, upper = exchange::FI2File::kUpperLimit;
  app.add_option("--size", megabytes, "File size in MiB")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated and written files");
  app.add_option("--lower", lower, "Lower swap limit, bytes");
  app.add_option("--upper", upper, "Upper swap limit, bytes");
  app.add_flag("--smoke", smoke, "A small file and small limits, so that bodies are paged (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    megabytes = 4;
    lower = 1 << 20;
    upper = 2 << 20;
  }
  // The host's file library takes full paths.
  dir = std::filesystem::absolute(dir).string();
  const std::string in = dir + "/bench_host_read.ifc";
  const std::string plain = dir + "/bench_host_read_plain.ifc";
  const std::string paged = dir + "/bench_host_read_paged.ifc";
  samplegen::BuildingFile g;
  if (!bench::WriteModel(
          in, "bench_host_read",
          [&](std::FILE* f) { return samplegen::WriteBuildingOfSize(f, static_cast<uint64_t>(megabytes * 1048576.0)); },
          &g))
    return 2;
  const Pass without = RunInChild(in, plain, 0, 0);
  const Pass with = RunInChild(in, paged, lower, upper);
  const bool same = SameBytes(plain, paged);
  std::remove(in.c_str());
  std::remove(plain.c_str());
  std::remove(paged.c_str());
  const auto records = static_cast<int64_t>(g.records);
  if (!without.ok || !with.ok || without.errors != 0 || with.errors != 0 || without.instances != records ||
      with.instances != records || !same) {
    std::fprintf(stderr,
                 "bench_host_read: %llu records; %lld and %lld instances, %d and %d errors, %lld bodies paged out; "
                 "the written files %s\n",
                 static_cast<unsigned long long>(g.records), static_cast<long long>(without.instances),
                 static_cast<long long>(with.instances), without.errors, with.errors,
                 static_cast<long long>(with.swappedOut), same ? "are the same" : "differ");
    return 1;
  }
  const double mb = static_cast<double>(g.bytes) / 1e6;
  std::printf("%8s %9s | %-27s | %-46s\n", "MB", "records", "without swapping", "with swapping");
  std::printf("%8s %9s | %8s %8s %9s | %8s %8s %9s %8s %9s\n", "", "", "read/s", "write/s", "peak MiB", "read/s",
              "write/s", "peak MiB", "paged", "bodies");
  std::printf("%8.1f %9lld | %8.1f %8.1f %9.0f | %8.1f %8.1f %9.0f %8lld %9.0f\n", mb, static_cast<long long>(records),
              mb / without.read, mb / without.write, without.peak, mb / with.read, mb / with.write, with.peak,
              static_cast<long long>(with.swappedOut), with.bodiesMiB);
  // What stays in memory whatever the limits: the process before the read and the instance records, which keep their
  // back references (the inverse links). The rest of the paged peak is the bodies, which the upper limit bounds, the
  // number table while the file is read, and the allocator's slack.
  const double resident = with.baseline + with.recordsMiB + with.linksMiB;
  std::printf(
      "limits %llu and %llu bytes; before the read %.0f MiB; instance records %.0f MiB (%zu bytes each), their "
      "back references %.0f MiB; paged peak less these %.0f MiB against the upper "
      "limit of %.0f MiB\n",
      static_cast<unsigned long long>(lower), static_cast<unsigned long long>(upper), with.baseline,
      with.recordsMiB, sizeof(ifc::IfcInstance), with.linksMiB, with.peak - resident,
      static_cast<double>(upper) / 1048576.0);
  return 0;
}
