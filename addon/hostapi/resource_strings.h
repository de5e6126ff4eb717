// The add-on's string lists and raw resources. Every reader takes the size
// of its buffer: a long item is cut to fit, never written past the end.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

constexpr uint32_t kLocalisedList = PlFourCC("STRS");
constexpr uint32_t kFixedList = PlFourCC("STRF");

// Item n (from 1) of a localised (STRS) or fixed (STRF) string list, searched
// in all open resource files; false when absent (the buffer is then empty).
bool PLAPI_Resource_GetLocStr(char* buffer, int32_t size, int16_t list, int16_t item);
bool PLAPI_Resource_GetFixStr(char* buffer, int32_t size, int16_t list, int16_t item);

namespace hostapi {

// Longest warning these write, with its terminator.
constexpr int32_t kMinStringBuffer = 63;

// The item read with the own resource file current, or a warning text when
// the read fails or the add-on is not initialised; null for a null buffer.
char* GetLocString(char* buffer, int32_t size, int16_t list, int16_t item);
char* GetFixString(char* buffer, int32_t size, int16_t list, int16_t item);

// The add-on's own resource of that type and id whose first 32-bit word n
// gives the length of the data that follows: a new handle of n bytes, or
// none when missing, shorter than 4 bytes or n is out of range.
PlHandle LoadResourceData(uint32_t type, int32_t id);

} // namespace hostapi
