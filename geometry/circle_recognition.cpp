/*
 * Fits circles to polygons given as point lists or face loops, and tests whether a loop runs once
 * round a known circle. Both fits fan out from the first vertex and feed CircleFit::Step, which
 * adds up triangle normals, circumcentres and radii; they then divide by count and hold the
 * vertices against the mean radius. Step gets its circumcentres from LineLineIntersection3D.
 * Results are written after the last test has passed, so a false return leaves the caller's
 * variables as they were.
 */
#include "geometry/circle_recognition.h"

#include <cmath>

#include "geometry/brep_model.h"

namespace {

bool Coincide(const P3Vector& a, const P3Vector& b) { return P3Vector::Equals(a, b); }

// The sums of the fitting step.
struct CircleFit {
  // normalSum also takes triangles whose centre was not found, so it can be non-zero while count
  // is 0; both are tested before the division.
  P3Vector normalSum, centreSum;
  double radiusSum = 0;
  int32_t count = 0;

  // One further point X of the fan from L; M moves on when a circumcentre was
  // found. rawNormal chooses what the normal sum adds: the cross product of
  // the chords as they are, or of their unit vectors.
  void Step(const P3Vector& l, P3Vector& m, const P3Vector& x, bool rawNormal) {
    if (Coincide(x, l) || Coincide(l, m)) return;
    const P3Vector r = P3Vector::Normalized(P3Vector::Subtract(m, l));
    const P3Vector s = P3Vector::Normalized(P3Vector::Subtract(x, l));
    P3Vector n = P3Vector::Cross(r, s);
    // This length is the sine of the angle at L. Nearly collinear points give no usable
    // circumcentre, so M stays and the next X is paired with the old M.
    if (P3Vector::Length(n) < CoarseTolerance) return;
    normalSum.AddInPlace(rawNormal ? P3Vector::Cross(P3Vector::Subtract(m, l), P3Vector::Subtract(x, l)) : n);
    n = P3Vector::Normalized(n);
    // The chords turned by a quarter in the triangle's plane, that is the directions of their
    // perpendicular bisectors. For L (1,0,0), M (0,1,0), X (-1,0,0) the bisectors meet in the
    // origin and the radius is 1.
    const P3Vector rb = P3Vector::Cross(n, r), sb = P3Vector::Cross(n, s);
    P3Vector k;
    if (!LineLineIntersection3D(P3Vector::ScaleBy(P3Vector::Add(l, m), 0.5), rb,
                                P3Vector::ScaleBy(P3Vector::Add(l, x), 0.5), sb, k)) {
      return;
    }
    centreSum.AddInPlace(k);
    radiusSum += P3Vector::Length(P3Vector::Subtract(m, k));
    ++count;
    m = x;
  }
};

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

}  // namespace

bool LineLineIntersection3D(const P3Vector& p1, const P3Vector& d1, const P3Vector& p2, const P3Vector& d2,
                            P3Vector& out) {
  const P3Vector q = P3Vector::Subtract(p2, p1);
  if (P3Vector::Length(q) < CoarseTolerance) {
    if (P3Vector::Length(P3Vector::Cross(P3Vector::Normalized(d1), P3Vector::Normalized(d2))) < CoarseTolerance) {
      return false;
    }
    out = P3Vector::ScaleBy(P3Vector::Add(p1, p2), 0.5);
    return true;
  }
  // Crossing p1 + s d1 = p2 + t d2 with d1 removes s and leaves t (d2 x d1) = d1 x q. For p1
  // (0,0,0), d1 (1,0,0), p2 (2,3,0), d2 (0,1,0) the z components give t = 3 / -1 = -3 and the
  // point (2,0,0).
  const P3Vector w = P3Vector::Cross(d2, d1);
  const double wc[3] = {w.x, w.y, w.z};
  int e = -1;
  for (int i = 0; i < 3; ++i) {
    // Dividing by the largest component keeps the error of t small; with none above the epsilon
    // the lines count as parallel.
    if (std::fabs(wc[i]) > kFloatEpsilon && (e < 0 || std::fabs(wc[i]) > std::fabs(wc[e]))) e = i;
  }
  if (e < 0) return false;
  const P3Vector c = P3Vector::Cross(d1, q);
  const double cc[3] = {c.x, c.y, c.z};
  const double t = cc[e] / wc[e];
  const P3Vector x = P3Vector::Add(p2, P3Vector::ScaleBy(d2, t));
  // One component alone also yields a t for skew lines, so x must prove to lie on the first line.
  // At p1 itself there is no direction to compare.
  if (!Coincide(x, p1) &&
      P3Vector::Length(P3Vector::Cross(P3Vector::Normalized(d1), P3Vector::Normalized(P3Vector::Subtract(x, p1)))) >
          CoarseTolerance) {
    return false;
  }
  out = x;
  return true;
}

bool CircleFromPoints(const std::vector<P3Vector>& points, P3Vector& centre, P3Vector& normal, double& radius) {
  const auto n = static_cast<int32_t>(points.size());
  if (n <= 2) return false;
  auto edge = [&](int32_t i) { return Distance(points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)]); };
  const double closing = Distance(points[static_cast<size_t>(n - 1)], points[0]);
  double sum = 0;
  int32_t counted = 0;
  for (int32_t i = 1; i < n; ++i) {
    if (edge(i) > CoarseTolerance) {
      sum += edge(i);
      ++counted;
    }
  }
  // A last point that repeats the first gives a closing edge of 0, which is neither averaged nor
  // judged.
  if (closing > CoarseTolerance) {
    sum += closing;
    ++counted;
  }
  // Past this test at least one edge was counted, so the mean is above zero.
  if (sum < CoarseTolerance) return false;
  const double mean = sum / counted;
  for (int32_t i = 1; i < n; ++i) {
    if (std::fabs(edge(i) - mean) / mean > kCircleEdgeSpread) return false;
  }
  if (closing > CoarseTolerance && std::fabs(closing - mean) / mean > kCircleEdgeSpread) return false;
  CircleFit fit;
  P3Vector m = points[1];
  for (int32_t i = 2; i < n; ++i) fit.Step(points[0], m, points[static_cast<size_t>(i)], false);
  if (P3Vector::Length(fit.normalSum) < CoarseTolerance || fit.count == 0) return false;
  const P3Vector c = fit.centreSum.ScaleInPlace(1.0 / fit.count);
  const double r = fit.radiusSum / fit.count;
  for (const P3Vector& p : points) {
    if (std::fabs(Distance(p, c) - r) > CircleFitTolerance) return false;
  }
  centre = c;
  normal = P3Vector::Normalized(fit.normalSum);
  radius = r;
  return true;
}

bool CircleFromFaceLoop(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, P3Vector& centre,
                        P3Vector& normal, double& radius) {
  const auto size = static_cast<int32_t>(faces.size());
  if (size <= 2 || faces[0] < 0 || faces[1] < 0) return false;
  for (int32_t v : faces) {
    // The whole list is checked, entries after the first loop included.
    if (v >= 0 && static_cast<size_t>(v) >= points.size()) return false;
  }
  auto point = [&](int32_t entry) -> const P3Vector& {
    return points[static_cast<size_t>(faces[static_cast<size_t>(entry)])];
  };
  int32_t last = size - 1;
  while (faces[static_cast<size_t>(last)] < 0) --last;
  const P3Vector& l = point(0);
  // Entries are counted with their terminators: seven vertices and one end mark make 8 and
  // suffice, but with a closing repeat of the first vertex 9 are needed.
  const int32_t needed = Coincide(point(last), l) ? kCircleLoopMinEntries + 1 : kCircleLoopMinEntries;
  if (size < needed) return false;
  CircleFit fit;
  P3Vector m = point(1);
  int32_t end = 2;
  for (; end < size && faces[static_cast<size_t>(end)] >= 0; ++end) fit.Step(l, m, point(end), true);
  if (end < size && faces[static_cast<size_t>(end)] == kHoleSeparator) return false;
  if (P3Vector::Length(fit.normalSum) < CoarseTolerance || fit.count == 0) return false;
  const P3Vector c = fit.centreSum.ScaleInPlace(1.0 / fit.count);
  const double r = fit.radiusSum / fit.count;
  for (int32_t i = 0; i < end; ++i) {
    if (std::fabs(Distance(point(i), c) - r) > CircleFitTolerance) return false;
  }
  centre = c;
  normal = P3Vector::Normalized(fit.normalSum);
  radius = r;
  return true;
}

bool LoopGoesRoundCircle(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                         const P3Vector& centre, const P3Vector& normal) {
  std::vector<P3Vector> loop;
  for (const int32_t v : faces) {
    // Only the first loop counts; holes and later faces are not looked at.
    if (v < 0) break;
    if (static_cast<size_t>(v) >= points.size()) return false;
    loop.push_back(P3Vector::Subtract(points[static_cast<size_t>(v)], centre));
  }
  if (loop.size() < 3) return false;
  double turned = 0;
  int sense = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const P3Vector& a = loop[i];
    const P3Vector& b = loop[(i + 1) % loop.size()];
    if (Coincide(a, b)) continue;
    const double step = P3Vector::AngleTo(a, b);
    const int way = P3Vector::Dot(normal, P3Vector::Cross(a, b)) >= 0 ? 1 : -1;
    // The chord that closes a half disc spans half a turn and fails here, as does a step against
    // the sense set by the first one. Either sense is accepted.
    if (step >= kHalfPi || (sense != 0 && way != sense)) return false;
    sense = way;
    turned += step;
  }
  // Five steps of 72 degrees add up to one full turn; a loop that runs round twice reaches 4 pi
  // and fails.
  return std::fabs(turned - kTwoPi) < CoarseTolerance;
}
