/*
 * Cuts a text into zero-terminated pieces for the host's report.
 */
#include "addon/hostapi/element_report.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"

void ReportElementLine(const CXString& text) {
  if (!hostapi::IsAddOnInited()) return;
  const char* p = text.GetText();
  size_t left = std::strlen(p);
  while (left > 0) {
    char piece[256];
    // One byte stays free for the zero: 600 characters go out as 255, 255 and 90.
    const size_t n = left < 255 ? left : 255;
    std::memcpy(piece, p, n);
    piece[n] = 0;
    HostApi_WriteReport(piece, 0);
    p += n;
    left -= n;
  }
  HostApi_WriteReport("\n", 0);
}
