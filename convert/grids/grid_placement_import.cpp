// Products placed on grid crossings: the point where the two axes of an
// IfcVirtualGridIntersection meet, moved by its offsets, in the placement
// of the grid that owns the first axis.
#include <cmath>

#include "convert/grids/grid_export.h"
#include "convert/grids/grid_exporter.h"
#include "shapes/shapes.h"

namespace convert {

using namespace ifc;

namespace {

// Reads a grid placement back into a point and an X direction. ResolveGridAxisPlacement resolves
// the location and, if present, the reference through ResolveVirtualGridIntersection, which finds
// the bare crossing with GridAxesMeet, moves it with ApplyGridOffsets and then applies the grid's
// placement. That order matters, because the offsets are distances in the grid's own system. The
// save uses GridAxesMeet as well, for the grids it keeps from the file, so a change in which
// crossing is found shifts both what is written and what is read.
constexpr double kTolerance = 0.00001;

// A missing, unset or non-finite offset counts as no movement, so it cannot spoil the point.
double ValueOr0(const IfcReal* value) {
  return value && value->IsSet() && std::isfinite(value->Value()) ? value->Value() : 0.0;
}

uint32_t NumberOf(const IfcInstance* instance) { return IsLiveInstance(instance) ? instance->number : 0; }

// Axes are matched by instance number, not by pointer.
bool HoldsAxis(const IfcList<IfcGridAxis_Hnd>& axes, uint32_t number) {
  for (uint32_t k = 0; k < axes.Count(); ++k)
    if (IfcInstance* const* a = axes.At(k); a && NumberOf(*a) == number) return true;
  return false;
}

// The transform of the grid that owns the axis; false when no grid of the
// import holds it. In a save, the grids are the storey's, so that the
// placements of the file's columns are read where the file puts them.
bool ResolveGridPlacement(const IfcGridAxis_Hnd& axis, LocalTran* transform) {
  const exchange::ImportContext* context = exchange::GetImportContext();
  const GridExporter* exporter = CurrentGridExporter();
  // An import's own grids take precedence; the storey's are searched only when no import context
  // is set.
  const std::vector<IfcInstance*>* grids = context ? &context->grids : exporter ? &exporter->Grids() : nullptr;
  if (!grids || !transform || !IsLiveInstance(axis.instance)) return false;
  const uint32_t number = axis.instance->number;
  for (IfcInstance* instance : *grids) {
    const IfcGrid_Hnd grid(instance);
    if (!IsLiveInstance(instance)) continue;
    if (!HoldsAxis(grid.GetUAxes(), number) && !HoldsAxis(grid.GetVAxes(), number) &&
        !HoldsAxis(grid.GetWAxes(), number))
      continue;
    *transform = shapes::LocalTranFromPlacement(grid.GetObjectPlacement());
    return true;
  }
  return false;
}

// The sweep of segment k: that of the curve's first arc when it spans
// exactly this segment, else 0.
double SegmentSweep(const CurveEvaluator& curve, size_t k) {
  // Only a first arc that covers one segment counts: with first 0 and last 1, segment 0 gets its
  // angle. The segments of an arc spread over several points are read as straight chords.
  if (curve.arcs.empty()) return 0.0;
  const PolyArc& arc = curve.arcs.front();
  return arc.first == int32_t(k) && arc.last == int32_t(k + 1) ? arc.angle : 0.0;
}

struct Segment {
  P3Vector start, end;
  double sweep = 0.0;
  // A sweep of either sign this small is taken as straight, which keeps nearly flat arcs away from
  // the centre calculation.
  bool Straight() const { return std::fabs(sweep) < kTolerance; }
};

// Where a straight segment meets an arc segment, and the directions of the
// two there (the arc's counter-clockwise tangent); false when they miss.
bool LineMeetsArc(const Segment& line, const Segment& arc, P3Vector* point, P3Vector* lineDirection,
                  P3Vector* arcDirection) {
  P3Vector c;
  if (!ArcCenterFromChord(arc.start, arc.end, arc.sweep, &c)) return false;
  const double r = P3Vector::Length(P3Vector::Subtract(c, arc.start));
  P3Vector candidates[2];
  if (!CircleLineIntersection(c, line.start, r, line.end, &candidates[0], &candidates[1])) return false;
  // The first candidate on both the segment and the arc wins, so a line that cuts the arc twice
  // yields one point; the save's readAs relies on this.
  for (const P3Vector& p : candidates) {
    if (!IsPointOnSegment(line.start, line.end, p) || !IsPointOnArc(c, arc.start, arc.end, p)) continue;
    *point = p;
    *lineDirection = P3Vector::Normalized(P3Vector::Subtract(line.end, line.start));
    const P3Vector n = P3Vector::Normalized(P3Vector::Subtract(c, p));
    *arcDirection = P3Vector(n.y, -n.x, 0);
    return true;
  }
  return false;
}

// The crossing of two segments, unmoved, with the directions of the two
// segments there; false when they give none.
bool SegmentsMeet(const Segment& a, const Segment& b, P3Vector* point, P3Vector* da, P3Vector* db) {
  if (a.Straight() && b.Straight()) {
    *da = P3Vector::Subtract(a.end, a.start);
    *db = P3Vector::Subtract(b.end, b.start);
    // The lines are not limited to the segments, so the first pair of straight segments whose
    // lines meet settles the crossing, even beyond their ends. The directions keep the segments'
    // lengths and are set even when this fails.
    return LineLineIntersection(a.start, *da, b.start, *db, point);
  }
  if (a.Straight()) return LineMeetsArc(a, b, point, da, db);
  // The outputs are swapped along with the segments, so da still belongs to a.
  if (b.Straight()) return LineMeetsArc(b, a, point, db, da);
  return false;
}

// Needs k + 1 to be a valid index; the loops of GridAxesMeet see to that.
Segment SegmentOf(const CurveEvaluator& curve, size_t k) {
  return {curve.points[k], curve.points[k + 1], SegmentSweep(curve, k)};
}

}  // namespace

CurveEvaluator AxisCurve(const IfcGridAxis_Hnd& axis) {
  CurveEvaluator curve(kCurveOpen, 1.0);
  const IfcCurve_Hnd c = axis.GetAxisCurve();
  // The empty curve returned here has fewer than two points, which GridAxesMeet takes as no
  // crossing.
  if (!IsLiveInstance(c.instance)) return curve;
  if (c.instance->HasEntity(kIfcPolyline)) shapes::ReadPolyline(curve, IfcPolyline_Hnd(c.instance));
  else if (c.instance->HasEntity(kIfcTrimmedCurve)) shapes::ReadTrimmedCurve(curve, IfcTrimmedCurve_Hnd(c.instance), 0);
  return curve;
}

bool ApplyGridOffsets(const P3Vector& direction1, const P3Vector& direction2, const P3Vector& p,
                      const P3Vector& offsets, P3Vector* result) {
  *result = P3Vector(p.x, p.y, p.z + offsets.z);
  // Without offsets in the plan the crossing stands as it is, so this comes before the parallel
  // test and succeeds for any directions.
  if (P3Vector::Length(P3Vector(offsets.x, offsets.y, 0)) < kTolerance) return true;
  const P3Vector u1 = P3Vector::Normalized(direction1), u2 = P3Vector::Normalized(direction2);
  if (P3Vector::Length(P3Vector::Cross(u1, u2)) < kTolerance) return false;
  const P3Vector n1(-u1.y, u1.x, 0), n2(-u2.y, u2.x, 0);
  P3Vector moved;
  // The moved lines are crossed again rather than the two shifts added: with directions (1, 0) and
  // (0.6, 0.8), p at the origin and offsets 1 and 0, the result is (0.75, 1), not (0, 1).
  if (!LineLineIntersection(P3Vector::Add(p, P3Vector::Scale(offsets.x, n1)), u1,
                            P3Vector::Add(p, P3Vector::Scale(offsets.y, n2)), u2, &moved))
    return false;
  *result = P3Vector(moved.x, moved.y, p.z + offsets.z);
  return true;
}

bool ResolveVirtualGridIntersection(P3Vector* point, P3Vector* direction,
                                    const IfcVirtualGridIntersection_Hnd& intersection) {
  const IfcList<IfcGridAxis_Hnd> axes = intersection.GetIntersectingAxes();
  const IfcList<IfcLengthMeasure> distances = intersection.GetOffsetDistances();
  // Two axes and two offsets are required; the third offset, the rise, may be absent.
  if (axes.Count() < 2 || distances.Count() < 2) return false;
  const P3Vector offsets(ValueOr0(distances.At(0)), ValueOr0(distances.At(1)),
                         distances.Count() > 2 ? ValueOr0(distances.At(2)) : 0.0);
  // Stays the identity when no grid holds the first axis, and the point is then left in the axes'
  // own system.
  LocalTran transform;
  IfcInstance* const* a1 = axes.At(0);
  IfcInstance* const* a2 = axes.At(1);
  const IfcGridAxis_Hnd axis1(a1 ? *a1 : nullptr), axis2(a2 ? *a2 : nullptr);
  (void)ResolveGridPlacement(axis1, &transform);
  P3Vector p, d1, d2;
  // Only a missing crossing fails the call. Offsets that cannot be applied because the axes are
  // parallel still leave the raised crossing in q.
  if (!GridAxesMeet(axis1, axis2, &p, &d1, &d2)) return false;
  P3Vector q;
  (void)ApplyGridOffsets(d1, d2, p, offsets, &q);
  *point = transform.TransformPoint(q);
  // Normalized here because two straight axes give directions as long as their segments. The
  // offsets do not affect it.
  if (direction) *direction = transform.TransformDirection(P3Vector::Normalized(d1));
  return true;
}

bool GridAxesMeet(const IfcGridAxis_Hnd& axis1, const IfcGridAxis_Hnd& axis2, P3Vector* point, P3Vector* direction1,
                  P3Vector* direction2) {
  const CurveEvaluator first = AxisCurve(axis1), second = AxisCurve(axis2);
  // The outputs are left untouched here, while a search that finds nothing may have written the
  // directions; use them only on true.
  if (first.points.size() < 2 || second.points.size() < 2) return false;
  for (size_t k = 0; k + 1 < first.points.size(); ++k)
    for (size_t m = 0; m + 1 < second.points.size(); ++m)
      if (SegmentsMeet(SegmentOf(first, k), SegmentOf(second, m), point, direction1, direction2)) return true;
  return false;
}

bool ResolveGridAxisPlacement(P3Vector* location, P3Vector* axis, const IfcGridPlacement_Hnd& placement,
                              P3Vector* refDirection) {
  if (!location || !axis || !refDirection || !IsLiveInstance(placement.instance)) return false;
  const IfcVirtualGridIntersection_Hnd at = placement.GetPlacementLocation();
  // Up to here a failure leaves the caller's values alone; a later one leaves the origin and the
  // global axes in them.
  if (!IsLiveInstance(at.instance)) return false;
  *location = GlobalOrigin;
  *axis = GlobalZAxis;
  *refDirection = GlobalXAxis;
  P3Vector point, direction;
  if (!ResolveVirtualGridIntersection(&point, &direction, at)) return false;
  *location = point;
  *refDirection = direction;
  const IfcVirtualGridIntersection_Hnd towards = placement.GetPlacementRefDirection();
  P3Vector other;
  // A reference that is absent or does not resolve keeps the first axis' direction set above.
  if (IsLiveInstance(towards.instance) && ResolveVirtualGridIntersection(&other, nullptr, towards)) {
    // From (2, 3) to a reference at (2.6, 3.8) the X direction is (0.6, 0.8). If the two points
    // coincide, the global X axis is used, not the grid axis' direction.
    const P3Vector v = P3Vector::Subtract(other, point);
    *refDirection = P3Vector::Length(v) >= kTolerance ? P3Vector::Normalized(v) : GlobalXAxis;
  }
  return true;
}

}  // namespace convert
