/*
 * Packs numbers, texts and truth values into tagged IFC values, reads them back, and turns doubles
 * into text and text into doubles without the locale. The makers share one template that boxes a
 * member under its tag; most readers first compare the tag and refuse a value of another kind.
 * Their out pointers may be null, which leaves a plain test for a value.
 */
#include "properties/elements/ifc_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace properties {
namespace {

using ifc::IfcSelectStorage;

template <class V>
ifc::IfcValue Member(uint8_t tag, IfcSelectStorage storage, const V& member) {
  ifc::IfcValue value;
  ifc::IfcSelectBox* box = ifc::NewMemberBox(ifc::IfcValue::Type(), tag, storage, &member);
  // Once adopted, the box belongs to the value. If adoption fails it still belongs to this
  // function and has to be released, and the value returned stays unset.
  if (box && !value.Adopt(box)) ifc::ReleaseSharedSelect(box, ifc::IfcValue::Type());
  return value;
}

const ifc::IfcSelectBox* BoxOf(const ifc::IfcValue& value, uint8_t tag) {
  const ifc::IfcSelectBox* box = value.Box();
  return box && box->tag == tag ? box : nullptr;
}

}  // namespace

ifc::IfcValue IntegerValue(int32_t value) {
  return Member(kTagInteger, IfcSelectStorage::Integer, ifc::IfcInt(value));
}
ifc::IfcValue RealValue(double value) { return Member(kTagReal, IfcSelectStorage::Real, ifc::IfcReal(value)); }
ifc::IfcValue NumericValue(double value) {
  return Member(kTagNumericMeasure, IfcSelectStorage::Number, ifc::IfcNumber::FromReal(value));
}
ifc::IfcValue LabelValue(const char* text) {
  return Member(kTagLabel, IfcSelectStorage::Text, ifc::IfcString(text ? text : ""));
}
ifc::IfcValue DescriptiveValue(const char* text) {
  return Member(kTagDescriptiveMeasure, IfcSelectStorage::Text, ifc::IfcString(text ? text : ""));
}
ifc::IfcValue BooleanValue(bool value) {
  return Member(kTagBoolean, IfcSelectStorage::Boolean, ifc::IfcBool::Of(value));
}

uint8_t TagOf(const ifc::IfcValue& value) { return value.Box() ? value.Box()->tag : 0; }

bool IntegerOf(const ifc::IfcValue& value, int32_t* out) {
  const ifc::IfcSelectBox* box = BoxOf(value, kTagInteger);
  // A reserved word marks an unset integer, so a box with the right tag does not yet prove that a
  // number is there.
  if (!box || box->value.word == ifc::IfcInt::kUnset) return false;
  if (out) *out = box->value.word;
  return true;
}

bool RealOf(const ifc::IfcValue& value, double* out) {
  const ifc::IfcSelectBox* box = BoxOf(value, kTagReal);
  if (!box || box->value.real == ifc::IfcReal::kUnset) return false;
  if (out) *out = box->value.real;
  return true;
}

bool NumberOf(const ifc::IfcValue& value, uint8_t tag, double* out) {
  const ifc::IfcSelectBox* box = BoxOf(value, tag);
  if (!box) return false;
  if (out) *out = box->value.number.IsSet() ? box->value.number.AsDouble() : 0.0;
  return true;
}

bool TextOf(const ifc::IfcValue& value, uint8_t tag, CXString* out) {
  const ifc::IfcSelectBox* box = BoxOf(value, tag);
  if (!box || !box->value.text) return false;
  if (out) out->Assign(ifc::CountedText(box->value.text));
  return true;
}

bool BooleanOf(const ifc::IfcValue& value, int32_t* out) {
  const ifc::IfcSelectBox* box = BoxOf(value, kTagBoolean);
  if (!box) return false;
  if (out) *out = box->value.word == ifc::IfcBool::kTrue ? 1 : box->value.word == ifc::IfcBool::kFalse ? 0 : -1;
  return true;
}

bool StoredRealOf(const ifc::IfcValue& value, double* out) {
  const ifc::IfcSelectBox* box = value.Box();
  if (!box) return false;
  // The type's table tells how the tagged member is stored. Without this check the bytes of
  // another storage, such as a text pointer, would be read as a double.
  const ifc::IfcSelectMember* member = ifc::SelectMember(ifc::IfcValue::Type(), box->tag);
  if (!member || member->storage != IfcSelectStorage::Real || box->value.real == ifc::IfcReal::kUnset) return false;
  if (out) *out = box->value.real;
  return true;
}

std::string ShortestRealText(double value) {
  if (!std::isfinite(value)) return "0";
  // Negative zero compares equal too and would otherwise print as "-0".
  if (value == 0.0) return "0";
  // Fixed notation of the shortest digits: up to 309 digits before the
  // point and 340 after it.
  char buffer[800];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return std::string(buffer, r.ptr);
}

bool ReadWholeNumber(const char* text, double* value) {
  if (!text) return false;
  const char* first = text;
  while (*first == ' ' || *first == '\t') ++first;
  const char* last = first + std::strlen(first);
  while (last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\r' || last[-1] == '\n')) --last;
  if (first == last) return false;
  // from_chars accepts no leading plus, so "+2.5" is read from its second character.
  const char* start = *first == '+' ? first + 1 : first;
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(start, last, v);
  // Stopping before the end refuses "12mm"; the finite test refuses "inf" and "nan", which
  // from_chars itself accepts.
  if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}

}  // namespace properties
