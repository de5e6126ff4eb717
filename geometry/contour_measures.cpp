/*
 * Measures polygons through one shared sum, the cross products of a triangle fan from the first
 * vertex, whose direction is the normal and whose length is twice the area. The functions on face
 * lists take the position of a contour; ContourLength bounds the run for most of them, so that
 * they can index the points without further checks. IsContourConvex and VertexListArea walk the
 * entries themselves and read through PointAt instead. The functions differ in how small a sum
 * they still accept.
 */
#include "geometry/contour_measures.h"

#include <cmath>

#include "geometry/constants.h"

namespace {

double AbsSum(const P3Vector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// The fan sum over the count vertices at(0) ... at(count - 1).
template <typename At>
P3Vector FanSum(int32_t count, At at) {
  P3Vector s;
  if (count < 3) return s;
  const P3Vector v0 = at(0);
  P3Vector previous = P3Vector::Subtract(at(1), v0);
  // For the unit square the two triangles give (0,0,1) each, so the sum is (0,0,2) for an area of
  // 1. In a concave outline, triangles that turn the other way subtract themselves, which keeps
  // the sum right.
  for (int32_t k = 2; k < count; ++k) {
    const P3Vector current = P3Vector::Subtract(at(k), v0);
    s.AddInPlace(P3Vector::Cross(previous, current));
    previous = current;
  }
  return s;
}

}  // namespace

int32_t ContourLength(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                      int32_t a) {
  if (a < 0) return 0;
  const auto n = int32_t(faces.size()), pointCount = int32_t(points.size());
  // A position at or past the end of the list gives 0 as well, since the loop does not start.
  int32_t end = a;
  while (end < n && faces[size_t(end)] >= 0 && faces[size_t(end)] < pointCount) ++end;
  return end - a;
}

bool ContourAreaVector(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                       int32_t a, P3Vector* out) {
  const int32_t n = ContourLength(points, faces, a);
  if (n <= 2) return false;
  const P3Vector s =
      FanSum(n, [&](int32_t k) { return points[size_t(faces[size_t(a + k)])]; });
  if (AbsSum(s) <= FineTolerance) return false;
  if (out) *out = s;
  return true;
}

bool RangeAreaVector(const std::vector<P3Vector>& points, int32_t first, int32_t last,
                     P3Vector* out) {
  if (first < 0 || last >= int32_t(points.size()) || last - 2 < first) return false;
  const P3Vector s = FanSum(last - first + 1, [&](int32_t k) { return points[size_t(first + k)]; });
  if (out) *out = s;
  return true;
}

bool PolygonNormalAndArea(const std::vector<P3Vector>& points, P3Vector* normal, double* area) {
  P3Vector n = GlobalZAxis;
  double a = 0;
  bool found = false;
  if (points.size() >= 3) {
    const P3Vector s = FanSum(int32_t(points.size()), [&](int32_t k) { return points[size_t(k)]; });
    // This guard is far below the one in ContourAreaVector: a square of side 1e-10 has a sum of
    // 2e-20 and still gets its normal here, but would be refused there.
    if (AbsSum(s) > kAreaVectorTolerance) {
      n = P3Vector::NormalizedAbove(s, kAreaVectorTolerance);
      a = P3Vector::Length(s) / 2;
      found = true;
    }
  }
  if (normal) *normal = n;
  if (area) *area = a;
  return found;
}

bool FindLargestFanTriangle(const std::vector<P3Vector>& points, const P3Vector& n,
                            int32_t* triangle, int32_t* flag) {
  const auto count = int32_t(points.size());
  if (count <= 2) return false;
  P3Vector best;
  double bestLength = 0;
  int32_t number = 0;
  int32_t mark = -1;
  const P3Vector& p0 = points[0];
  for (int32_t i = 2; i < count; ++i) {
    const P3Vector q = P3Vector::Cross(P3Vector::Subtract(points[size_t(i - 1)], p0),
                                       P3Vector::Subtract(points[size_t(i)], p0));
    if (P3Vector::Dot(n, q) > 0) {
      const double length = P3Vector::Length(q);
      // Strictly greater, so the first of several equal triangles is kept.
      if (length > bestLength) {
        best = q;
        bestLength = length;
        number = i - 2;
      }
      if (mark < 0) mark = 0;
    } else {
      // Once set, 16 stays. A triangle without area has a dot product of 0 and lands here too.
      mark = 16;
    }
  }
  // When no triangle agreed, best is still the zero vector and this fails.
  if (P3Vector::Dot(n, best) <= CoarseTolerance) return false;
  if (triangle) *triangle = number;
  if (flag) *flag = mark;
  return true;
}

bool IsContourPlanar(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                     int32_t a, P3Vector* out) {
  if (a < 0 || a >= int32_t(faces.size()) || faces[size_t(a)] < 0) return false;
  P3Vector s;
  if (!ContourAreaVector(points, faces, a, &s)) {
    if (out) *out = P3Vector();
    return false;
  }
  const P3Vector m = P3Vector::Normalized(s);
  const int32_t n = ContourLength(points, faces, a);
  bool planar = true;
  for (int32_t k = 1; k < n && planar; ++k) {
    const P3Vector d = P3Vector::Subtract(points[size_t(faces[size_t(a + k)])],
                                          points[size_t(faces[size_t(a + k - 1)])]);
    const double length = P3Vector::Length(d);
    // Divided by the length, the rise becomes the sine of the edge's angle to the mean plane. An
    // edge of length 2 that rises by 0.3 has 0.15 and makes the contour not planar; the same slope
    // on an edge of length 0.1 is ignored.
    double rise = std::fabs(P3Vector::Dot(d, m));
    if (length > CoarseTolerance) rise /= length;
    if (length > kPlanarEdgeLength && rise > kPlanarSlope) planar = false;
  }
  // The area vector is handed out for a contour that is not planar as well.
  if (out) *out = s;
  return planar;
}

double ContourOpenLength(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                         int32_t a) {
  const int32_t n = ContourLength(points, faces, a);
  double total = 0;
  for (int32_t k = 1; k < n; ++k)
    total += P3Vector::Length(P3Vector::Subtract(points[size_t(faces[size_t(a + k)])],
                                                 points[size_t(faces[size_t(a + k - 1)])]));
  return total;
}

bool IsContourConvex(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                     int32_t a, const P3Vector& n) {
  const auto count = int32_t(faces.size());
  if (a < 0 || a >= count - 2 || faces[size_t(a)] < 0 || faces[size_t(a + 1)] < 0) return true;
  int32_t m = 0;
  while (a + m < count && faces[size_t(a + m)] >= 0) ++m;
  // Adding m before the remainder turns k = -1 into the last vertex, so the corners at both ends
  // of the run are judged too.
  const auto at = [&](int32_t k) { return PointAt(points, faces[size_t(a + (k + m) % m)]); };
  for (int32_t k = 0; k < m; ++k) {
    const P3Vector previous = at(k - 1), current = at(k), next = at(k + 1);
    const double t = P3Vector::Dot(
        P3Vector::Cross(P3Vector::Subtract(current, previous), P3Vector::Subtract(next, current)), n);
    // Only the sign matters, so n need not be a unit vector. The test looks at single corners: a
    // five-pointed star drawn in one line turns the same way at each of them and passes.
    if (t < 0) return false;
  }
  return true;
}

double VertexListArea(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces) {
  const auto count = int32_t(faces.size());
  int32_t i = 0;
  while (i + 1 < count && (faces[size_t(i)] < 0 || faces[size_t(i + 1)] < 0)) ++i;
  if (i + 1 >= count) return 0;
  const P3Vector f = PointAt(points, faces[size_t(i)]);
  P3Vector w = P3Vector::Subtract(PointAt(points, faces[size_t(i + 1)]), f);
  P3Vector s;
  for (int32_t k = i + 2; k < count; ++k) {
    // Separators are skipped without resetting w, so the triangle from the last vertex of one
    // contour to the first of the next is summed as well. The result is therefore not the total of
    // the separate face areas.
    if (faces[size_t(k)] < 0) continue;
    const P3Vector m = P3Vector::Subtract(PointAt(points, faces[size_t(k)]), f);
    s.AddInPlace(P3Vector::Cross(w, m));
    w = m;
  }
  return P3Vector::Length(s) / 2;
}
