/*
 * Builds the outlines of a rectangle, a circle and an I-shape from their dimensions, and reads
 * such dimensions back from given outlines. Except for the circle fit, the recognisers address
 * points by index and so depend on the point order the builders lay down; a change to one needs
 * the same change in the other. Results go out through Put after the tests have passed, so a
 * failed recognition leaves the outputs as they were.
 */
#include "geometry/profile_shapes.h"

#include <cmath>

#include "geometry/circle_recognition.h"

namespace {

double D(const CurveEvaluator& c, size_t i, size_t j) {
  return P3Vector::Length(P3Vector::Subtract(c.points[i], c.points[j]));
}

P3Vector Mid(const P3Vector& a, const P3Vector& b) { return P3Vector::ScaleBy(P3Vector::Add(a, b), 0.5); }

bool Within(double difference) { return std::fabs(difference) <= CoarseTolerance; }

template <class T>
void Put(T* out, const T& value) {
  // Null marks a result the caller does not want.
  if (out) *out = value;
}

}  // namespace

void RectangleProfilePoints(CurveEvaluator& curve, double xExtent, double yExtent) {
  curve.points.clear();
  curve.arcs.clear();
  const double x = xExtent / 2, y = yExtent / 2;
  curve.points = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, {-x, -y, 0}};
}

void CircleProfilePoints(CurveEvaluator& curve, double diameter) {
  curve.points.clear();
  curve.arcs.clear();
  const double r = diameter / 2;
  curve.points = {{0, -r, 0}, {r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, -r, 0}};
  // Arc i joins points i and i + 1, so the last arc needs the repeated fifth point.
  for (int32_t i = 0; i < 4; ++i) curve.arcs.emplace_back(i, i + 1, kHalfPi);
}

void IShapeProfilePoints(CurveEvaluator& curve, double width, double depth, double web, double flange,
                         double fillet) {
  // h is half the clear height between the flanges. Width 10, depth 20, web 1, flange 2 and fillet
  // 1 give the quarter (5, -10), (5, -8), (1.5, -8), (0.5, -7).
  const double a = width / 2, e = web / 2, h = depth / 2 - flange, r = fillet;
  const bool filleted = r > CoarseTolerance;
  std::vector<P3Vector> quarter = {{a, -depth / 2, 0}, {a, -h, 0}, {e + r, -h, 0}};
  if (filleted) quarter.emplace_back(e, -h + r, 0);
  std::vector<P3Vector> half = quarter;
  // Mirroring in reverse order keeps the path unbroken up the right side; the loop below leads it
  // down the left in the same way.
  for (size_t i = quarter.size(); i-- > 0;) half.emplace_back(quarter[i].x, -quarter[i].y, 0);
  std::vector<P3Vector>& points = curve.points;
  const size_t first = points.size();
  points.insert(points.end(), half.begin(), half.end());
  for (size_t i = half.size(); i-- > 0;) points.emplace_back(-half[i].x, half[i].y, 0);
  points.push_back(points[first]);
  if (filleted) {
    const auto base = static_cast<int32_t>(first);
    // The fillets are concave, so they turn clockwise within a counter-clockwise outline. The
    // indices are offset by base because the curve may already hold points.
    for (int32_t i : {2, 4, 10, 12}) curve.arcs.emplace_back(base + i, base + i + 1, -kHalfPi);
  }
}

bool RectangleProfileFromPoints(const CurveEvaluator& curve, double* width, double* depth, P3Vector* centre,
                                P3Vector* normal, P3Vector* direction) {
  if (curve.points.size() != 5 || !curve.arcs.empty()) return false;
  const std::vector<P3Vector>& p = curve.points;
  // v points back from p[2] to p[1], so for the outline built by RectangleProfilePoints the normal
  // comes out as (0, 0, -1).
  const P3Vector u = P3Vector::Subtract(p[1], p[0]), v = P3Vector::Subtract(p[1], p[2]);
  const double lu = P3Vector::Length(u), lv = P3Vector::Length(v);
  // The product of u and v is not divided by their lengths, so the right-angle test grows stricter
  // with larger sides. Negating the whole condition also turns away NaN.
  if (!(lu > CoarseTolerance && lv > CoarseTolerance && std::fabs(lu - D(curve, 2, 3)) < CoarseTolerance &&
        std::fabs(lv - D(curve, 3, 4)) < CoarseTolerance && std::fabs(P3Vector::Dot(u, v)) < CoarseTolerance)) {
    return false;
  }
  Put(width, lu);
  Put(depth, lv);
  Put(centre, Mid(p[0], p[2]));
  Put(normal, P3Vector::Normalized(P3Vector::Cross(u, v)));
  Put(direction, P3Vector::Normalized(u));
  return true;
}

bool CircleProfileFromPoints(const CurveEvaluator& curve, double* diameter, P3Vector* centre, P3Vector* normal,
                             P3Vector* direction) {
  if (curve.points.size() != 5 || curve.arcs.size() != 4) return false;
  const std::vector<P3Vector>& p = curve.points;
  const P3Vector g = P3Vector::Subtract(p[0], p[2]), l = P3Vector::Subtract(p[1], p[3]);
  // With unit diagonals the length of n is the sine of their angle, 1 only when they are
  // perpendicular. For the circle built above g points along -Y and l along +X, so n is +Z.
  const P3Vector n = P3Vector::Cross(P3Vector::Normalized(g), P3Vector::Normalized(l));
  if (!Within(P3Vector::Length(g) - P3Vector::Length(l)) || !Within(P3Vector::Length(n) - 1)) return false;
  for (const PolyArc& arc : curve.arcs) {
    if (!Within(arc.angle - kHalfPi)) return false;
  }
  Put(diameter, D(curve, 0, 2));
  Put(centre, Mid(p[0], p[2]));
  Put(normal, P3Vector::Normalized(n));
  Put(direction, P3Vector::Normalized(g));
  return true;
}

bool CircleProfileFromFit(const CurveEvaluator& curve, P3Vector* centre, P3Vector* normal, double* radius) {
  if (curve.points.size() < static_cast<size_t>(kCircleFitMinPoints) || !curve.arcs.empty()) return false;
  P3Vector c, n;
  double r = 0;
  if (!CircleFromPoints(curve.points, c, n, r)) return false;
  Put(centre, c);
  Put(normal, n);
  Put(radius, r);
  return true;
}

bool IShapeProfileFromPoints(const CurveEvaluator& curve, double* width, double* depth, double* web,
                             double* flange, double* fillet, P3Vector* centre) {
  const size_t n = curve.points.size();
  auto d = [&](size_t i, size_t j) { return D(curve, i, j); };
  double b, h, w, t, r;
  P3Vector c;
  if (n == 13 && curve.arcs.empty()) {
    // In the built order point 0 is the lower right corner, 5 and 6 are the top corners, 3 and 8
    // lie on the web and 11 is the lower left corner.
    b = d(5, 6);
    h = d(0, 5);
    w = d(3, 8);
    t = d(0, 1);
    if (!(Within(b - d(11, 12)) && Within(h - d(6, 11)) && Within(w - d(2, 9)) && Within(t - d(4, 5)) &&
          Within(t - d(6, 7)) && Within(t - d(10, 11)) && Within(d(6, 7) + d(8, 9) + d(10, 11) - h) &&
          Within(d(1, 2) + d(9, 10) + d(2, 9) - b))) {
      return false;
    }
    r = 0;
    c = Mid(curve.points[5], curve.points[11]);
  } else if (n == 17 && curve.arcs.size() == 4) {
    b = d(7, 8);
    h = d(0, 7);
    w = d(4, 11);
    t = d(0, 1);
    if (!(Within(b - d(15, 16)) && Within(h - d(8, 15)) && Within(w - d(3, 12)) && Within(t - d(6, 7)) &&
          Within(t - d(8, 9)) && Within(t - d(14, 15)) && Within(d(10, 13) + d(14, 15) + d(8, 9) - h))) {
      return false;
    }
    // Across two fillets the distance exceeds the web by 2r, at the top in j and at the bottom in
    // k. With width 10, web 1 and fillet 1 both are 3 - 1 = 2, so r is 1, and 3.5 + 3.5 + 2 + 1 =
    // 10 confirms the width.
    const double j = d(5, 10) - w, k = d(2, 13) - d(3, 12);
    if (!Within(j - k) || !Within(d(13, 14) + d(1, 2) + k + d(3, 12) - b)) return false;
    r = j / 2;
    c = Mid(curve.points[7], curve.points[15]);
  } else {
    return false;
  }
  Put(width, b);
  Put(depth, h);
  Put(web, w);
  Put(flange, t);
  Put(fillet, r);
  Put(centre, c);
  return true;
}
