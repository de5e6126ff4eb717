// The little of IFC placements the spatial import reads: the transform of
// an object placement chain, the coordinates of a point or the ratios of a
// direction, and the frame of a 3D axis placement, over the geometry
// kernel's placement frames. This is the least form the import needs until
// the shapes layer reads IFC placements.
#pragma once

#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace exchange {

// The transform of a placement chain; the identity for an unset placement.
// A chain that cannot be followed (a loop, a placement other than a local
// one) gives the identity and the report line "PlacementToLocalPlace
// failed!".
LocalTran LocalTranFromPlacement(const ifc::IfcObjectPlacement_Hnd& placement);
// The world Z of a product's placement, in file units.
double PlacementZ(const ifc::IfcHandle& product);

// 2 when the point's coordinates or the direction's ratios were read and
// |x| + |y| + |z| > 1e-12, else 0.
int32_t ReadPointCoordinates(const ifc::IfcHandle& pointOrDirection, P3Vector* out);
// The frame of an IfcAxis2Placement3D; false for anything else (an
// IfcAxis2Placement2D among them).
bool ReadAxis2Placement3D(const ifc::IfcAxis2Placement& placement, LocalPlace* out);

}  // namespace exchange
