#pragma once
// What the validators know of every explicit attribute: where its field lies
// in the native block, its attribute number, its kind and the check it gets.

#include <cstdint>

#include "step/engine/engine.h"
#include "step/model/schema_dictionary.h"

namespace ifc {

enum IfcFieldKind : uint8_t {
  kFieldInteger,
  kFieldReal,
  kFieldNumber,
  kFieldBoolean,
  kFieldLogical,
  kFieldString,
  kFieldBinary,
  kFieldEnumeration,
  kFieldReference,
  kFieldSelect,
  kFieldAggregate,
};

enum IfcFieldCheck : uint8_t {
  kCheckPresence,   // plain values: present when mandatory
  kCheckReference,  // the referenced instance holds a block of the declared entity
  kCheckSelect,     // the select type's own check
  kCheckAggregate,  // element count and elements against the attribute's bounds
  kCheckFixedString,  // a string of exactly its declared width (the GlobalId)
  kCheckFixedList,    // a defined aggregate type of fixed size (IfcCompoundPlaneAngleMeasure)
};

inline constexpr bool kOptional = true;
inline constexpr bool kMandatory = false;

struct IfcBlockField {
  const char* name;
  uint16_t offset;  // in the native block
  int16_t number;   // 1-based over the supertype chain, root first
  IfcFieldKind kind;
  IfcFieldCheck check;
  bool optional;
  // Aggregates: what the elements are.
  IfcFieldKind element;
  // References, and aggregates of references: the declared entity; else -1.
  int32_t entity;
  // Selects, and aggregates of selects: the select type; else null.
  const IfcSelectType& (*select)();
  // Aggregates and fixed lists: the bounds; fixed strings: the width.
  const IfcAggrBounds* bounds;
  const IfcStringWidth* width;
  // The subtype that redeclares the attribute as derived, or -1. An instance
  // that holds it leaves the field unset; the subtype checks the derived value.
  int32_t derivedIn;
};

struct IfcBlockChecks {
  const IfcBlockField* fields;  // the entity's own explicit attributes, in order
  int32_t fieldCount;
  const int32_t* inverseKeys;   // the inverses whose cardinality is checked, in key order
  int32_t inverseCount;
  bool usesContext;             // the validator reports through ValidationContext
};

// By entity index; entry 623 is empty.
extern const IfcBlockChecks BlockChecks[kEntityCount];

}  // namespace ifc
