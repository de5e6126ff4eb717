// Base64 (RFC 4648, with padding) for the binary records of the project file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace planora {

std::string Base64Encode(const uint8_t* bytes, size_t size);
inline std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  return Base64Encode(bytes.data(), bytes.size());
}
// Nothing for a text that is not canonical base64.
std::optional<std::vector<uint8_t>> Base64Decode(const std::string& text);

} // namespace planora
