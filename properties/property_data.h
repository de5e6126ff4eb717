// The property data of the project. Until it is built the property data
// object is never made.
#pragma once

#include <cstdint>

namespace properties {

// The property data XML object of the project: kind 0 new, 1 save, 2 load,
// 3 delete.
void OpenPsetDataFile(int32_t kind, int32_t flag);

}  // namespace properties
