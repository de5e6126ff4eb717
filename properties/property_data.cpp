/*
 * Gives OpenPsetDataFile an empty body, so a call changes nothing.
 */
#include "properties/property_data.h"

namespace properties {

void OpenPsetDataFile(int32_t, int32_t) {}

}  // namespace properties
