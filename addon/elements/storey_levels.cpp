/*
 * Steps a new storey's level upwards past the levels kept from earlier calls and then keeps the
 * result, so the order of the calls decides which storey moves.
 */
#include "addon/elements/storey_levels.h"

#include <cmath>

#include "addon/foundation/foundation.h"

double StoreyLevelList::Snap(double level) {
  double result = level;
  for (size_t tries = 0; tries < levels_.size(); ++tries) {
    bool clash = false;
    for (double l : levels_) clash = clash || std::fabs(l - result) < spacing_;
    if (!clash) break;
    result += spacing_;
  }
  if (std::fabs(result - level) > 0.00001)
    ReportStream().Format("Warning: Storey level changed from %g to %g\n", level, result);
  levels_.push_back(result);
  return result;
}
