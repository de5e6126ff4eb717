// The exchange drivers as other areas reach them: the host's IFC file, the
// import driver and the current IFC file.
#pragma once

#include "exchange/host_ifc_file.h"
#include "exchange/import_context.h"
#include "exchange/import_driver.h"
