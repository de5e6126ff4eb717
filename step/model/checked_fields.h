#pragma once
// The walk over the explicit attributes of one block that validation and the
// read's early checks share: the fields of each entity's block that a check
// can find at fault, each with what the walk does with it, found once from
// the schema's tables. Internal to the entity model: the early checks lay the
// walk of every block of a record into one call.

#include <cstdint>
#include <cstring>

#include "step/engine/engine.h"
#include "step/model/block_fields.h"
#include "step/model/validation.h"

namespace ifc {

// What the walk of a block does with a field, found once from its kind,
// its check and whether it may be unset.
enum class IfcFieldStep : uint8_t {
  kReference,  // a reference with its type check
  kAggregate,  // an aggregate against its bounds
  kSelect,     // a select value with its type's check
  kValue,      // a mandatory plain value: its presence alone
  kGeneral,    // every other field, and one a subtype may derive
};

// How an aggregate of the aggregate step checks its elements, from its
// bounds: not at all, or each as CheckBounds checks it, an unset member
// passing or failing.
enum class IfcElementCheck : uint8_t { kNone, kUnsetFails, kUnsetPasses };

struct IfcCheckedField {
  IfcFieldStep step;
  bool optional;
  uint16_t offset;
  int16_t number;
  IfcElementCheck elements;
  // A reference's declared entity.
  int32_t entity;
  // The element counts of an aggregate that pass its bounds' size check
  // (countLow to countHigh): a count among them needs no report, so the walk
  // checks its elements itself; any other count goes through CheckBounds.
  uint32_t countLow;
  uint32_t countHigh;
  // What an aggregate's elements are checked against (its bounds' element).
  const void* elementBound;
  const IfcBlockField* field;
};

// The fields of the aggregate step taken from an attribute's bounds; the
// other steps leave them as they are.
void SetAggregateBounds(IfcCheckedField& checked, const IfcAggrBounds* bounds);

// The fields of the entity's block that a check can find at fault, in its
// field table's order: an OPTIONAL attribute whose only check is its
// presence passes whether it is set or not, and is left out.
struct IfcCheckedRange {
  const IfcCheckedField* begin;
  const IfcCheckedField* end;
};
IfcCheckedRange CheckedFieldsOf(int32_t entityIndex);

namespace field_walk {

// A value of a block field as its kind holds it.
template <class T>
const T& FieldAs(const unsigned char* field) {
  return *reinterpret_cast<const T*>(field);
}

inline IfcInstance* ReferenceAt(const unsigned char* field) {
  IfcInstance* reference;
  std::memcpy(&reference, field, sizeof reference);
  return reference;
}

// A select attribute is its box pointer and nothing else.
inline const IfcSelectBox* SelectBoxAt(const unsigned char* field) {
  const IfcSelectBox* box;
  std::memcpy(&box, field, sizeof box);
  return box;
}

inline bool IsPresent(const unsigned char* field, IfcFieldKind kind) {
  switch (kind) {
    case kFieldInteger: return FieldAs<IfcInt>(field).IsSet();
    case kFieldReal: return FieldAs<IfcReal>(field).IsSet();
    case kFieldNumber: return FieldAs<IfcNumber>(field).IsSet();
    case kFieldBoolean: return FieldAs<IfcBool>(field).IsSet();
    case kFieldLogical: return FieldAs<IfcLogic>(field).IsSet();
    case kFieldString:
    case kFieldBinary: return FieldAs<IfcSharedText>(field).IsSet();
    case kFieldEnumeration: return FieldAs<int32_t>(field) != 0;
    case kFieldReference: return IsLiveInstance(ReferenceAt(field));
    case kFieldSelect: return SelectBoxAt(field) != nullptr;
    case kFieldAggregate: return FieldAs<IfcAnyAggr>(field).IsSet();
  }
  return true;
}

[[gnu::noinline]] void ReportWrongReference(const IfcInstance& referenced, int32_t entityIndex);

inline bool CheckReference(const IfcInstance& referenced, int32_t entityIndex) {
  if (referenced.HasEntity(entityIndex)) return true;
  ReportWrongReference(referenced, entityIndex);
  return false;
}

// The check of a present field of the general step, by its check.
bool CheckPresentField(const unsigned char* field, const IfcBlockField& f);

}  // namespace field_walk

// The context a block's validator names the instance by, where its checks
// report through it.
inline void EnterBlockContext(const IfcInstance& instance) {
  ValidationContext.instanceNumber = instance.number;
  ValidationContext.redeclaringEntity = nullptr;
}

// Checks the fields [c, end) of a block of the instance's layout at a known
// address; answers whether none of them failed. Laid into each caller, so
// that the early checks walk every block of a record without a call each.
[[gnu::always_inline]] inline bool CheckFieldRun(IfcInstance& instance, const IfcLayout& layout,
                                                 const IfcCheckedField* c, const IfcCheckedField* const end,
                                                 const unsigned char* block) {
  using namespace field_walk;
  bool ok = true;
  for (; c != end; ++c) {
    const unsigned char* field = block + c->offset;
    bool present = true;
    switch (c->step) {
      case IfcFieldStep::kReference: {
        const IfcInstance* reference = ReferenceAt(field);
        if (!IsLiveInstance(reference)) {
          present = false;
          break;
        }
        ValidationContext.attributeNumber = c->number;
        ValidationContext.descriptor = &DefaultBoundRecord;
        ok = CheckReference(*reference, c->entity) && ok;
        continue;
      }
      case IfcFieldStep::kAggregate: {
        const auto& aggregate = FieldAs<IfcAnyAggr>(field);
        if (!aggregate.IsSet()) {
          present = false;
          break;
        }
        ValidationContext.attributeNumber = c->number;
        ValidationContext.descriptor = c->field->bounds;
        const uint32_t count = aggregate.Count();
        if (count < c->countLow || count > c->countHigh) {
          ok = aggregate.CheckBounds(ValidationContext) && ok;
        } else if (c->elements != IfcElementCheck::kNone) {
          // What CheckBounds does for a count that passes.
          IfcAttributeContext element = ValidationContext;
          element.descriptor = c->elementBound;
          ok = aggregate.ValidateElements(element, c->elements == IfcElementCheck::kUnsetPasses) && ok;
        }
        continue;
      }
      case IfcFieldStep::kSelect: {
        const IfcSelectBox* box = SelectBoxAt(field);
        if (box == nullptr) {
          present = false;
          break;
        }
        ValidationContext.attributeNumber = c->number;
        ValidationContext.descriptor = &DefaultBoundRecord;
        ok = ValidateSelect(box, ValidationContext, c->field->select()) && ok;
        continue;
      }
      case IfcFieldStep::kValue:
        present = IsPresent(field, c->field->kind);
        if (present) continue;
        break;
      case IfcFieldStep::kGeneral: {
        const IfcBlockField& f = *c->field;
        if (f.derivedIn >= 0 && layout.HasEntity(f.derivedIn)) continue;
        present = IsPresent(field, f.kind);
        if (present) {
          ok = CheckPresentField(field, f) && ok;
          continue;
        }
        break;
      }
    }
    if (!present && !c->optional) {
      ReportMissingValue(instance, c->number, nullptr);
      ok = false;
    }
  }
  return ok;
}

}  // namespace ifc
