/*
 * Derives arc centres from a chord and a signed opening angle, and produces points along such
 * arcs. AppendArcPoints takes its centre from ArcCenterFromChord and turns p1 about it; the strict
 * and loose centre functions share CentreOfChord and differ in their zero test and result.
 */
#include "geometry/arcs.h"

#include <cmath>

#include "geometry/constants.h"

double CcwAngleAt(const P3Vector& v, const P3Vector& a, const P3Vector& b) {
  const P3Vector u = P3Vector::Subtract(a, v), w = P3Vector::Subtract(b, v);
  const double theta = P3Vector::AngleTo(u, w);
  return P3Vector::Cross(u, w).z < 0 ? kTwoPi - theta : theta;
}

bool PointOnArc(const P3Vector& p, const P3Vector& c, const P3Vector& s, double sweep) {
  const double b = CcwAngleAt(c, s, p);
  if (sweep > 0) return b > 0 && b <= sweep;
  // b - 2 pi is the same turn made clockwise: with sweep -pi/2, a point at b = 7 pi/4 gives -pi/4
  // and lies inside.
  if (sweep < 0) return b > 0 && b - kTwoPi >= sweep;
  return false;
}

namespace {

P3Vector CentreOfChord(const P3Vector& p1, const P3Vector& p2, double angle) {
  const double sx = p1.x + p2.x, sy = p1.y + p2.y;
  if (std::fabs(std::fabs(angle) - kPi) < CoarseTolerance) return {sx / 2, sy / 2, p1.z};
  // The centre lies off the chord's midpoint, square to the chord, by k times half its length.
  // From (1, 0) to (0, 1) with pi/2, k is 1 and both coordinates come to (1 - 1) / 2 = 0.
  const double k = 1 / std::tan(angle / 2);
  return {(sx - k * (p2.y - p1.y)) / 2, (sy + k * (p2.x - p1.x)) / 2, p1.z};
}

}  // namespace

bool ArcCenterFromChord(const P3Vector& p1, const P3Vector& p2, double angle, P3Vector* centre) {
  if (std::fabs(angle) < kFloatEpsilon) {
    if (centre) *centre = P3Vector(0, 0, p1.z);
    return false;
  }
  if (centre) *centre = CentreOfChord(p1, p2, angle);
  return true;
}

bool ArcCenterFromChordLoose(const P3Vector& p1, const P3Vector& p2, double angle, P3Vector& centre) {
  centre = std::fabs(angle) < CoarseTolerance ? P3Vector(0, 0, p1.z) : CentreOfChord(p1, p2, angle);
  return true;
}

bool AppendArcPoints(const P3Vector& p1, const P3Vector& p2, double angle, double step,
                     std::vector<P3Vector>* points, bool includeEnds) {
  if (!points) return false;
  if (includeEnds) points->push_back(p1);
  if (std::fabs(angle) > kFloatEpsilon) {
    const double steps = step != 0 ? std::fabs(angle / step) : 0;
    // Truncating and adding one keeps each step below the limit: pi/2 in steps of pi/4 gives n =
    // 3, not 2. The bound keeps the cast within int32_t.
    int32_t n = steps < 2147483646.0 ? static_cast<int32_t>(steps) + 1 : 2147483647;
    if (n <= 2) n = 2;
    const double delta = angle / n;
    P3Vector o;
    if (!ArcCenterFromChord(p1, p2, angle, &o)) return false;
    const P3Vector r = P3Vector::Subtract(p1, o);
    for (int32_t i = 1; i < n; ++i) {
      const double t = i * delta;
      points->push_back(P3Vector(o.x + r.x * std::cos(t) - r.y * std::sin(t),
                                 o.y + r.x * std::sin(t) + r.y * std::cos(t), o.z + r.z));
    }
  }
  if (includeEnds) points->push_back(p2);
  return true;
}
