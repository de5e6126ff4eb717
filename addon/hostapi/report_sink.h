// Where the host access layer puts report text: the add-on's report stream
// installs itself here, since it lives in a layer above this one. Without
// one installed the text is dropped.
#pragma once

namespace hostapi {

using ReportSink = void (*)(const char* text);
// Answers the sink that was installed before.
ReportSink SetReportSink(ReportSink sink);
void ReportText(const char* text);

} // namespace hostapi
