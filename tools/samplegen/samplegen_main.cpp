// samplegen OUT: writes the project's sample IFC 2x2 file, a small
// two-storey building, to OUT, and prints how many products of each kind it
// wrote and what the import makes of them.
#include <cstdio>
#include <fstream>

#include "tools/samplegen/sample_building.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplegen OUT\n");
    return 2;
  }
  const std::string text = samplegen::TwoStoreyBuilding();
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "samplegen: cannot write %s\n", argv[1]);
    return 2;
  }
  std::printf("%s", samplegen::CountsText(text).c_str());
  return 0;
}
