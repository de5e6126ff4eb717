// Parsing speed of a synthetic Part 21 file against a plain byte scan of
// the same file (memchr for line feeds), for two file sizes from one run.
// The result is checked (record, message and line counts) before anything
// is timed, and every timed run must count the same again; the best of
// several runs is reported.
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/parse_passes.h"
#include "step/engine/engine.h"
#include "tools/p21gen/p21_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Counts;

Counts Tokenize(const std::string& path) {
  return bench::WithOwnLog([&] {
    uint64_t tokens = 0;
    bench::Decoding<ifc::IfcTokenizer> t;
    if (t.OpenTokens(path.c_str())) {
      while (t.Token().kind != ifc::StepTokenKind::Eof && t.Token().kind != ifc::StepTokenKind::Invalid) {
        ++tokens;
        t.NextToken();
      }
    }
    t.EndReading();
    return tokens;
  });
}

template <class F>
double BestSeconds(int runs, F&& f) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Result {
  double mb = 0, scan = 0, tokens = 0, parse = 0;
  uint64_t records = 0;
};

bool Measure(const std::string& dir, double megabytes, int runs, Result* r) {
  std::string path = dir + "/bench_parse_" + std::to_string(static_cast<int>(megabytes)) + "mb.ifc";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "bench_parse: cannot write %s\n", path.c_str());
    return false;
  }
  p21gen::GeneratedFile g = p21gen::Generate(f, static_cast<uint64_t>(megabytes * 1048576.0), 1);
  std::fclose(f);

  const Counts parsed = bench::ParseOnly(path);
  const uint64_t lines = bench::ByteScan(path);
  if (parsed.items != g.records || parsed.messages != 0 || lines < g.records) {
    std::fprintf(stderr, "bench_parse: %llu records and %zu messages in %llu lines, expected %llu and none\n",
                 static_cast<unsigned long long>(parsed.items), parsed.messages, static_cast<unsigned long long>(lines),
                 static_cast<unsigned long long>(g.records));
    std::remove(path.c_str());
    return false;
  }
  double bytes = static_cast<double>(g.bytes) / 1e6;
  r->mb = bytes;
  r->records = g.records;
  // Every timed run must give the count of the first one.
  bool same = true;
  const uint64_t tokens = Tokenize(path).items;
  r->scan = bytes / BestSeconds(runs, [&] { same = bench::ByteScan(path) == lines && same; });
  r->tokens = bytes / BestSeconds(runs, [&] { same = Tokenize(path).items == tokens && same; });
  r->parse = bytes / BestSeconds(runs, [&] { same = bench::ParseOnly(path).items == g.records && same; });
  std::remove(path.c_str());
  if (!same) std::fprintf(stderr, "bench_parse: a timed run gave another count\n");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Part 21 tokenizing and parsing speed on synthetic files of two sizes"};
  std::vector<double> sizes{32, 128};
  int runs = 3;
  std::string dir = "/tmp";
  bool smoke = false;
  app.add_option("--sizes", sizes, "File sizes in MiB")->expected(2);
  app.add_option("--runs", runs, "Timed runs per measurement (the best counts)")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated files");
  app.add_flag("--smoke", smoke, "Small files and one run (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    sizes = {2, 4};
    runs = 1;
  }
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(nullptr);
  std::printf("%10s %10s %12s %12s %12s %8s %8s\n", "MB", "records", "scan MB/s", "tokens MB/s", "parse MB/s",
              "parse/scan", "s/MB");
  for (double size : sizes) {
    Result r;
    if (!Measure(dir, size, runs, &r)) return 1;
    std::printf("%10.1f %10llu %12.0f %12.0f %12.0f %8.3f %8.5f\n", r.mb, static_cast<unsigned long long>(r.records),
                r.scan, r.tokens, r.parse, r.parse / r.scan, 1.0 / r.parse);
  }
  std::printf("peak RSS %ld KiB\n", PeakRssKiB());
  ifc::IfcExitToolkit();
  return 0;
}
