#pragma once
// Helpers shared by the entity model's tests.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "step/model/schema_dictionary.h"

namespace ifc::test {

// Entity index of an upper-case entity name, or -1.
inline int IndexOf(std::string_view upperName) {
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    if (upperName == EntityDescriptors[e].name) return e;
  }
  return -1;
}

inline int ListLength(IfcEntityDescriptor* const* list) {
  int n = 0;
  if (list != nullptr) {
    while (list[n] != nullptr) ++n;
  }
  return n;
}

// Entity types root first, the entity itself last.
inline int ChainOf(int entity, int (&chain)[16]) {
  int reversed[16];
  int n = 0;
  for (const IfcEntityDescriptor* d = &EntityDescriptors[entity]; d != nullptr;
       d = d->supertypes != nullptr ? d->supertypes[0] : nullptr) {
    reversed[n++] = d->index;
  }
  for (int i = 0; i < n; ++i) chain[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace ifc::test
