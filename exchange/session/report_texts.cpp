/*
 * Fills the fields of report patterns and puts the finished lines to the report. FillFields walks
 * the pattern, FieldLength recognises a field and its kind, and ValueText formats the next value.
 * The pattern itself is never passed to printf, so its text cannot ask for arguments that were not
 * given.
 */
#include "exchange/session/report_texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "addon/foundation/foundation.h"

namespace exchange {
namespace {

// The length of the field at pattern[at] ('%'), 0 when it is none we fill.
size_t FieldLength(const char* p, FieldValue::Kind* kind, int* decimals) {
  *decimals = -1;
  // The tests read from left to right and stop at the terminating null, so a '%' at the end of the
  // pattern is not read past.
  if (p[1] == 'd' || p[1] == 'u') {
    *kind = FieldValue::Kind::Number;
    return 2;
  }
  if (p[1] == 'l' && p[2] == 'd') {
    *kind = FieldValue::Kind::Number;
    return 3;
  }
  if (p[1] == 's') {
    *kind = FieldValue::Kind::Text;
    return 2;
  }
  if (p[1] == 'g') {
    *kind = FieldValue::Kind::Real;
    return 2;
  }
  // A fixed count of decimals, one digit: the coordinates of the wall texts.
  if (p[1] == '.' && p[2] >= '0' && p[2] <= '9' && p[3] == 'f') {
    *kind = FieldValue::Kind::Real;
    *decimals = p[2] - '0';
    return 4;
  }
  return 0;
}

std::string ValueText(const FieldValue& v, int decimals) {
  if (v.kind == FieldValue::Kind::Text) return v.text;
  char buffer[40];
  if (v.kind == FieldValue::Kind::Number) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v.number);
    return std::string(buffer, r.ptr);
  }
  // Below 1e15 a fixed format with at most 9 decimals fits the buffer. Larger values, infinities
  // and NaN go to %g, which stays short.
  if (decimals >= 0 && std::fabs(v.real) < 1e15) std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v.real);
  else std::snprintf(buffer, sizeof buffer, "%g", v.real);
  return buffer;
}

}  // namespace

std::string FillFields(const char* pattern, std::initializer_list<FieldValue> values) {
  std::string out;
  if (!pattern) return out;
  const FieldValue* next = values.begin();
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    FieldValue::Kind kind{};
    int decimals = -1;
    const size_t length = FieldLength(p, &kind, &decimals);
    // Only the '%' is copied here and the value is not used up. "%d of %s" with the single text
    // "a" gives "%d of a".
    if (length == 0 || next == values.end() || next->kind != kind) {
      out += *p;
      continue;
    }
    out += ValueText(*next++, decimals);
    // The loop's own step adds the last character of the field.
    p += length - 1;
  }
  return out;
}

void ReportErrorItem(int16_t item, std::initializer_list<FieldValue> values) {
  IFCXString text;
  text.PutError(item);
  ReportStream().Put(FillFields(text.GetText(), values).c_str());
}

void ReportWarningItem(int16_t item, std::initializer_list<FieldValue> values) {
  IFCXString text;
  text.PutWarning(item);
  ReportStream().Put(FillFields(text.GetText(), values).c_str());
}

}  // namespace exchange
