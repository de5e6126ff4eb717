// The host's grids in a save, storey by storey, as IfcGrid with their
// axes; the grid placements of columns that stand where axes cross; and,
// on import, the placements of products given on grid crossings.
#pragma once

#include <cstdint>

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace convert {

// A new, empty grid exporter for the storey about to be written (one left
// over from a storey that stopped early goes first).
void ExportGrids();
// The grids of the storey's markers, lines and arcs, each an IfcGrid placed
// at the storey and appended to its aggregated objects; their crossings go
// to the grid exporter. Runs before any element of the storey.
void ExportGridPart(exchange::ExportContext& context, const ifc::IfcBuildingStorey_Hnd& storey,
                    ifc::IfcSet<ifc::IfcObject_Hnd>& aggregated, int16_t story);
void FreeGridExporter();

// The grid placement of a column of that transform (host units) when it
// stands within the tolerance of a crossing of the storey's grid axes;
// null when there is none or no grid exporter. Read back it gives the
// column's place, height and X direction.
ifc::IfcGridPlacement_Hnd GetGridPlacement(exchange::ExportContext& context, const LocalTran& column,
                                           double tolerance);

// Whether every axis the grid placement's crossings name is an axis of the
// storey's grids in this save; false without a grid exporter.
bool StandsOnStoreyGrids(const ifc::IfcGridPlacement_Hnd& placement);

// The location, axis and reference direction of a grid placement, in the
// file's length unit; false, the outputs (0,0,0), (0,0,1) and (1,0,0), when
// its crossing cannot be resolved.
bool ResolveGridAxisPlacement(P3Vector* location, P3Vector* axis, const ifc::IfcGridPlacement_Hnd& placement,
                              P3Vector* refDirection);

// The grid steps of every save into the seams, and the reading of grid
// placements into the placement readers.
void RegisterGridSteps(exchange::ExportSeams& seams);

}  // namespace convert
