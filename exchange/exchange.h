// The exchange drivers as other areas reach them: the import driver with
// its dispatch and the import of the spatial structure and units, and the
// export driver. Other areas include only this header.
#pragma once

#include "exchange/export_driver.h"
#include "exchange/options_dialog.h"
#include "exchange/reload.h"
#include "exchange/import_dispatch.h"
#include "exchange/import_driver.h"
#include "exchange/spatial_import.h"
