// p21gen: writes a synthetic Part 21 file of about the given size (varied
// records, or a building model whose records satisfy the schema), or the
// file of one record of every entity type that can be instantiated.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "tools/p21gen/building_model.h"
#include "tools/p21gen/every_entity.h"
#include "tools/p21gen/p21_generator.h"

// Returns 0 on success, 1 when writing or closing the file fails, and 2 for bad arguments or an
// output that cannot be opened.
int main(int argc, char** argv) {
  CLI::App app{"Writes a synthetic Part 21 file of varied records for benchmarks"};
  double megabytes = 64;
  uint64_t seed = 1;
  std::string out;
  p21gen::Options options;
  bool everyEntity = false;
  bool building = false;
  bool products = false;
  // The check turns away zero and negative sizes while parsing, before the cast to an unsigned
  // byte count.
  app.add_option("--size-mb", megabytes, "Approximate size in MiB")->check(CLI::PositiveNumber);
  app.add_flag("--user-defined", options.userDefined,
               "Write every keyword as a user-defined one (!IFCWALL), which is read without entity readers");
  app.add_option("--seed", seed, "Seed of the record mix");
  app.add_flag("--building", building, "Write a building model of walls, openings, breps and property sets");
  app.add_flag("--products", products,
               "With --building: beams, columns, shared ceilings (one covering the slab), proxies, a stair, "
               "spaces and their zone, a canopy roof slab, a grid with a column on it and chairs of one mapped "
               "body on every storey");
  app.add_flag("--every-entity", everyEntity,
               "Write one record of every entity type that can be instantiated, with every attribute kind");
  app.add_option("--out", out, "Output file")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Parsing also throws for a help request, for which exit returns 0; its other codes are folded
    // into 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Binary mode keeps line ends as the generators write them, so the byte count printed matches
  // the file. An existing file is emptied here.
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (!f) {
    std::cerr << "p21gen: cannot open " << out << "\n";
    return 2;
  }
  p21gen::GeneratedFile g;
  bool ok = true;
  // --every-entity wins over --building, and size and seed then have no effect. --products reaches
  // only the building model and --user-defined only the varied records.
  if (everyEntity) {
    const p21gen::EveryEntityFile every = p21gen::EveryEntity();
    ok = std::fwrite(every.text.data(), 1, every.text.size(), f) == every.text.size();
    g = {every.text.size(), static_cast<uint64_t>(every.records)};
  } else if (building) {
    // Fractions of a MiB work: 0.5 becomes 524288 bytes.
    g = p21gen::GenerateBuilding(f, static_cast<uint64_t>(megabytes * 1048576.0), seed, products);
  } else {
    g = p21gen::Generate(f, static_cast<uint64_t>(megabytes * 1048576.0), seed, options);
  }
  // fclose stands first so that it runs even after a failed write. Its result counts because
  // buffered data may reach the disk only now.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::cerr << "p21gen: writing " << out << " failed\n";
    return 1;
  }
  std::cout << g.records << " records, " << g.bytes << " bytes\n";
  return 0;
}
