#include "step/model/block_access.h"

#include <cassert>

namespace ifc {

void* BlockAddress(IfcInstance& instance, int32_t entityIndex) {
  const bool present = instance.HasEntity(entityIndex) && instance.body != nullptr &&
                       (instance.flags & kInstanceSwappedOut) == 0;
  assert(present && "block accessor called for an entity the layout does not hold");
  if (!present) return nullptr;
  return static_cast<char*>(instance.body) + instance.layout->offsets[entityIndex];
}

}  // namespace ifc
