// The Part 21 I/O of attribute blocks: what every generated block reader,
// block writer and inverse registration does, driven by the entity model's
// field tables (BlockChecks) and the inverse link rows of this area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "step/engine/engine.h"
#include "step/file/file.h"
#include "step/model/model.h"

namespace ifc {

// How a registration takes its targets from one attribute.
enum IfcLinkTarget : uint8_t {
  kLinkReference,    // the referenced instance
  kLinkEachElement,  // every element of an aggregate of references
  kLinkSelect,       // the instance an entity select holds
};

// One attribute that inverses are FOR, with every key it serves, ascending.
struct IfcInverseLink {
  int16_t field;  // the attribute's position among the entity's own attributes
  IfcLinkTarget target;
  uint8_t keyCount;
  int16_t keys[3];
};

struct IfcInverseLinks {
  const IfcInverseLink* links;  // in registration order
  int32_t count;
};

// What the core does with a field of one enumeration type: the class's own
// Part 21 reading and writing, and its value names.
struct IfcEnumCodec {
  int32_t (*read)(void* field, const StepParam* param, IfcReadFileBase& reader);
  void (*write)(const void* field, IfcWriteFileBase& writer);
  const char* const* names;
  int32_t count;
};

template <class E>
int32_t ReadEnumerationField(void* field, const StepParam* param, IfcReadFileBase& reader) {
  return static_cast<E*>(field)->ReadStep(param, reader);
}
template <class E>
void WriteEnumerationField(const void* field, IfcWriteFileBase& writer) {
  static_cast<const E*>(field)->WriteStep(writer);
}
template <class E>
constexpr IfcEnumCodec EnumCodecOf() {
  return {&ReadEnumerationField<E>, &WriteEnumerationField<E>, E::kNames, E::kCount};
}

// By entity index: per own attribute, the codec of its enumeration type
// (null for an attribute of another kind); null for an entity without
// enumeration attributes.
extern const IfcEnumCodec* const* const FieldEnumerationTable[kEntityCount];

// The codec of the entity's own attribute at the position, or null.
inline const IfcEnumCodec* FieldEnumeration(int32_t entityIndex, int32_t field) {
  const IfcEnumCodec* const* codecs = FieldEnumerationTable[entityIndex];
  return codecs ? codecs[field] : nullptr;
}

// By entity index: the attributes of each referring entity's own block whose
// targets get back-references; empty for every other entity.
extern const IfcInverseLinks InverseLinkTable[kEntityCount];

// Reads the entity's own attributes from the cursor, one parameter each, in
// declaration order, with the attribute counter raised per attribute. An
// attribute that a subtype in the layout redeclares as derived takes "*"
// (anything else is warned about and dropped). When the parameters run out
// the rest keep their unset values after one 20028. Either way the
// back-references of what the block holds are registered; its heap bytes
// are answered for a file that keeps body heads (0 for any other, whose
// memory sizes are counted from the blocks when asked for).
size_t ReadBlockFields(int32_t entityIndex, void* block, const StepParam*& cursor, const IfcLayout& layout,
                       IfcFile& file);
// What a chain reader answers: the parameter after the last one it read
// (null when they ran out) and the heap bytes of the blocks it read.
struct IfcChainRead {
  const StepParam* cursor;
  size_t heap;
};

// The record builder's chain reader (ChainReader): reads the blocks of a
// simple record's chain through the generated chain reader of its last block
// with attributes, which reads each block whose entry of BlockReaders is its
// generated reader as that reader does, its attributes laid out, and calls
// any other entry.
size_t ReadChainBlocks(const IfcChainBlock* blocks, int32_t count, char* body, const StepParam*& cursor,
                       const IfcLayout& layout, IfcFile& file);
// Writes the entity's own attributes as parameters, "*" for those that a
// subtype in the layout derives.
void WriteBlockFields(int32_t entityIndex, const void* block, IfcWriteFileBase& writer,
                      const IfcLayout& layout);
// Registers, with the file's last instance made as referrer, one
// back-reference per target and key of the block's linking attributes; a
// referrer that a target holds under a key already gets no second node.
void LinkBlockInverses(int32_t entityIndex, const void* block, IfcFile& file);

// The reader and writer of every block without attributes of its own: they
// consume, write and report nothing.
size_t ReadStepEmptyBlock(void* block, const StepParam*& cursor, const IfcLayout& layout, IfcFile& file);
void WriteStepEmptyBlock(const void* block, IfcWriteFileBase& writer, const IfcLayout& layout);

}  // namespace ifc
