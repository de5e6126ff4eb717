// Where the axes of a storey's grids cross, and the grid placement of a
// column that stands on a crossing.
#include <algorithm>
#include <cmath>

#include "convert/grids/grid_exporter.h"
#include "shapes/shapes.h"

namespace convert {

using namespace ifc;

namespace {

// Collects the points where grid axes cross and turns a column standing near one into a grid
// placement. Grids being written and grids kept from the file both pass through Append into one
// list of records, in the storey's system and host units, and FindGridPlacement searches that
// list, so a crossing is found only after its grid has been intersected. The offsets it writes are
// the inverse of what ApplyGridOffsets does on reading, so the two must agree on the normals, the
// starting point and the order of the axes.
constexpr double kTolerance = 0.00001;

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

// The unit direction turned a quarter turn to the left in the plan.
P3Vector LeftNormal(const P3Vector& direction) {
  // (1, 0) gives (0, 1) and (0, 1) gives (-1, 0). ApplyGridOffsets builds its normals the same
  // way; the opposite sign here would mirror the position read back.
  const P3Vector u = P3Vector::Normalized(direction);
  return P3Vector(-u.y, u.x, 0);
}

void ReportArcAndLine(const char* lead, const GridAxisEntry& arc, const GridAxisEntry& line, const P3Vector& p1,
                      const P3Vector& p2) {
  ReportStream()
      .Put(lead)
      .PutVector(arc.centre)
      .PutVector(arc.begin)
      .PutVector(arc.end)
      .Put(") , (")
      .PutVector(line.begin)
      .PutVector(line.end)
      .Put(") p1:")
      .PutVector(p1)
      .Put(" p2:")
      .PutVector(p2)
      .Put(" \n");
}

double ZeroBelowTolerance(double v) { return std::fabs(v) < kTolerance ? 0.0 : v; }

// The offsets that carry the crossing at `point` to `target`: the distances
// along the left normals of the two axes' directions, which the reading of
// a grid placement moves the axes by, and the rise; in the file's unit.
IfcList<IfcLengthMeasure> OffsetsTo(const P3Vector& point, const P3Vector& direction1, const P3Vector& direction2,
                                    const P3Vector& target) {
  const P3Vector d = P3Vector::Subtract(target, point);
  // With axes along (1, 0) and (0, 1) crossing at the origin, a target at (2, 3) gives the offsets
  // 3 and -2. The axes need not be square to each other, since each moved axis passes through the
  // target by itself.
  const double o[3] = {P3Vector::Dot(d, LeftNormal(direction1)), P3Vector::Dot(d, LeftNormal(direction2)), d.z};
  IfcList<IfcLengthMeasure> list;
  // The cut to zero comes before the scaling, so its limit is in host units whatever unit the file
  // has.
  for (const double v : o) list.Add(IfcReal(ZeroBelowTolerance(v) * LengthUnitFactor));
  return list;
}

// The order of a and b matters: the offsets pair with them in turn, and the reading takes its
// default X direction from the first.
IfcVirtualGridIntersection_Hnd NewIntersection(exchange::ExportContext& context, const IfcGridAxis_Hnd& a,
                                               const IfcGridAxis_Hnd& b, const IfcList<IfcLengthMeasure>& offsets) {
  IfcList<IfcGridAxis_Hnd> axes;
  axes.Add(a.instance);
  axes.Add(b.instance);
  return CreateIfcVirtualGridIntersection(context.Factory(), axes, offsets);
}

}  // namespace

bool IsPointOnSegment(const P3Vector& a, const P3Vector& b, const P3Vector& p) {
  // The ends are tested first, so a segment of no length still holds a point at its end.
  if (Distance(p, a) < kTolerance || Distance(p, b) < kTolerance) return true;
  const P3Vector ab = P3Vector::Subtract(b, a);
  if (P3Vector::Length(ab) < kTolerance) return false;
  // The cross product is the distance from the line times the segment's length: on a segment 10
  // long, a point must be less than 0.000001 off the line.
  if (P3Vector::Length(P3Vector::Cross(ab, P3Vector::Subtract(p, a))) >= kTolerance) return false;
  return p.x > std::fmin(a.x, b.x) - kTolerance && p.y > std::fmin(a.y, b.y) - kTolerance &&
         p.x < std::fmax(a.x, b.x) + kTolerance && p.y < std::fmax(a.y, b.y) + kTolerance;
}

bool IsPointOnArc(const P3Vector& c, const P3Vector& s, const P3Vector& e, const P3Vector& p) {
  // A point a hair clockwise of s would measure almost a full turn below and be refused, so the
  // ends are accepted by distance first.
  if (Distance(p, s) < kTolerance || Distance(p, e) < kTolerance) return true;
  // Coinciding ends count as an arc of no length, not as a full circle.
  if (Distance(e, s) < kTolerance) return false;
  // The side of each turn is taken from the sign of the cross product alone,
  // so that small arcs are measured as large ones are.
  const double sweep = CcwAngleAt(c, s, e);
  const double a = CcwAngleAt(c, s, p);
  return a <= sweep + kTolerance;
}

void GridExporter::IntersectGridAxes(const std::vector<int32_t>& gridGroups, const GridAxisList& entries) {
  for (const int32_t group : gridGroups) {
    for (const GridAxisEntry& u : entries) {
      // The axis instance is set when the grid is written or taken over unchanged, so this has to
      // run after that; entries without one are passed over.
      if (u.gridGroup != group || u.inV || !IsLiveInstance(u.axis.instance)) continue;
      for (const GridAxisEntry& v : entries) {
        if (v.gridGroup != group || !v.inV || !IsLiveInstance(v.axis.instance)) continue;
        // Two arcs give no record. For a line and an arc, the line becomes the first axis even
        // when it is the V axis.
        if (u.kind != kAxisArc && v.kind != kAxisArc) IntersectLines(u, v);
        else if (u.kind != kAxisArc) IntersectLineWithArc(u, v);
        else if (v.kind != kAxisArc) IntersectLineWithArc(v, u);
      }
    }
  }
}

void GridExporter::Append(GridIntersection record) {
  // The index is taken before the record is added, so it is the record's own; whatever readAs the
  // caller passed is replaced.
  record.readAs = records_.size();
  axes_.insert(record.axis1.instance);
  axes_.insert(record.axis2.instance);
  records_.push_back(record);
}

void GridExporter::IntersectLines(const GridAxisEntry& u, const GridAxisEntry& v) {
  const P3Vector du = P3Vector::Subtract(u.end, u.begin), dv = P3Vector::Subtract(v.end, v.begin);
  P3Vector point;
  // The lines run on beyond the ends of the axes, so axes drawn too short to touch still get a
  // crossing.
  if (!LineLineIntersection(u.begin, du, v.begin, dv, &point)) return;
  Append({point, P3Vector::Normalized(du), P3Vector::Normalized(dv), u.axis, v.axis, LocalTran(), 0});
}

void GridExporter::IntersectLineWithArc(const GridAxisEntry& line, const GridAxisEntry& arc) {
  const double r = Distance(arc.centre, arc.begin);
  P3Vector candidates[2];
  if (!CircleLineIntersection(arc.centre, line.begin, r, line.end, &candidates[0], &candidates[1])) return;
  const P3Vector along = P3Vector::Normalized(P3Vector::Subtract(line.end, line.begin));
  int32_t taken = 0;
  // LineMeetsArc walks its candidates in the same order with the same two tests and stops at the
  // first that passes. With 5 records before, two crossings become records 5 and 6, and record 6
  // gets readAs 5.
  for (const P3Vector& p : candidates) {
    if (!IsPointOnSegment(line.begin, line.end, p) || !IsPointOnArc(arc.centre, arc.begin, arc.end, p)) continue;
    // The radius towards the centre, turned to the right, is the counter-clockwise tangent: at (1,
    // 0) on a circle about the origin, n is (-1, 0) and the direction (0, 1).
    const P3Vector n = P3Vector::Subtract(arc.centre, p);
    Append({p, along, P3Vector::Normalized(P3Vector(n.y, -n.x, 0)), line.axis, arc.axis, LocalTran(), 0});
    // The two axes read back as the crossing the line meets first.
    if (++taken == 2) records_.back().readAs = records_.size() - 2;
  }
  if (taken == 2) ReportArcAndLine("!2!Arc x Line (", arc, line, candidates[0], candidates[1]);
  if (taken == 0) ReportArcAndLine("!0!Arc x Line (", arc, line, candidates[0], candidates[1]);
}

IfcGridPlacement_Hnd GridExporter::FindGridPlacement(exchange::ExportContext& context, const LocalTran& column,
                                                     double tolerance) const {
  const double limit = tolerance + kTolerance;
  const P3Vector position = column.Translation;
  const P3Vector x = column.TransformDirection(GlobalXAxis);
  const GridIntersection* chosen = nullptr;
  double nearest = limit;
  for (const GridIntersection& record : records_) {
    const double d = Distance(record.point, position);
    // Strictly less, so of two crossings equally near the earlier record stays chosen.
    if (d < nearest) {
      nearest = d;
      chosen = &record;
    }
  }
  if (!chosen) return IfcGridPlacement_Hnd();
  // A column on the second crossing of a line and an arc is measured from the first, as the
  // reading will start there; its offsets then span the gap between the two.
  const GridIntersection& base = records_[chosen->readAs];
  IfcGridAxis_Hnd a = base.axis1, b = base.axis2;
  P3Vector da = base.direction1, db = base.direction2;
  // The offsets are distances in the grid's own system.
  LocalTran toGrid;
  LocalTran().ComposeInverse(toGrid, base.grid);
  const P3Vector origin = toGrid.TransformPoint(base.point);
  IfcVirtualGridIntersection_Hnd reference;
  // With X along the first axis no reference is needed, as the reading falls back to that axis'
  // direction. X pointing against the axis is a distance of 2 away and takes the last branch.
  if (Distance(x, base.direction1) <= kTolerance) {
  } else if (Distance(x, base.direction2) < kTolerance) {
    // Axes and directions swap together, so that the second axis is read as the first and gives X.
    std::swap(a, b);
    std::swap(da, db);
  } else {
    // A point one unit along the column's X direction from where it stands,
    // so that the direction read back is X at any angle between the axes.
    const P3Vector towards = toGrid.TransformPoint(P3Vector::Add(position, P3Vector(x.x, x.y, 0)));
    reference = NewIntersection(
        context, a, b, OffsetsTo(origin, toGrid.TransformDirection(da), toGrid.TransformDirection(db), towards));
  }
  const IfcVirtualGridIntersection_Hnd location =
      NewIntersection(context, a, b,
                      OffsetsTo(origin, toGrid.TransformDirection(da), toGrid.TransformDirection(db),
                                toGrid.TransformPoint(position)));
  return CreateIfcGridPlacement(context.Factory(), location, reference);
}

void GridExporter::IntersectFileGrid(const IfcGrid_Hnd& grid, const LocalTran& inStorey) {
  const auto liveAxes = [](const IfcList<IfcGridAxis_Hnd>& list) {
    std::vector<IfcGridAxis_Hnd> out;
    for (const IfcAggrNode* n = list.First(); n; n = list.Next(n)) {
      const IfcGridAxis_Hnd axis(IfcList<IfcGridAxis_Hnd>::ValueOf(n));
      if (IsLiveInstance(axis.instance)) out.push_back(axis);
    }
    return out;
  };
  const std::vector<IfcGridAxis_Hnd> u = liveAxes(grid.GetUAxes()), v = liveAxes(grid.GetVAxes());
  for (const std::vector<IfcGridAxis_Hnd>* side : {&u, &v})
    for (const IfcGridAxis_Hnd& axis : *side)
      if (HoldsAxis(axis.instance)) return;
  // Added only after the check for known axes, and even if none of its axes cross, so that
  // ResolveGridPlacement can find the grid.
  AddGrid(grid.instance);
  const double f = shapes::GeomLengthFactor;
  for (const IfcGridAxis_Hnd& a : u) {
    for (const IfcGridAxis_Hnd& b : v) {
      P3Vector p, da, db;
      if (!GridAxesMeet(a, b, &p, &da, &db)) continue;
      // The point goes from the file's units to host units before the transform, whose translation
      // is in host units.
      Append({inStorey.TransformPoint(P3Vector::Divide(p, f)), P3Vector::Normalized(inStorey.TransformDirection(da)),
              P3Vector::Normalized(inStorey.TransformDirection(db)), a, b, inStorey, 0});
    }
  }
}

bool GridExporter::HoldsAxis(const IfcInstance* axis) const { return axis && axes_.count(axis) != 0; }

// The order of adding is kept, and ResolveGridPlacement takes the first grid that holds an axis.
void GridExporter::AddGrid(IfcInstance* grid) {
  if (std::find(grids_.begin(), grids_.end(), grid) == grids_.end()) grids_.push_back(grid);
}

}  // namespace convert
