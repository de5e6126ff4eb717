// The members of IFC values that element properties write and read, made
// and taken apart by their tags, and the texts of numbers.
#pragma once

#include <cstdint>
#include <string>

#include "addon/foundation/foundation.h"
#include "step/typed/typed.h"

namespace properties {

// Tags of IfcValue members.
enum : uint8_t {
  kTagNumericMeasure = 10,
  kTagCountMeasure = 16,
  kTagDescriptiveMeasure = 15,
  kTagInteger = 23,
  kTagReal = 24,
  kTagBoolean = 25,
  kTagIdentifier = 26,
  kTagText = 27,
  kTagLabel = 28,
  kTagLogical = 29,
  kTagTimeStamp = 31,
  kTagIntegerCountRateMeasure = 41,
};

ifc::IfcValue IntegerValue(int32_t value);
ifc::IfcValue RealValue(double value);
// An IfcNumericMeasure holding a real.
ifc::IfcValue NumericValue(double value);
ifc::IfcValue LabelValue(const char* text);
ifc::IfcValue DescriptiveValue(const char* text);
ifc::IfcValue BooleanValue(bool value);

// The member's tag, 0 for an unset value.
uint8_t TagOf(const ifc::IfcValue& value);
// Each answers false unless the value holds that member with a value.
bool IntegerOf(const ifc::IfcValue& value, int32_t* out);
bool RealOf(const ifc::IfcValue& value, double* out);
// A NUMBER member (IfcNumericMeasure, IfcCountMeasure): an integer number
// converted, an unset number as 0.
bool NumberOf(const ifc::IfcValue& value, uint8_t tag, double* out);
// The text of a text member of that tag.
bool TextOf(const ifc::IfcValue& value, uint8_t tag, CXString* out);
// IfcBoolean: 1 true, 0 false, -1 unset.
bool BooleanOf(const ifc::IfcValue& value, int32_t* out);
// The real of any member stored as a real (the measures and IfcReal).
bool StoredRealOf(const ifc::IfcValue& value, double* out);

// The shortest text that reads back to the same double, in decimal form
// (no exponent).
std::string ShortestRealText(double value);
// A text that reads whole as one finite number (blanks around it allowed);
// false, the value untouched, for any other text.
bool ReadWholeNumber(const char* text, double* value);

}  // namespace properties
