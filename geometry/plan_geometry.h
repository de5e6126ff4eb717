// The spelling of the kernel's vector and arc operations that the element
// records were written with; each forwards to the one the kernel defines.
#pragma once

#include "geometry/arcs.h"
#include "geometry/p3_vector.h"

namespace plan_geometry {

inline P3Vector Add(const P3Vector& a, const P3Vector& b) { return P3Vector::Add(a, b); }
inline P3Vector Subtract(const P3Vector& a, const P3Vector& b) { return P3Vector::Subtract(a, b); }
inline P3Vector Cross(const P3Vector& a, const P3Vector& b) { return P3Vector::Cross(a, b); }
// The vector comes first here, so this maps to ScaleBy; P3Vector::Scale takes the factor first.
inline P3Vector Scale(const P3Vector& v, double s) { return P3Vector::ScaleBy(v, s); }
inline double Dot(const P3Vector& a, const P3Vector& b) { return P3Vector::Dot(a, b); }
inline double Length(const P3Vector& v) { return P3Vector::Length(v); }
inline P3Vector Normalized(const P3Vector& v) { return P3Vector::Normalized(v); }
inline double AngleTo(const P3Vector& a, const P3Vector& b) { return P3Vector::AngleTo(a, b); }
// The leading :: is needed: without it the name would resolve to this function, which would call
// itself without end.
inline double Atan2Guarded(double y, double x) { return ::Atan2Guarded(y, x); }
inline bool RotateVector2D(const P3Vector& p, const P3Vector& q, double angle, P3Vector& out) {
  return ::RotateVector2D(p, q, angle, out);
}
// The centre is a reference here but a pointer in the kernel's function, so its address is passed
// on and the result lands directly in the caller's object.
inline bool ArcCenterFromChord(const P3Vector& begin, const P3Vector& end, double angle, P3Vector& centre) {
  return ::ArcCenterFromChord(begin, end, angle, &centre);
}

// These are references to the global axes, not copies, so both names denote the same object.
inline constexpr const P3Vector& kXAxis = GlobalXAxis;
inline constexpr const P3Vector& kYAxis = GlobalYAxis;
inline constexpr const P3Vector& kZAxis = GlobalZAxis;

}  // namespace plan_geometry
