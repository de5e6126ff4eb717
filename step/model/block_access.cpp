/*
 * Finds an entity's block by adding the layout's offset for it to the address of the data block.
 */
#include "step/model/block_access.h"

#include <cassert>

namespace ifc {

void* BlockAddress(IfcInstance& instance, int32_t entityIndex) {
  // Comes before the test of the flags, since this call brings back a swapped-out body.
  void* data = instance.Data();
  const bool present = instance.HasEntity(entityIndex) && data != nullptr &&
                       (instance.flags & kInstanceSwappedOut) == 0;
  assert(present && "block accessor called for an entity the layout does not hold");
  if (!present) return nullptr;
  return static_cast<char*>(data) + instance.Layout()->offsets[entityIndex];
}

}  // namespace ifc
