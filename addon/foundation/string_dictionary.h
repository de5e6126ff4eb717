// CXStringDictionary: a set of texts, in the order they were added, with a
// first test by hash before the texts are compared (with case).
#pragma once

#include <cstdint>

#include "addon/foundation/cx_string.h"
#include "addon/foundation/paged_array.h"

// The hash shared with the hashed strings of the property layer: the last
// L mod 4 bytes shifted in big-endian, then each 4-byte word, read
// little-endian and rotated left by a count that starts at L mod 4 and grows
// by one per word, combined by exclusive or.
uint32_t StringHash(const char* text);

struct CXStringDictionaryEntry {
  CXString text;
  int32_t hash = 0;
};

class CXStringDictionary : public CXPagedArray<CXStringDictionaryEntry> {
 public:
  bool Add(const char* text);
  // Adds each text of a null-terminated list; true when the dictionary then
  // holds any text.
  bool AddList(const char* const* texts);
  int32_t Find(const char* text) const;
  int32_t Size() const { return Count(); }
};
