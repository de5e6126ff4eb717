// Circle recognition: whether a polygon that stands for a circle is one. Both
// recognisers fit a circle by averaging the circumcentres of fan triangles
// and then check every point against the mean radius; the thresholds belong
// to that fit.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// True with centre, unit normal and radius when the closed polygon is a
// regular polygon on a circle (edges within 10 % of their mean, every point
// within CircleFitTolerance of the radius).
bool CircleFromPoints(const std::vector<P3Vector>& points, P3Vector& centre, P3Vector& normal, double& radius);
// True when the face list's single loop (vertex indices into points, closed
// by a negative entry; a hole fails) lies on a circle. No edge test.
bool CircleFromFaceLoop(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, P3Vector& centre,
                        P3Vector& normal, double& radius);
// True when the face list's first loop goes once round the circle about
// centre (normal its axis) in steps of under a quarter turn, all turning
// the same way: a polygon that stands for the whole circle, not a segment
// or a half disc whose points happen to lie on it.
bool LoopGoesRoundCircle(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                         const P3Vector& centre, const P3Vector& normal);
// The point where the line through p1 along d1 meets the line through p2
// along d2; false for parallel and skew lines.
bool LineLineIntersection3D(const P3Vector& p1, const P3Vector& d1, const P3Vector& p2, const P3Vector& d2,
                            P3Vector& out);
