/*
 * Decides which factors lengths and angles may be divided by, and sends numbered error texts to
 * the report stream.
 */
#include "shapes/instance_access.h"

#include "addon/foundation/foundation.h"
#include "geometry/geometry.h"

namespace shapes::detail {

bool IsUsableFactor(double factor) { return std::isfinite(factor) && std::fabs(factor) > FineTolerance; }

void ReportError(int16_t item) {
  IFCXString line;
  line.PutError(item);
  ReportStream().Put(line.GetText());
}

}  // namespace shapes::detail
