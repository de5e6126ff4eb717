#pragma once
// What an instance's body takes: the heap bytes its blocks hold and its memory
// size, counted as the swap policy counts them.

#include <cstddef>
#include <cstdint>

#include "step/engine/engine.h"
#include "step/model/block_fields.h"

namespace ifc {

// Whether a list of elements of the kind is a list of plain elements: reals,
// integers or references. Their values own nothing and their nodes lie back
// to back after the list's head, so the list's heap bytes are its block
// alone and its swap form is its count and those bytes.
constexpr bool HoldsPlainElements(IfcFieldKind element) {
  return element == kFieldReal || element == kFieldInteger || element == kFieldReference;
}

// What the block's strings (their length + 2), select boxes and aggregate
// lists hold on the heap, each counted as if the block held it alone.
size_t BlockHeapBytes(int32_t entityIndex, const void* block);

// The memory size of a resident body: the word its head keeps in a file
// that pages; otherwise the layout's data size and what the blocks hold on
// the heap now, which is what the reader or creator counted as long as no
// attribute changed since. Nothing is touched or restored.
uint64_t MemorySizeOf(const IfcInstance& instance);

}  // namespace ifc
