// The outline of an opening as convex pieces: pass after pass, the largest
// convex run of the polygon that holds no other vertex of it is cut off, the
// cut edge staying in the remainder. The pieces come back as one face list,
// each piece's point numbers followed by -2; an empty list with true means
// the polygon is convex already.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// False for no points, or when a piece or the remainder degenerates (fewer
// than three vertices), with the list emptied.
bool ConvexDecomposition(const std::vector<P3Vector>& points, std::vector<int32_t>* out);
// Some vertex of the polygon s (up to its first negative entry) that the
// piece r does not name lies inside r; a point on an edge of r counts as
// inside, whichever way r runs.
bool PieceContainsOtherVertex(const std::vector<P3Vector>& points, const std::vector<int32_t>& s,
                              const std::vector<int32_t>& r);
// Removes the last piece of the list when it is a sliver (kMinConvexPieceArea);
// true when it did.
bool DropSmallLastPiece(const std::vector<P3Vector>& points, std::vector<int32_t>& pieces);
