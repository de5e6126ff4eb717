// Kelvane's recognition of a file's release from the first bytes of its
// header, over arbitrary bytes (at most the 1999 that it reads of a file).
#include <cstddef>
#include <cstdint>

#include "dispatch/dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t n = size < size_t(dispatch::kHeaderBytes) ? size : size_t(dispatch::kHeaderBytes);
  const dispatch::HeaderScan scan = dispatch::RecognizeHeader(reinterpret_cast<const char*>(data), n);
  // A release is named only for a header that was recognised.
  if ((scan.release != nullptr) != (scan.result == dispatch::Recognition::Recognised)) __builtin_trap();
  return 0;
}
