// Synthetic Part 21 files for benchmarks: a header and a DATA section of
// varied records (points, directions, placements, loops and faces, building
// elements, property sets with typed values, relations over long lists of
// references to early instances, escaped texts, comments, complex records),
// from a fixed seed so that every run writes the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>

namespace p21gen {

struct GeneratedFile {
  uint64_t bytes = 0;
  uint64_t records = 0;
};

struct Options {
  // Every keyword, typed parameters and partial records included, written
  // as a user-defined one ("!IFCWALL"): records any reader keeps as they
  // are, whether or not it has the entity readers of the schema.
  bool userDefined = false;
};

// Writes records until at least targetBytes have been written.
GeneratedFile Generate(std::FILE* out, uint64_t targetBytes, uint64_t seed, Options options = {});

}  // namespace p21gen
