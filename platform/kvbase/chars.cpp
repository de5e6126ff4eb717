#include "platform/kvbase/chars.h"

namespace planora {

namespace {
// The walks below ask this of every byte; the exported form may be taken
// from another module, so they use this one, which the compiler can inline.
constexpr bool LeadByte932(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
uint8_t Fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c; }
} // namespace

bool IsLeadByte932(uint8_t c) { return LeadByte932(c); }

int32_t CharFrom16(const uint16_t* src, int32_t count, char* dst, int32_t dstSize) {
  if (!src || !dst || count <= 0 || dstSize <= 0) return 0;
  const int32_t n = count < dstSize ? count : dstSize;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = src[i];
    uint8_t out = '?';
    if (u < 0x80)
      out = uint8_t(u);
    else if (u >= 0xFF61 && u <= 0xFF9F)
      out = uint8_t(u - 0xFF61 + 0xA1);
    dst[i] = char(out);
  }
  return n;
}

int32_t CharCompare(const char* a, const char* b, bool caseSensitive) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  const auto* p = reinterpret_cast<const uint8_t*>(a);
  const auto* q = reinterpret_cast<const uint8_t*>(b);
  bool trail = false; // the previous byte of both texts was a lead byte
  for (;; ++p, ++q) {
    uint8_t x = *p, y = *q;
    if (!caseSensitive && !trail) {
      x = Fold(x);
      y = Fold(y);
    }
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
    trail = !trail && LeadByte932(*p);
  }
}

void CharUpper(char* text) {
  if (!text) return;
  for (auto* p = reinterpret_cast<uint8_t*>(text); *p; ++p) {
    if (LeadByte932(*p)) {
      if (!p[1]) break;
      ++p;
      continue;
    }
    *p = Fold(*p);
  }
}

const char* CharSearch(const char* text, const char* pattern, bool caseSensitive) {
  if (!text || !pattern) return nullptr;
  if (!*pattern) return text;
  for (const char* start = text; *start;) {
    const auto* s = reinterpret_cast<const uint8_t*>(start);
    const auto* t = reinterpret_cast<const uint8_t*>(pattern);
    while (*t && *s && (caseSensitive ? *s == *t : Fold(*s) == Fold(*t))) {
      ++s;
      ++t;
    }
    if (!*t) return start;
    // Matches start on character boundaries only.
    start += (LeadByte932(uint8_t(*start)) && start[1]) ? 2 : 1;
  }
  return nullptr;
}

int32_t StrCopy(char* dst, const char* src, int32_t size) {
  if (!dst || size <= 0) return 0;
  int32_t i = 0;
  if (src)
    for (; i < size - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return i;
}

} // namespace planora
