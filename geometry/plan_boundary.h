// The plan boundary of a point set, wrapped like a string pulled around
// pegs from the leftmost point clockwise seen from above, and the further
// contours of the points left inside, pass after pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/p3_vector.h"

// The contours as a face list: each a run of point indices closed by -2,
// the whole closed by -3; faceStarts each contour's first position and
// shellEnds the list's length. Of points sharing a plan position (within
// 0.00001) only the highest is used; from the second pass on the points of
// the level lines (indices, a negative entry ending a line) are left out.
// False for an empty point list, or (with the line in `report`) when a
// local coordinate cannot be computed.
bool PlanBoundaryContours(const std::vector<P3Vector>& points, std::vector<int32_t>& loops,
                          std::vector<int32_t>& faceStarts, std::vector<int32_t>& shellEnds,
                          const std::vector<int32_t>& levelLines, std::string* report);
