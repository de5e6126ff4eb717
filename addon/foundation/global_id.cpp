/*
 * Turns 16-byte GUID records into GlobalId text and back, and makes new ids from the host's GUIDs.
 * Encoding splits the 128 bits into one 8-bit and five 24-bit numbers, each written as a fixed
 * number of base-64 digits; decoding checks the length, converts each group and puts the fields
 * together again. The older base-85 form is only decoded, and reaches the current form by way of a
 * Guid. When no real GUID can be had, the text is made from the host's clock and one of two
 * process-wide counters.
 */
#include "addon/foundation/global_id.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"

namespace {

constexpr char kDigits64[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
constexpr char kDigits85[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&^|*+,-./:;<=>?~`@_";
// The sizes include the terminating NUL. A digit's value is its position, so a lost or added
// character would change every id; '$' is 63 in the first alphabet but 64 in the second.
static_assert(sizeof kDigits64 == 65 && sizeof kDigits85 == 86);

constexpr int64_t kFileTimeOf1970 = 116444736000000000LL;
constexpr int32_t kGlobalIdBuffer = 23;

// Process-wide, zero at load, never reset.
uint16_t fallbackCounter = 0;
uint32_t madeUpCounter = 0;

// Digit value in the alphabet, or -1.
int DigitValue(const char* alphabet, size_t size, char c) {
  if (c == 0) return -1;
  const void* hit = std::memchr(alphabet, c, size);
  return hit ? int(static_cast<const char*>(hit) - alphabet) : -1;
}

// Reads the most significant digit first: "10" in base 64 gives 1 * 64 + 0 = 64. An empty text
// gives 0, and out is written only on success.
bool DecodeDigits(uint32_t& out, const char* text, const char* alphabet, size_t base,
                  size_t maxDigits) {
  const size_t n = std::strlen(text);
  if (n > maxDigits) return false;
  uint32_t value = 0;
  for (size_t k = 0; k < n; ++k) {
    const int d = DigitValue(alphabet, base, text[k]);
    if (d < 0) return false;
    value = value * uint32_t(base) + uint32_t(d);
  }
  out = value;
  return true;
}

// The groups of a fixed-width text, each copied out with its terminator.
bool DecodeGroups(const char* text, const int* widths, int groups, uint32_t* values,
                  bool (*decode)(uint32_t&, const char*)) {
  // Room for a group of at most 7 digits and its NUL. The callers have checked that the text is as
  // long as the widths together, so the copies stay inside it.
  char group[8];
  for (int g = 0, at = 0; g < groups; at += widths[g], ++g) {
    std::memcpy(group, text + at, size_t(widths[g]));
    group[widths[g]] = 0;
    if (!decode(values[g], group)) return false;
  }
  return true;
}

bool IsNullGuid(const Guid& g) {
  static const Guid zero{};
  return std::memcmp(&g, &zero, sizeof g) == 0;
}

} // namespace

int32_t SecondsSince1970() {
  // File time counts 100-nanosecond units, 10,000,000 to the second.
  const int64_t seconds = (hostapi::Kv().systemFileTime() - kFileTimeOf1970) / 10000000;
  return seconds >= 0 && seconds <= 0x7FFFFFFE ? int32_t(seconds) : 0;
}

void GetNewHostGuid(Guid* out) {
  if (!out) return;
  PlGuid g{};
  if (hostapi::Kv().guidNew(&g) != PlErr_None) return;
  out->Data1 = g.data1;
  out->Data2 = g.data2;
  out->Data3 = g.data3;
  for (int k = 0; k < 8; ++k) out->Data4[k] = g.data4[k];
}

char* GlobalIdFromNewGuid(char* buffer, int32_t size) {
  // Zeroed first because GetNewHostGuid leaves it alone on failure; a host error and a null GUID
  // then both end in the null answer.
  Guid g{};
  GetNewHostGuid(&g);
  return IsNullGuid(g) ? nullptr : GlobalIdCompress(g, buffer, size);
}

bool GlobalIdEncodeNumber(uint32_t value, char* text, int32_t len) {
  if (!text || len < 1 || len >= 6) return false;
  char digits[5];
  uint32_t rest = value;
  // Fills from the last digit back, padding with '0' on the left. With len 3, 255 = 3 * 64 + 63
  // becomes "3$", while 4096 leaves a rest of 1 and fails before text is touched.
  for (int32_t k = len - 2; k >= 0; --k) {
    digits[k] = kDigits64[rest % 64];
    rest /= 64;
  }
  if (rest != 0) return false;
  std::memcpy(text, digits, size_t(len - 1));
  text[len - 1] = 0;
  return true;
}

char* GlobalIdCompress(const Guid& guid, char* buffer, int32_t size) {
  if (!buffer || size < kGlobalIdBuffer) return nullptr;
  const uint8_t* d4 = guid.Data4;
  // The third number joins Data2 to the high byte of Data3, the fourth the low byte of Data3 to
  // Data4[0] and Data4[1]. GlobalIdExpand undoes exactly this split, so the two must change
  // together.
  const uint32_t numbers[6] = {
      guid.Data1 >> 24,
      guid.Data1 & 0xFFFFFF,
      (uint32_t(guid.Data2) << 8) + (uint32_t(guid.Data3) >> 8),
      ((uint32_t(guid.Data3) & 0xFF) << 16) + (uint32_t(d4[0]) << 8) + d4[1],
      (uint32_t(d4[2]) << 16) + (uint32_t(d4[3]) << 8) + d4[4],
      (uint32_t(d4[5]) << 16) + (uint32_t(d4[6]) << 8) + d4[7],
  };
  buffer[0] = 0;
  for (int g = 0, at = 0; g < 6; ++g) {
    const int32_t len = g == 0 ? 3 : 5;
    if (!GlobalIdEncodeNumber(numbers[g], buffer + at, len)) return nullptr;
    // Advances by the digits alone, so each group overwrites the NUL before it: 2 + 5 * 4 = 22
    // digits and one final NUL.
    at += len - 1;
  }
  return buffer;
}

bool GlobalIdDecodeNumber(uint32_t& out, const char* text) {
  return text && DecodeDigits(out, text, kDigits64, 64, 4);
}

bool OldGlobalIdDecodeGroup(uint32_t& out, const char* text) {
  return text && DecodeDigits(out, text, kDigits85, 85, 5);
}

bool GlobalIdExpand(const char* text, Guid& out) {
  if (!text || std::strlen(text) != 22) return false;
  static const int widths[6] = {2, 4, 4, 4, 4, 4};
  uint32_t g[6];
  if (!DecodeGroups(text, widths, 6, g, GlobalIdDecodeNumber)) return false;
  out.Data1 = (g[0] << 24) + g[1];
  out.Data2 = uint16_t(g[2] >> 8);
  out.Data3 = uint16_t(((g[2] & 0xFF) << 8) + (g[3] >> 16));
  out.Data4[0] = uint8_t(g[3] >> 8);
  out.Data4[1] = uint8_t(g[3]);
  out.Data4[2] = uint8_t(g[4] >> 16);
  out.Data4[3] = uint8_t(g[4] >> 8);
  out.Data4[4] = uint8_t(g[4]);
  out.Data4[5] = uint8_t(g[5] >> 16);
  out.Data4[6] = uint8_t(g[5] >> 8);
  out.Data4[7] = uint8_t(g[5]);
  return true;
}

bool OldGlobalIdExpand(const char* text, Guid& out) {
  if (!text || std::strlen(text) != 20) return false;
  static const int widths[4] = {5, 5, 5, 5};
  uint32_t w[4];
  if (!DecodeGroups(text, widths, 4, w, OldGlobalIdDecodeGroup)) return false;
  out.Data1 = w[0];
  out.Data2 = uint16_t(w[1] >> 16);
  out.Data3 = uint16_t(w[1]);
  for (int k = 0; k < 4; ++k) {
    // The lowest byte comes first here, unlike in the 22-character form: 0x04030201 in w[2] gives
    // the bytes 01 02 03 04.
    out.Data4[k] = uint8_t(w[2] >> (8 * k));
    out.Data4[4 + k] = uint8_t(w[3] >> (8 * k));
  }
  return true;
}

bool GlobalIdToGuid(const char* text, Guid& out) {
  // The forms differ in length, 22 against 20, so a text can match only one of them. When both
  // fail, out is unchanged.
  return GlobalIdExpand(text, out) || OldGlobalIdExpand(text, out);
}

char* OldGlobalIdToGlobalId(const char* text, char* buffer, int32_t size) {
  Guid g{};
  return OldGlobalIdExpand(text, g) ? GlobalIdCompress(g, buffer, size) : nullptr;
}

CXString GlobalIdFromOldForm(const char* text) {
  char buffer[kGlobalIdBuffer];
  const char* converted = OldGlobalIdToGlobalId(text, buffer, kGlobalIdBuffer);
  return CXString(converted ? converted : "");
}

CXString& GuidToText(const Guid& guid, CXString& out) {
  const uint8_t* d = guid.Data4;
  out.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
             unsigned(guid.Data2), unsigned(guid.Data3), unsigned(d[0]), unsigned(d[1]),
             unsigned(d[2]), unsigned(d[3]), unsigned(d[4]), unsigned(d[5]), unsigned(d[6]),
             unsigned(d[7]));
  return out;
}

bool GlobalIdToGuidText(const CXString& globalId, CXString& out) {
  Guid g{};
  if (GlobalIdToGuid(globalId.GetText(), g)) {
    GuidToText(g, out);
    return true;
  }
  const uint32_t n = ++madeUpCounter;
  // The asterisks keep this from ever equalling the text of a real GUID. The counter's halves fill
  // the two middle groups, so number 0x00010002 shows as 0001-0002.
  out.Format("{%08X-%04X-%04X-****-************}", uint32_t(SecondsSince1970()), n >> 16,
             n & 0xFFFF);
  return false;
}

CXString CXString::NewGlobalId() {
  char buffer[kGlobalIdBuffer];
  if (const char* id = GlobalIdFromNewGuid(buffer, kGlobalIdBuffer)) return CXString(id);
  CXString fallback;
  // Gives 2 + 8 + 8 + 4 = 22 characters, all from the base-64 alphabet, so the fallback has the
  // shape of a GlobalId. The counter tells apart ids made within the same tick.
  fallback.Format("PL%08X%08X%04X", hostapi::Kv().tickCount(), uint32_t(SecondsSince1970()),
                  unsigned(fallbackCounter));
  ++fallbackCounter;
  return fallback;
}
