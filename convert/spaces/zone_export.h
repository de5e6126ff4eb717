// The export of host zones as IfcSpace below their storey: the zone's
// number as the space's Name, its name as the LongName, its extruded body
// and box; the instance the current file holds for the zone kept, moved or
// given a new shape. Zones written anew are registered for the space
// boundaries when the option asks for them.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// 0 when the zone was written or left as it was; -1 when the element is no
// zone or its body cannot be built or written.
int16_t ExportZone(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

}  // namespace convert
