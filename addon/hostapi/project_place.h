// The project's place: its north direction and its city (an attribute of
// type 7 whose latitude and longitude are arc minutes), and the short names
// that host attributes take.
#pragma once

#include <cstdint>

namespace hostapi {

constexpr int32_t kShortNameSize = 32; // 31 characters and the terminator

// At most 31 characters: the text cut to leave room for the suffix; a
// suffix longer than 30 characters is left off.
void MakeShortName(char* out, const char* text, const char* suffix);

bool GetNorthDirection(double* out);
// Normalises the angle into [0, 2 pi) and stores it in the place.
bool SetNorthDirection(double angle);
// The project city's coordinates; every output but latSeconds is required.
bool GetCityCoordinates(int32_t* latDegrees, int32_t* latMinutes, int32_t* latSeconds,
                        int32_t* lonDegrees, int32_t* lonMinutes, int32_t* lonSeconds);
// Finds the city of these coordinates (preferring one of that name) or
// creates it, and makes it the project's city.
bool FindOrCreateCity(int32_t latDegrees, int32_t latMinutes, int32_t latSeconds,
                      int32_t lonDegrees, int32_t lonMinutes, int32_t lonSeconds,
                      const char* name);

} // namespace hostapi
