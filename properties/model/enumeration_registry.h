// The process-wide list of named enumerations whose items the
// enumerated-value viewer offers. The property-set definitions fill it as
// they build sets; entries are only appended, never changed or removed.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

class EnumerationRegistry {
 public:
  // The index of the first entry of that name without regard to case, or -1.
  static int32_t Find(const CXString& name);
  // The entry's number of items; 0 outside the registry.
  static int32_t Count(int32_t index);
  // A copy of item i of the entry; empty outside.
  static CXString Item(int32_t index, int32_t i);
  // A new entry without items when the name is not there: true with its
  // position; false, the position untouched, when it is.
  static bool Add(const CXString& name, int32_t& index);
  // Appends to the entry's items; nothing for an index outside.
  static void AddItem(int32_t index, const CXString& text);
  static int32_t Size();
  static CXString NameAt(int32_t index);
};
