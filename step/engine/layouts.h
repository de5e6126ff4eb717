// Layouts shared by the instances of one combination of entity types: the
// registry that finds a combination again, the layout of placeholders, and
// the layout of the simple instances of each entity type.
#pragma once

#include <cstdint>

#include "step/engine/instance.h"

namespace ifc {

inline constexpr int32_t kLayoutBucketCount = 4096;
inline constexpr uint32_t kLayoutBucketMask = kLayoutBucketCount - 1;

// A heap layout with its own offset array, cleared.
IfcLayout* NewLayout();
// A heap copy of blocks, sizes, key, leaf and offsets, linked to nothing.
IfcLayout* CopyLayout(const IfcLayout& from);
void FreeLayout(IfcLayout* layout);

// The registry is static storage, empty at load. This frees every
// registered layout and empties the entity layouts; no instance may use a
// registered layout afterwards.
void DestroyLayoutRegistry();
// Links a heap layout in front of bucket (key & 0xFFF); the registry owns it.
void RegisterLayout(IfcLayout* layout);
// The registered layout with the candidate's key and offsets, or null.
const IfcLayout* FindLayout(const IfcLayout& candidate);
// How many layouts the registry holds.
int32_t RegisteredLayoutCount();

// The layout of every placeholder: no blocks, an empty data block, leaf -2,
// never registered.
const IfcLayout& PlaceholderLayout();

// By entity index: the layout of the simple instances of each entity type,
// or null until its first reader or creator builds it; entry 623 is the
// layout of user-defined instances.
extern const IfcLayout* EntityLayouts[kEntityOffsetCount];

}  // namespace ifc
