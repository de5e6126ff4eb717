// What the converters ask of a boundary representation before a host
// element takes it, all in its local coordinates (the points as stored):
// the outline of a slab-like body as a host polygon with its thickness and
// placement, and, for a wall body whose x runs along the wall, y across it
// and z upwards, its extents, whether a loop is concave, and its holes
// across the wall with its inclined faces as cut planes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/brep_model.h"
#include "geometry/local_place.h"

// The top face of the slab recognition as a host polygon: outlinePoints
// starts with the origin, then each contour's vertices and its first vertex
// again; contourEnds starts with 0, then the index of each contour's closing
// vertex. The placement, the side angles (values) and the thickness are
// those of the slab recognition; trace as there. False when the body is no
// slab or the placement step fails.
bool BrepSlabOutline(const CXBrepModel& brep, std::vector<P3Vector>& outlinePoints, std::vector<int32_t>& contourEnds,
                     std::vector<double>& values, LocalPlace* placement, double* thickness,
                     std::string* trace = nullptr);
// Over all points: the lowest z, the height (z span), the depth (y span)
// and the offset -min y, 0 when that is negative; any output may be null.
// False without points.
bool BrepExtents(const CXBrepModel& brep, double* lowestZ, double* height, double* depth, double* offset);
// Whether some loop of some face has an area vector and is not convex
// about it.
bool BrepHasConcaveLoop(const CXBrepModel& brep);
// For a one-shell body without concave loops: the vertices of every hole
// loop whose plane is across y (loop after loop, not closed, holeEnds the
// running counts), and per inclined face its unit normal and first vertex.
// False for any other body, for a hole not across y, for a reveal of a hole
// that faces along y, and for a vertical face oblique to the wall; the
// outputs may then hold what was appended before.
bool BrepWallHolesAndCuts(const CXBrepModel& brep, std::vector<P3Vector>& cutPlanes, std::vector<P3Vector>& holePoints,
                          std::vector<int32_t>& holeEnds);
