/*
 * Formats one error line into the report stream; it returns nothing, so callers signal failure
 * themselves.
 */
#include "exchange/session/not_available.h"

#include "addon/foundation/foundation.h"

namespace exchange {

void ReportNotAvailable(const char* what) {
  ReportStream().Format("Error:   %s is not available: the conversion of the building model is not built "
                        "yet.\n",
                        what);
}

}  // namespace exchange
