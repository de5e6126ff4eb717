// What the benchmarks that time synthetic building models (p21gen
// --building) of several sizes share: their command line (--sizes, --runs,
// --dir and --smoke, which is two small files run once) and the model file
// of one size, written before anything is timed.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/p21gen/building_model.h"

namespace bench {

struct SizedRuns {
  std::vector<double> sizes;  // MB of 10^6 bytes
  int runs = 1;
  std::string dir = "/tmp";  // made absolute by the parse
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
  app.add_flag("--smoke", smoke, "Two small files (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    o.sizes = {2, 4};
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

}  // namespace bench
