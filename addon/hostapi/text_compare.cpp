/*
 * Compares and upper-cases text through the host's character service; an exact comparison in
 * CompareText uses strcmp instead.
 */
#include "addon/hostapi/text_compare.h"

#include <cstring>

#include "addon/hostapi/host_libraries_access.h"

namespace hostapi {

bool CompareText(const char* a, const char* b, bool caseSensitive) {
  // Two nulls are equal, a null and a text are not; neither strcmp nor the service sees a null
  // here.
  if (!a || !b) return a == b;
  if (caseSensitive) return std::strcmp(a, b) == 0;
  return Kv().charCompare(a, b, 0) == 0;
}

int32_t HostCompareText(const char* a, const char* b, int32_t caseSensitive) {
  return Kv().charCompare(a, b, caseSensitive);
}

int32_t HostCompareTextNoCase(const char* a, const char* b) { return HostCompareText(a, b, 0); }

void UpperCaseText(char* text) { Kv().charUpper(text); }

} // namespace hostapi
