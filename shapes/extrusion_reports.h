// The report lines of the extrusions. Texts of the string lists are never
// used as format strings: their placeholders are filled in one by one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace shapes {

// Items of the error (131) and warning (132) lists the extrusions report.
inline constexpr int16_t kNotElementarySurface = 68;
inline constexpr int16_t kBoxedHalfSpace = 69;
inline constexpr int16_t kExtrusionDepthCorrected = 41;

// The text with its printf conversions (%d, %g, %u, %s and the like)
// replaced by the values in order; "%%" stays one "%".
std::string FillPlaceholders(const char* text, std::initializer_list<std::string> values);
// "Error:   " and error item n with its values, to the report.
void ReportErrorWith(int16_t item, std::initializer_list<std::string> values);
// "Warning: " and warning item n with its values.
void ReportWarningWith(int16_t item, std::initializer_list<std::string> values);
// A number as "%g" writes it.
std::string ShortNumber(double v);

}  // namespace shapes
