// Angles in the plan and arcs given the way the host stores them: a chord
// (start and end point) and a signed opening angle, positive counter-clockwise
// seen from +Z. The centre is derived, never stored.
#pragma once

#include <vector>

#include "geometry/p3_vector.h"

// The angle from a - v to b - v counter-clockwise seen from +Z, in [0, 2 pi);
// only the sign of the cross product's z decides the side.
double CcwAngleAt(const P3Vector& v, const P3Vector& a, const P3Vector& b);
// p lies inside the sweep of the arc that starts at s and turns by sweep about
// c; the start itself never does, and a zero sweep holds nothing.
bool PointOnArc(const P3Vector& p, const P3Vector& c, const P3Vector& s, double sweep);
// The centre of the arc from p1 to p2 with that opening angle, at p1's height;
// false, with (0, 0, p1.z), when |angle| is below 2^-23. centre may be null.
bool ArcCenterFromChord(const P3Vector& p1, const P3Vector& p2, double angle, P3Vector* centre);
// The same with 0.00001 as the zero test; always true, centre always written.
bool ArcCenterFromChordLoose(const P3Vector& p1, const P3Vector& p2, double angle, P3Vector& centre);
// Appends points of the arc from p1 to p2 in equal steps of at most `step`
// (at least two), the points strictly inside, and the ends too with
// includeEnds. The number of steps comes from |angle|, so a clockwise arc
// gets as many points as a counter-clockwise one. Nothing is appended for
// an angle of at most 2^-23; false when points is null.
bool AppendArcPoints(const P3Vector& p1, const P3Vector& p2, double angle, double step,
                     std::vector<P3Vector>* points, bool includeEnds);
