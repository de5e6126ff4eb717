// Reading the project file's values with their key path, so that a bad
// value ends the read with one message naming its key; and writing the
// binary records and arrays the same way every time.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace planora {

using Json = nlohmann::ordered_json;

struct ProjectKeyError : std::runtime_error {
  ProjectKeyError(const std::string& where, const std::string& why)
      : std::runtime_error(why), key(where) {}
  std::string key;
};

class JsonIn {
 public:
  JsonIn(const Json& value, std::string key) : value_(value), key_(std::move(key)) {}

  const std::string& Key() const { return key_; }
  bool Has(const char* name) const { return value_.is_object() && value_.contains(name); }
  JsonIn At(const char* name) const;
  // The elements of an array (at most `most` of them).
  std::vector<JsonIn> Items(size_t most = std::numeric_limits<uint32_t>::max()) const;
  int64_t Int(int64_t least, int64_t most) const;
  template <typename T> T Int() const {
    return T(Int(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
  double Number() const;
  bool Flag() const;
  std::string Text(size_t longest) const;
  // Base64 bytes: exactly `size` of them, or at most `most` when size is 0.
  std::vector<uint8_t> Bytes(size_t size, size_t most = size_t(1) << 30) const;
  template <size_t N> std::array<double, N> Numbers() const;

  [[noreturn]] void Fail(const std::string& why) const { throw ProjectKeyError(key_, why); }

 private:
  const Json& value_;
  std::string key_;
};

template <size_t N> std::array<double, N> JsonIn::Numbers() const {
  const std::vector<JsonIn> items = Items(N);
  if (items.size() != N) Fail(std::to_string(N) + " numbers expected");
  std::array<double, N> out{};
  for (size_t k = 0; k < N; ++k) out[k] = items[k].Number();
  return out;
}

Json BytesValue(const uint8_t* bytes, size_t size);
inline Json BytesValue(const std::vector<uint8_t>& bytes) {
  return BytesValue(bytes.data(), bytes.size());
}

} // namespace planora
