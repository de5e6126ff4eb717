// What the writers and readers of extended properties share: the fixed
// texts of their relationships and sets, the sets an object carries, their
// removal before a new export, and the library part's "LIBPARAM".
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

// A field of a byte record: records keep their exact layouts, so fields
// are copied, never cast.
template <typename T>
T FieldAt(const uint8_t* record, int32_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}
template <typename T>
void PutFieldAt(uint8_t* record, int32_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

inline constexpr const char* kPlanoraText = "Planora";
inline constexpr const char* kExtendedPropertiesText = "ExtendedProperties";

// The set tag, item 1 of the fixed texts, read each time it is needed.
CXString ExtendedSetTag();
// The live property sets of the object's "Planora"/"ExtendedProperties"
// relationships whose Description is the set tag, in IsDefinedBy order.
std::vector<ifc::IfcInstance*> ExtendedPropertySets(const ifc::IfcObject_Hnd& object);
// Marks deleted every such relationship with its set and the set's
// properties (a complex property's own first). A set that another live
// relationship still relates stays with its properties, so that no written
// instance refers to one the writer leaves out.
// The relationship of `keep`, when given, stays with its set.
void RemoveExtendedProperties(const ifc::IfcObject_Hnd& object, ifc::IfcInstance* keep = nullptr);
// The object's own extended set of the Name: related to the object alone
// by a live relationship, and by no other; null when it has none.
ifc::IfcInstance* OwnExtendedSet(const ifc::IfcObject_Hnd& object, const char* name);
// The kept set takes the properties of `fresh`, a set just built that
// nothing relates, which goes; the kept set's own properties go. The set
// and its relationship stay with their GlobalIds and owner histories.
void RenewExtendedSet(ifc::IfcInstance* kept, ifc::IfcInstance* fresh);
// A "Planora"/"ExtendedProperties" relationship of the set to the object.
ifc::IfcInstance* RelateExtendedSet(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object,
                                    ifc::IfcInstance* set);
// Appends "LIBPARAM" with the entry's library part, sizes and parameter
// values to the set; nothing for an entry without a part.
void AddLibPartParameterProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                   const ifc::IfcPropertySet_Hnd& set);
