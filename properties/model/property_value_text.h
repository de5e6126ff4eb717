// Property values between their two texts (value and data type) and the
// IFC value select, and the value kind of a data type that the editors use
// to choose their control. Data types compare exactly, case and blanks
// included; numbers pass as they are, in whatever unit they are stated.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "properties/model/property.h"
#include "step/typed/typed.h"

// Value kinds of data types.
enum : int32_t {
  kValueKindNone = 0,
  kValueKindInteger = 1,
  kValueKindReal = 2,
  kValueKindBoolean = 3,
  kValueKindText = 4,
  kValueKindLogical = 5,
};

// The value for the pair's text in the pair's data type; false, the value
// untouched, for a data type the conversion does not know.
bool IfcValueFromText(const CXValuePair& pair, ifc::IfcValue& value);
// Writes the member's data type and value text into the pair; an unset
// select, a member the conversion does not know and an unset member value
// leave the pair's text (and for the first two its type) as they were.
// Always true.
bool IfcValueToText(const ifc::IfcValue& value, CXValuePair& pair);
int32_t DataTypeValueKind(const CXString& dataType);
