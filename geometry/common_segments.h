// Where the outlines of two connected walls run along each other: the
// pieces two open polylines share, and whether such a piece is a whole
// segment of the first or of the second.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// Flags of FindCommonSegments.
inline constexpr int32_t kCommonWholeOfFirst = 1;
inline constexpr int32_t kCommonWholeOfSecond = 2;

// Segment k of a polyline runs from point k to point k + 1. Every pair of
// segments is examined; each common piece appends its two end points to
// points. flags (set to 0 first) says whether the piece is a whole segment of A
// (1) or of B (2). True when some piece was found.
bool FindCommonSegments(const std::vector<P3Vector>& a, const std::vector<P3Vector>& b,
                        std::vector<P3Vector>* points, int32_t* flags);
