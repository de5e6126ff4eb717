// Fields of byte records at their offsets: the host's records and the
// add-on's own keep exact layouts, so fields are copied, never cast.
#pragma once

#include <cstdint>
#include <cstring>

namespace hostapi {

template <typename T> inline T Get(const void* record, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}
template <typename T> inline void Put(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
inline double GetF64(const void* r, size_t o) { return Get<double>(r, o); }
inline int32_t GetI32(const void* r, size_t o) { return Get<int32_t>(r, o); }
inline int16_t GetI16(const void* r, size_t o) { return Get<int16_t>(r, o); }
inline uint8_t GetU8(const void* r, size_t o) { return static_cast<const uint8_t*>(r)[o]; }
inline void PutF64(void* r, size_t o, double v) { Put<double>(r, o, v); }
inline void PutI32(void* r, size_t o, int32_t v) { Put<int32_t>(r, o, v); }
inline void PutI16(void* r, size_t o, int16_t v) { Put<int16_t>(r, o, v); }
inline void PutU8(void* r, size_t o, uint8_t v) { static_cast<uint8_t*>(r)[o] = v; }

// Copies at most size - 1 bytes of a NUL-ended text and the NUL; answers
// the bytes copied. A null text copies "".
inline int32_t CopyText(char* dst, const char* src, size_t size) {
  if (!dst || size == 0) return 0;
  size_t n = 0;
  if (src)
    while (n + 1 < size && src[n]) ++n;
  std::memcpy(dst, src ? src : "", n);
  dst[n] = 0;
  return int32_t(n);
}

} // namespace hostapi
