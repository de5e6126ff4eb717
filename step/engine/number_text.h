// Decimal text of numbers for messages and Part 21 output, independent of
// the process locale (the host may run with a decimal comma).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace ifc {

struct NumberText {
  char buf[40];
  size_t len = 0;
  std::string_view View() const { return {buf, len}; }
  operator std::string_view() const { return View(); }
};

inline NumberText DecText(int64_t v) {
  NumberText t;
  t.len = static_cast<size_t>(std::to_chars(t.buf, t.buf + sizeof t.buf, v).ptr - t.buf);
  return t;
}

inline NumberText UDecText(uint64_t v) {
  NumberText t;
  t.len = static_cast<size_t>(std::to_chars(t.buf, t.buf + sizeof t.buf, v).ptr - t.buf);
  return t;
}

// The "%.16g" form in the C locale.
inline NumberText G16Text(double v) {
  NumberText t;
  t.len = static_cast<size_t>(
      std::to_chars(t.buf, t.buf + sizeof t.buf, v, std::chars_format::general, 16).ptr - t.buf);
  return t;
}

}  // namespace ifc
