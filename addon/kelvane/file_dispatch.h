// Kelvane's file-type handler: it recognises the IFC release of a file and
// hands the file to the add-on for that release.
#pragma once

#include "addon/hostapi/host_table.h"

namespace kelvane {

PlErr DispatchIfcFile(void* operation);

} // namespace kelvane
