#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "step/engine/simple_values.h"

namespace ifc {
namespace {

// Below this a whole number's shortest form is its digits (1e5 is
// shorter as "1e+05", 99999 is not as "9.9999e+04"), so its text is the
// digits of the integer and a point.
constexpr double kWholeDigitsLimit = 1e5;

// The text of a whole v with |v| < kWholeDigitsLimit: its sign, also that
// of -0, its digits and the point.
size_t FormatWhole(double v, int32_t whole, char* out) {
  char* p = out;
  if (std::signbit(v)) *p++ = '-';
  p = std::to_chars(p, p + 5, whole < 0 ? -whole : whole).ptr;
  *p++ = '.';
  *p = '\0';
  return static_cast<size_t>(p - out);
}

// The shortest round-trip form of a finite v, with a point in its
// mantissa and "E" for the exponent.
size_t FormatShortest(double v, char* out) {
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

// The texts of the reals written last on this thread, each in the slot of
// its bits' hash: a model writes the same coordinates and directions again
// and again, and their shortest form costs some hundreds of instructions.
struct RecentReal {
  uint64_t bits = 0;
  uint8_t length = 0;  // 0: empty
  char text[31] = {};
};
struct RecentReals {
  std::array<RecentReal, 256> slots;
};
// On the heap, made at a thread's first real: a library the host loads has
// little room for thread-local data of its own.
thread_local std::unique_ptr<RecentReals> recentReals;

// The slot for these bits; null when there is no room for the texts.
RecentReal* RecentSlot(uint64_t bits) {
  if (!recentReals) recentReals.reset(new (std::nothrow) RecentReals);
  if (!recentReals) return nullptr;
  return &recentReals->slots[static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 56)];
}

}  // namespace

size_t FormatReal(double v, char* out) {
  // Most reals of a model are small whole numbers: 0, 1, -1, a length in
  // whole millimetres.
  if (std::fabs(v) < kWholeDigitsLimit) {
    const auto whole = static_cast<int32_t>(v);
    if (static_cast<double>(whole) == v) return FormatWhole(v, whole, out);
  }
  if (!std::isfinite(v)) return 0;
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  RecentReal* recent = RecentSlot(bits);
  if (recent && recent->length != 0 && recent->bits == bits) {
    std::memcpy(out, recent->text, size_t{recent->length} + 1);
    return recent->length;
  }
  const size_t len = FormatShortest(v, out);
  if (recent && len < sizeof recent->text) {
    recent->bits = bits;
    recent->length = static_cast<uint8_t>(len);
    std::memcpy(recent->text, out, len + 1);
  }
  return len;
}

}  // namespace ifc
