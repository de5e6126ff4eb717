// The exchange drivers as other areas reach them: the import driver and the
// export driver. Other areas include only this header.
#pragma once

#include "exchange/export_driver.h"
#include "exchange/import_driver.h"
