// The one report of an import or export: text is put piece by piece and
// every finished line goes to the host's report window, ending in one line
// feed. Lines are written
// only while the add-on is initialised; text put before that waits in the
// line and goes out with the first line completed afterwards.
#pragma once

#include <cstdint>

#include "addon/foundation/cx_string.h"
#include "addon/foundation/ifcx_string.h"
#include "geometry/geometry.h"

class CXReportStream {
 public:
  CXReportStream();
  ~CXReportStream();
  CXReportStream(const CXReportStream&) = delete;
  CXReportStream& operator=(const CXReportStream&) = delete;

  // A line feed, else a carriage return, ends a line; a carriage return
  // before a line feed stays at the end of its line.
  CXReportStream& Put(const char* text);
  CXReportStream& PutPiece(const char* text);
  CXReportStream& EndLine();
  // Formatted into 1024 bytes; a longer text is cut there.
  CXReportStream& Format(const char* format, ...) PL_PRINTF_MEMBER(2, 3);
  CXReportStream& PutInt(int32_t n);
  CXReportStream& PutLong(long n);
  CXReportStream& PutULong(unsigned long n);
  CXReportStream& PutDouble(double x);
  CXReportStream& PutVector(const P3Vector& v);

  // A work string that other code may use too.
  IFCXString& Scratch() { return scratch_; }
  const IFCXString& Line() const { return line_; }
  int32_t LineCount() const { return lineCount_; }

 private:
  IFCXString line_;
  IFCXString scratch_;
  int32_t lineComplete_ = 0;
  int32_t lineCount_ = 0;
};

// The add-on's report stream, built at load.
CXReportStream& ReportStream();

// The toolkit's message hook: every message ends its line, except the
// warnings on characters written as hex codes and "No More Filtered Messages".
void ReportToolkitMessage(const char* text);

// One line to the host's report window: in one call when it fits 256 bytes
// with its terminator, else in pieces of 255 characters.
void WriteReportText(const char* text, uint8_t flag, bool lineEnd);
