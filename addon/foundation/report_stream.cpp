#include "addon/foundation/report_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "addon/hostapi/hostapi.h"

namespace {

constexpr int32_t kLineCapacity = 256;
constexpr int32_t kKeptCapacity = 1024;
constexpr size_t kFormatBuffer = 1024;
constexpr size_t kPiece = 255;

void PutToReport(const char* text) { ReportStream().Put(text); }

} // namespace

CXReportStream::CXReportStream()
    : line_(kLineCapacity, kLineCapacity), scratch_(kLineCapacity, kLineCapacity) {}

CXReportStream::~CXReportStream() {
  if (line_.GetLength() > 0) EndLine();
}

CXReportStream& CXReportStream::Put(const char* text) {
  if (!text) return *this;
  while (*text) {
    const char* end = std::strchr(text, '\n');
    if (!end) end = std::strchr(text, '\r');
    if (!end) return PutPiece(text);
    const std::string piece(text, size_t(end - text));
    lineComplete_ = 1;
    PutPiece(piece.c_str());
    text = end + 1;
  }
  return *this;
}

// Every finished line reaches the host with one line end, so that lines a
// separator ended do not run into the next one in the report.
CXReportStream& CXReportStream::PutPiece(const char* text) {
  line_.Append(text);
  if (!hostapi::IsAddOnInited() || !lineComplete_) return *this;
  if (line_.GetLength() == 0) {
    WriteReportText("\n", 0, true);
  } else {
    if (line_.GetText()[line_.GetLength() - 1] != '\n') line_.AppendChar('\n');
    WriteReportText(line_.GetText(), 0, true);
    ++lineCount_;
    if (line_.GetCapacity() > kKeptCapacity) {
      line_.Release();
      (void)line_.Reserve(kLineCapacity);
    } else {
      line_.Empty();
    }
  }
  lineComplete_ = 0;
  return *this;
}

CXReportStream& CXReportStream::EndLine() {
  lineComplete_ = 1;
  return PutPiece("\n");
}

CXReportStream& CXReportStream::Format(const char* format, ...) {
  if (!format) return *this;
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return Put(buffer);
}

CXReportStream& CXReportStream::PutInt(int32_t n) { return Format("%d", n); }
CXReportStream& CXReportStream::PutLong(long n) { return Format("%ld", n); }
CXReportStream& CXReportStream::PutULong(unsigned long n) { return Format("%lu", n); }
CXReportStream& CXReportStream::PutDouble(double x) { return Format("%g", x); }

CXReportStream& CXReportStream::PutVector(const P3Vector& v) {
  scratch_.Empty();
  Put("(");
  scratch_.PutVector(v);
  Put(scratch_.GetText());
  return Put(")");
}

CXReportStream& ReportStream() {
  // Built at load with the module's other statics; the host access layer
  // reports through it from then on.
  static CXReportStream stream;
  static const bool installed = (hostapi::SetReportSink(PutToReport), true);
  (void)installed;
  return stream;
}

namespace {
// Makes the stream exist from the load on, as the module's statics do.
[[maybe_unused]] CXReportStream& g_loadTimeStream = ReportStream();
} // namespace

void ReportToolkitMessage(const char* text) {
  if (!text) return;
  if (std::strstr(text, "Warning   10031:") || std::strstr(text, "No More Filtered Messages")) return;
  ReportStream().Put(text).Put("\n");
}

void WriteReportText(const char* text, uint8_t flag, bool lineEnd) {
  (void)lineEnd; // the host is told nothing of it
  if (!text) return;
  const size_t n = std::strlen(text);
  if (n < 256) {
    HostApi_WriteReport(text, flag);
    return;
  }
  for (size_t at = 0; at < n; at += kPiece) {
    const std::string piece(text + at, n - at < kPiece ? n - at : kPiece);
    HostApi_WriteReport(piece.c_str(), flag);
  }
}
