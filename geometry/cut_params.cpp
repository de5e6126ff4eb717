/*
 * Holds a cut as a plane and, optionally, a strip in plan, and converts both between coordinate
 * systems and polygons. A point x lies on the plane when normal · x = offset, and in the strip
 * when direction · x lies between rangeLow and rangeHigh; a zero normal or direction means that
 * there is none. RangeFromPolygon derives the strip from the polygon, while BeamPolygon and
 * ProfilePolygon build the polygon from the strip. CXCutParams is a list whose size Allocate fixes
 * before Append fills it.
 */
#include "geometry/cut_params.h"

#include <algorithm>
#include <cmath>

namespace {

P3Vector StripDirection(const CutParams& cut) { return {cut.direction[0], cut.direction[1], 0}; }

// A curve of another kind is left unchanged without notice; the CutParams constructor therefore
// makes its polygon kCurveArea.
void AppendPoint(CurveEvaluator& curve, const P3Vector& p) {
  if (curve.TakesPoints()) curve.points.push_back(p);
}

// The summed cross products of the polygon's corners (its area vector) is
// vertical, or too short to tell.
bool LiesFlat(const std::vector<P3Vector>& p) {
  P3Vector n;
  for (size_t i = 0; i + 1 < p.size(); ++i) n.AddInPlace(P3Vector::Cross(p[i], p[i + 1]));
  if (!p.empty()) n.AddInPlace(P3Vector::Cross(p.back(), p.front()));
  const double length = P3Vector::Length(n);
  // An upright unit square in the xz plane sums to (0, -2, 0); its unit vector crossed with the z
  // axis has length 1, so it is not flat.
  return length < CoarseTolerance || P3Vector::Length(P3Vector::Cross(P3Vector::Scale(1 / length, n), GlobalZAxis)) <=
                                         CoarseTolerance;
}

// The crossings of the edge from a to b (straight) with the outline.
void EdgeCrossings(const CurveEvaluator& outline, const P3Vector& a, const P3Vector& b, std::vector<P3Vector>& out) {
  (void)outline.IntersectElement(a, b, 0, &out);
}

}  // namespace

CutParams::CutParams() : polygon(kCurveArea, 1.0) { Clear(); }

// The polygon loses its points and arcs but keeps its kind, so it still accepts points afterwards.
void CutParams::Clear() {
  normal = GlobalOrigin;
  offset = rangeLow = rangeHigh = 0;
  direction[0] = direction[1] = 0;
  bandLow = bandHigh = 0;
  reserved[0] = reserved[1] = 0;
  polygon.points.clear();
  polygon.arcs.clear();
  frame = LocalTran();
}

CutParams& CutParams::Assign(const CutParams& source) {
  if (this == &source) return *this;
  normal = source.normal;
  offset = source.offset;
  rangeLow = source.rangeLow;
  rangeHigh = source.rangeHigh;
  direction[0] = source.direction[0];
  direction[1] = source.direction[1];
  bandLow = source.bandLow;
  bandHigh = source.bandHigh;
  reserved[0] = source.reserved[0];
  reserved[1] = source.reserved[1];
  polygon.Assign(source.polygon);
  frame.Assign(source.frame);
  return *this;
}

// The polygon and frame go together with the strip they describe; the plane stays, so the cut goes
// on without a side limit.
void CutParams::DropStrip() {
  rangeLow = rangeHigh = 0;
  direction[0] = direction[1] = 0;
  polygon.points.clear();
  polygon.arcs.clear();
  frame = LocalTran();
}

void CutParams::Transform(const LocalTran& tran) {
  // The foot is a point of the plane only while the normal has unit length. It must be taken
  // before the normal is replaced: with normal (0, 0, 1), offset 2 and a shift of 3 upwards it
  // moves from z = 2 to z = 5, which is the new offset.
  const P3Vector foot = P3Vector::Scale(offset, normal);
  normal = tran.TransformDirection(normal);
  offset = P3Vector::Dot(normal, tran.TransformPoint(foot));
  const P3Vector u = StripDirection(*this);
  if (P3Vector::Length(u) > CoarseTolerance) {
    const P3Vector q1 = P3Vector::Scale(rangeLow, u), q2 = P3Vector::Scale(rangeHigh, u);
    const P3Vector moved = tran.TransformDirection(u);
    // A strip exists in plan only, so one whose direction is tilted out of the plan cannot be
    // kept. Returning here is enough, because DropStrip has already emptied the polygon and reset
    // the frame.
    if (std::fabs(moved.z) > CoarseTolerance) {
      DropStrip();
      return;
    }
    direction[0] = moved.x;
    direction[1] = moved.y;
    rangeLow = P3Vector::Dot(moved, tran.TransformPoint(q1));
    rangeHigh = P3Vector::Dot(moved, tran.TransformPoint(q2));
  }
  (void)PointList::Transform(polygon, tran);
  LocalTran composed;
  frame.Compose(composed, tran);
  frame = composed;
}

// Mirrors Transform step by step with the inverse mapping, including the loss of a tilted strip; a
// change to one belongs in the other.
void CutParams::InverseTransform(const LocalTran& tran) {
  LocalTran inverse(tran);
  const auto point = [&inverse](const P3Vector& p) {
    P3Vector q;
    (void)inverse.InverseTransformPoint(p, &q);
    return q;
  };
  const auto dir = [&inverse](const P3Vector& v) {
    P3Vector q;
    (void)inverse.InverseTransformDirection(v, &q);
    return q;
  };
  const P3Vector foot = P3Vector::Scale(offset, normal);
  normal = dir(normal);
  offset = P3Vector::Dot(normal, point(foot));
  const P3Vector u = StripDirection(*this);
  if (P3Vector::Length(u) > CoarseTolerance) {
    const P3Vector q1 = P3Vector::Scale(rangeLow, u), q2 = P3Vector::Scale(rangeHigh, u);
    const P3Vector moved = dir(u);
    if (std::fabs(moved.z) > CoarseTolerance) {
      DropStrip();
      return;
    }
    direction[0] = moved.x;
    direction[1] = moved.y;
    rangeLow = P3Vector::Dot(moved, point(q1));
    rangeHigh = P3Vector::Dot(moved, point(q2));
  }
  (void)PointList::InverseTransform(polygon, inverse);
  LocalTran composed;
  frame.ComposeInverse(composed, inverse);
  frame = composed;
}

// With agreement the axis is reversed: location (0, 0, 3) and axis (0, 0, 2) give normal (0, 0,
// -1) and offset -3. Zeroing the direction switches off an earlier strip, though its range and
// polygon keep their values.
void CutParams::SetPlane(const P3Vector& location, const P3Vector& axis, bool agreement) {
  const P3Vector a = agreement ? P3Vector::Scale(-1, axis) : axis;
  normal = P3Vector::Normalized(a);
  offset = P3Vector::Dot(normal, location);
  direction[0] = direction[1] = 0;
}

// Takes the first polygon edge that crosses the profile at least twice as one side of the strip
// and looks for the other side beyond it. True also covers the cases with nothing to derive, and
// false means the polygon does not reduce to a strip; in both the cut stays unchanged.
bool CutParams::RangeFromPolygon(const CurveEvaluator& profile) {
  if (profile.points.size() <= 1 || polygon.points.size() <= 1) return true;
  const P3Vector up = frame.TransformDirection(GlobalZAxis);
  if (P3Vector::Length(P3Vector::Cross(up, GlobalZAxis)) > CoarseTolerance) return false;
  // A polygon that stands upright (an elevation outline, as some writers
  // bound their half-spaces) has no strip in the plan: its plan is a line.
  if (!LiesFlat(polygon.points)) return false;

  std::vector<P3Vector> plan(polygon.points);
  for (P3Vector& p : plan) p.z = 0;
  const size_t n = plan.size();
  const auto edgeEnd = [&](size_t i) { return plan[i + 1 < n ? i + 1 : 0]; };
  const auto tooShort = [&](size_t i) {
    return P3Vector::Length(P3Vector::Subtract(edgeEnd(i), plan[i])) < CoarseTolerance;
  };

  // The value n stands for no edge found.
  size_t cutEdge = n;
  for (size_t i = 0; i < n && cutEdge == n; ++i) {
    if (tooShort(i)) continue;
    std::vector<P3Vector> crossings;
    EdgeCrossings(profile, plan[i], edgeEnd(i), crossings);
    if (crossings.size() >= 2) cutEdge = i;
  }
  if (cutEdge == n) return true;

  const P3Vector edge = P3Vector::Subtract(edgeEnd(cutEdge), plan[cutEdge]);
  if (P3Vector::Length(edge) < CoarseTolerance) return false;
  // The direction is the edge turned a quarter to the left, which points inwards for a
  // counter-clockwise polygon. An edge from (0, 2) to (5, 2) gives (0, 1), and its own position
  // along it is 2.
  const P3Vector u = P3Vector::Cross(GlobalZAxis, P3Vector::Normalized(edge));
  const P3Vector h = plan[cutEdge];

  std::vector<P3Vector> others;
  for (size_t i = 0; i < n; ++i) {
    if (i == cutEdge || tooShort(i)) continue;
    EdgeCrossings(profile, plan[i], edgeEnd(i), others);
  }
  if (!others.empty()) {
    const double first = P3Vector::Dot(P3Vector::Subtract(others[0], h), u);
    for (size_t i = 1; i < others.size(); ++i) {
      // The first crossing has to be the lowest along u within the tolerance: distances 3 and 3
      // pass, 3 and 1 fail.
      if (first - P3Vector::Dot(P3Vector::Subtract(others[i], h), u) > CoarseTolerance) return false;
    }
    const double hu = P3Vector::Dot(h, u);
    double s = P3Vector::Dot(others[0], u);
    // A neighbouring edge may cross the profile on the cut edge's own line, which would give a
    // strip without width, so the second crossing is used. With the edge at 2 and crossings at 2
    // and 6 the range becomes 2 to 6.
    if (others.size() > 1 && std::fabs(hu - s) < CoarseTolerance) s = P3Vector::Dot(others[1], u);
    if (s <= hu) {
      rangeLow = s;
      rangeHigh = hu;
    } else {
      rangeHigh = s;
      rangeLow = hu;
    }
  } else {
    double lo = P3Vector::Dot(plan[0], u), hi = lo;
    for (const P3Vector& p : plan) {
      lo = std::min(lo, P3Vector::Dot(p, u));
      hi = std::max(hi, P3Vector::Dot(p, u));
    }
    // No other edge meets the profile, so the polygon reaches past it on one side. A copy of the
    // profile is turned until x runs along u, to see which side: with the edge at 2 and a profile
    // from 0 to 8, a polygon from 2 to 10 gives 2 to 10, one from -5 to 2 gives -5 to 2.
    CurveEvaluator across(profile);
    const LocalPlace place(GlobalOrigin, GlobalZAxis, u);
    (void)PointList::InverseTransform(across, LocalTran(&place));
    P3Vector corner, extent;
    (void)across.GetExtent(&corner, &extent);
    if (hi < corner.x + extent.x - CoarseTolerance) {
      rangeLow = lo;
      rangeHigh = P3Vector::Dot(h, u);
    } else {
      rangeHigh = hi;
      rangeLow = P3Vector::Dot(h, u);
    }
  }
  direction[0] = u.x;
  direction[1] = u.y;
  return true;
}

// Lowers the plane by heightShift even when there is no strip, so each call shifts it again. With
// a strip, the polygon becomes the piece of the plane between the strip's two bounds and the
// beam's two side lines.
bool CutParams::BeamPolygon(double halfWidth, double heightShift, double lateralCentre) {
  P3Vector foot = P3Vector::Scale(offset, normal);
  foot.z -= heightShift;
  offset = P3Vector::Dot(normal, foot);
  const P3Vector u = StripDirection(*this);
  if (P3Vector::Length(u) < CoarseTolerance) return true;
  polygon.points.clear();
  polygon.arcs.clear();
  const P3Vector q1 = P3Vector::Scale(rangeLow, u), q2 = P3Vector::Scale(rangeHigh, u);
  const double y1 = lateralCentre - halfWidth, y2 = lateralCentre + halfWidth;
  // The bounds run along the beam and do not meet its side lines, so there are no corners; the
  // strip is cleared but the shifted plane remains.
  if (std::fabs(direction[0]) <= CoarseTolerance) {
    rangeLow = rangeHigh = 0;
    direction[0] = direction[1] = 0;
    return false;
  }
  const double k = -direction[1] / direction[0];
  // Gives the x at which the bound through q reaches height y in plan. For direction (0.8, 0.6)
  // and range value 4, q is (3.2, 2.4) and k is -0.75, so y = 0 gives x = 5, and 0.8 * 5 is 4
  // again.
  const auto across = [k](const P3Vector& q, double y) { return q.x - (q.y - y) * k; };
  const double a = across(q1, y1), b = across(q1, y2), p = across(q2, y1), q = across(q2, y2);
  // The bounds are parallel, so one comparison orders both pairs. From here on the range holds the
  // lowest and highest x of the corners, no longer distances along the direction.
  if (p <= a) {
    rangeLow = std::min(p, q);
    rangeHigh = std::max(a, b);
  } else {
    rangeLow = std::min(a, b);
    rangeHigh = std::max(p, q);
  }
  bandLow = y1;
  bandHigh = y2;
  const P3Vector f = P3Vector::Scale(offset, normal);
  // A vertical plane (the usual end cut) holds every height over its trace:
  // the corners stay at the foot point's height instead of dividing by zero.
  const bool vertical = std::fabs(normal.z) < CoarseTolerance;
  const auto lifted = [&](double x, double y) {
    const double z = vertical ? f.z : f.z - ((x - f.x) * normal.x + (y - f.y) * normal.y) / normal.z;
    return P3Vector(x, y, z);
  };
  // Up one bound and back down the other, so that the outline does not cross itself.
  const P3Vector corners[4] = {lifted(a, y1), lifted(b, y2), lifted(q, y2), lifted(p, y1)};
  for (const P3Vector& c : corners) AppendPoint(polygon, c);
  AppendPoint(polygon, corners[0]);
  return true;
}

// Builds the strip as a quadrilateral that overshoots the profile's box by half its extent at each
// end. The corners are appended, so the polygon should be empty beforehand.
bool CutParams::ProfilePolygon(const CurveEvaluator& profile) {
  const P3Vector u = StripDirection(*this);
  if (P3Vector::Length(u) < CoarseTolerance) return true;
  const P3Vector q1 = P3Vector::Scale(rangeLow, u), q2 = P3Vector::Scale(rangeHigh, u);
  P3Vector corner, extent;
  (void)profile.GetExtent(&corner, &extent);
  const P3Vector lo = P3Vector::Subtract(corner, P3Vector::Scale(0.5, extent));
  const P3Vector hi = P3Vector::Add(corner, P3Vector::Scale(1.5, extent));
  P3Vector c[4];
  // Dividing by the larger component avoids a zero divisor and keeps the slope within 1. Direction
  // (0, 1) with range 2 to 6 and a profile from x = 0 to 10 gives corners at x = -5 and 15, y = 2
  // and 6.
  if (std::fabs(direction[1]) >= std::fabs(direction[0])) {
    const double k = direction[0] / direction[1];
    c[0] = {lo.x, q1.y + k * (q1.x - lo.x), 0};
    c[1] = {hi.x, q1.y + k * (q1.x - hi.x), 0};
    c[2] = {hi.x, q2.y + k * (q2.x - hi.x), 0};
    c[3] = {lo.x, q2.y + k * (q2.x - lo.x), 0};
  } else {
    const double k = direction[1] / direction[0];
    c[0] = {q1.x - k * (lo.y - q1.y), lo.y, 0};
    c[1] = {q1.x - k * (hi.y - q1.y), hi.y, 0};
    c[2] = {q2.x - k * (hi.y - q2.y), hi.y, 0};
    c[3] = {q2.x - k * (lo.y - q2.y), lo.y, 0};
  }
  for (const P3Vector& p : c) AppendPoint(polygon, p);
  AppendPoint(polygon, c[0]);
  return true;
}

bool CutParams::HasStrip() const { return P3Vector::Length(StripDirection(*this)) > CoarseTolerance; }

bool CutParams::HasPlane() const { return P3Vector::Length(normal) >= CoarseTolerance; }

void CutParams::ToRecord(double (&record)[8]) const {
  record[0] = normal.x;
  record[1] = normal.y;
  record[2] = normal.z;
  record[3] = offset;
  record[4] = rangeLow;
  record[5] = rangeHigh;
  record[6] = direction[0];
  record[7] = direction[1];
}

// Reads the order ToRecord writes. Band, polygon and frame are not part of the record and keep
// their values, and the normal is taken without normalising it.
void CutParams::FromRecord(const double (&record)[8]) {
  normal.Set(record[0], record[1], record[2]);
  offset = record[3];
  rangeLow = record[4];
  rangeHigh = record[5];
  direction[0] = record[6];
  direction[1] = record[7];
}

void CXCutParams::Reset() {
  items.clear();
  count = 0;
  used = 0;
  complete = true;
}

bool CXCutParams::Allocate(int32_t n) {
  Reset();
  if (n < 1) return false;
  items.resize(static_cast<size_t>(n));
  count = n;
  complete = false;
  return true;
}

// Returns the position counted from 1, or 0 when the list is full: after Allocate(2) the calls
// give 1, 2 and 0, and the second sets complete.
int32_t CXCutParams::Append(const CutParams& cut) {
  if (used >= count) return 0;
  items[static_cast<size_t>(used)].Assign(cut);
  if (++used == count) complete = true;
  return used;
}

CXCutParams& CXCutParams::Assign(const CXCutParams& source) {
  if (this == &source) return *this;
  Reset();
  if (source.count < 1) {
    complete = false;
    return *this;
  }
  (void)Allocate(source.count);
  // Only filled entries are copied, so a partly filled source gives a copy that is still
  // incomplete and can take the rest.
  for (int32_t k = 0; k < source.used; ++k) (void)Append(source.items[static_cast<size_t>(k)]);
  return *this;
}

void CXCutParams::Transform(const LocalTran& tran) {
  for (CutParams& cut : items) cut.Transform(tran);
}

void CXCutParams::InverseTransform(const LocalTran& tran) {
  for (CutParams& cut : items) cut.InverseTransform(tran);
}

bool CXCutParams::RangesFromPolygons(const CurveEvaluator& profile) {
  if (count < 1) return false;
  bool any = false;
  // The call stands before the ||, so that an earlier success does not keep later cuts from being
  // processed.
  for (CutParams& cut : items) any = cut.RangeFromPolygon(profile) || any;
  return any;
}

bool CutPlanePosition(const CutParams& cut, double lengthFactor, CutPlaneFrame* out) {
  if (!out || !cut.HasPlane()) return false;
  P3Vector n = cut.normal;
  double o = cut.offset;
  // Normal and offset are divided by the same length, which leaves the plane where it is: (0, 0,
  // 2) with offset 6 becomes (0, 0, 1) with offset 3.
  if (std::fabs(P3Vector::Dot(n, n) - 1) > CoarseTolerance) {
    const double length = P3Vector::Length(n);
    n = P3Vector::Scale(1 / length, n);
    o /= length;
  }
  P3Vector r;
  // Each branch divides by a component of largest size, which cannot be zero here, and gives a
  // vector at right angles to n but not of unit length. For n = (0.6, 0.8, 0) it is (1, -0.75, 0),
  // and 0.6 - 0.6 = 0.
  if (std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.z) <= std::fabs(n.x)) {
    r = {-n.y / n.x, 1, 0};
  } else if (std::fabs(n.y) >= std::fabs(n.x) && std::fabs(n.y) >= std::fabs(n.z)) {
    r = {1, -n.x / n.y, 0};
  } else {
    r = {0, 1, -n.y / n.z};
  }
  out->location = P3Vector::Scale(o * lengthFactor, n);
  out->axis = n;
  out->refDirection = r;
  return true;
}
