/*
 * Keeps one process-wide callback, none at start, and passes it each non-null text it receives.
 */
#include "addon/hostapi/report_sink.h"

namespace hostapi {

namespace {
ReportSink g_sink = nullptr;
} // namespace

ReportSink SetReportSink(ReportSink sink) {
  const ReportSink previous = g_sink;
  g_sink = sink;
  return previous;
}

void ReportText(const char* text) {
  if (g_sink && text) g_sink(text);
}

} // namespace hostapi
