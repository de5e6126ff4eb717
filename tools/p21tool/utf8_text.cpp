/*
 * Converts one character per call between a number and its UTF-8 bytes; a value written by the
 * first function is read back unchanged by the second. Neither keeps state: the reader leaves its
 * position to the caller, who advances by the length it reports.
 */
#include "tools/p21tool/utf8_text.h"

namespace p21tool {

bool AppendUtf8(std::string& text, uint32_t value) {
  const auto byte = [&](uint32_t b) { text.push_back(static_cast<char>(b)); };
  if (value == 0) {
    // Texts end at a zero byte: the zero character takes the two-byte form.
    byte(0xC0);
    byte(0x80);
  } else if (value < 0x80) {
    byte(value);
  } else if (value < 0x800) {
    byte(0xC0 | (value >> 6));
    byte(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    byte(0xE0 | (value >> 12));
    byte(0x80 | ((value >> 6) & 0x3F));
    byte(0x80 | (value & 0x3F));
  } else if (value <= 0x10FFFF) {
    byte(0xF0 | (value >> 18));
    byte(0x80 | ((value >> 12) & 0x3F));
    byte(0x80 | ((value >> 6) & 0x3F));
    byte(0x80 | (value & 0x3F));
  } else {
    return false;
  }
  return true;
}

uint32_t ReadUtf8(std::string_view text, size_t pos, size_t* length) {
  *length = 0;
  if (pos >= text.size()) return 0;
  const auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[pos + k])); };
  const uint32_t lead = at(0);
  size_t n = 0;
  uint32_t value = 0, least = 0;
  if (lead < 0x80) {
    *length = 1;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    n = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // The test above keeps pos below the size, so this subtraction cannot wrap.
  if (text.size() - pos < n) return 0;
  // This pair must be taken before the overlong test, which would refuse it; length 2 tells its
  // zero from a failure.
  if (lead == 0xC0 && at(1) == 0x80) {
    *length = 2;
    return 0;
  }
  for (size_t k = 1; k < n; ++k) {
    if ((at(k) & 0xC0) != 0x80) return 0;
    // E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    value = value << 6 | (at(k) & 0x3F);
  }
  // Overlong forms and values past the last character would not come back
  // as the same bytes.
  if (value < least || value > 0x10FFFF) return 0;
  *length = n;
  return value;
}

}  // namespace p21tool
