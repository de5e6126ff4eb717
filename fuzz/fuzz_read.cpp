// Instances built and validated from arbitrary bytes, the way the import
// reads a file: IfcFile::ReadFile over a memory stream. Every other input
// pages with small limits, so that bodies go out to the swap file and come
// back while the file is read and checked.
#include "fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ToolkitScope toolkit;
  const bool paged = size > 0 && (data[size - 1] & 1) != 0;
  fuzz::MemoryIfcFile file(data, size, paged ? 4096 : 0, paged ? 16384 : 0);
  (void)file.ReadFile("fuzz", false);
  return 0;
}
