// The one current IFC file of the process, which an import makes and the
// later exports write into.
#pragma once

#include "exchange/session/host_ifc_file.h"

namespace exchange {

// Setting it never releases the one before; only ReleaseCurrentIfcFile
// deletes a file.
FI2File* GetCurrentIfcFile();
void SetCurrentIfcFile(FI2File* file);
void ReleaseCurrentIfcFile();

}  // namespace exchange
