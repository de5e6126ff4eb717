// Base64 (RFC 4648, with padding) for the binary records of the project file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace planora {

std::string Base64Encode(const std::vector<uint8_t>& bytes);
// Appends the encoding of the bytes; pieces of a multiple of 3 bytes appended
// one after another give the encoding of the whole.
void Base64Append(const uint8_t* bytes, size_t size, std::string& out);
// False for anything but well-formed, padded base64.
bool Base64Decode(const std::string& text, std::vector<uint8_t>& out);

} // namespace planora
