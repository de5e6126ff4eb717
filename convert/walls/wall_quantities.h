// The measured quantities of an exported wall: volume, horizontal area and
// the areas of its two side faces, with a volume share per skin of a
// composite.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

class CXWallItem;

// False, nothing written, when the quantities option is off or the host
// body cannot be read.
bool ExportWallQuantities(const CXWallItem& item, exchange::ExportContext& context, ElemRecArray records, int32_t i,
                          const ifc::IfcWall_Hnd& wall);

}  // namespace convert
