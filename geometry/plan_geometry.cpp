/*
 * Vector arithmetic, guarded angles, plan rotation and the centre of an arc given by its chord.
 * The functions keep no state. Where a direction or angle is undefined they return a fixed value,
 * while ArcCenterFromChord reports failure instead.
 */
#include "geometry/plan_geometry.h"

#include <cmath>
#include <numbers>

namespace plan_geometry {

const P3Vector kXAxis(1, 0, 0), kYAxis(0, 1, 0), kZAxis(0, 0, 1);

P3Vector Add(const P3Vector& a, const P3Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3Vector Subtract(const P3Vector& a, const P3Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3Vector Cross(const P3Vector& a, const P3Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
P3Vector Scale(const P3Vector& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
double Dot(const P3Vector& a, const P3Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const P3Vector& v) { return std::sqrt(Dot(v, v)); }

P3Vector Normalized(const P3Vector& v) {
  const double n = Length(v);
  return n <= 1e-12 ? kXAxis : Scale(v, 1.0 / n);
}

double AngleTo(const P3Vector& a, const P3Vector& b) {
  const double la = Length(a), lb = Length(b);
  if (la < 1e-12 || lb < 1e-12) return 0.0;
  double c = Dot(a, b) / (la * lb);
  // Rounding can carry the cosine of nearly parallel vectors just past 1 or -1, where acos returns
  // NaN.
  c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
  double angle = std::acos(c);
  if (angle < 0) angle += 2 * std::numbers::pi;
  return angle;
}

double Atan2Guarded(double y, double x) {
  if (std::fabs(y) <= 0.00001 && std::fabs(x) <= 0.00001) return 0.0;
  return std::atan2(y, x);
}

bool RotateVector2D(const P3Vector& p, const P3Vector& q, double angle, P3Vector& out) {
  const double dx = p.x - q.x, dy = p.y - q.y;
  const double c = std::cos(angle), s = std::sin(angle);
  out = P3Vector(q.x + c * dx - s * dy, q.y + c * dy + s * dx, q.z);
  return true;
}

bool ArcCenterFromChord(const P3Vector& begin, const P3Vector& end, double angle, P3Vector& centre) {
  // A zero angle means a straight chord, which has no finite centre; centre is left untouched.
  if (std::fabs(angle) <= 1e-12) return false;
  const P3Vector mid((begin.x + end.x) / 2, (begin.y + end.y) / 2, begin.z);
  // For a half circle the midpoint is the centre, and tan(angle / 2) would be taken at its pole.
  if (std::fabs(std::fabs(angle) - std::numbers::pi) < 1e-12) {
    centre = mid;
    return true;
  }
  const double dx = end.x - begin.x, dy = end.y - begin.y;
  // The centre lies on the chord's left for a counter-clockwise arc below pi.
  const double k = 0.5 / std::tan(angle / 2);
  // From (1,0) to (0,1) with angle pi/2, k is 0.5 and the midpoint (0.5, 0.5) moves to (0, 0). A
  // negative angle flips the sign of k and puts the centre on the chord's right.
  centre = P3Vector(mid.x - dy * k, mid.y + dx * k, begin.z);
  return true;
}

} // namespace plan_geometry
