// The little of IFC placements the spatial import reads: the world frame of
// an object placement chain, the direction ratios or coordinates of a point
// or direction, and a 3D axis placement. This is the least form the import
// needs until the geometry readers of the shapes layer are there.
#pragma once

#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace exchange {

// A rigid frame: the images of the axes and of the origin.
struct PlacementFrame {
  P3Vector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  P3Vector origin;

  P3Vector TransformDirection(const P3Vector& d) const;
  P3Vector TransformPoint(const P3Vector& p) const;
  PlacementFrame Then(const PlacementFrame& local) const;
};

// The world frame of a placement chain; the identity for an unset
// placement. A chain that cannot be followed (a loop, a placement other
// than a local one) gives the identity and the report line
// "PlacementToLocalPlace failed!".
PlacementFrame WorldFrameOfPlacement(const ifc::IfcObjectPlacement_Hnd& placement);
// The world Z of a product's placement, in file units.
double PlacementZ(const ifc::IfcHandle& product);

// 2 when the point's coordinates or the direction's ratios were read and
// |x| + |y| + |z| > 1e-12, else 0.
int32_t ReadPointCoordinates(const ifc::IfcHandle& pointOrDirection, P3Vector* out);
// The frame of an IfcAxis2Placement3D; false for anything else (an
// IfcAxis2Placement2D among them).
bool ReadAxis2Placement3D(const ifc::IfcAxis2Placement& placement, PlacementFrame* out);
// atan2(y, x), 0 when both are at most 0.00001 in size.
double Atan2Guarded(double y, double x);

}  // namespace exchange
