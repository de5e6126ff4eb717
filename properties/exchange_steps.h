// The property-set steps of the import and the export: the groups and sets
// an import registers and the document it appends to the property data,
// the property data an export loads and renews, the configuration released
// at the end of each, and the menu's update from the configuration.
#pragma once

#include "exchange/session/session.h"

namespace properties {

// Sets the property-set entries of both tables, leaving the others.
void RegisterPropertySetSteps(exchange::ImportSeams& import, exchange::ExportSeams& save);

}  // namespace properties
