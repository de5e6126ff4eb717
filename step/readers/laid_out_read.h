// The reading of one attribute by its kind, and the reading of a simple
// record's blocks with each entity's attributes laid out in its generated
// chain reader: what ReadBlockFields does for each block of the chain, without
// the field table's loop and switch, and without the derived test where no
// subtype derives the attribute. Included by this area's sources only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "step/readers/block_io.h"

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

// Reads the value of a field of kind K from p; answers the parameter after
// p. The field is the entity's own attribute at the position.
template <IfcFieldKind K>
[[gnu::always_inline]] inline const StepParam* ReadFieldOfKind(void* block, const IfcBlockField& f, int32_t entityIndex,
                                                               int32_t position, const StepParam* p, IfcFile& file) {
  if constexpr (K == kFieldInteger) {
    FieldAt<IfcInt>(block, f).ReadStep(p, file);
  } else if constexpr (K == kFieldReal) {
    FieldAt<IfcReal>(block, f).ReadStep(p, file);
  } else if constexpr (K == kFieldNumber) {
    FieldAt<IfcNumber>(block, f).ReadStep(p, file);
  } else if constexpr (K == kFieldBoolean) {
    FieldAt<IfcBool>(block, f).ReadStep(p, file);
  } else if constexpr (K == kFieldLogical) {
    FieldAt<IfcLogic>(block, f).ReadStep(p, file);
  } else if constexpr (K == kFieldString) {
    return FieldAt<IfcString>(block, f).ReadStepToNext(p, file);
  } else if constexpr (K == kFieldBinary) {
    FieldAt<IfcBinary>(block, f).ReadStep(p, file);
  } else if constexpr (K == kFieldEnumeration) {
    // An entity with an enumeration attribute has its codecs.
    (void)FieldEnumerationTable[entityIndex][position]->read(static_cast<char*>(block) + f.offset, p, file);
  } else if constexpr (K == kFieldReference) {
    // A reference, the most common field, without the call of the general
    // reading, which answers the same.
    if (p->Kind() == StepParamKind::Reference) {
      FieldAt<IfcInstance*>(block, f) = file.ReferenceInstance(p->Reference());
    } else {
      detail::ReadReference(FieldAt<IfcInstance*>(block, f), p, file);
    }
  } else if constexpr (K == kFieldSelect) {
    ReadSelect(FieldAt<IfcSelectBox*>(block, f), p, file, f.select());
  } else {
    static_assert(K == kFieldAggregate);
    // A list is walked once, by its reading.
    return FieldAt<IfcAnyAggr>(block, f).ReadStepToNext(p, file);
  }
  return p->Next();
}

// The blocks of one simple record, read in chain order by a generated chain
// reader: for each block Begin, then its fields in declaration order, each
// only while the one before found its parameter, then End.
class IfcLaidOutRead {
 public:
  IfcLaidOutRead(char* body, const StepParam* first, const IfcLayout& layout, IfcFile& file)
      : body_(body), p_(first), layout_(layout), file_(file) {}

  // Default-constructs entity E's block, when the layout holds it; true when
  // its entry of BlockReaders is the generated reader own, so that the chain
  // reader reads its fields. Any other entry reads the block here, and the
  // answer is false, as it is without the block.
  template <int32_t E>
  [[gnu::always_inline]] bool Begin(IfcBlockReader own) {
    const int32_t offset = layout_.offsets[E];
    if (offset == -1) return false;
    block_ = body_ + offset;
    if (const IfcBlockConstructor construct = BlockConstructors[E]) construct(block_);
    const IfcBlockReader read = BlockReaders[E];
    if (read == own) {
      fields_ = BlockChecks[E].fields;
      return true;
    }
    const StepParam* cursor = p_;
    heap_ += read(block_, cursor, layout_, file_);
    p_ = cursor;
    return false;
  }

  // Entity E's own attribute at the position, of kind K; false, after
  // 20028, when the parameters ran out before it. Only an attribute that a
  // subtype derives is Derivable: "*" stands in its place when the layout
  // holds that subtype.
  template <int32_t E, int32_t Position, IfcFieldKind K, bool Derivable = false>
  [[gnu::always_inline]] bool Field() {
    if (!p_) {
      file_.ReportMissingAttribute();
      return false;
    }
    if (Derivable && DerivedIn(fields_[Position], layout_)) {
      if (p_->Kind() != StepParamKind::Derived) file_.ReportExpectedDerived(p_);
      p_ = p_->Next();
    } else {
      p_ = ReadFieldOfKind<K>(block_, fields_[Position], E, Position, p_, file_);
    }
    file_.NextAttribute();
    return true;
  }
  template <int32_t E, int32_t Position, IfcFieldKind K>
  [[gnu::always_inline]] bool FieldOrDerived() {
    return Field<E, Position, K, true>();
  }

  // After entity E's fields: the back-references of what its block holds,
  // and its heap bytes for a file that keeps body heads.
  template <int32_t E>
  [[gnu::always_inline]] void End() {
    if (InverseLinkTable[E].count != 0) LinkBlockInverses(E, block_, file_);
    if (file_.KeepsBodyHeads()) heap_ += BlockHeapBytes(E, block_);
  }

  // The cursor after the last block read; answers the heap bytes read.
  size_t Finish(const StepParam*& cursor) const {
    cursor = p_;
    return heap_;
  }

 private:
  char* const body_;
  const StepParam* p_;
  const IfcLayout& layout_;
  IfcFile& file_;
  void* block_ = nullptr;
  const IfcBlockField* fields_ = nullptr;
  size_t heap_ = 0;
};

}  // namespace ifc
