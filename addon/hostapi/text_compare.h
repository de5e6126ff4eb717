// Text comparison and upper-casing through KVBase's character service.
#pragma once

#include <cstdint>

namespace hostapi {

// Equal texts; with caseSensitive byte by byte, otherwise case ignored.
bool CompareText(const char* a, const char* b, bool caseSensitive);
// The character service's own answer, 0 when equal.
int32_t HostCompareText(const char* a, const char* b, int32_t caseSensitive);
int32_t HostCompareTextNoCase(const char* a, const char* b);
void UpperCaseText(char* text);

} // namespace hostapi
