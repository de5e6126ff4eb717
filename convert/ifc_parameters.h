// The IFC attributes of an imported entity as parameters of its generated
// library part: the block "IFC 2x Parameters" with the root type and one
// parameter per attribute, the value-list script that offers enumeration
// items and locks disabled attributes, the root-type parameter read back,
// and parameter lists stored in the "<field>;" text format.
#pragma once

#include <cstdint>

#include "convert/root_conversion.h"

namespace convert {

// The parameter type of an IFC type name: 12 for enumerations and
// IfcLabel, 13 IfcBoolean, 1 IfcInteger, 4 for every other type.
int32_t IfcTypeToParamType(const char* ifcType);

// Appends the set's block to the list and its lines to the script; a set
// without attributes appends nothing. False without a script.
bool WriteIfcParameters(const CXRootTypeAttributes& set, shapes::CXParamList* parameters, CXString* script);

// Sets the block's values on entry i by name, as texts; refusals ignored.
bool WriteRootTypeValues(const CXRootTypeAttributes& set, ElemRecArray records, int32_t i);
// The same, then the values the object itself gives its ObjectType, Tag
// and enumerated type (a railing's PredefinedType, a covering's type, a
// stair's or ramp's ShapeType), so that its export writes them again.
bool WriteInstanceRootTypeValues(const CXRootTypeAttributes& set, const ifc::IfcObject_Hnd& object,
                                 ElemRecArray records, int32_t i);

// The entry's "Ifc2xRootType" parameter equals the text (without case).
bool ReadRootTypeParam(const char* rootType, ElemRecArray records, int32_t i);
// Reads the entry's "Ifc2xRootType" value; false when it has none.
bool SetRootTypeParam(ElemRecArray records, int32_t i, CXString* rootType);

// The parameter's type code when it lies in 1..15, else -1.
int32_t RootConversionAttributeKind(const shapes::CXParam& parameter);

// A parameter list in the "<field>;" format: a heading, A and its value,
// B and its value, then records of name, type, description, value, flags.
bool ReadRootConversion(const char* text, shapes::CXParamList* parameters);

}  // namespace convert
