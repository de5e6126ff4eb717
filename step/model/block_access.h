#pragma once
// Block accessors: the address of one entity type's attribute block inside an
// instance's data block.

#include <cstdint>

#include "step/model/generated/attribute_blocks.h"
#include "step/model/schema_dictionary.h"

namespace ifc {

// The block of entity `entityIndex`, after the owner's least-recently-used
// touch and the restore of a swapped-out body (IfcInstance::Data). Null when
// the instance's layout holds no such block: an address computed from the
// offset -1 would lie outside the data block, so a caller that forgot the
// presence test gets null (and a debugging build stops).
void* BlockAddress(IfcInstance& instance, int32_t entityIndex);

// The block of the entity in a resident body, found from the layout alone:
// what BlockAddress answers while the least-recently-used switch is off and
// the body is in memory, when its touch and restore have nothing to do (a
// swap-out, a swap-in, the release of a body's blocks). Null for an entity
// the layout does not hold or a body that is out.
inline void* ResidentBlock(IfcInstance& instance, int32_t entityIndex) {
  if (instance.body == nullptr || (instance.flags & kInstanceSwappedOut) != 0) return nullptr;
  const IfcLayout* layout = instance.Layout();
  if (layout == nullptr || !layout->HasEntity(entityIndex)) return nullptr;
  return static_cast<char*>(instance.body) + layout->offsets[entityIndex];
}

#define PL_ENTITY(index, identifier)                                  \
  inline identifier##Block* Get##identifier##Block(IfcInstance& instance) { \
    return static_cast<identifier##Block*>(BlockAddress(instance, index)); \
  }
#include "step/model/generated/entity_index.inc"
#undef PL_ENTITY

}  // namespace ifc
