// The connections between walls: on import every IfcRelConnectsPathElements
// of two imported walls becomes a join, an end that stops short of the
// other wall or runs past it moved onto the meeting point; on export a
// wall's earlier connections are taken out of the file before its own are
// written again.
#include "convert/walls/wall_connections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_import.h"
#include "convert/walls/wall_relations.h"
#include "shapes/shapes.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

// How far a straight wall's end may be moved onto the other wall.
constexpr double kStraightReach = 1.0;

// A wall's axis in plan, with z at 0, as LoadWall found it. Stretching changes the host record and
// not this copy, so the joins keep working with the ends as loaded.
struct WallLine {
  P3Vector begin, end;
  double arcAngle = 0;
  double thickness = 0;
  bool Curved() const { return std::fabs(arcAngle) > CoarseTolerance; }
};

bool Near(const P3Vector& a, const P3Vector& b) { return std::hypot(a.x - b.x, a.y - b.y) < CoarseTolerance; }
double Distance(const P3Vector& a, const P3Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A shared end means the two walls already meet, and both kinds of join then leave them alone.
bool EndsTouch(const WallLine& a, const WallLine& b) {
  return Near(a.begin, b.begin) || Near(a.begin, b.end) || Near(a.end, b.begin) || Near(a.end, b.end);
}

// The second wall's ends lie on the first wall's line.
bool OnOneLine(const WallLine& a, const WallLine& b) {
  const P3Vector d = P3Vector::Subtract(a.end, a.begin);
  const double length = std::hypot(d.x, d.y);
  // The length is the divisor below, so an axis without length is never taken as a common line.
  if (length < CoarseTolerance) return false;
  const auto off = [&](const P3Vector& p) {
    // The cross product over the length is the distance square to the line: for a wall from (0,0)
    // to (4,0) and the point (2,0.5) it is |2*0 - 0.5*4| / 4 = 0.5.
    return std::fabs((p.x - a.begin.x) * d.y - (p.y - a.begin.y) * d.x) / length;
  };
  return off(b.begin) < CoarseTolerance && off(b.end) < CoarseTolerance;
}

// NearBegin and NearEnd make Stretch move an end; OnWall and Unplaced leave the wall as it is.
enum class Where { OnWall, NearBegin, NearEnd, Unplaced };

// Places a meeting point against a wall; an end qualifies only when the point is closer to it than
// the reach. For a wall from (0,0) to (4,0) and reach 0.3, the point (4.1,0) is NearEnd, while
// (4.5,0) is Unplaced.
Where Classify(const WallLine& w, const P3Vector& p, double reach) {
  if (w.Curved()) {
    P3Vector c;
    (void)ArcCenterFromChord(w.begin, w.end, w.arcAngle, &c);
    const auto angle = [&](const P3Vector& a, const P3Vector& b) {
      return P3Vector::AngleTo(P3Vector::Subtract(a, c), P3Vector::Subtract(b, c));
    };
    const double e = angle(w.begin, p), h = angle(w.end, p), o = angle(w.begin, w.end);
    // The point is on the arc when its angles to both ends add up to the angle between the ends,
    // as 20 and 40 degrees do for an arc of 60.
    if (std::fabs(h + e - o) < CoarseTolerance) return Where::OnWall;
    if (h > e && Distance(p, w.begin) < reach) return Where::NearBegin;
    if (Distance(p, w.end) < reach) return Where::NearEnd;
    return Where::Unplaced;
  }
  const double e = Distance(p, w.begin), t = Distance(p, w.end), l = Distance(w.begin, w.end);
  // Only a point between the ends has distances that add up to the length: at (4.1,0) beside a
  // wall of length 4 they give 4.1 + 0.1 = 4.2.
  if (std::fabs(t + e - l) < CoarseTolerance) return Where::OnWall;
  if (e <= t && e < reach) return Where::NearBegin;
  if (t < reach) return Where::NearEnd;
  return Where::Unplaced;
}

// The length along the wall from its begin to p.
double AlongFromBegin(const WallLine& w, const P3Vector& p) {
  const double s = Distance(p, w.begin);
  if (!w.Curved()) return s;
  P3Vector c;
  (void)ArcCenterFromChord(w.begin, w.end, w.arcAngle, &c);
  const double r = Distance(w.begin, c);
  // The arcsine needs a ratio of at most 1 and a radius above zero; otherwise the straight
  // distance has to do.
  if (r < CoarseTolerance || s > 2 * r) return s;
  // A chord s of a circle spans the angle 2*asin(s/2r), so the arc is r times that. With r = 2 and
  // s = 2 this gives 4*asin(0.5), about 2.09.
  return 2 * r * std::asin(s / (2 * r));
}

// Moving the begin also passes the length between the old and the new begin; moving the end passes
// 0, as the begin stays. A wall that needs no move counts as a success.
bool Stretch(ElemRecArray records, int32_t i, const WallLine& w, Where where, const P3Vector& p) {
  if (where == Where::NearBegin)
    return ElemRec_StretchWall(records, i, p.x, p.y, w.end.x, w.end.y, AlongFromBegin(w, p));
  if (where == Where::NearEnd) return ElemRec_StretchWall(records, i, w.begin.x, w.begin.y, p.x, p.y, 0);
  return true;
}

// Extends the walls to the point g where their lines cross. A wall from (0,0) to (4,0) and one
// from (4.5,-2) to (4.5,3) cross at (4.5,0): the first gets its end moved by 0.5, the second
// already passes through the point. False also covers pairs left alone: touching, on one line,
// parallel, already crossing or too far apart.
bool StraightJoin(ElemRecArray records, const WallLine& a, const WallLine& b) {
  if (EndsTouch(a, b) || OnOneLine(a, b)) return false;
  P3Vector g;
  if (!LineLineIntersection(a.begin, P3Vector::Subtract(a.end, a.begin), b.begin, P3Vector::Subtract(b.end, b.begin), &g))
    return false;
  const auto needs = [&](const WallLine& w) {
    const double d0 = Distance(g, w.begin), d1 = Distance(g, w.end), l = Distance(w.begin, w.end);
    if (d0 < CoarseTolerance || d1 < CoarseTolerance) return false;
    // As g lies on the wall's line, both distances are below the length only when g is between the
    // ends; such a wall needs no move.
    return !(d0 < l && d1 < l);
  };
  const bool moveA = needs(a), moveB = needs(b);
  if (!moveA && !moveB) return false;
  const auto nearer = [&](const WallLine& w) {
    return Distance(g, w.begin) <= Distance(g, w.end) ? Where::NearBegin : Where::NearEnd;
  };
  const auto reachOf = [&](const WallLine& w) {
    return std::min(Distance(g, w.begin), Distance(g, w.end));
  };
  // Both reaches are tested before either wall is touched, so a pair with one end too far away is
  // not left half joined.
  if ((moveA && reachOf(a) > kStraightReach) || (moveB && reachOf(b) > kStraightReach)) return false;
  bool ok = true;
  // Stretch stands before ok in each of these expressions, so the second wall is still handled
  // when the first fails.
  if (moveA) ok = Stretch(records, 0, a, nearer(a), g) && ok;
  if (moveB) ok = Stretch(records, 1, b, nearer(b), g) && ok;
  return ok;
}

// Treats curved walls as full circles and a straight one as a line, then tries each crossing
// against the real ends. Needs at least one curved wall, which JoinPair sees to.
bool CurvedJoin(ElemRecArray records, const WallLine& a, const WallLine& b) {
  if (EndsTouch(a, b)) return false;
  P3Vector p1, p2;
  bool met = false;
  const auto circle = [](const WallLine& w, P3Vector* c, double* r) {
    (void)ArcCenterFromChord(w.begin, w.end, w.arcAngle, c);
    *r = Distance(w.begin, *c);
  };
  P3Vector ca, cb;
  double ra = 0, rb = 0;
  if (a.Curved()) circle(a, &ca, &ra);
  if (b.Curved()) circle(b, &cb, &rb);
  if (a.Curved() && b.Curved()) {
    // Two walls on one circle are left as they are.
    if (Near(ca, cb)) return false;
    met = CircleCircleIntersection(ca, cb, ra, rb, &p1, &p2);
  } else {
    // Exactly one of the two is curved here, so the other supplies the line.
    const WallLine& straight = a.Curved() ? b : a;
    met = CircleLineIntersection(a.Curved() ? ca : cb, straight.begin, a.Curved() ? ra : rb, straight.end, &p1, &p2);
  }
  if (!met) return false;
  // A straight wall is stretched first; of two curved walls, the second.
  const bool aFirst = !a.Curved();
  bool ok = true;
  const auto handle = [&](const P3Vector& p) {
    // Each wall's reach is the thickness of the other: with the other wall 0.3 thick, an end is
    // pulled onto the crossing only from less than 0.3 away. Both walls are classified before
    // either is stretched.
    const Where wa = Classify(a, p, b.thickness), wb = Classify(b, p, a.thickness);
    if (aFirst) {
      ok = Stretch(records, 0, a, wa, p) && ok;
      ok = Stretch(records, 1, b, wb, p) && ok;
    } else {
      ok = Stretch(records, 1, b, wb, p) && ok;
      ok = Stretch(records, 0, a, wa, p) && ok;
    }
  };
  handle(p1);
  // A line or circle that just touches gives the same point twice, which is handled once.
  if (!Near(p1, p2)) handle(p2);
  return ok;
}

// Loads the host wall linked to the IFC wall into slot i and copies its axis. The line is filled
// only on success; an instance linked to nothing, or to an element other than a wall, is refused.
bool LoadWall(ElemRecArray records, int32_t i, const IfcHandle& wall, WallLine* line) {
  int32_t type = 0, key = 0;
  if (!exchange::FindLinkedElement(wall, &type, &key) || type != ElemType_Wall) return false;
  ElemRec_SetType(records, i, ElemType_Wall);
  ElemRec_SetUniqueId(records, i, key);
  if (!ElemRec_Load(records, i)) return false;
  const PLElemRecord* r = ElemRec_PrepareWall(records, i, 1.0, 1.0);
  if (!r) return false;
  line->begin = P3Vector(r->wall.beginX, r->wall.beginY, 0);
  line->end = P3Vector(r->wall.endX, r->wall.endY, 0);
  line->arcAngle = r->wall.arcAngle;
  // The thickness serves as the other wall's reach in Classify. At zero no distance could be below
  // it, so it is kept at the tolerance or more.
  line->thickness = std::max(r->wall.thickness, CoarseTolerance);
  return true;
}

// The relating wall takes slot 0 and the related one slot 1, the same numbers the joins pass to
// Stretch.
bool JoinPair(const IfcRelConnectsPathElements_Hnd& relation) {
  const IfcRelConnectsElements_Hnd pair(relation.instance);
  const auto relating = Live<IfcWall_Hnd>(IfcHandle(pair.GetRelatingElement().instance));
  const auto related = Live<IfcWall_Hnd>(IfcHandle(pair.GetRelatedElement().instance));
  if (!relating.instance || !related.instance) return false;
  ElemRecArray records = ElemRec_NewArray(2);
  if (!records) return false;
  WallLine a, b;
  bool result = false;
  if (LoadWall(records, 0, IfcHandle(relating.instance), &a) && LoadWall(records, 1, IfcHandle(related.instance), &b))
    result = a.Curved() || b.Curved() ? CurvedJoin(records, a, b) : StraightJoin(records, a, b);
  // Runs for both slots even when a wall failed to load, and before the array that holds the
  // records is freed.
  for (int32_t i = 0; i < 2; ++i) ElemRec_FreeMemo(records, i);
  ElemRec_FreeArray(&records);
  return result;
}

// The relations of one inverse set of the element.
template <class F>
void ForEachConnection(const IfcSet<IfcRelConnectsElements_Hnd>& relations, F f) {
  ifcaccess::ForEach(relations, [&](const IfcHandle& h) {
    if (const auto r = Live<IfcRelConnectsElements_Hnd>(h); r.instance) f(r);
  });
}

}  // namespace

bool ImportWallConnections(exchange::ImportContext& context, const exchange::InstanceList& relations) {
  (void)context;
  bool last = false;
  for (IfcInstance* instance : relations) {
    const auto relation = Live<IfcRelConnectsPathElements_Hnd>(IfcHandle(instance));
    // A pair that fails does not stop the rest, and an entry that is not a live path connection
    // leaves the last outcome as it was.
    if (relation.instance) last = JoinPair(relation);
  }
  return last;
}

void ImportWallConnectionsStep(exchange::ImportContext& context, const exchange::InstanceList& relations) {
  (void)ImportWallConnections(context, relations);
  // Has to follow the joins, since they move wall ends. Facts kept earlier would differ from the
  // stretched walls, which the next export would then take for moved or changed.
  KeepImportedWallFacts();
}

void RemoveWallConnections(const IfcWall_Hnd& wall) {
  if (!IsLiveInstance(wall.instance)) return;
  // Deleted instances are not written.
  const auto remove = [](const IfcRelConnectsElements_Hnd& r) {
    // The geometry is fetched before the relation is flagged, because a deleted instance's
    // attributes read unset.
    if (IfcInstance* geometry = r.GetConnectionGeometry().instance; IsLiveInstance(geometry))
      geometry->flags |= kInstanceDeleted;
    r.instance->flags |= kInstanceDeleted;
  };
  // A wall can be the relating side of one connection and the related side of another, so both
  // inverse sets are cleared.
  ForEachConnection(GetConnectedFrom(*wall.instance), remove);
  ForEachConnection(GetConnectedTo(*wall.instance), remove);
}

namespace {

// These values are cast straight to IfcConnectionTypeEnum and must keep its numbering.
enum ConnectionType : int32_t { kAtPath = 1, kAtStart = 2, kAtEnd = 3 };

// A signed entry of the host's lists: below 1 the other wall's end.
int32_t SideOf(int32_t entry) { return entry < 1 ? kAtEnd : kAtStart; }

// The points in the wall's own system, a polyline of their x and y.
IfcBoundedCurve_Hnd ConnectionPolyline(exchange::ExportContext& context, const IfcWall_Hnd& wall,
                                       const std::vector<P3Vector>& points) {
  LocalTran placement = shapes::LocalTranFromPlacement(IfcProduct_Hnd(wall.instance).GetObjectPlacement());
  IfcList<IfcCartesianPoint_Hnd> list;
  for (const P3Vector& p : points) {
    P3Vector local;
    // The point is scaled before it is taken into the wall's system. If one point cannot be
    // transformed, the whole curve is given up and an empty handle returned, not a shortened
    // polyline.
    if (!placement.InverseTransformPoint(P3Vector::Scale(shapes::GeomLengthFactor, p), &local)) return IfcBoundedCurve_Hnd();
    list.Add(context.NewCartesianPoint2D(local.x, local.y).instance);
  }
  return IfcBoundedCurve_Hnd(CreateIfcPolyline(context.Factory(), list).instance);
}

void CreatePathConnection(exchange::ExportContext& context, const IfcWall_Hnd& wall, const IfcWall_Hnd& other,
                          int32_t relatingType, int32_t relatedType, const std::vector<P3Vector>& wallPoints,
                          const std::vector<P3Vector>& otherPoints) {
  std::vector<P3Vector> common;
  int32_t flags = 0;
  // Fewer than two common points make no segment, so outlines that do not share a side get no
  // relation.
  if (!FindCommonSegments(wallPoints, otherPoints, &common, &flags) || common.size() < 2) return;
  const bool swap = (relatingType == kAtPath || relatingType == 0) && (flags & kCommonWholeOfSecond) != 0;
  // A second curve, in the other wall's system, is added only when the walls keep their roles and
  // the other is joined at its start or end. After a swap the single curve belongs to the other
  // wall, which then becomes the relating element.
  const bool both = !swap && relatedType != 0 && relatedType != kAtPath && (flags & kCommonWholeOfFirst) != 0;
  IfcBoundedCurve_Hnd onWall, onOther;
  if (swap) {
    onOther = ConnectionPolyline(context, other, common);
  } else {
    onWall = ConnectionPolyline(context, wall, common);
    if (both) onOther = ConnectionPolyline(context, other, common);
  }
  const IfcConnectionCurveGeometry_Hnd geometry =
      swap ? CreateIfcConnectionCurveGeometry(context.Factory(), onOther, IfcBoundedCurve_Hnd())
           : CreateIfcConnectionCurveGeometry(context.Factory(), onWall, onOther);
  const IfcElement_Hnd a(wall.instance), b(other.instance);
  (void)CreateIfcRelConnectsPathElements(
      context.Factory(), IfcString(CXString::NewGlobalId().GetText()), context.ownerHistory, IfcString(), IfcString(),
      IfcConnectionGeometry_Hnd(geometry.instance), swap ? b : a, swap ? a : b, IfcList<IfcInt>(IfcEmptyAggr{}), IfcList<IfcInt>(IfcEmptyAggr{}),
      IfcConnectionTypeEnum(relatedType), IfcConnectionTypeEnum(relatingType));
}

// The first contour of the wall's outline as a closed polyline: the
// common part of two outlines is looked for segment by segment, and the
// segment that closes a contour is as much a side of the wall as the others
// (a wall's begin runs along it).
std::vector<P3Vector> ClosedOutline(const WallRelations& relations) {
  const std::vector<P3Vector>& points = relations.points;
  size_t count = points.size();
  // A contour end is the index of its last point, hence the 1 added. With 8 points and ends 3 and
  // 7, the first 4 points are taken; without contour ends all the points are.
  if (!relations.contourEnds.empty() && relations.contourEnds.front() >= 0)
    count = std::min(count, size_t(relations.contourEnds.front()) + 1);
  std::vector<P3Vector> out(points.begin(), points.begin() + std::ptrdiff_t(count));
  // A contour whose last point already meets its first is not closed twice, and two points or
  // fewer are left open.
  if (out.size() > 2 && P3Vector::Length(P3Vector::Subtract(out.front(), out.back())) >= CoarseTolerance)
    out.push_back(out.front());
  return out;
}

void ExportWallConnection(exchange::ExportContext& context, const IfcWall_Hnd& wall,
                          const std::vector<P3Vector>& points, int32_t relatingType, int32_t relatedType,
                          int32_t entry) {
  // The size of an entry is the other wall's index and its sign a side: -12 means wall 12 and,
  // through SideOf, an end.
  const int32_t index = entry < 0 ? -entry : entry;
  CXAPIElement element(ElemType_Wall, index);
  if (index == 0 || !element.Load()) return;
  const IfcWall_Hnd other = Live<IfcWall_Hnd>(
      IfcHandle(exchange::FindLinkedInstance(ElemType_Wall, ElemRec_GetUniqueId(element.Record(), 0))));
  // A neighbour without a live IfcWall in the file gets no relation in this call, and a wall is
  // never connected to itself.
  if (!other.instance || other.instance == wall.instance) return;
  WallRelations relations;
  if (!ReadWallRelations(index, &relations)) return;
  CreatePathConnection(context, wall, other, relatingType, relatedType, points, ClosedOutline(relations));
}

}  // namespace

// The old connections go before the host's relations are read, so they stay removed even if that
// reading fails. Writing without the removal would leave each joint in the file twice.
void ExportWallConnections(exchange::ExportContext& context, ElemRecArray records, int32_t i, const IfcWall_Hnd& wall) {
  if (!IsLiveInstance(wall.instance) || ElemRec_GetType(records, i) != ElemType_Wall) return;
  RemoveWallConnections(wall);
  WallRelations r;
  if (!ReadWallRelations(ElemRec_GetIndex(records, i), &r)) return;
  const std::vector<P3Vector> outline = ClosedOutline(r);
  for (const int32_t v : r.atBegin) ExportWallConnection(context, wall, outline, kAtStart, SideOf(v), v);
  for (const int32_t v : r.atEnd) ExportWallConnection(context, wall, outline, kAtEnd, SideOf(v), v);
  // Here the sign tells this wall's own side, and in the next list the other wall's. An entry of
  // -5 means that this wall's end meets the path of wall 5; in pathOf it means that the end of
  // wall 5 meets this wall's path.
  for (const int32_t v : r.endOnPath) ExportWallConnection(context, wall, outline, SideOf(v), kAtPath, v);
  for (const int32_t v : r.pathOf) ExportWallConnection(context, wall, outline, kAtPath, SideOf(v), v);
}

}  // namespace convert
