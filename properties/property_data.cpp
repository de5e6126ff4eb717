#include "properties/property_data.h"

#include "exchange/session/session.h"

namespace properties {

void OpenPsetDataFile(int32_t, int32_t) {}
void UpdateWithConfiguredPsets() { exchange::ReportNotAvailable("Updating with configured property sets"); }

}  // namespace properties
