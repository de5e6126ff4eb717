// The host elements of one storey, kind by kind, to the exporters of their
// kind: the grids first, then (into a file read again) the windows and
// doors to link them, then walls, meshes, objects, lamps, columns, beams,
// slabs, roofs and zones, each kind under a progress window that can cancel
// the rest of the export.
#pragma once

#include "addon/elements/elements.h"
#include "exchange/session/session.h"

namespace exchange {

// True when every loop succeeded; false at once after a cancellation.
bool ExportStoreyElements(ExportContext& context, int16_t story, const ifc::IfcBuildingStorey_Hnd& storey,
                          StoreyProducts& products, const CXElementsForSave& filter);
// The elements of one type on the story that the filter takes; true when
// every one was written (or there were none), false when the count or the
// record could not be had or an element failed.
bool ExportElementLoop(ExportContext& context, int32_t type, int16_t story, const ifc::IfcBuildingStorey_Hnd& storey,
                       StoreyProducts& products, const CXElementsForSave& filter);
// Entry i to the exporter of its type; true when it answered 0 or the type
// has none (windows and doors go with their walls).
bool ExportElement(ExportContext& context, ElemRecArray records, int32_t i, const ifc::IfcBuildingStorey_Hnd& storey,
                   StoreyProducts& products);

}  // namespace exchange
