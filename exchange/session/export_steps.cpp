/*
 * Adds up per step what reached it and turns the non-zero sums into warning lines, in enum order.
 * Reporting leaves the sums as they are, so they grow until cleared.
 */
#include "exchange/session/export_steps.h"

#include "addon/foundation/foundation.h"

namespace exchange {
namespace {

struct StepText {
  const char* text;
  bool counted;  // the elements that reached it are counted
};

// Indexed by ExportStep, so rows must follow the enum's order; a row too few would leave a null
// text for Report.
constexpr StepText kStepTexts[kExportStepCount] = {
    {"The export of walls", true},
    {"The export of columns", true},
    {"The export of beams", true},
    {"The export of objects and lamps", true},
    {"The export of meshes", true},
    {"The export of slabs", true},
    {"The export of roofs", true},
    {"The export of zones", true},
    {"The export of grids", false},
    {"The export of coverings", false},
    {"The export of space boundaries", false},
    {"The export of property sets", false},
    {"The conversion of IFC root attributes into library-part parameters", false},
};

}  // namespace

void NotBuiltCounts::Count(ExportStep step, int32_t n) { counts_[static_cast<size_t>(step)] += n; }

void NotBuiltCounts::Clear() {
  for (int32_t& c : counts_) c = 0;
}

void NotBuiltCounts::Report() const {
  for (int32_t k = 0; k < kExportStepCount; ++k) {
    if (counts_[k] == 0) continue;
    const StepText& s = kStepTexts[k];
    // For uncounted steps the number only decides whether the line appears: 1 and 5 print the
    // same.
    if (s.counted)
      ReportStream().Format("Warning: %s is not built yet: %ld not exported.\n", s.text, static_cast<long>(counts_[k]));
    else
      ReportStream().Format("Warning: %s is not built yet.\n", s.text);
  }
}

}  // namespace exchange
