// The export of host slabs and roofs, and of roof-kind objects, as IfcSlab
// of type FLOOR or ROOF below their storey: a new instance with its body,
// box, openings and material, or the instance the current file holds for
// the element kept, moved or given a new shape.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// 0 when the slab was written or left as it was; -1 when its body cannot be
// built or written.
int16_t ExportSlab(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
// A host roof, or an object of a roof kind: 0, or -1 when the element has
// no body of any kind.
int16_t ExportRoof(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

}  // namespace convert
