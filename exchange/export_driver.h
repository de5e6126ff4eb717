// The export driver. Until it is built an export says in the report that it
// is not available and answers -1, so the host never takes a file that was
// not written for one that was.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

namespace exchange {

int16_t ExportIfcFile(const FileNamePath& file, int32_t flag);

}  // namespace exchange
