/*
 * Computes the lengths, unit vectors, angles and plan rotation of P3Vector. A vector too short to
 * have a direction gets a fixed answer, so the length is tested before it is used as a divisor.
 * The signed and the full-turn angle both start from AngleTo and use the cross product only to
 * choose the sign or the complement.
 */
#include "geometry/p3_vector.h"

#include <cmath>

P3Vector P3Vector::Divide(const P3Vector& v, double d) {
  if (std::fabs(d) <= FineTolerance) d = d < 0 ? -FineTolerance : FineTolerance;
  return {v.x / d, v.y / d, v.z / d};
}

double P3Vector::Length(const P3Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

P3Vector P3Vector::Normalized(const P3Vector& v) {
  const double length = Length(v);
  // The strict test means Divide never has to replace this length, so the result really has length
  // 1.
  return length > FineTolerance ? Divide(v, length) : GlobalXAxis;
}

P3Vector P3Vector::NormalizedAbove(const P3Vector& v, double tol) {
  const double length = Length(v);
  return tol > 0 && length > tol ? Divide(v, length) : GlobalXAxis;
}

double P3Vector::AngleTo(const P3Vector& a, const P3Vector& b) {
  // The squares are summed directly rather than squared back from the
  // lengths, so that perpendicular axes meet at exactly pi/2.
  const P3Vector d = Subtract(b, a);
  const double la2 = Dot(a, a), lb2 = Dot(b, b), ld2 = Dot(d, d);
  const double la = std::sqrt(la2), lb = std::sqrt(lb2);
  if (la < FineTolerance || lb < FineTolerance) return 0.0;
  // For (1,0,0) and (0,1,0) this is (1 + 1 - 2) / 2 = 0, and acos gives pi/2.
  double k = (lb2 + la2 - ld2) / (2 * la * lb);
  if (k > 1) k = 1;
  if (k < -1) k = -1;
  return std::acos(k);
}

double P3Vector::SignedAngleXY(const P3Vector& a, const P3Vector& b) {
  const double angle = AngleTo(a, b);
  if (std::fabs(a.z) >= CoarseTolerance || std::fabs(b.z) >= CoarseTolerance) return angle;
  return Cross(a, b).z >= CoarseTolerance ? angle : -angle;
}

double P3Vector::AngleAround(const P3Vector& a, const P3Vector& b, const P3Vector& n) {
  const double angle = AngleTo(a, b);
  // For a = X, b = -Y and n = Z the cross product points down, so pi/2 becomes 3 pi/2. Parallel
  // vectors give a product of 0 and keep the angle 0.
  return Dot(n, Cross(a, b)) >= 0 ? angle : kTwoPi - angle;
}

bool RotateVector2D(const P3Vector& p, const P3Vector& centre, double angle, P3Vector& out) {
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  const double c = std::cos(angle), s = std::sin(angle);
  // The point is complete before it is assigned, so out may be the same object as p or centre.
  out = P3Vector(c * dx - s * dy + centre.x, s * dx + c * dy + centre.y, centre.z);
  return true;
}

double Atan2Guarded(double y, double x) {
  if (std::fabs(y) > CoarseTolerance || std::fabs(x) > CoarseTolerance) return std::atan2(y, x);
  return 0.0;
}
