// The report lines of the wall and opening converters: items of the error
// and warning lists, and the texts built into the converters.
#pragma once

#include <cstdint>

#include "geometry/geometry.h"

namespace convert {

// Items of the error list.
inline constexpr int16_t kBadWallRadiusError = 6;
inline constexpr int16_t kOpeningTooWideError = 7;
inline constexpr int16_t kWallCreationError = 43;
inline constexpr int16_t kOpeningNotHorizontalError = 70;
inline constexpr int16_t kFillingParametersError = 73;
inline constexpr int16_t kOpeningCurveError = 71;
inline constexpr int16_t kGableCorrectionError = 78;
// Items of the warning list.
inline constexpr int16_t kOpeningHolesWarning = 24;
inline constexpr int16_t kFillingNotParallelWarning = 25;
inline constexpr int16_t kOpeningNotParallelWarning = 26;

void ReportWallError(int16_t item);
void ReportWallErrorAt(int16_t item, int32_t instanceNumber);
void ReportWallWarningAt(int16_t item, int32_t instanceNumber);
void ReportFillingNotParallel(const P3Vector& insertion);
// A text of the converters' own, as it stands.
void ReportWallText(const char* text);
// "Warning : " and the text with the instance number after it.
void ReportWallWarningText(const char* text, int32_t instanceNumber);

}  // namespace convert
