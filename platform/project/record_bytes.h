// Fields of the host's byte records, read and written at their offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace planora {

template <typename T> T Field(const void* record, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}
template <typename T> void SetField(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
// A NUL-ended text within a fixed field of `size` bytes (cut at the field).
inline std::string TextField(const void* record, size_t offset, size_t size) {
  const char* p = static_cast<const char*>(record) + offset;
  return std::string(p, strnlen(p, size));
}
// Writes at most size - 1 bytes and the NUL; the rest of the field is zeroed.
inline void SetTextField(void* record, size_t offset, size_t size, const std::string& text) {
  char* p = static_cast<char*>(record) + offset;
  std::memset(p, 0, size);
  std::memcpy(p, text.data(), text.size() < size ? text.size() : size - 1);
}

} // namespace planora
