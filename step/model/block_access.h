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

#define PL_ENTITY(index, identifier)                                  \
  inline identifier##Block* Get##identifier##Block(IfcInstance& instance) { \
    return static_cast<identifier##Block*>(BlockAddress(instance, index)); \
  }
#include "step/model/generated/entity_index.inc"
#undef PL_ENTITY

}  // namespace ifc
