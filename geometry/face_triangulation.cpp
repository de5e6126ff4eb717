/*
 * Replaces the last face of a face list by triangles when its outer loop is not flat.
 * TriangulateNonPlanarFace tests flatness and convexity, then hands over to the fan or to the ear
 * clipping. The ear clipping works on a copy in the frame of the face and writes back only on
 * success; each ear's diagonal must cross no contour edge and have its midpoint inside by a parity
 * count. Both rewrites cut the list at a, so anything after the face would be lost.
 */
#include "geometry/face_triangulation.h"

#include <algorithm>
#include <cmath>

#include "geometry/brep_model.h"
#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/local_tran.h"

namespace {

// The end of the face at a: one past its first -2, or the list's end.
size_t FaceEnd(const std::vector<int32_t>& faces, int32_t a) {
  // The cast needs a to be non-negative; both callers refuse a negative one first.
  size_t e = size_t(a);
  while (e < faces.size() && faces[e] != kFaceEnd) ++e;
  return e < faces.size() ? e + 1 : e;
}

// Calls f(start, end) for every edge of L's first contour, the closing one
// included; stops when f answers true and answers that.
template <typename F>
bool AnyEdge(const std::vector<P3Vector>& q, const std::vector<int32_t>& l, F f) {
  const auto at = [&](int32_t k) { return PointAt(q, l[size_t(k)]); };
  size_t k = 0;
  while (k < l.size() && l[k] >= 0) {
    // The last vertex pairs with entry 0, so 0, 1, 2, -2 gives the edges 0-1, 1-2 and 2-0.
    const bool closing = k + 1 >= l.size() || l[k + 1] < 0;
    if (f(at(int32_t(k)), closing ? at(0) : at(int32_t(k + 1)))) return true;
    ++k;
  }
  return false;
}

}  // namespace

bool FaceHasHoles(const std::vector<int32_t>& faces, int32_t a) {
  const auto count = int32_t(faces.size());
  // Reporting a stub as holed makes the fan and the ears refuse it.
  if (a >= count - 2) return true;
  for (int32_t i = a < 0 ? 0 : a;; ++i) {
    if (faces[size_t(i)] == kHoleSeparator && faces[size_t(i + 1)] >= 0) return true;
    if (faces[size_t(i)] == kFaceEnd) return false;
    // Leaves before i + 1 can pass the end of a list that lacks its -2.
    if (i + 1 >= count - 1) return false;
  }
}

bool FanTriangulateFace(std::vector<int32_t>& faces, int32_t a) {
  if (a < 0 || FaceHasHoles(faces, a)) return false;
  std::vector<int32_t> w;
  for (size_t i = size_t(a); i < FaceEnd(faces, a); ++i)
    if (faces[i] >= 0) w.push_back(faces[i]);
  faces.resize(size_t(a));
  // The face 5, 6, 7, 8, -2 becomes 5, 6, 7, -2, 5, 7, 8, -2.
  for (size_t i = 1; i + 1 < w.size(); ++i) faces.insert(faces.end(), {w[0], w[i], w[i + 1], kFaceEnd});
  return true;
}

bool EarClipFace(const std::vector<P3Vector>& points, std::vector<int32_t>& faces, int32_t a,
                 const P3Vector& n) {
  if (a < 0 || FaceHasHoles(faces, a)) return false;
  // One of the products vanishes when n lies along its axis; taking the longer keeps the frame's
  // reference direction usable.
  const P3Vector u = P3Vector::Cross(n, GlobalXAxis), w = P3Vector::Cross(n, GlobalYAxis);
  const P3Vector r = P3Vector::Normalized(P3Vector::Length(w) > P3Vector::Length(u) ? w : u);
  const LocalPlace plane(GlobalOrigin, n, r);
  LocalTran frame(&plane);
  std::vector<int32_t> l, vertexOf;
  std::vector<P3Vector> q;
  const size_t end = FaceEnd(faces, a);
  for (size_t i = size_t(a); i < end; ++i) {
    const int32_t e = faces[i];
    if (e < 0) {
      l.push_back(e);
      continue;
    }
    P3Vector local;
    frame.InverseTransformDirection(PointAt(points, e), &local);
    // Each occurrence of a vertex gets its own local number, and vertexOf leads back to the
    // model's index.
    l.push_back(int32_t(q.size()));
    q.push_back(local);
    vertexOf.push_back(e);
  }
  const auto m = int32_t(q.size());
  std::vector<int32_t> out;
  for (int32_t pass = 0;;) {
    // A polygon of m vertices needs m - 3 cuts, so reaching m passes means some found no ear;
    // faces is still untouched here.
    if (pass >= m) return false;
    if (l.size() < 4 || l[3] < 0) break;
    bool found = false;
    for (size_t s = 0; s < l.size() && !found; ++s) {
      // Three entries from s; a negative one is L[0] and the walk goes on
      // after it, so the polygon wraps around.
      int32_t e[3];
      size_t p = s, middle = s + 1;
      for (int32_t k = 0; k < 3; ++k, ++p) {
        if (p >= l.size() || l[p] < 0) p = 0;
        e[k] = l[p];
      }
      // The middle corner wraps like the walk: in 0, 1, 2, 3, -2 a start at 3 gives the ear 3, 0,
      // 1 and erases entry 0.
      if (middle >= l.size() || l[middle] < 0) middle = 0;
      const P3Vector& pa = q[size_t(e[0])];
      const P3Vector& pb = q[size_t(e[1])];
      const P3Vector& pd = q[size_t(e[2])];
      const double size =
          P3Vector::Length(P3Vector::Cross(P3Vector::Subtract(pa, pb), P3Vector::Subtract(pd, pb)));
      // The length is twice the triangle's area, so a corner on a straight run is not cut as an
      // ear.
      if (size < FineTolerance || !EarDiagonalIsFree(q, l, pa, pb, pd)) continue;
      out.insert(out.end(), {e[0], e[1], e[2], kFaceEnd});
      l.erase(l.begin() + std::ptrdiff_t(middle));
      found = true;
    }
    ++pass;
  }
  // What remains is the last triangle, with its own -2.
  out.insert(out.end(), l.begin(), l.end());
  faces.resize(size_t(a));
  for (int32_t e : out) faces.push_back(e >= 0 ? vertexOf[size_t(e)] : e);
  return true;
}

bool TriangulateNonPlanarFace(const std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                              int32_t a) {
  P3Vector s;
  // The planarity test comes first because it also supplies s, from which the normal is made.
  if (IsContourPlanar(points, faces, a, &s)) return false;
  if (P3Vector::Length(s) < FineTolerance || FaceHasHoles(faces, a)) return false;
  const P3Vector n = P3Vector::Normalized(s);
  return IsContourConvex(points, faces, a, n) ? FanTriangulateFace(faces, a)
                                              : EarClipFace(points, faces, a, n);
}

bool EarDiagonalIsFree(const std::vector<P3Vector>& q, const std::vector<int32_t>& l,
                       const P3Vector& a, const P3Vector&, const P3Vector& d) {
  return !DiagonalCrossesContour(q, l, a, d) && !DiagonalMidpointOutside(q, l, a, d);
}

bool DiagonalCrossesContour(const std::vector<P3Vector>& q, const std::vector<int32_t>& l,
                            const P3Vector& a, const P3Vector& d) {
  if (l.size() < 2) return false;
  return AnyEdge(q, l, [&](const P3Vector& e1, const P3Vector& e2) {
    return SegmentsCrossXY(e1, e2, a, d);
  });
}

bool SegmentsCrossXY(const P3Vector& p, const P3Vector& q, const P3Vector& r, const P3Vector& s) {
  if (!(std::min(p.x, q.x) < std::max(r.x, s.x) && std::min(p.y, q.y) < std::max(r.y, s.y) &&
        std::min(r.x, s.x) < std::max(p.x, q.x) && std::min(r.y, s.y) < std::max(p.y, q.y)))
    return false;
  // Everything in the plan: the local points of a non-planar face keep their
  // height, and a length or frame that saw it would place the crossing of a
  // shared end inside the edge.
  const P3Vector flatP(p.x, p.y, 0), along(q.x - p.x, q.y - p.y, 0);
  const double length = P3Vector::Length(along);
  if (length < CoarseTolerance) return false;
  const LocalPlace place(flatP, GlobalZAxis, along);
  LocalTran frame(&place);
  P3Vector rl, sl;
  if (!frame.InverseTransformPoint(P3Vector(r.x, r.y, 0), &rl) ||
      !frame.InverseTransformPoint(P3Vector(s.x, s.y, 0), &sl))
    return false;
  // A diagonal that merely starts or ends on this edge's line has a zero height there and does not
  // count as crossing.
  if (!(rl.y * sl.y < 0) || std::fabs(rl.y - sl.y) < CoarseTolerance) return false;
  // The crossing by linear interpolation: local ends (1, 2) and (3, -2) give 1 - 2 * 2 / -4 = 2.
  const double x = rl.x - rl.y * (sl.x - rl.x) / (sl.y - rl.y);
  return x >= FineTolerance && x <= length - FineTolerance;
}

bool DiagonalMidpointOutside(const std::vector<P3Vector>& q, const std::vector<int32_t>& l,
                             const P3Vector& a, const P3Vector& d) {
  if (P3Vector::Length(P3Vector::Subtract(a, d)) < CoarseTolerance) return false;
  const P3Vector m((a.x + d.x) / 2, (a.y + d.y) / 2, 0);
  // The ray runs across the diagonal's main direction, not along it.
  const bool vertical = std::fabs(d.y - a.y) <= std::fabs(d.x - a.x);
  int32_t up = 0, down = 0;
  AnyEdge(q, l, [&](const P3Vector& e1, const P3Vector& e2) {
    const int32_t k = RayCrossing(e1, e2, m, vertical);
    if (k > 0) ++up;
    if (k < 0) ++down;
    return false;
  });
  // An odd count on either side is enough to take the midpoint as inside.
  return up % 2 == 0 && down % 2 == 0;
}

int32_t RayCrossing(const P3Vector& e1, const P3Vector& e2, const P3Vector& m, bool vertical) {
  // Written for the vertical ray: u is the coordinate along which the ray is
  // placed, v the one it runs along.
  const auto u = [vertical](const P3Vector& p) { return vertical ? p.x : p.y; };
  const auto v = [vertical](const P3Vector& p) { return vertical ? p.y : p.x; };
  double h = u(m);
  // A ray through a vertex is shifted the same way for both edges there: with spans 0 to 2 and 2
  // to 5 and h = 2, only the second is hit, so the vertex counts once.
  if (std::fabs(u(e2) - h) < FineTolerance || std::fabs(u(e1) - h) < FineTolerance) h += CoarseTolerance;
  if (h < std::min(u(e1), u(e2)) || h > std::max(u(e1), u(e2))) return 0;
  double y;
  // An edge almost parallel to the ray would divide by nearly zero, so its end nearer the ray
  // stands in.
  if (std::fabs(u(e2) - u(e1)) >= CoarseTolerance)
    y = v(e1) + (v(e2) - v(e1)) * (h - u(e1)) / (u(e2) - u(e1));
  else
    y = std::fabs(u(e1) - h) > std::fabs(u(e2) - h) ? v(e2) : v(e1);
  return y >= v(m) ? 1 : -1;
}
