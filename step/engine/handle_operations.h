// The small operations on instance handles that the converters and
// exporters share: copying a handle, asking whether its instance holds an
// entity's block, and wrapping its instance into an entity select box.
#pragma once

#include <cstdint>

#include "step/engine/instance.h"
#include "step/engine/selects.h"

namespace ifc {

// A handle to the same instance; nothing is copied or counted.
inline IfcHandle CopyInstanceHandle(const IfcHandle& handle) { return IfcHandle(handle.instance); }

// True for a live instance whose layout holds the entity's block, so for
// instances of the entity and of its subtypes.
inline bool HandleHasPartial(const IfcHandle& handle, int32_t entityIndex) {
  return IsLiveInstance(handle.instance) && handle.instance->HasEntity(entityIndex);
}

// Fills an entity select box from a handle: the instance, tag 0, no share.
inline void SetInstanceHandle(IfcSelectBox& box, const IfcHandle& handle) {
  box.tag = 0;
  box.share = 0;
  box.value.ref = handle.instance;
}

}  // namespace ifc
