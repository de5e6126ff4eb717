// The property data of the project and the update of property sets from the
// configuration. Until they are built the property data object is never
// made, and the update says in the report that it is not available.
#pragma once

#include <cstdint>

namespace properties {

// The property data XML object of the project: kind 0 new, 1 save, 2 load,
// 3 delete.
void OpenPsetDataFile(int32_t kind, int32_t flag);
void UpdateWithConfiguredPsets();

}  // namespace properties
