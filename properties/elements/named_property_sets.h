// The property sets of one IFC object by their Name: finding one, merging
// properties into it (making the set and its relationship when missing),
// single values read and written as texts by type name, and the draughting
// set and exterior flags built on them. Names compare with case.
//
// A set that other objects share (through its relationship, another
// relationship or a type) is never changed for one of them: that object
// gets a copy of its own first. A changed value is a new property in the
// old one's place, since other sets may list the same instance; a property
// that a merge replaces is marked deleted unless the set was copied.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

// The set of the first live relationship in IsDefinedBy that relates a live
// IfcPropertySet of that Name; null for none and for a missing object.
ifc::IfcPropertySet_Hnd FindPropertySetByName(const ifc::IfcObject_Hnd& object, const char* name);

// Merges the properties into the object's set of that Name: kept are the
// set's properties whose Names none of the given has, in their order, then
// come the given ones. Without a set one is made with its relationship
// (Name and Description unset). False when nothing could be written.
bool AddPropertiesToNamedSet(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, const char* setName,
                             const ifc::IfcSet<ifc::IfcProperty_Hnd>& properties);

// The Name of property `index` (from 0); false when the set is missing or
// the index not below its count.
bool GetPropertyNameAt(const ifc::IfcPropertySet_Hnd& set, int32_t index, CXString* name);

// Type names of the text-valued access: "IfcBoolean", "IfcInteger",
// "IfcReal" (times or divided by the factor), "IfcString" (an IfcLabel).
//
// Index below 0 adds a property to the set (made with its relationship when
// the handle holds no live set; the handle then names it); 0 or more
// changes that property's value. A text that does not read as the type
// fails, as does an unknown type name, before anything is made.
bool SetPropertyValueByType(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object,
                            ifc::IfcPropertySet_Hnd& set, const char* setName, int32_t index, const char* propertyName,
                            const char* typeName, const char* valueText, double factor);
// The value of property `index`, or of the last property of that Name when
// the index is outside the set. The stored kind decides the text: "1"/"0",
// "%d", the shortest exact text of the real divided by the factor, the
// label. False for a missing set or property, another kind of property or
// value, and a property without value.
bool GetPropertyValueByType(const ifc::IfcPropertySet_Hnd& set, int32_t index, const char* propertyName,
                            const char* typeName, CXString* valueText, double factor);

// One IfcBoolean single value merged into the object's set of that Name.
bool ExportIsExteriorProperty(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, const char* setName,
                              const char* propertyName, bool exterior);
// "PSet_Draughting" with "Layername" and the complex "Color" (Red, Green,
// Blue of the main pen); false, nothing written, without pen colour or
// layer name.
bool ExportLayerColorProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                const ifc::IfcObject_Hnd& object);
// The draughting set into the entry: the pen of the colour when all three
// components are given, the layer of the name (made when missing); the
// layer's result, false without a layer name or without the set.
bool ImportLayerColorProperties(ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object);
// "IsExternal" of the first live "Pset_WallCommon": an IfcBoolean true
// gives 1, false or unset 0; anything else (.U. included) fails.
bool ReadIsExternal(const ifc::IfcObject_Hnd& object, uint8_t* flag);
