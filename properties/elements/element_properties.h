// A host element's own fields and, for library-part elements, its part and
// parameter values, carried through an IFC file and back as the element's
// extended properties: a set tagged "Velmark PL70" under a relationship
// "Planora"/"ExtendedProperties", holding one complex property named by the
// element type with a single value per field of the type's table, and for
// doors, windows, objects and lamps the complex property "LIBPARAM".
//
// The fields are read from and written into the record's conversion block,
// at the offsets of the type's table; exporters prepare the block before,
// converters create the element from it after.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

// Kinds of the fields of a table.
enum : int16_t {
  kFieldEnd = 0,
  kFieldByte = 1,      // unsigned 8-bit, IfcInteger
  kFieldShort = 2,     // signed 16-bit, IfcInteger
  kFieldLong = 3,      // signed 32-bit, IfcInteger
  kFieldReal = 4,      // 64-bit real, IfcNumericMeasure
  kFieldText = 5,      // text of `length` bytes, IfcDescriptiveMeasure
  kFieldPen = 6,       // 16-bit indices written by the attribute's name
  kFieldLineType = 7,
  kFieldMaterial = 8,
  kFieldFill = 9,      // a fill, or a composite as its negated index
};

struct ElementFieldRow {
  int16_t kind;
  const char* name;
  int32_t offset;  // in the record's conversion block
  int32_t length;  // of a text, its terminator included
};
// Rows in the order they are written, ended by a row of kind 0.
using ElementFieldTable = const ElementFieldRow*;

// The type name and table of a host element type; false for a type that
// has none (objects and lamps share one table).
bool FieldTableOfType(int32_t elementType, const char** typeName, ElementFieldTable* table);
// The element type and table of a type name (with case).
bool FieldTableByTypeName(const char* name, int32_t* elementType, ElementFieldTable* table);

// The extended properties of entry i related to the object: earlier ones
// marked deleted, the set of the fields when the option "Extended
// Properties" is on, with the library part's; true when a set was related.
bool WriteElementExtendedProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                    const ifc::IfcObject_Hnd& object);
// The extended properties, then for doors, windows, objects, lamps and
// zones the configured Save rows.
bool ExportElementProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                             const ifc::IfcObject_Hnd& object);
// The extended properties of entry 0, for the door and window exporters.
// Those apply the configured rows themselves; applied here too, each row
// would write and report twice.
bool ExportFirstElementProperties(exchange::ExportContext& context, ElemRecArray records,
                                  const ifc::IfcObject_Hnd& object);

// The library part named in the object's "LIBPARAM" set on the entry, with
// the parameter values stored there (a set of "LAMP" first makes an object
// entry a lamp); true when the part was found and set.
bool ImportLibPartExtendedProperties(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i);
// The fields of the object's set into the entry; false for a missing or
// deleted object, one without the set, and a set of another element type.
// An index that the host does not know is reported and the field kept.
bool ImportElementExtendedProperties(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i);
// One byte field of the set ("SWING TO INTERIOR" ...), touching no record.
bool ReadExtendedPropertyValue(const ifc::IfcObject_Hnd& object, const char* name, uint8_t* value);
// The first complex property of a known type name in the object's tagged
// set, with that type and its table.
bool FindExtendedPropertySet(const ifc::IfcObject_Hnd& object, ifc::IfcComplexProperty_Hnd* complex,
                             int32_t* elementType, ElementFieldTable* table);

// The decimal number of every digit of the text, others skipped ("12a3"
// gives 123, a text without digits 0).
int32_t DigitsToNumber(const char* text);
CXString ConcatStrings(const CXString& a, const CXString& b);
