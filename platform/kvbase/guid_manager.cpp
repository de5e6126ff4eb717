/*
 * Draws GUIDs from a 64-bit generator state, and converts and compares them. New answers a pending
 * failure first, then a pending null GUID, and otherwise takes two numbers; the pending cases
 * leave the state alone, so a seeded sequence carries on where it was. GuidToText writes upper
 * case without braces, and GuidFromText reads that back as well as lower case and braces.
 */
#include "platform/kvbase/guid_manager.h"

#include <cstdio>
#include <random>

namespace planora {

const PlGuid kNullGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

GuidManager::GuidManager() {
  std::random_device rd;
  // random_device gives 32 bits a call, so two draws fill the state.
  state_ = (uint64_t(rd()) << 32) ^ rd();
}

uint64_t GuidManager::Next() {
  // splitmix64: any seed, including 0, gives a full-period sequence.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

PlErr GuidManager::New(PlGuid* out) {
  // Refused before the pending answers are looked at, so they wait for the next call.
  if (!out) return PlErr_MissingArgument;
  if (failNext_ != PlErr_None) {
    const PlErr e = failNext_;
    failNext_ = PlErr_None;
    return e;
  }
  if (nullNext_) {
    nullNext_ = false;
    *out = kNullGuid;
    return PlErr_None;
  }
  const uint64_t a = Next(), b = Next();
  // The top 32 bits of a fill data1, the next 16 data2, and the low 12 go into data3 under the
  // version digit: 0xABC becomes 0x4ABC.
  out->data1 = uint32_t(a >> 32);
  out->data2 = uint16_t(a >> 16);
  // Version 4 and the RFC 4122 variant, as a random GUID carries them.
  out->data3 = uint16_t((a & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) out->data4[i] = uint8_t(b >> (56 - 8 * i));
  out->data4[0] = uint8_t((out->data4[0] & 0x3F) | 0x80);
  return PlErr_None;
}

PlErr GuidToText(const PlGuid* g, char* buffer, int32_t size) {
  if (!g || !buffer) return PlErr_MissingArgument;
  // 32 digits, 4 dashes and the closing zero make 37.
  if (size < 37) return PlErr_BadParameter;
  std::snprintf(buffer, size_t(size), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                unsigned(g->data1), unsigned(g->data2), unsigned(g->data3), g->data4[0],
                g->data4[1], g->data4[2], g->data4[3], g->data4[4], g->data4[5], g->data4[6],
                g->data4[7]);
  return PlErr_None;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
} // namespace

PlErr GuidFromText(const char* text, PlGuid* out) {
  if (!text || !out) return PlErr_MissingArgument;
  const char* p = text;
  const bool braces = *p == '{';
  if (braces) ++p;
  // Group lengths in hex digits; a dash follows each of the first four.
  static const int groups[5] = {8, 4, 4, 4, 12};
  uint8_t bytes[16];
  int nb = 0;
  for (int g = 0; g < 5; ++g) {
    for (int i = 0; i < groups[g]; i += 2) {
      const int hi = HexValue(p[0]);
      // The second digit is read only after a valid first one, so a text that ends early is never
      // read past its zero.
      const int lo = hi < 0 ? -1 : HexValue(p[1]);
      if (lo < 0) return PlErr_BadParameter;
      bytes[nb++] = uint8_t(hi * 16 + lo);
      p += 2;
    }
    if (g < 4) {
      if (*p != '-') return PlErr_BadParameter;
      ++p;
    }
  }
  if (braces && *p++ != '}') return PlErr_BadParameter;
  if (*p) return PlErr_BadParameter;
  // out is written only once the whole text has passed, so a malformed one leaves it unchanged.
  // Bytes join high first: "12345678" gives 0x12345678 on any machine.
  out->data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
               (uint32_t(bytes[2]) << 8) | bytes[3];
  out->data2 = uint16_t((bytes[4] << 8) | bytes[5]);
  out->data3 = uint16_t((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) out->data4[i] = bytes[8 + i];
  return PlErr_None;
}

// Null sorts before any GUID and two nulls are equal. Going field by field gives the same order as
// the upper-case texts.
int32_t GuidCompare(const PlGuid* a, const PlGuid* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  if (a->data1 != b->data1) return a->data1 < b->data1 ? -1 : 1;
  if (a->data2 != b->data2) return a->data2 < b->data2 ? -1 : 1;
  if (a->data3 != b->data3) return a->data3 < b->data3 ? -1 : 1;
  for (int i = 0; i < 8; ++i)
    if (a->data4[i] != b->data4[i]) return a->data4[i] < b->data4[i] ? -1 : 1;
  return 0;
}

} // namespace planora
