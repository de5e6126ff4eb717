// samplegen OUT: writes the project's sample IFC 2x2 file, a small
// two-storey building, to OUT.
#include <cstdio>
#include <fstream>

#include "tools/samplegen/sample_building.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplegen OUT\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << samplegen::TwoStoreyBuilding();
  if (!out.flush()) {
    std::fprintf(stderr, "samplegen: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
