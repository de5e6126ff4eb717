// The vector and plan operations: sums, differences, cross products,
// normalising, the angle between vectors, the guarded arc tangent, plan
// rotation about a point, and the centre of an arc given by a chord and an
// opening angle.
#pragma once

#include "geometry/p3_vector.h"

namespace plan_geometry {

P3Vector Add(const P3Vector& a, const P3Vector& b);
P3Vector Subtract(const P3Vector& a, const P3Vector& b);
P3Vector Cross(const P3Vector& a, const P3Vector& b);
P3Vector Scale(const P3Vector& v, double s);
double Dot(const P3Vector& a, const P3Vector& b);
double Length(const P3Vector& v);
// v / |v|; the X axis when |v| is at most 1e-12.
P3Vector Normalized(const P3Vector& v);
// The angle between two vectors (0 to pi); 0 when either is shorter than 1e-12.
double AngleTo(const P3Vector& a, const P3Vector& b);
// atan2(y, x); 0 when both are at most 0.00001 in magnitude.
double Atan2Guarded(double y, double x);
// p turned about q in the plan by the angle (counter-clockwise when
// positive); the result lies at q's height whatever p's is. Always true.
bool RotateVector2D(const P3Vector& p, const P3Vector& q, double angle, P3Vector& out);

extern const P3Vector kXAxis, kYAxis, kZAxis;

// The centre of the plan arc from begin to end with that opening angle
// (counter-clockwise when positive); false when the angle is too small.
bool ArcCenterFromChord(const P3Vector& begin, const P3Vector& end, double angle, P3Vector& centre);

} // namespace plan_geometry
