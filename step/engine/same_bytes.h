// Whether two short runs of bytes are equal, compared where it is asked
// rather than through a call: the shares of texts and lists compare a few
// dozen bytes for every value they are offered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ifc {

namespace same_bytes {
inline uint64_t Word8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline uint32_t Word4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
}  // namespace same_bytes

// Eight bytes at a step, the last step ending at the last byte (over bytes
// compared already where n is not a multiple of eight).
inline bool SameShortBytes(const char* a, const char* b, size_t n) {
  using same_bytes::Word4;
  using same_bytes::Word8;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (Word8(a + i) != Word8(b + i)) return false;
    }
    return Word8(a + n - 8) == Word8(b + n - 8);
  }
  if (n >= 4) return Word4(a) == Word4(b) && Word4(a + n - 4) == Word4(b + n - 4);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace ifc
