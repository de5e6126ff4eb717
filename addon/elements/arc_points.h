// The points of a plan arc given by its chord and opening angle, in the
// add-on's paged point lists that the element records' polygons keep.
#pragma once

#include "addon/foundation/foundation.h"
#include "geometry/geometry.h"

namespace plan_geometry {

// The points of the arc from begin to end with that opening angle
// (counter-clockwise when positive) in equal steps of at most `step`, at
// least two segments: the interior points, and begin and end too when
// withEnds is set. Nothing for an angle of at most 2^-23; false without a
// centre.
bool ArcPoints(const P3Vector& begin, const P3Vector& end, double angle, double step,
               CXPagedArray<P3Vector>& points, bool withEnds);

} // namespace plan_geometry
