// Reading, validating and writing a synthetic Part 21 file through the IFC
// file object, for several file sizes from one run, beside a plain byte scan
// and the parser alone on the same file. Two workloads: a building model
// whose records the entity readers bind to the schema (walls with openings,
// faceted breps, property sets, relations), and the same kind of records
// written user-defined, which the toolkit keeps and writes back without
// entity readers. Before anything is timed the result is checked: every
// record becomes an instance, nothing is an error, writing what was written
// gives the same bytes, the parser meets every record without a message and
// the byte scan counts the line feeds the file has. Peak memory is taken for
// one whole pass, with and without paging. The paged and the unpaged passes
// run in pairs, so that their ratio compares passes that met the machine in
// about the same state.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/child_pass.h"
#include "bench/parse_passes.h"
#include "step/engine/engine.h"
#include "step/readers/readers.h"
#include "tools/p21gen/building_model.h"
#include "tools/p21gen/p21_generator.h"

namespace {

using bench::Clock;
using bench::PeakMemoryMiB;
using bench::Seconds;

using bench::ByteScan;
using bench::Decoding;
using bench::ParseOnly;

// The file object as a host file class uses it, with the moment its
// validation pass starts.
class BenchFile : public Decoding<ifc::IfcFile> {
 public:
  BenchFile(const char* swapPath, uint64_t lower, uint64_t upper)
      : Decoding<ifc::IfcFile>(swapPath, lower, upper) {}
  void Progress(int64_t, int64_t, ifc::IfcProgressKind kind) override {
    if (kind == ifc::kProgressChecking && !checkStart_) checkStart_ = Clock::now();
  }
  std::optional<Clock::time_point> CheckStart() const { return checkStart_; }

 private:
  std::optional<Clock::time_point> checkStart_;
};

struct Pass {
  double read = 0, validate = 0, write = 0, peak = 0;
  // Processor seconds of the read and validation: the thread that builds
  // and checks the records, and the whole process.
  double threadCpu = 0, processCpu = 0;
  int64_t instances = 0;
  // Errors of the reading, and those of the validation (20046 to 20055).
  int32_t readErrors = 0;
  int32_t checkErrors = 0;
  bool ok = false;
};

// The code of a log line ("Error     20046: ..."), or 0.
int32_t CodeOf(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] < '0' || line[i] > '9')) ++i;
  int32_t code = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') code = code * 10 + (line[i++] - '0');
  return code;
}

// Threads that read the records (0: the file object's own choice).
int32_t g_readThreads = 0;

// One whole pass: read (with validation) and write; the pass times. A paged
// pass pages to its file beside the input, so that it lies where the caller
// put the benchmark's files, not in the system's temporary folder.
Pass RunOnce(const std::string& in, const std::string& out, const std::string& swap, uint64_t lower,
             uint64_t upper) {
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  Pass p;
  {
    BenchFile file(swap.c_str(), lower, upper);
    file.SetReadThreads(g_readThreads);
    const auto t0 = Clock::now();
    const double thread0 = bench::ThreadCpuSeconds(), process0 = bench::CpuSeconds();
    // The answer of the read includes that of the validation, whose
    // findings are counted apart.
    (void)file.ReadFile(in.c_str(), false);
    const auto t1 = Clock::now();
    p.threadCpu = bench::ThreadCpuSeconds() - thread0;
    p.processCpu = bench::CpuSeconds() - process0;
    const auto checkStart = file.CheckStart().value_or(t1);
    p.read = Seconds(t0, checkStart);
    p.validate = Seconds(checkStart, t1);
    const auto t2 = Clock::now();
    const bool written = file.WriteFile(out.c_str(), ifc::kLevel21, file.FileName(), file.FileDescription(), false,
                                        false);
    p.write = Seconds(t2, Clock::now());
    p.instances = file.Count();
    p.ok = written && file.HeaderWasRead();
  }
  for (size_t i = 0; i < log.LineCount(); ++i) {
    const int32_t code = CodeOf(log.Line(i));
    if (code / 10000 != 2) continue;
    ++(code >= 20046 && code <= 20055 ? p.checkErrors : p.readErrors);
  }
  ifc::IfcSetMessageLog(previous);
  return p;
}

Pass RunInChild(const std::string& in, const std::string& out, const std::string& swap, uint64_t lower,
                uint64_t upper) {
  return bench::RunInChild<Pass>([&] { return RunOnce(in, out, swap, lower, upper); });
}

// Whether two files hold the same bytes, compared a block at a time: two
// whole files read into memory would leave the allocator of this process,
// whose state every later pass inherits at its fork, tuned by blocks of
// hundreds of megabytes, and its peak would be the allocator's.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  std::vector<char> p(1 << 16), q(1 << 16);
  for (;;) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || std::memcmp(p.data(), q.data(), static_cast<size_t>(x.gcount())) != 0) {
      return false;
    }
    if (x.gcount() == 0) return x.eof() && y.eof();
  }
}

struct Result {
  double mb = 0, scan = 0, parse = 0, read = 0, validate = 0, readAndValidate = 0, write = 0, peak = 0;
  // Read and validation per second of processor time: of the building
  // thread, and of the process.
  double threadRate = 0, processRate = 0;
  // The paged passes; swapPeak is -1 where the workload cannot be paged.
  // The ratio is the median over the pairs of the paged read and validation
  // against the unpaged one of its pair; low and high, the least and the
  // greatest pair's. The thread ratio is the same median of the building
  // thread's processor time, which other processes on the cores do not
  // lengthen as they do the time on the clock.
  double swapPeak = 0, swapReadAndValidate = 0, swapRatio = 0, swapRatioLow = 0, swapRatioHigh = 0;
  double swapThreadRatio = 0;
  uint64_t records = 0;
  int32_t checkErrors = 0;
};

// The median of values, not empty: with an even count, the mean of the two
// middle ones. With two pairs, one unpaged pass first and one paged pass
// first, that is their mean, in which a drift of the machine's speed that
// is even over the pairs cancels.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

enum class Workload { Building, UserDefined };

bool Measure(const std::string& dir, Workload workload, double megabytes, int runs, uint64_t swapLower,
             uint64_t swapUpper, Result* r) {
  const std::string tag = std::string(workload == Workload::Building ? "building_" : "user_defined_") +
                          std::to_string(static_cast<int>(megabytes));
  const std::string in = dir + "/bench_read_" + tag + "mb.ifc";
  const std::string out = dir + "/bench_read_" + tag + "mb_out.ifc";
  const std::string again = dir + "/bench_read_" + tag + "mb_again.ifc";
  const std::string swap = dir + "/bench_read_" + tag + "mb.swap";
  std::FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "bench_read: cannot write %s\n", in.c_str());
    return false;
  }
  const auto target = static_cast<uint64_t>(megabytes * 1e6);
  p21gen::GeneratedFile g;
  if (workload == Workload::Building) {
    g = p21gen::GenerateBuilding(f, target, 1);
  } else {
    p21gen::Options options;
    options.userDefined = true;
    g = p21gen::Generate(f, target, 1, options);
  }
  std::fclose(f);
  auto cleanup = [&] {
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(again.c_str());
    std::remove(swap.c_str());
  };

  // Every pass runs in a process of its own, this one included, so that no
  // pass starts with memory an earlier one left to the allocators.
  const Pass check = RunInChild(in, out, swap, 0, 0);
  const Pass checkAgain = RunInChild(out, again, swap, 0, 0);
  const bool fixpoint = SameBytes(out, again);
  if (!check.ok || check.readErrors != 0 || check.instances != static_cast<int64_t>(g.records) ||
      !checkAgain.ok || checkAgain.readErrors != 0 || !fixpoint) {
    std::fprintf(stderr, "bench_read: %lld instances and %d reading errors for %llu records; the second write %s\n",
                 static_cast<long long>(check.instances), check.readErrors,
                 static_cast<unsigned long long>(g.records), fixpoint ? "gave the same bytes" : "differs");
    cleanup();
    return false;
  }
  // One record per line, behind the header's lines: the scan must count at
  // least as many line feeds, and the same number every time.
  const uint64_t lines = ByteScan(in);
  const bench::Counts parsed = ParseOnly(in);
  if (lines < g.records || parsed.items != g.records || parsed.messages != 0) {
    std::fprintf(stderr, "bench_read: the scan counted %llu lines and the parser %llu records with %zu messages, "
                 "for %llu records\n", static_cast<unsigned long long>(lines),
                 static_cast<unsigned long long>(parsed.items), parsed.messages,
                 static_cast<unsigned long long>(g.records));
    cleanup();
    return false;
  }

  const double mb = static_cast<double>(g.bytes) / 1e6;
  r->mb = mb;
  r->records = g.records;
  r->checkErrors = check.checkErrors;
  // Bodies without a swap form stay in memory, and every swap-out walks past
  // them: the paged pass runs only where the workload's entities can be
  // paged.
  const bool pageable = workload == Workload::UserDefined || ifc::SwapOutTable[ifc::kIfcCartesianPoint] != nullptr;
  double scan = 1e100, parse = 1e100, read = 1e100, validate = 1e100, readAndValidate = 1e100, write = 1e100;
  double threadCpu = 1e100, processCpu = 1e100, swapped = 1e100;
  // Each unpaged pass is paired with a paged one run just before or after
  // it, in turn, so that the two passes of a pair meet the machine in about
  // the same state, and a drift of its speed over a pair tells on the first
  // pair one way and on the next the other.
  std::vector<double> ratios, threadRatios;
  auto unpagedPass = [&](double* seconds, double* thread) {
    const Pass p = RunInChild(in, out, swap, 0, 0);
    if (!p.ok) {
      std::fprintf(stderr, "bench_read: a timed run gave another result\n");
      return false;
    }
    r->peak = std::max(r->peak, p.peak);
    read = std::min(read, p.read);
    validate = std::min(validate, p.validate);
    readAndValidate = std::min(readAndValidate, p.read + p.validate);
    write = std::min(write, p.write);
    threadCpu = std::min(threadCpu, p.threadCpu);
    processCpu = std::min(processCpu, p.processCpu);
    *seconds = p.read + p.validate;
    *thread = p.threadCpu;
    return true;
  };
  auto pagedPass = [&](double* seconds, double* thread) {
    const Pass p = RunInChild(in, out, swap, swapLower, swapUpper);
    if (!p.ok || p.instances != check.instances || p.checkErrors != check.checkErrors) {
      std::fprintf(stderr, "bench_read: the paged pass gave another result\n");
      return false;
    }
    r->swapPeak = std::max(r->swapPeak, p.peak);
    swapped = std::min(swapped, p.read + p.validate);
    *seconds = p.read + p.validate;
    *thread = p.threadCpu;
    return true;
  };
  r->swapPeak = pageable ? 0 : -1;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    const uint64_t scanned = ByteScan(in);
    scan = std::min(scan, Seconds(t0, Clock::now()));
    t0 = Clock::now();
    const bench::Counts reparsed = ParseOnly(in);
    parse = std::min(parse, Seconds(t0, Clock::now()));
    if (scanned != lines || reparsed.items != g.records) {
      std::fprintf(stderr, "bench_read: a timed run gave another result\n");
      cleanup();
      return false;
    }
    double unpaged = 0, paged = 0, unpagedThread = 0, pagedThread = 0;
    const bool pagedFirst = i % 2 == 1;
    const bool passed = !pageable ? unpagedPass(&unpaged, &unpagedThread)
                        : pagedFirst ? pagedPass(&paged, &pagedThread) && unpagedPass(&unpaged, &unpagedThread)
                                     : unpagedPass(&unpaged, &unpagedThread) && pagedPass(&paged, &pagedThread);
    if (!passed) {
      cleanup();
      return false;
    }
    if (pageable) {
      ratios.push_back(unpaged / paged);
      threadRatios.push_back(unpagedThread / pagedThread);
    }
  }
  r->threadRate = mb / threadCpu;
  r->processRate = mb / processCpu;
  r->scan = mb / scan;
  r->parse = mb / parse;
  r->read = mb / read;
  r->validate = mb / validate;
  r->readAndValidate = mb / readAndValidate;
  r->write = mb / write;
  if (pageable) {
    r->swapReadAndValidate = mb / swapped;
    r->swapRatio = Median(ratios);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    r->swapRatioLow = *low;
    r->swapRatioHigh = *high;
    r->swapThreadRatio = Median(threadRatios);
  }
  cleanup();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Reading, validating and writing speed of the IFC file object on synthetic files of several sizes"};
  std::vector<double> sizes;
  std::string workloads = "all";
  int runs = 3;
  std::string dir = "/tmp";
  bool smoke = false;
  uint64_t swapLower = 16u << 20, swapUpper = 256u << 20;
  app.add_option("--sizes", sizes, "File sizes in MB of 10^6 bytes (default 50 and 200 for the building, 32 and "
                                   "128 else)");
  app.add_option("--workload", workloads, "building, user-defined or all")
      ->check(CLI::IsMember({"building", "user-defined", "all"}));
  app.add_option("--runs", runs, "Timed runs per size, each an unpaged and a paged pass (the best counts)")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated and written files");
  app.add_option("--swap-lower", swapLower, "Lower paging limit of the paged pass, bytes");
  app.add_option("--swap-upper", swapUpper, "Upper paging limit of the paged pass, bytes");
  app.add_flag("--smoke", smoke, "Small files, low paging limits and one run (CI)");
  app.add_option("--read-threads", g_readThreads,
                 "Threads that read the records: 1, 2 (one parses ahead), 0 the file object's choice")
      ->check(CLI::Range(0, 2));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    sizes = {2, 4};
    runs = 1;
    swapLower = 1u << 20;
    swapUpper = 2u << 20;
  }
  std::vector<Workload> chosen;
  if (workloads != "user-defined") chosen.push_back(Workload::Building);
  if (workloads != "building") chosen.push_back(Workload::UserDefined);
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(nullptr);
  for (Workload workload : chosen) {
    std::printf("%s records\n", workload == Workload::Building ? "building model" : "user-defined");
    std::printf("%7s %9s %9s %9s %9s %9s %9s %9s %8s %8s %8s %8s %8s %7s | %9s %9s %6s %11s %6s\n", "MB", "records",
                "scan MB/s", "parse/s", "read/s", "check/s", "r+c MB/s", "write/s", "r+c/prs", "r+c s/MB", "thread/s",
                "cpu/s", "peak MiB", "invalid", "paged MiB", "paged r+c", "ratio", "pairs", "thread");
    std::vector<double> own = sizes;
    if (own.empty()) own = workload == Workload::Building ? std::vector<double>{50, 200} : std::vector<double>{32, 128};
    for (double size : own) {
      Result r;
      if (!Measure(dir, workload, size, runs, swapLower, swapUpper, &r)) return 1;
      std::printf("%7.1f %9llu %9.0f %9.1f %9.1f %9.0f %9.1f %9.1f %8.3f %8.5f %8.1f %8.1f %8.0f %7d | ", r.mb,
                  static_cast<unsigned long long>(r.records), r.scan, r.parse, r.read, r.validate, r.readAndValidate,
                  r.write, r.readAndValidate / r.parse, 1.0 / r.readAndValidate, r.threadRate, r.processRate, r.peak,
                  r.checkErrors);
      if (r.swapPeak < 0) {
        std::printf("%9s %9s %6s %11s %6s\n", "-", "-", "-", "-", "-");
      } else {
        std::printf("%9.0f %9.1f %6.3f %5.3f-%5.3f %6.3f\n", r.swapPeak, r.swapReadAndValidate, r.swapRatio,
                    r.swapRatioLow, r.swapRatioHigh, r.swapThreadRatio);
      }
    }
  }
  std::printf("MB: 10^6 bytes; parse: the parser alone on the same file; invalid: errors of the validation;\n"
              "thread/s, cpu/s: read and validation per second of processor time of the building thread and of\n"
              "the process;\n"
              "paged pass: limits %llu and %llu bytes, each run beside an unpaged one, first and second in turn;\n"
              "ratio: the median over those pairs of the unpaged read and validation's time against the paged\n"
              "one's (paged speed against unpaged), pairs: the least and the greatest pair's; thread: the same\n"
              "median of the building thread's processor time;\n"
              "instance records %zu bytes each; read threads %d (0: the file object's choice)\n",
              static_cast<unsigned long long>(swapLower), static_cast<unsigned long long>(swapUpper),
              sizeof(ifc::IfcInstance), g_readThreads);
  ifc::IfcExitToolkit();
  return 0;
}
