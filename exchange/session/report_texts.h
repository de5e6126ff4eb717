// Report lines from the add-on's string lists with their printf-style
// fields filled. The lists are resources: a field is filled only with a
// value of its own kind (%d, %u and %ld numbers, %s texts, %g and %.Nf reals), so that no
// resource text can make the formatting read what was not given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace exchange {

struct FieldValue {
  enum class Kind { Number, Text, Real };
  FieldValue(int32_t v) : kind(Kind::Number), number(v) {}
  FieldValue(uint32_t v) : kind(Kind::Number), number(v) {}
  FieldValue(int64_t v) : kind(Kind::Number), number(v) {}
  FieldValue(const char* v) : kind(Kind::Text), text(v ? v : "") {}
  FieldValue(double v) : kind(Kind::Real), real(v) {}
  Kind kind;
  int64_t number = 0;
  const char* text = "";
  double real = 0.0;
};

// The pattern with its fields filled in order; "%%" is one percent sign; a
// field without a value of its kind stays as written.
std::string FillFields(const char* pattern, std::initializer_list<FieldValue> values);

// "Error:   " or "Warning: " and the list item with its fields, to the report.
void ReportErrorItem(int16_t item, std::initializer_list<FieldValue> values = {});
void ReportWarningItem(int16_t item, std::initializer_list<FieldValue> values = {});

}  // namespace exchange
