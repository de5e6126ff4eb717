// Triangulation of the last face of a face list when its outer loop is not
// flat: a fan when the loop is convex about its normal, else ears cut off
// one at a time in the plane of the face. Faces with holes are left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// True when fewer than three entries remain from a, or the face at a has a hole.
bool FaceHasHoles(const std::vector<int32_t>& faces, int32_t a);
// The face at a (the last face) replaced by the fan (w0, wi, wi+1, -2); a face
// of fewer than three vertices disappears. False for a < 0 or a face with holes.
bool FanTriangulateFace(std::vector<int32_t>& faces, int32_t a);
// The face at a (the last face) replaced by ear triangles about the unit
// normal n; false, the list unchanged, for a < 0, a face with holes or a
// polygon in which no ear can be found.
bool EarClipFace(const std::vector<P3Vector>& points, std::vector<int32_t>& faces, int32_t a,
                 const P3Vector& n);
// The steps of a reader on the face it has just appended at a: nothing when
// the face is planar; else, when its area vector is at least 1e-12 long,
// the fan or the ears. True when the face was triangulated.
bool TriangulateNonPlanarFace(const std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                              int32_t a);

// The tests of the ear clipping over the face's local polygon: local points
// Q (only x and y count) and the local list L (local numbers, the face's
// negative entries as they were).
bool EarDiagonalIsFree(const std::vector<P3Vector>& q, const std::vector<int32_t>& l,
                       const P3Vector& a, const P3Vector& b, const P3Vector& d);
bool DiagonalCrossesContour(const std::vector<P3Vector>& q, const std::vector<int32_t>& l,
                            const P3Vector& a, const P3Vector& d);
// PQ and RS cross at a point strictly inside PQ (1e-12 from its ends), the
// ends of RS strictly on either side of PQ's line.
bool SegmentsCrossXY(const P3Vector& p, const P3Vector& q, const P3Vector& r, const P3Vector& s);
bool DiagonalMidpointOutside(const std::vector<P3Vector>& q, const std::vector<int32_t>& l,
                             const P3Vector& a, const P3Vector& d);
// Where the edge crosses the ray through m: +1 above (or right of) m, -1
// below, 0 when it misses; a vertical ray unless `vertical` is false.
int32_t RayCrossing(const P3Vector& e1, const P3Vector& e2, const P3Vector& m, bool vertical);
