/*
 * Fills the placeholders of the string lists' texts by hand and puts the finished lines into the
 * report.
 */
#include "shapes/extrusion_reports.h"

#include <cstdio>
#include <cstring>

#include "addon/foundation/foundation.h"

namespace shapes {

std::string FillPlaceholders(const char* text, std::initializer_list<std::string> values) {
  std::string out;
  auto next = values.begin();
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    // Flags, width, precision and length, then the conversion letter.
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0123456789.*hlLjzt", *q)) ++q;
    // A text that ends inside a placeholder keeps its tail as it stands.
    if (!*q) {
      out.append(p);
      break;
    }
    // Placeholders beyond the last value vanish, and values beyond the last placeholder are
    // dropped: "%d of %.2f" with the single value "3" gives "3 of ".
    if (next != values.end()) out += *next++;
    p = q;
  }
  return out;
}

void ReportErrorWith(int16_t item, std::initializer_list<std::string> values) {
  IFCXString line;
  line.PutError(item);
  ReportStream().Put(FillPlaceholders(line.GetText(), values).c_str());
}

void ReportWarningWith(int16_t item, std::initializer_list<std::string> values) {
  IFCXString line;
  line.PutWarning(item);
  ReportStream().Put(FillPlaceholders(line.GetText(), values).c_str());
}

std::string ShortNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace shapes
