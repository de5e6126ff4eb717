#pragma once
// What an instance's body takes: the heap bytes its blocks hold and its memory
// size, counted as the swap policy counts them.

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// IfcSharedText::MemorySize, its length measured here.
inline size_t TextHeapBytes(const IfcSharedText& text) {
  const char* buf = text.Buffer();
  return buf ? std::strlen(CountedText(buf)) + 2 : 0;
}

// IfcAnyAggr::MemorySize of a list of plain elements, without asking the
// elements, which own nothing.
inline size_t PlainListHeapBytes(const IfcAnyAggr& list) {
  const IfcAggrHead* head = list.Head();
  return head ? sizeof(IfcAggrHead) + size_t{head->Room()} * head->elementBytes : 0;
}

// Whether a field of the kind can hold heap bytes: a text, a select or a
// list. The other kinds hold none.
constexpr bool HoldsHeapBytes(IfcFieldKind kind) {
  return kind == kFieldString || kind == kFieldBinary || kind == kFieldSelect || kind == kFieldAggregate;
}

// What the field of kind K (one that HoldsHeapBytes) at its place in a block
// holds on the heap, as BlockHeapBytes counts it; f is the field's row.
template <IfcFieldKind K>
[[gnu::always_inline]] inline size_t FieldHeapBytes(const void* field, const IfcBlockField& f) {
  static_assert(HoldsHeapBytes(K));
  if constexpr (K == kFieldString || K == kFieldBinary) {
    return TextHeapBytes(*static_cast<const IfcSharedText*>(field));
  } else if constexpr (K == kFieldSelect) {
    return SelectMemorySize(*static_cast<IfcSelectBox* const*>(field), f.select());
  } else {
    const IfcAnyAggr& list = *static_cast<const IfcAnyAggr*>(field);
    return HoldsPlainElements(f.element) ? PlainListHeapBytes(list) : list.MemorySize();
  }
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
