// Parsing speed of a synthetic Part 21 file against a plain byte scan of
// the same file (memchr for line feeds), for two file sizes from one run.
// The result is checked (record, message and line counts) before anything
// is timed, and every timed run must count the same again; the best of
// several runs is reported.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_pass.h"
#include "bench/parse_passes.h"
#include "step/engine/engine.h"
#include "tools/p21gen/p21_generator.h"

namespace {

using bench::BestSeconds;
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

struct Result {
  double mb = 0, scan = 0, tokens = 0, parse = 0;
  uint64_t records = 0;
};

bool Measure(const std::string& dir, double megabytes, int runs, Result* r) {
  std::string path = dir + "/bench_parse_" + std::to_string(static_cast<int>(megabytes)) + "mb.ifc";
  p21gen::GeneratedFile g;
  if (!bench::WriteModel(path, "bench_parse",
                         [&](std::FILE* f) { return p21gen::Generate(f, static_cast<uint64_t>(megabytes * 1048576.0), 1); },
                         &g))
    return false;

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

struct RecordPass {
  uint64_t records = 0;
  size_t messages = 0;
  double peak = 0;
};

// The parser's memory for one large record of a shape: the file holds it
// and one small record after it; the parse runs in a process of its own,
// beside the same parse of the small record alone, and the difference of
// their peaks is the large record's.
bool MeasureRecord(const std::string& dir, const char* shape, const std::string& value, double megabytes) {
  const std::string path = dir + "/bench_parse_record.ifc";
  const std::string small = dir + "/bench_parse_small.ifc";
  // One string is the value repeated between quotes; any other shape a
  // list of the value repeated.
  const bool list = value != "x";
  const auto write = [&](const std::string& file, size_t bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    std::fputs("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','',(''),(''),'','','');\n"
               "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n#1=IFCA(",
               f);
    std::fputs(list ? "(" : "'", f);
    for (size_t n = 0; n + value.size() < bytes; n += value.size()) std::fputs(value.c_str(), f);
    std::fputs(list ? "$)" : "'", f);
    std::fputs(");\n#2=IFCB(1);\nENDSEC;\nEND-ISO-10303-21;\n", f);
    return std::fclose(f) == 0;
  };
  const auto bytes = static_cast<size_t>(megabytes * 1e6);
  if (!write(path, bytes) || !write(small, 0)) {
    std::fprintf(stderr, "bench_parse: cannot write %s\n", path.c_str());
    return false;
  }
  // The child starts with its parent's peak: it is set back to what the
  // child holds, so that the peak it reports is that of its own parse.
  const auto pass = [](const std::string& file) {
    return bench::RunInChild<RecordPass>([&] {
      std::ofstream("/proc/self/clear_refs") << "5";
      const Counts c = bench::ParseOnly(file);
      return RecordPass{c.items, c.messages, 0};
    });
  };
  const RecordPass base = pass(small), large = pass(path);
  std::remove(path.c_str());
  std::remove(small.c_str());
  if (large.records != 2 || large.messages != 0 || base.records != 2) {
    std::fprintf(stderr, "bench_parse: the %s record gave %llu records and %zu messages, expected 2 and none\n",
                 shape, static_cast<unsigned long long>(large.records), large.messages);
    return false;
  }
  std::printf("%-22s %8.1f MB %10.1f MiB %8.2f bytes per byte\n", shape, megabytes, large.peak - base.peak,
              (large.peak - base.peak) * 1048576.0 / static_cast<double>(bytes));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Part 21 tokenizing and parsing speed on synthetic files of two sizes"};
  std::vector<double> sizes{32, 128};
  int runs = 3;
  std::string dir = "/tmp";
  bool smoke = false;
  double recordMegabytes = 200;
  app.add_option("--sizes", sizes, "File sizes in MiB")->expected(2);
  app.add_option("--record", recordMegabytes, "Size in MB of the single records whose parse memory is measured (0: none)");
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
    recordMegabytes = 4;
  }
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(nullptr);
  if (recordMegabytes > 0) {
    std::printf("parse memory of one record (before the speed runs, whose freed memory its passes would reuse)\n");
    const struct {
      const char* shape;
      const char* value;
    } shapes[] = {{"unset values", "$,"},       {"one-digit integers", "7,"}, {"short reals", "0.5,"},
                  {"long reals", "-1234.5678901234567E-200,"}, {"references", "#9,"}, {"empty strings", "'',"},
                  {"empty lists", "(),"},      {"one string", "x"}};
    for (const auto& s : shapes)
      if (!MeasureRecord(dir, s.shape, s.value, recordMegabytes)) return 1;
    std::printf("\n");
  }
  std::printf("%10s %10s %12s %12s %12s %8s %8s\n", "MB", "records", "scan MB/s", "tokens MB/s", "parse MB/s",
              "parse/scan", "s/MB");
  for (double size : sizes) {
    Result r;
    if (!Measure(dir, size, runs, &r)) return 1;
    std::printf("%10.1f %10llu %12.0f %12.0f %12.0f %8.3f %8.5f\n", r.mb, static_cast<unsigned long long>(r.records),
                r.scan, r.tokens, r.parse, r.parse / r.scan, 1.0 / r.parse);
  }
  std::printf("peak RSS %.0f KiB\n", bench::PeakMemoryMiB() * 1024.0);
  ifc::IfcExitToolkit();
  return 0;
}
