// What the benchmarks that time synthetic building models (p21gen
// --building) of several sizes share: their command line (--sizes, --runs,
// --dir and --smoke, small files, two unless the benchmark names others, run
// once), the model file of one size, written before anything is timed, and
// the loop over the sizes that runs, checks and reports their passes.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/child_pass.h"
#include "tools/p21gen/building_model.h"

namespace bench {

struct SizedRuns {
  std::vector<double> sizes;  // MB of 10^6 bytes
  int runs = 1;
  std::string dir = "/tmp";  // made absolute by the parse
  std::vector<double> smoke = {2, 4};  // the sizes of --smoke
};

// Parses the command line into o (whose values are the defaults). Nothing
// when the benchmark is to run; else the code the process ends with (0 for
// --help, 2 for a wrong command line).
inline std::optional<int> ParseSizedRuns(CLI::App& app, int argc, char** argv, SizedRuns& o,
                                         const char* dirHelp = "Folder for the generated and written files") {
  bool smoke = false;
  app.add_option("--sizes", o.sizes, "File sizes in MB (10^6 bytes)")->check(CLI::PositiveNumber);
  app.add_option("--runs", o.runs, "Runs of each pass; the fastest counts")->check(CLI::PositiveNumber);
  app.add_option("--dir", o.dir, dirHelp);
  app.add_flag("--smoke", smoke, "Small files, run once (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    o.sizes = o.smoke;
    o.runs = 1;
  }
  o.dir = std::filesystem::absolute(o.dir).string();
  return std::nullopt;
}

// The best pass of one size, with the size of its file.
template <class Pass>
struct SizedResult {
  double mb = 0;
  Pass pass;
};

// A building model of about mb MB written to path, as WriteModel does;
// with products, the storeys hold beams, columns, coverings, proxies, a
// stair and spaces as well.
inline bool WriteBuilding(const std::string& path, const char* benchmark, double mb, p21gen::GeneratedFile* g,
                          bool products = false) {
  return WriteModel(
      path, benchmark,
      [&](std::FILE* f) { return p21gen::GenerateBuilding(f, static_cast<uint64_t>(mb * 1e6), 1, products); }, g);
}

// A benchmark over building models of several sizes. For each size the
// model is written, its pass runs `runs` times, each in a process of its
// own, the run of least cost counts, and the model is removed; a result
// that fails its check ends the benchmark with 1 (after the check's line
// on stderr), a model that cannot be written with 2. Then the table: its
// header, a row per size, and, with two sizes or more, the growth of the
// largest against the smallest. Bench gives:
//   using Pass = ...;            trivially copyable, with a field `peak`
//   const char* name;            the benchmark's name in its messages
//   bool products;               whether the models hold products
//   Pass Run(const std::string& model, const std::string& dir) const;
//   double Cost(const Pass&) const;
//   bool Check(const SizedResult<Pass>&) const;
//   void PrintHeader() const;
//   void PrintRow(const SizedResult<Pass>&) const;
//   void PrintGrowth(const SizedResult<Pass>& smallest, const SizedResult<Pass>& largest) const;
template <class Bench>
int RunBuildingSizes(const Bench& bench, const SizedRuns& o) {
  using Pass = typename Bench::Pass;
  std::vector<SizedResult<Pass>> results;
  for (double mb : o.sizes) {
    const std::string in = o.dir + "/" + bench.name + ".ifc";
    p21gen::GeneratedFile g;
    if (!WriteBuilding(in, bench.name, mb, &g, bench.products)) return 2;
    SizedResult<Pass> s;
    s.mb = static_cast<double>(g.bytes) / 1e6;
    for (int r = 0; r < o.runs; ++r) {
      const Pass p = RunInChild<Pass>([&] { return bench.Run(in, o.dir); });
      KeepBest(s.pass, p, r == 0, [&](const Pass& q) { return bench.Cost(q); });
    }
    std::remove(in.c_str());
    if (!bench.Check(s)) return 1;
    results.push_back(s);
  }
  bench.PrintHeader();
  for (const SizedResult<Pass>& s : results) bench.PrintRow(s);
  if (results.size() >= 2) bench.PrintGrowth(results.front(), results.back());
  return 0;
}

// The whole of such a benchmark: its command line parsed over the
// defaults, then its sizes run.
template <class Bench>
int RunBuildingBenchmark(int argc, char** argv, const char* description, SizedRuns defaults, const Bench& bench) {
  CLI::App app{description};
  if (const auto exit = ParseSizedRuns(app, argc, argv, defaults)) return *exit;
  return RunBuildingSizes(bench, defaults);
}

}  // namespace bench
