/*
 * Solves plan intersections by two routes. The circle, line and collinear routines move the
 * problem into a plane frame, where one object sits at the origin or on the x axis, solve it there
 * and map the answer back. The segment and arc routines work in the given coordinates, find
 * candidates on the full line or circle, and then keep those within the segment and the sweep.
 * Edge pairs are dispatched by whether each angle counts as straight, so the centre of an arc is
 * computed only for angles large enough to define one.
 */
#include "geometry/intersections.h"

#include <cmath>

#include "geometry/arcs.h"
#include "geometry/local_tran.h"

namespace {

// The plane frame at a point along a direction.
LocalTran PlaneFrame(const P3Vector& at, const P3Vector& direction) {
  // With the axis vertical, the height of direction drops out when the axes are built, so a
  // sloping direction still gives a horizontal local x.
  const LocalPlace place(at, GlobalZAxis, direction);
  return LocalTran(&place);
}

// The frame is taken by non-const reference because the first inverse transform computes the
// inverse and stores it in the frame.
P3Vector Local(LocalTran& frame, const P3Vector& p) {
  P3Vector q;
  (void)frame.InverseTransformPoint(p, &q);
  return q;
}

bool IsStraight(double angle) { return std::fabs(angle) < CoarseTolerance; }

}  // namespace

// Writes x and y only; z stays as the caller had it. The touching cases come before the rejection
// test, so circles that miss by less than the tolerance still count as meeting.
bool CircleCircleLocal(P3Vector& q1, P3Vector& q2, double r1, double r2, double d) {
  if (!(r1 > CoarseTolerance && r2 > CoarseTolerance && d > CoarseTolerance)) return false;
  if (std::fabs(r1 + r2 - d) < CoarseTolerance) {
    q1.x = q2.x = r1;
    q1.y = q2.y = 0;
    return true;
  }
  // One circle touches the other from within. With r1 = 5, r2 = 3, d = 2 the point is x = 5,
  // beyond the second centre; with r1 = 3, r2 = 5, d = 2 it is x = -3, behind the first.
  if (std::fabs(std::fabs(r1 - r2) - d) < CoarseTolerance) {
    q1.x = q2.x = r1 >= r2 ? r1 : -r1;
    q1.y = q2.y = 0;
    return true;
  }
  if (d > r1 + r2 || d < std::fabs(r1 - r2)) return false;
  // k is the cosine, at the first centre, of the angle towards q1, by the law of cosines. For r1 =
  // 3, r2 = 4, d = 5: k = 18 / 30 = 0.6, h = 0.8, and the points are (1.8, 2.4) and (1.8, -2.4).
  const double k = (r1 * r1 + d * d - r2 * r2) / (2 * r1 * d);
  // Rounding can put k a hair past 1 for circles that all but touch.
  const double h = std::sqrt(std::fmax(0.0, 1 - k * k));
  q1.x = q2.x = r1 * k;
  q1.y = r1 * h;
  q2.y = -r1 * h;
  return true;
}

bool CircleCircleIntersection(const P3Vector& c1, const P3Vector& c2, double r1, double r2, P3Vector* p1,
                              P3Vector* p2) {
  if (!(r1 > CoarseTolerance && r2 > CoarseTolerance)) return false;
  // Height is dropped so that d is the plan distance, which is what the local solution expects.
  const P3Vector v(c2.x - c1.x, c2.y - c1.y, 0);
  const double d = P3Vector::Length(v);
  if (!(d > CoarseTolerance)) return false;
  P3Vector q1, q2;
  if (!CircleCircleLocal(q1, q2, r1, r2, d)) return false;
  // Either output may be null; with both null this is a pure test and no frame is built.
  if (p1 || p2) {
    const LocalTran frame = PlaneFrame(c1, v);
    if (p1) *p1 = frame.TransformPoint(q1);
    if (p2) *p2 = frame.TransformPoint(q2);
  }
  return true;
}

bool CircleLineLocal(P3Vector& q1, P3Vector& q2, double r, double b) {
  // A line within the tolerance of touching gives one point twice, even if it lies just outside
  // the circle. Otherwise half the chord follows from Pythagoras: r = 5, b = 3 gives x = 4.
  if (std::fabs(r - std::fabs(b)) < CoarseTolerance) {
    q1 = q2 = P3Vector(0, b, 0);
    return true;
  }
  if (r < std::fabs(b)) return false;
  const double x = std::sqrt(r * r - b * b);
  q1 = P3Vector(x, b, 0);
  q2 = P3Vector(-x, b, 0);
  return true;
}

bool CircleLineIntersection(const P3Vector& centre, const P3Vector& q1, double r, const P3Vector& q2, P3Vector* p1,
                            P3Vector* p2) {
  const P3Vector d = P3Vector::Subtract(q2, q1);
  if (!(P3Vector::Length(d) > CoarseTolerance)) return false;
  LocalTran frame = PlaneFrame(centre, d);
  // The line runs parallel to local x, so the local y of any one of its points is its signed
  // offset from the centre.
  const double b = Local(frame, q1).y;
  P3Vector l1, l2;
  if (!CircleLineLocal(l1, l2, r, b)) return false;
  if (p1) *p1 = frame.TransformPoint(l1);
  if (p2) *p2 = frame.TransformPoint(l2);
  return true;
}

bool CollinearSegmentsRelation(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1,
                               P3Vector* point, uint8_t* overlap) {
  const P3Vector along = P3Vector::Subtract(a1, a0);
  if (!(P3Vector::Length(along) >= CoarseTolerance) ||
      !(P3Vector::Length(P3Vector::Subtract(b1, b0)) >= CoarseTolerance)) {
    return false;
  }
  // Cleared only after the length test: a segment that is too short returns false with overlap
  // untouched, while the later false results leave it 0.
  if (overlap) *overlap = 0;
  const double length = P3Vector::Length(along);
  LocalTran frame = PlaneFrame(a0, along);
  const P3Vector e0 = Local(frame, b0), f0 = Local(frame, b1);
  P3Vector direction;
  (void)frame.InverseTransformDirection(P3Vector::Subtract(b1, b0), &direction);
  direction = P3Vector::Normalized(direction);
  // The direction is tested as well as the ends, because a very short B can have both ends within
  // the tolerance of the line and still be skew to it.
  if (std::fabs(e0.y) > CoarseTolerance || std::fabs(f0.y) > CoarseTolerance ||
      std::fabs(direction.y) > CoarseTolerance) {
    return false;
  }
  const double e = e0.x, f = f0.x;
  // A shared stretch of positive length overlaps, however B lies on A: B
  // equal to A, or covering it from A0, is no less an overlap than B inside.
  const double lo = e < f ? e : f, hi = e < f ? f : e;
  // In local x, A spans 0 to length. With length 10 and B from 4 to 15, lo = 4 < 10 and hi = 15 >
  // 0, so they overlap; point is then not written.
  if (lo < length && hi > 0) {
    if (overlap) *overlap = 1;
    return true;
  }
  double x;
  // Picks B's end nearer to A0, whichever way B runs. With length 10, B from 14 to 18 gives x = 14
  // and a midpoint at 7; B from -6 to -2 gives x = -2 and a midpoint at -1. A B that ends exactly
  // at A0 returns false.
  if (e < f) {
    if (f < 0) {
      x = f;
    } else if (e > 0) {
      x = e;
    } else {
      return false;
    }
  } else {
    if (e < 0) {
      x = e;
    } else if (f > 0) {
      x = f;
    } else {
      return false;
    }
  }
  if (point) *point = frame.TransformPoint(P3Vector(x / 2, 0, 0));
  return true;
}

bool LineLineIntersection(const P3Vector& p, const P3Vector& u, const P3Vector& q, const P3Vector& w,
                          P3Vector* point) {
  if (P3Vector::Length(u) < CoarseTolerance || P3Vector::Length(w) < CoarseTolerance) return false;
  LocalTran frame = PlaneFrame(p, u);
  const P3Vector ql = Local(frame, q);
  P3Vector wl;
  (void)frame.InverseTransformDirection(w, &wl);
  wl = P3Vector::Normalized(wl);
  // wl has unit length, so the parallel test does not depend on how long w was.
  if (std::fabs(wl.y) < CoarseTolerance) return false;
  // Follows w from q down to local y = 0, which is the first line. With ql = (5, 2) and wl = (0.6,
  // -0.8), x = 5 + 1.5 = 6.5.
  const double x = std::fabs(wl.x) < CoarseTolerance ? ql.x : ql.x - wl.x * ql.y / wl.y;
  if (point) *point = frame.TransformPoint(P3Vector(x, 0, 0));
  return true;
}

int32_t SegmentSegmentIntersection(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1,
                                   P3Vector& out) {
  const double length = P3Vector::Length(P3Vector::Subtract(a1, a0));
  if (length < CoarseTolerance) return 0;
  const P3Vector u = P3Vector::ScaleBy(P3Vector::Subtract(a1, a0), 1 / length);
  const double d0x = b0.x - a0.x, d0y = b0.y - a0.y, d1x = b1.x - a0.x, d1y = b1.y - a0.y;
  const double along0 = d0x * u.x + d0y * u.y, along1 = d1x * u.x + d1y * u.y;
  // Signed distances of B's ends from A's line, positive on its left; opposite signs mean that B
  // crosses the line.
  const double s0 = u.x * d0y - u.y * d0x, s1 = u.x * d1y - u.y * d1x;
  const double t = CoarseTolerance;
  // The first condition rejects a B parallel to A and keeps the later division from a zero
  // divisor. The products shifted by t accept an end that stops just short: s0 = 0.000005 and s1 =
  // 3 pass through (s0 - t) * (s1 - t) < 0.
  const bool crosses = std::fabs(s0 - s1) > t &&
                       (s0 * s1 < 0 || (s0 + t) * (s1 + t) < 0 || (s0 - t) * (s1 - t) < 0);
  if (!crosses) return 0;
  // Interpolates to where the signed distance is zero: s0 = 2, s1 = -2, along0 = 1, along1 = 3
  // gives x = 2.
  const double x = along0 + s0 * (along0 - along1) / (s1 - s0);
  if (!(-t < x && x < length + t)) return 0;
  out = P3Vector::Add(a0, P3Vector::ScaleBy(u, x));
  return 1;
}

bool SegmentPointOnArc(const P3Vector& p0, const P3Vector& d, double t, const P3Vector& centre,
                       const P3Vector& arcStart, double sweep) {
  if (t < 0 || t > 1) return false;
  return PointOnArc(P3Vector::Add(p0, P3Vector::ScaleBy(d, t)), centre, arcStart, sweep);
}

int32_t SegmentArcIntersection(const P3Vector& p0, const P3Vector& p1, const P3Vector& s0, const P3Vector& s1,
                               double sweep, P3Vector out[2]) {
  // Below 0.00001 the arc has no meaningful centre (the loose rule gives the
  // origin): it is as good as its chord.
  if (IsStraight(sweep)) return SegmentSegmentIntersection(p0, p1, s0, s1, out[0]);
  const P3Vector d = P3Vector::Subtract(p1, p0);
  const double a = P3Vector::Dot(d, d);
  // A segment of no length would make t = 0/0.
  if (a == 0) return 0;
  P3Vector o;
  (void)ArcCenterFromChordLoose(s0, s1, sweep, o);
  const P3Vector r = P3Vector::Subtract(p0, o);
  const double b = 2 * P3Vector::Dot(d, r);
  const double radius = P3Vector::Length(P3Vector::Subtract(s0, o));
  // Discriminant of |r + t d|^2 = radius^2 in t. For a segment from (-5, 3) to (5, 3) and radius 5
  // about the origin, a = 100, b = -100 and disc = 6400, so t is 0.9 and 0.1, at (4, 3) and (-4,
  // 3).
  const double disc = b * b - 4 * a * (P3Vector::Dot(r, r) - radius * radius);
  if (disc < -CoarseTolerance) return 0;
  if (std::fabs(disc) < CoarseTolerance) {
    const double t = -b / (2 * a);
    if (!SegmentPointOnArc(p0, d, t, o, s0, sweep)) return 0;
    out[0] = P3Vector::Add(p0, P3Vector::ScaleBy(d, t));
    return 1;
  }
  const double root = std::sqrt(disc);
  // The larger t comes first, so with two hits out[0] is the one nearer P1.
  const double ts[2] = {(root - b) / (2 * a), (-b - root) / (2 * a)};
  int32_t n = 0;
  for (double t : ts) {
    if (SegmentPointOnArc(p0, d, t, o, s0, sweep)) out[n++] = P3Vector::Add(p0, P3Vector::ScaleBy(d, t));
  }
  return n;
}

int32_t ArcArcIntersection(const P3Vector& a0, const P3Vector& a1, double a, const P3Vector& b0, const P3Vector& b1,
                           double b, P3Vector out[2]) {
  if (IsStraight(a)) return IsStraight(b) ? SegmentSegmentIntersection(a0, a1, b0, b1, out[0])
                                          : SegmentArcIntersection(a0, a1, b0, b1, b, out);
  if (IsStraight(b)) return SegmentArcIntersection(b0, b1, a0, a1, a, out);
  P3Vector oa, ob;
  (void)ArcCenterFromChordLoose(a0, a1, a, oa);
  (void)ArcCenterFromChordLoose(b0, b1, b, ob);
  const double ra = P3Vector::Length(P3Vector::Subtract(a0, oa));
  const double rb = P3Vector::Length(P3Vector::Subtract(b0, ob));
  const double dist = P3Vector::Length(P3Vector::Subtract(oa, ob));
  // Concentric circles give no points, and dist is a divisor below.
  if (dist < CoarseTolerance) return 0;
  // The triangle inequality on the radii and the distance: it fails when the circles are apart or
  // one lies within the other.
  if (!(dist <= ra + rb && rb <= dist + ra && ra <= dist + rb)) return 0;
  // Distance from oa towards ob to the chord through both meeting points; h is half that chord.
  // Radii 5 and 5 at distance 6 give along = 3 and h = 4.
  const double along = (ra * ra - rb * rb + dist * dist) / (2 * dist);
  // Circles that touch can leave ra^2 - along^2 a rounding below zero.
  const double h = std::sqrt(std::fmax(0.0, ra * ra - along * along));
  const P3Vector e = P3Vector::Normalized(P3Vector::Subtract(ob, oa));
  const P3Vector m = P3Vector::Add(oa, P3Vector::ScaleBy(e, along));
  const P3Vector side = P3Vector::Cross(GlobalZAxis, e);
  const P3Vector g = P3Vector::Add(m, P3Vector::ScaleBy(side, h));
  const P3Vector j = P3Vector::Subtract(m, P3Vector::ScaleBy(side, h));
  int32_t n = 0;
  if (PointOnArc(g, oa, a0, a) && PointOnArc(g, ob, b0, b)) out[n++] = g;
  // When the circles touch, g and j coincide, so j is skipped to avoid reporting one point twice.
  if (h > CoarseTolerance && PointOnArc(j, oa, a0, a) && PointOnArc(j, ob, b0, b)) out[n++] = j;
  return n;
}

int32_t EdgeEdgeIntersection(const P3Vector& a0, const P3Vector& a1, double a, const P3Vector& b0,
                             const P3Vector& b1, double b, P3Vector out[2]) {
  if (!IsStraight(a) && !IsStraight(b)) return ArcArcIntersection(a0, a1, a, b0, b1, b, out);
  // The straight edge must come first, so the edges swap places and two hits are ordered along B,
  // not A.
  if (!IsStraight(a)) return SegmentArcIntersection(b0, b1, a0, a1, a, out);
  if (!IsStraight(b)) return SegmentArcIntersection(a0, a1, b0, b1, b, out);
  return SegmentSegmentIntersection(a0, a1, b0, b1, out[0]);
}
