/*
 * Turns two host options from command-line text into numbers, refusing text that does not parse to
 * its end.
 */
#include "platform/cli/options.h"

#include <cstdlib>

namespace planora {

namespace {
bool WholeNumber(const std::string& s, long& v) {
  // For empty text strtol also stops at the terminator, so without this test "" would read as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return end && *end == 0;
}
} // namespace

std::optional<int32_t> ParseVariant(const std::string& text) {
  if (text == "full") return 0;
  if (text == "edition2") return 2;
  long v;
  if (WholeNumber(text, v) && v >= 0 && v <= 0xFFFF) return int32_t(v);
  return std::nullopt;
}

bool ParseHostRelease(const std::string& text, int16_t& mainVersion, int16_t& release) {
  static const struct {
    const char* text;
    int16_t main;
  } versions[] = {{"6.0", 1}, {"6.5", 2}, {"7.0", 3}, {"8.0", 4}};
  const size_t r = text.find('r');
  if (r == std::string::npos) return false;
  const std::string version = text.substr(0, r);
  long rel;
  // A failed WholeNumber may leave rel unset, so it must stay first in the chain. "7.0r12" gives
  // main version 3, release 12.
  if (!WholeNumber(text.substr(r + 1), rel) || rel < 0 || rel > 32767) return false;
  for (const auto& v : versions)
    if (version == v.text) {
      mainVersion = v.main;
      release = int16_t(rel);
      return true;
    }
  return false;
}

} // namespace planora
