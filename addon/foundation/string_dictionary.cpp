/*
 * Keeps a set of texts by hashing each one and scanning the entries in order, so a lookup costs
 * time in proportion to the count. Add relies on Find to refuse duplicates, and both must hash
 * with StringHash or equal texts would be missed.
 */
#include "addon/foundation/string_dictionary.h"

#include <cstring>

uint32_t StringHash(const char* text) {
  if (!text) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const size_t length = std::strlen(text);
  const size_t words = length / 4;
  const size_t rest = length % 4;
  uint32_t h = 0;
  // For "abcde" h starts as 0x65; the word 0x64636261 rotated by 1 is 0xC8C6C4C2, and the result
  // 0xC8C6C4A7.
  for (size_t k = length - rest; k < length; ++k) h = (h << 8) + bytes[k];
  uint32_t s = uint32_t(rest);
  for (size_t w = 0; w < words; ++w) {
    const uint8_t* b = bytes + 4 * w;
    uint32_t word = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                    (uint32_t(b[3]) << 24);
    // A count of 0 is skipped because shifting 32 bits right by 32 is undefined.
    if (s != 0) word = (word << s) | (word >> (32 - s));
    h ^= word;
    s = (s + 1) % 32;
  }
  return h;
}

bool CXStringDictionary::Add(const char* text) {
  if (!text || Find(text) >= 0) return false;
  CXStringDictionaryEntry entry;
  entry.text.Assign(text);
  if (!entry.text.HasBuffer()) return false;
  entry.hash = int32_t(StringHash(text));
  const int32_t before = Count();
  Append(entry);
  return Count() > before;
}

bool CXStringDictionary::AddList(const char* const* texts) {
  if (!texts) return false;
  for (; *texts; ++texts) Add(*texts);
  return Count() > 0;
}

int32_t CXStringDictionary::Find(const char* text) const {
  if (!text) return -1;
  const int32_t hash = int32_t(StringHash(text));
  for (int32_t i = 0; i < Count(); ++i) {
    const CXStringDictionaryEntry* e = Get(i);
    if (e->hash == hash && e->text.EqualsText(text)) return i;
  }
  return -1;
}
