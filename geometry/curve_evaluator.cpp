/*
 * Copies, measures, compares, intersects and exports outlines whose straight edges may be bent by
 * arc records, and moves their points. Edge i runs from point i to point i + 1 and is an arc when
 * a record names those two indices. GetExtent searches the records anew for each edge, while
 * IntersectElement and ToScriptPolygon walk them with a cursor that only moves forward, so records
 * must stand in edge order. The PointList functions change points alone; arc angles and the
 * curve's own transform stay as they are.
 */
#include "geometry/curve_evaluator.h"

#include <cmath>
#include <utility>

#include "geometry/arcs.h"
#include "geometry/brep_model.h"
#include "geometry/intersections.h"

// The copy constructor and operator= both end here, so a field added to the class must be added
// here too or copies lose it.
CurveEvaluator& CurveEvaluator::Assign(const CurveEvaluator& other) {
  if (this == &other) return *this;
  closed = other.closed;
  lengthFactor = other.lengthFactor;
  subdivisions = other.subdivisions;
  kind = other.kind;
  points = other.points;
  arcs = other.arcs;
  transform.Assign(other.transform);
  return *this;
}

bool CurveEvaluator::GetExtent(P3Vector* lo, P3Vector* ext) const {
  if (!lo || !ext || points.empty()) return false;
  P3Vector min, max;
  const size_t n = points.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    P3Vector a = points[i], b = points[i + 1];
    if (i == 0) min = max = a;
    ExtendBounds(b, min, max);
    const PolyArc* arc = nullptr;
    for (const PolyArc& r : arcs) {
      const auto first = static_cast<size_t>(r.first), last = static_cast<size_t>(r.last);
      if ((r.first >= 0 && r.last >= 0) && ((first == i && last == i + 1) || (first == i + 1 && last == i))) {
        arc = &r;
        break;
      }
    }
    if (!arc) continue;
    double sweep = arc->angle;
    P3Vector centre;
    (void)ArcCenterFromChordLoose(a, b, sweep, centre);
    const double r = P3Vector::Length(P3Vector::Subtract(a, centre));
    // A clockwise arc from a to b covers the same points as the counter-clockwise one from b to a;
    // after the swap the test below needs positive sweeps only.
    if (sweep < 0) {
      std::swap(a, b);
      sweep = -sweep;
    }
    // Between its ends an arc can widen the box only where the circle is extreme in x or y. A half
    // circle of radius 1 from (1, 0) to (-1, 0) has both ends at y = 0; the offset (0, r) at pi/2
    // lies inside the sweep and raises the top to 1.
    const P3Vector offsets[4] = {{r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, -r, 0}};
    for (const P3Vector& offset : offsets) {
      const double theta = P3Vector::AngleAround(P3Vector::Subtract(a, centre), offset, GlobalZAxis);
      if (0 < theta && theta < sweep) ExtendBounds(P3Vector::Add(centre, offset), min, max);
    }
  }
  *lo = min;
  *ext = P3Vector::Subtract(max, min);
  return true;
}

bool CurveEvaluator::Equals(const CurveEvaluator& other) const {
  if (points.size() != other.points.size() || arcs.size() != other.arcs.size()) return false;
  for (size_t j = 0; j < points.size(); ++j) {
    if (!P3Vector::Equals(points[j], other.points[j])) return false;
  }
  for (size_t j = 0; j < arcs.size(); ++j) {
    const PolyArc &a = arcs[j], &b = other.arcs[j];
    if (a.first != b.first || a.last != b.last || std::fabs(a.angle - b.angle) > CoarseTolerance) return false;
  }
  return true;
}

bool CurveEvaluator::IntersectElement(const P3Vector& p, const P3Vector& q, double s,
                                      std::vector<P3Vector>* out) const {
  if (!out) return false;
  const size_t n = points.size();
  size_t cursor = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool closing = i + 1 == n;
    const P3Vector& start = points[i];
    const P3Vector& end = closing ? points[0] : points[i + 1];
    double sweep = 0;
    if (!closing && cursor < arcs.size() && arcs[cursor].first == static_cast<int32_t>(i) &&
        arcs[cursor].last == static_cast<int32_t>(i + 1)) {
      sweep = arcs[cursor++].angle;
    }
    // The record is consumed before this skip; otherwise the arc of a too short edge would stay at
    // the cursor and hide the later ones.
    if (P3Vector::Length(P3Vector::Subtract(end, start)) < CoarseTolerance) continue;
    P3Vector found[2];
    const int32_t k = EdgeEdgeIntersection(p, q, s, start, end, sweep, found);
    for (int32_t j = 0; j < k; ++j) out->push_back(found[j]);
  }
  return true;
}

bool CurveEvaluator::ToScriptPolygon(std::vector<P3Vector>* out) const {
  if (!out || points.size() < 2) return false;
  out->push_back(P3Vector(points[0].x, points[0].y, 0));
  size_t cursor = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const auto edge = static_cast<int32_t>(i);
    // Passes over records of earlier edges and records that do not end at the next point, so that
    // neither blocks the arcs behind them.
    while (cursor < arcs.size() &&
           (arcs[cursor].first < edge || (arcs[cursor].first == edge && arcs[cursor].last != edge + 1))) {
      ++cursor;
    }
    if (cursor < arcs.size() && arcs[cursor].first == edge) {
      const double a = arcs[cursor].angle;
      P3Vector centre;
      (void)ArcCenterFromChordLoose(points[i], points[i + 1], a, centre);
      out->push_back(P3Vector(centre.x, centre.y, 900));
      out->push_back(P3Vector(0, a * 180 / kPi, 4000));
    } else {
      out->push_back(P3Vector(points[i + 1].x, points[i + 1].y, 0));
    }
  }
  return true;
}

namespace PointList {

bool Transform(CurveEvaluator& curve, const LocalTran& tran) {
  for (P3Vector& p : curve.points) p = tran.TransformPoint(p);
  return true;
}

bool InverseTransform(CurveEvaluator& curve, const LocalTran& tran) {
  LocalTran inverse(tran);
  for (P3Vector& p : curve.points) {
    P3Vector q;
    (void)inverse.InverseTransformPoint(p, &q);
    p = q;
  }
  return true;
}

bool ScaleY(CurveEvaluator& curve, double s) {
  for (P3Vector& p : curve.points) p.y *= s;
  return true;
}

}  // namespace PointList
