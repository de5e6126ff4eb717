/*
 * Turns what the converters find into entries of the session's report: numbered items go to its
 * error or warning list with their values, and texts go straight to the report stream.
 */
#include "convert/walls/wall_reports.h"

#include <string>

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"

namespace convert {

void ReportWallError(int16_t item) { exchange::ReportErrorItem(item); }

void ReportWallErrorAt(int16_t item, int32_t instanceNumber) { exchange::ReportErrorItem(item, {instanceNumber}); }

void ReportWallWarningAt(int16_t item, int32_t instanceNumber) {
  exchange::ReportWarningItem(item, {instanceNumber});
}

void ReportFillingNotParallel(const P3Vector& insertion) {
  exchange::ReportWarningItem(kFillingNotParallelWarning, {insertion.x, insertion.y, insertion.z});
}

void ReportWallText(const char* text) { ReportStream().Put(text); }

void ReportWallWarningText(const char* text, int32_t instanceNumber) {
  // For the text "No axis" and instance 12 the line reads "Warning : No axis (InstNum: #12)", with
  // its own line end.
  const std::string line = std::string("Warning : ") + text + " (InstNum: #" + std::to_string(instanceNumber) + ")\n";
  ReportStream().Put(line.c_str());
}

}  // namespace convert
