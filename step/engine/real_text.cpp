#include <charconv>
#include <cmath>
#include <cstring>

#include "step/engine/simple_values.h"

namespace ifc {

size_t FormatReal(double v, char* out) {
  if (!std::isfinite(v)) return 0;
  char digits[32];
  // to_chars without a precision gives the shortest round-trip form and never
  // looks at the locale.
  auto res = std::to_chars(digits, digits + sizeof digits, v);
  size_t n = static_cast<size_t>(res.ptr - digits);
  const char* e = static_cast<const char*>(std::memchr(digits, 'e', n));
  size_t mantissa = e ? static_cast<size_t>(e - digits) : n;
  bool hasPoint = std::memchr(digits, '.', mantissa) != nullptr;
  size_t len = 0;
  std::memcpy(out, digits, mantissa);
  len = mantissa;
  if (!hasPoint) out[len++] = '.';
  if (e) {
    out[len++] = 'E';
    size_t rest = n - mantissa - 1;
    std::memcpy(out + len, e + 1, rest);
    len += rest;
  }
  out[len] = '\0';
  return len;
}

}  // namespace ifc
