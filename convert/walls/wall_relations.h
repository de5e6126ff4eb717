// The host's relation record of a wall: its outline (points, contour ends
// and arcs) and the walls connected to it at its begin, at its end, on
// whose path it ends and which end on its path.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"

namespace convert {

struct WallRelations {
  // The outline's points (z 0), the index of each contour's last point and
  // the arcs, all counted from 0.
  std::vector<P3Vector> points;
  std::vector<int32_t> contourEnds;
  std::vector<PolyArc> arcs;
  // Signed host wall indices: below 1 an end of that wall, else its begin.
  std::vector<int32_t> atBegin, atEnd, endOnPath, pathOf;
};

// False when the host has no record for the wall.
bool ReadWallRelations(int32_t wallIndex, WallRelations* out);

}  // namespace convert
