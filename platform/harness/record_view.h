// Reading and writing fields of a byte record at their offsets, for tests:
//   RecordView(bytes).i32(88); RecordView(bytes).setF64(208, 1.5);
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace planora {

class RecordView {
 public:
  explicit RecordView(const void* bytes) : p_(static_cast<const uint8_t*>(bytes)) {}
  template <typename C>
    requires requires(const C& c) { c.data(); }
  explicit RecordView(const C& container) : p_(reinterpret_cast<const uint8_t*>(container.data())) {}

  template <typename T> T get(size_t offset) const {
    T v;
    std::memcpy(&v, p_ + offset, sizeof v);
    return v;
  }
  int32_t i32(size_t offset) const { return get<int32_t>(offset); }
  int16_t i16(size_t offset) const { return get<int16_t>(offset); }
  uint8_t u8(size_t offset) const { return p_[offset]; }
  double f64(size_t offset) const { return get<double>(offset); }
  // The NUL-ended text in a field of `size` bytes.
  std::string text(size_t offset, size_t size) const {
    const char* s = reinterpret_cast<const char*>(p_ + offset);
    return std::string(s, strnlen(s, size));
  }
  std::vector<uint8_t> bytes(size_t offset, size_t size) const {
    return std::vector<uint8_t>(p_ + offset, p_ + offset + size);
  }

 private:
  const uint8_t* p_;
};

// Writes a field of a byte record.
template <typename T> void PutField(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

} // namespace planora
