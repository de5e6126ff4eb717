// A planar face written as an IFC curve-bounded plane: an IfcPlane at the
// face's frame, expressed in a target frame, bounded by one two-dimensional
// composite curve per loop over a polyline of the loop's vertices in the
// plane's own coordinates. The space boundaries carry their faces so.
#pragma once

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/ifc_curves.h"
#include "step/typed/typed.h"

namespace shapes {

// False, nothing made, for a face without plane. Lengths (the plane's
// location and every vertex) are multiplied by the factor. A loop of fewer
// than three distinct vertices is not written: such an outer loop leaves the
// placement and plane made and out untouched (still true), such a hole is
// left out.
bool WriteCurveBoundedPlane(const CXFace3D& face, exchange::ExportContext& context, const LocalTran& target,
                            double lengthFactor, ifc::IfcCurveBoundedPlane_Hnd* out);

}  // namespace shapes
