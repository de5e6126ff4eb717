/*
 * Keeps named lists of texts in one vector that lives for the process. A caller finds or adds an
 * entry by name and from then on works with its position, which stays valid because entries are
 * only appended.
 */
#include "properties/model/enumeration_registry.h"

#include <vector>

namespace {

struct EnumerationDef {
  CXString Name;
  std::vector<CXString> Items;
};

std::vector<EnumerationDef>& Entries() {
  static std::vector<EnumerationDef> entries;
  return entries;
}

// The -1 that Find gives for a missing name fails here, so it may be passed on: Count then gives
// 0, Item and NameAt an empty text, and AddItem does nothing.
bool Holds(int32_t index) { return index >= 0 && size_t(index) < Entries().size(); }

}  // namespace

int32_t EnumerationRegistry::Find(const CXString& name) {
  const std::vector<EnumerationDef>& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Name.EqualsNoCase(name)) return int32_t(i);
  }
  return -1;
}

int32_t EnumerationRegistry::Count(int32_t index) {
  return Holds(index) ? int32_t(Entries()[size_t(index)].Items.size()) : 0;
}

CXString EnumerationRegistry::Item(int32_t index, int32_t i) {
  if (!Holds(index) || i < 0 || i >= Count(index)) return CXString("");
  return Entries()[size_t(index)].Items[size_t(i)];
}

bool EnumerationRegistry::Add(const CXString& name, int32_t& index) {
  // Find ignores case, so "RED" is refused once "Red" is there.
  if (Find(name) != -1) return false;
  Entries().push_back({name, {}});
  index = int32_t(Entries().size() - 1);
  return true;
}

void EnumerationRegistry::AddItem(int32_t index, const CXString& text) {
  if (Holds(index)) Entries()[size_t(index)].Items.push_back(text);
}

int32_t EnumerationRegistry::Size() { return int32_t(Entries().size()); }

CXString EnumerationRegistry::NameAt(int32_t index) {
  return Holds(index) ? Entries()[size_t(index)].Name : CXString("");
}
