/*
 * Creates the seam table on first use, whatever the static initialization order.
 */
#include "exchange/session/export_seams.h"

namespace exchange {

ExportSeams& GetExportSeams() {
  static ExportSeams seams;
  return seams;
}

}  // namespace exchange
