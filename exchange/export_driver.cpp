#include "exchange/export_driver.h"

#include "exchange/session/session.h"

namespace exchange {

int16_t ExportIfcFile(const FileNamePath&, int32_t) {
  ReportNotAvailable("IFC export");
  return -1;
}

}  // namespace exchange
