// Measures of one polygon, given as a plain point list or as the contour that
// starts at a position of a face list (vertex indices, -1 before holes, -2
// after faces, -3 after shells): its area vector (twice its area along its
// normal by the right-hand rule, always the fan sum over all its vertices),
// unit normal and area, flatness, convexity about a normal, open length and
// the largest fan triangle that agrees with a normal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// Point i of the list; the zero point for an index outside it, as every
// access outside a point list gives.
inline P3Vector PointAt(const std::vector<P3Vector>& points, int32_t i) {
  return i >= 0 && size_t(i) < points.size() ? points[size_t(i)] : P3Vector();
}

// The contour at position a: the run of entries from a up to the first
// entry that is negative or names no point.
int32_t ContourLength(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                      int32_t a);

// S of the contour at a into out; false, out untouched, for fewer than three
// vertices or |S.x| + |S.y| + |S.z| of at most 1e-12.
bool ContourAreaVector(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                       int32_t a, P3Vector* out);
// S of the points first ... last taken directly; false when last is not a
// point or fewer than three points lie in the range. S may be zero.
bool RangeAreaVector(const std::vector<P3Vector>& points, int32_t first, int32_t last,
                     P3Vector* out);
// The unit normal and area of the whole list as one polygon; (0, 0, 1) and 0
// with false for fewer than three points or a sum of at most 1e-24. Either
// output may be null; those given are written in every case.
bool PolygonNormalAndArea(const std::vector<P3Vector>& points, P3Vector* normal, double* area);
// Of the fan triangles (P0, P(i-1), Pi) that agree with n, the largest by
// |q|: its number i - 2, and flag 16 when some fan triangle disagrees
// (0 otherwise). False, outputs untouched, unless n . best exceeds 0.00001.
bool FindLargestFanTriangle(const std::vector<P3Vector>& points, const P3Vector& n,
                            int32_t* triangle, int32_t* flag);
// No edge longer than 0.1 rises out of the contour's mean plane by a slope
// above 0.1 (the closing edge is not judged). out gets the area vector, the
// zero vector when there is none.
bool IsContourPlanar(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                     int32_t a, P3Vector* out);
// The length of the contour's edges without the closing one.
double ContourOpenLength(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                         int32_t a);
// No corner of the contour turns against n (straight corners count as
// convex, with no tolerance); true for fewer than three entries.
bool IsContourConvex(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                     int32_t a, const P3Vector& n);
// Every vertex entry of the list, across holes and faces, as one polygon
// fanned from the first vertex that another vertex follows: |S| / 2.
double VertexListArea(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces);
