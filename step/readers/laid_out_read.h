// The reading of one attribute by its kind, and the reading of a simple
// record's blocks with each entity's attributes laid out in its generated
// chain reader: what ReadBlockFields does for each block of the chain, without
// the field table's loop and switch, and without the derived test where no
// subtype derives the attribute. Included by this area's sources only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "step/readers/block_io.h"
#include "step/readers/reader_rows.h"

namespace ifc {

template <class T>
T& FieldAt(void* block, const IfcBlockField& f) {
  return *reinterpret_cast<T*>(static_cast<char*>(block) + f.offset);
}
template <class T>
const T& FieldAt(const void* block, const IfcBlockField& f) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(block) + f.offset);
}

// The subtype that redeclares the attribute as derived is part of the
// instance: its value is not stored, and "*" stands in its place.
inline bool DerivedIn(const IfcBlockField& f, const IfcLayout& layout) {
  return f.derivedIn >= 0 && layout.HasEntity(f.derivedIn);
}

template <class T>
T& ValueAt(void* field) {
  return *static_cast<T*>(field);
}

// Reads the value of a field of kind K from p into the field's storage;
// answers the parameter after p. The field is the entity's own attribute at
// the position, f its row, which only a select reads (its type).
template <IfcFieldKind K>
[[gnu::always_inline]] inline const StepParam* ReadFieldOfKind(void* field, const IfcBlockField& f, int32_t entityIndex,
                                                               int32_t position, const StepParam* p, IfcFile& file) {
  if constexpr (K == kFieldInteger) {
    ValueAt<IfcInt>(field).ReadStep(p, file);
  } else if constexpr (K == kFieldReal) {
    ValueAt<IfcReal>(field).ReadStep(p, file);
  } else if constexpr (K == kFieldNumber) {
    ValueAt<IfcNumber>(field).ReadStep(p, file);
  } else if constexpr (K == kFieldBoolean) {
    ValueAt<IfcBool>(field).ReadStep(p, file);
  } else if constexpr (K == kFieldLogical) {
    ValueAt<IfcLogic>(field).ReadStep(p, file);
  } else if constexpr (K == kFieldString) {
    return ValueAt<IfcString>(field).ReadStepToNext(p, file);
  } else if constexpr (K == kFieldBinary) {
    ValueAt<IfcBinary>(field).ReadStep(p, file);
  } else if constexpr (K == kFieldEnumeration) {
    // An entity with an enumeration attribute has its codecs.
    (void)FieldEnumerationTable[entityIndex][position]->read(field, p, file);
  } else if constexpr (K == kFieldReference) {
    // A reference, the most common field, without the call of the general
    // reading, which answers the same.
    if (p->Kind() == StepParamKind::Reference) {
      ValueAt<IfcInstance*>(field) = file.ReferenceInstance(p->Reference());
    } else {
      detail::ReadReference(ValueAt<IfcInstance*>(field), p, file);
    }
  } else if constexpr (K == kFieldSelect) {
    ReadSelect(ValueAt<IfcSelectBox*>(field), p, file, f.select());
  } else {
    static_assert(K == kFieldAggregate);
    // A list is walked once, by its reading.
    return ValueAt<IfcAnyAggr>(field).ReadStepToNext(p, file);
  }
  return p->Next();
}

// What the generator knows of a block beyond its fields: whether the block
// registers back-references (its entity has inverse links) and whether it
// can hold heap bytes (a text, a select or a list). The chain reader skips
// each step its block has no use for; the heap bytes it counts by the kinds
// of the fields it reads, which say the same.
enum IfcChainBlockTraits : unsigned { kBlockPlain = 0, kBlockLinks = 1, kBlockHeap = 2 };

// The blocks of one simple record, read in chain order by a generated chain
// reader: for each block Begin, then its fields in declaration order, each
// only while the one before found its parameter, then End. The generator
// gives each field's offset in the native block (the field table's offset)
// and each block's traits.
class IfcLaidOutRead {
 public:
  IfcLaidOutRead(char* body, const StepParam* first, const IfcLayout& layout, IfcFile& file)
      : body_(body), p_(first), layout_(layout), file_(file), countsHeap_(file.KeepsBodyHeads()) {}

  // Default-constructs entity E's block, when the layout holds it; true when
  // its entry of BlockReaders is the generated reader own, so that the chain
  // reader reads its fields. Any other entry reads the block here, and the
  // answer is false, as it is without the block. Every block with
  // attributes has its constructor.
  template <int32_t E>
  [[gnu::always_inline]] bool Begin(IfcBlockReader own) {
    const int32_t offset = layout_.offsets[E];
    if (offset == -1) return false;
    block_ = body_ + offset;
    BlockConstructors[E](block_);
    const IfcBlockReader read = BlockReaders[E];
    if (read == own) return true;
    const StepParam* cursor = p_;
    heap_ += read(block_, cursor, layout_, file_);
    p_ = cursor;
    return false;
  }

  // Entity E's own attribute at the position, of kind K, at the offset in
  // its block; false, after 20028, when the parameters ran out before it.
  // Only an attribute that a subtype derives is Derivable: "*" stands in its
  // place when the layout holds that subtype.
  template <int32_t E, int32_t Position, IfcFieldKind K, uint16_t Offset, bool Derivable = false>
  [[gnu::always_inline]] bool Field() {
    if (!p_) {
      file_.ReportMissingAttribute();
      return false;
    }
    const IfcBlockField& f = BlockChecks[E].fields[Position];
    if (Derivable && DerivedIn(f, layout_)) {
      if (p_->Kind() != StepParamKind::Derived) file_.ReportExpectedDerived(p_);
      p_ = p_->Next();
    } else {
      p_ = ReadFieldOfKind<K>(block_ + Offset, f, E, Position, p_, file_);
      // Only a body with a head keeps its memory size. A field left unread
      // (derived, or past the last parameter) holds nothing on the heap.
      if constexpr (HoldsHeapBytes(K)) {
        if (countsHeap_) heap_ += FieldHeapBytes<K>(block_ + Offset, f);
      }
    }
    file_.NextAttribute();
    return true;
  }
  template <int32_t E, int32_t Position, IfcFieldKind K, uint16_t Offset>
  [[gnu::always_inline]] bool FieldOrDerived() {
    return Field<E, Position, K, Offset, true>();
  }

  // After entity E's fields: the back-references of what its block holds,
  // where its traits say it has them. Its heap bytes were counted field by
  // field as Field read them: the sum BlockHeapBytes would give the block.
  template <int32_t E, unsigned Traits>
  [[gnu::always_inline]] void End() {
    if constexpr ((Traits & kBlockLinks) != 0) LinkBlockInverses(E, block_, file_);
  }

  // The cursor after the last block read and the heap bytes read.
  IfcChainRead Finish() const { return {p_, heap_}; }

 private:
  char* const body_;
  const StepParam* p_;
  const IfcLayout& layout_;
  IfcFile& file_;
  // Whether the file keeps body heads, and so the heap bytes read.
  const bool countsHeap_;
  char* block_ = nullptr;
  size_t heap_ = 0;
};

// The entity reader of a simple record of entity E, the blocks of whose
// chain with attributes are Blocks, root first, and are read by Chain (the
// chain reader of the last of them): the steps of ReadSimpleInstance with
// the chain known, and Chain called without the record builder's hook. The
// records of an entity whose layout is not checked yet take the general way,
// which checks it. A block whose entry of BlockReaders is empty cannot be
// read, and neither can the record; Chain reads any other entry that is not
// its generated reader through the entry.
template <int32_t E, IfcChainBlocksReader Chain, int32_t... Blocks>
IfcInstance* ReadRecordOf(IfcFile& file, uint32_t number, const StepParam* first) {
  const IfcLayout* const layout = EntityLayouts[E];
  if (!layout) return file.ReadSimpleInstance(E, number, first);
  if ((!BlockReaders[Blocks] || ...)) return nullptr;
  if (layout->blockCount > 1 && file.ImplementationLevel() == kLevel22) file.ReportComplexInClass2(number);
  IfcInstance* const instance = file.DefineInstance(*layout, number);
  IfcChainRead read{first, 0};
  {
    IfcSwitchOffScope scope(file.Recency());
    // The body was made just now and is resident, and the recency switch is
    // off: its blocks lie at the layout's offsets, without a touch each.
    if constexpr (sizeof...(Blocks) > 0) {
      if (char* data = static_cast<char*>(instance->body)) read = Chain(data, first, *layout, file);
    }
  }
  return file.FinishSimpleRecord(*instance, *layout, read.cursor, read.heap);
}

}  // namespace ifc
