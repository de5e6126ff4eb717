// Base64 (RFC 4648, with padding) for the binary records of the project file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace planora {

std::string Base64Encode(const std::vector<uint8_t>& bytes);
// False for anything but well-formed, padded base64.
bool Base64Decode(const std::string& text, std::vector<uint8_t>& out);

} // namespace planora
