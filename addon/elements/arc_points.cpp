/*
 * Turns a chord and opening angle into points by rotating begin about the arc's centre, appending
 * to the caller's list without clearing it.
 */
#include "addon/elements/arc_points.h"

#include <cmath>

namespace plan_geometry {

bool ArcPoints(const P3Vector& begin, const P3Vector& end, double angle, double step,
               CXPagedArray<P3Vector>& points, bool withEnds) {
  if (std::fabs(angle) <= 1.0 / 8388608.0) return true;
  P3Vector c;
  if (!::ArcCenterFromChord(begin, end, angle, &c)) return false;
  // An angle of 1.0 with step 0.3 gives int(3.33) + 1 = 4 segments, so three interior points.
  int count = step > 0 ? int(std::fabs(angle) / step) + 1 : 2;
  if (count < 2) count = 2;
  if (withEnds) points.Append(begin);
  const double rx = begin.x - c.x, ry = begin.y - c.y;
  for (int k = 1; k < count; ++k) {
    const double a = angle * k / count;
    points.Append(P3Vector(c.x + rx * std::cos(a) - ry * std::sin(a),
                           c.y + rx * std::sin(a) + ry * std::cos(a), begin.z));
  }
  if (withEnds) points.Append(end);
  return true;
}

} // namespace plan_geometry
