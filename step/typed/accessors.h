// The rules every getter and setter of a typed handle follows. A null
// handle, a deleted instance and an instance without a block of the
// declaring entity give the unset value (getters) or change nothing, not
// even the flags (setters); neither reports anything. Strings, select
// values and aggregates come back holding a share of the stored value and
// are stored by sharing the argument's (a copy at a share count of 255).
#pragma once

#include <cstddef>
#include <cstdint>

#include "step/model/model.h"

namespace ifc {

// The declaring entity's block of a live instance that holds one, after
// the block access's touch and restore; else null.
template <class Block>
Block* HeldBlock(const IfcHandle& handle, int32_t entityIndex) {
  IfcInstance* instance = handle.instance;
  if (!IsLiveInstance(instance) || !instance->HasEntity(entityIndex)) return nullptr;
  return static_cast<Block*>(BlockAddress(*instance, entityIndex));
}

// A body with a copy in the swap file is marked changed since that copy,
// which keeps it in memory; the mark is made before any value is stored.
void MarkChanged(IfcInstance& instance);

template <class Block, class Field>
Field GetValue(const IfcHandle& handle, int32_t entityIndex, Field Block::*field) {
  const Block* block = HeldBlock<Block>(handle, entityIndex);
  return block ? block->*field : Field();
}

// References are answered as stored, also when the referenced instance has
// been deleted since.
template <class Block>
IfcInstance* GetReference(const IfcHandle& handle, int32_t entityIndex, IfcInstance* Block::*field) {
  const Block* block = HeldBlock<Block>(handle, entityIndex);
  return block ? block->*field : nullptr;
}

template <class Block, class Field>
void SetValue(const IfcHandle& handle, int32_t entityIndex, Field Block::*field, const Field& value) {
  Block* block = HeldBlock<Block>(handle, entityIndex);
  if (!block) return;
  MarkChanged(*handle.instance);
  block->*field = value;
}

// Stored as given: no type check and no back-reference.
template <class Block>
void SetReference(const IfcHandle& handle, int32_t entityIndex, IfcInstance* Block::*field,
                  const IfcHandle& value) {
  Block* block = HeldBlock<Block>(handle, entityIndex);
  if (!block) return;
  MarkChanged(*handle.instance);
  block->*field = value.instance;
}

// Brings the back-references that the referrer holds on the elements of an
// aggregate of references under the keys from the old elements to the new
// ones: afterwards every element of `next` whose entity has a key's holder
// holds exactly one back-reference per time it occurs, and an element of
// `old` that is not in `next` holds none, whatever was recorded before.
void KeepInverses(IfcInstance& referrer, const IfcAnyAggr& old, const IfcAnyAggr& next, const int32_t* keys,
                  size_t keyCount);

template <class Block, class Field, size_t N>
void SetKeepingInverses(const IfcHandle& handle, int32_t entityIndex, Field Block::*field, const Field& value,
                        const int32_t (&keys)[N]) {
  Block* block = HeldBlock<Block>(handle, entityIndex);
  if (!block) return;
  MarkChanged(*handle.instance);
  // Back-references live in the instance records, not in bodies: keeping
  // them pages nothing, so the block stays where it is.
  KeepInverses(*handle.instance, block->*field, value, keys, N);
  block->*field = value;
}

}  // namespace ifc
