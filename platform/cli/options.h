// planora's options that configure the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace planora {

// "full" 0, "edition2" 2, or a number.
std::optional<int32_t> ParseVariant(const std::string& text);
// "8.0r2": main version 4, release 2 (6.0 1, 6.5 2, 7.0 3, 8.0 4).
bool ParseHostRelease(const std::string& text, int16_t& mainVersion, int16_t& release);

} // namespace planora
