// The body of an IFC wall, which decides what the wall becomes in the host:
// an extrusion (clipped or bare) a wall along its axis, a boundary
// representation of a box along the wall a wall with its sloped tops as cuts
// and its holes as openings, one whose level bottom face is a trapezoid
// square to one side or another polygon a trapezoid or polygonal wall, and
// any other body read by the geometry kernel into a library part.
#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_item.h"
#include "convert/walls/wall_reports.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

constexpr const char* kContradictingPath = "Error : Contradicting wallpath (curve) and wallbody (polygon) definitions\n";
constexpr const char* kCurvedRestored = "Warning : Polygon faceted wall converted back to curved wall!\n";
constexpr int32_t kMaxRadiusClusters = 6;

double FlatDistance(const P3Vector& a, const P3Vector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Cluster {
  double distance;
  int32_t count;
};

// A group's radius: its marking distance unless a single point widens it.
double GroupRadius(double marking, const std::vector<Cluster>& singles, bool outer) {
  if (singles.empty()) return marking;
  double largest = singles.front().distance, smallest = largest;
  for (const Cluster& c : singles) {
    largest = std::max(largest, c.distance);
    smallest = std::min(smallest, c.distance);
  }
  (void)outer;
  return largest > marking ? largest : smallest;
}

}  // namespace

bool CXWallItem::ReadBody(const IfcShapeRepresentation_Hnd& representation, const IfcWall_Hnd& wall) {
  const IfcSet<IfcRepresentationItem_Hnd> items = IfcRepresentation_Hnd(representation.instance).GetItems();
  bool read = false;
  if (items.Count() == 1) {
    const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(items.First()));
    if (const auto solid = Live<IfcExtrudedAreaSolid_Hnd>(item); solid.instance) {
      read = ReadExtrudedBody(solid);
    } else if (const auto clipping = Live<IfcBooleanClippingResult_Hnd>(item); clipping.instance) {
      std::vector<IfcHalfSpaceSolid_Hnd> halfSpaces;
      if (shapes::CollectHalfSpaces(clipping, &halfSpaces)) (void)shapes::FromHalfSpaces(cuts, halfSpaces, lengthFactor);
      const auto clipped = Live<IfcExtrudedAreaSolid_Hnd>(IfcHandle(shapes::FindClippedSolid(clipping).instance));
      read = clipped.instance && ReadExtrudedBody(clipped);
    } else if (Live<IfcManifoldSolidBrep_Hnd>(item).instance || Live<IfcFacetedBrep_Hnd>(item).instance) {
      return ReadBrepBody(representation, wall);
    }
  }
  if (read) return true;
  // A body of several items, a mapped one, a surface model or an extrusion
  // that gives no wall along an axis would lose the wall: the geometry
  // kernel reads what it can of it for a library part.
  body.handle = IfcRepresentation_Hnd(representation.instance);
  if (!body.ReadRepresentation() || !body.loaded) return false;
  params.kind = kWallLibraryPart;
  libraryPartReason = items.Count() != 1 ? "a body of several items" : "a body that is no extruded wall";
  return true;
}

bool CXWallItem::ReadExtrudedBody(const IfcExtrudedAreaSolid_Hnd& solid) {
  CurveEvaluator profile(kCurveArea, lengthFactor);
  LocalTran position;
  P3Vector axis, direction, ref;
  double depth = 0;
  if (!shapes::ReadExtrudedAreaSolid(solid, &profile, nullptr, &position, &axis, &direction, &ref, &depth)) return false;
  const LocalPlace place(position.Translation, axis, ref);
  const LocalTran working = LocalTran::ComposedWith(placement.tran, &place);
  placement.tran = working;
  placement.isSet = 1;
  bodyPlacement.tran = LocalTran::ComposedWith(bodyPlacement.tran, &place);
  bodyPlacement.isSet = 1;

  const P3Vector sweep = working.TransformDirection(direction);
  if (P3Vector::Length(P3Vector::Cross(sweep, GlobalZAxis)) >= CoarseTolerance) {
    params.thickness = depth;
    thicknessKnown = 1;
    return true;
  }
  params.height = depth;
  heightKnown = 1;
  if (profile.points.empty()) return true;
  if (IsCurved() && profile.arcs.empty() && !RestoreCurvedFootprint(profile, working)) return false;
  if (!IsCurved() && P3Vector::Length(P3Vector::Subtract(params.axisEnd, params.axisBegin)) < CoarseTolerance &&
      !AxisFromRectangle(profile, working))
    return false;
  if (!MeasureFootprint(profile, working)) return false;
  footprint = CurveEvaluator(kCurveArea, 1.0);
  for (const P3Vector& p : profile.points) {
    P3Vector q = working.TransformPoint(p);
    q.z = 0;
    footprint.points.push_back(q);
  }
  params.kind = kWallStraight;
  return true;
}

bool CXWallItem::AxisFromRectangle(const CurveEvaluator& profile, const LocalTran& transform) {
  CurveEvaluator world(profile);
  (void)PointList::Transform(world, transform);
  double width = 0, depth = 0;
  P3Vector centre, normal, along;
  if (!RectangleProfileFromPoints(world, &width, &depth, &centre, &normal, &along)) return false;
  if (std::fabs(normal.z) < 1 - CoarseTolerance) return false;
  // The axis runs along the longer sides, through the middle of the short ones.
  if (depth > width) {
    along = P3Vector::Normalized(P3Vector::Subtract(world.points[1], world.points[2]));
    width = depth;
  }
  centre.z = transform.Translation.z;
  params.axisBegin = P3Vector::Subtract(centre, P3Vector::Scale(width / 2, along));
  params.axisEnd = P3Vector::Add(centre, P3Vector::Scale(width / 2, along));
  axisFromBody = 1;
  return true;
}

bool CXWallItem::MeasureFootprint(const CurveEvaluator& profile, const LocalTran& transform) {
  if (profile.points.empty()) return false;
  if (std::fabs(params.arcAngle) >= CoarseTolerance) {
    if (profile.arcs.empty()) return false;
    const P3Vector centre = ArcAxisCentre(params.axisBegin, params.axisEnd, params.arcAngle);
    const double r0 = FlatDistance(params.axisBegin, centre);
    double smallest = r0, largest = r0;
    for (const PolyArc& arc : profile.arcs) {
      if (arc.first < 0 || arc.last < 0 || size_t(arc.first) >= profile.points.size() ||
          size_t(arc.last) >= profile.points.size())
        continue;
      const P3Vector a = transform.TransformPoint(profile.points[size_t(arc.first)]);
      const P3Vector b = transform.TransformPoint(profile.points[size_t(arc.last)]);
      const P3Vector c = ArcAxisCentre(a, b, arc.angle);
      const double radius = FlatDistance(a, c);
      smallest = std::min(smallest, radius);
      largest = std::max(largest, radius);
    }
    params.thickness = params.endThickness = largest - smallest;
    // Along a counter-clockwise arc its left lies towards the centre.
    bodyLowFace = params.arcAngle > 0 ? r0 - largest : smallest - r0;
  } else {
    const P3Vector d = P3Vector::Subtract(params.axisEnd, params.axisBegin);
    if (P3Vector::Length(d) < CoarseTolerance) return false;
    const LocalPlace place(params.axisBegin, GlobalZAxis, d);
    LocalTran frame(&place);
    double smallest = 0, largest = 0;
    bool first = true;
    for (const P3Vector& p : profile.points) {
      P3Vector local;
      if (!frame.InverseTransformPoint(transform.TransformPoint(p), &local)) return false;
      smallest = first ? local.y : std::min(smallest, local.y);
      largest = first ? local.y : std::max(largest, local.y);
      first = false;
    }
    bodyLowFace = smallest;
    params.thickness = params.endThickness = largest - smallest;
  }
  thicknessKnown = offsetKnown = bodyFacesKnown = 1;
  params.fillIndex = 1;
  params.positiveSense = 0;
  // The offset of the face the layers start at, against the axis: the
  // upper face, the layers running the negative way. A magnitude alone
  // would mirror a body that lies wholly on one side of its axis.
  AlignOffsetWithBody();
  return true;
}

void CXWallItem::AlignOffsetWithBody() {
  if (!bodyFacesKnown) return;
  params.referenceOffset = params.positiveSense ? bodyLowFace : bodyLowFace + params.thickness;
}

bool CXWallItem::RestoreCurvedFootprint(CurveEvaluator& profile, const LocalTran& transform) {
  if (std::fabs(params.arcAngle) < CoarseTolerance || !profile.arcs.empty() || profile.points.size() <= 7) return false;
  P3Vector m = ArcAxisCentre(params.axisBegin, params.axisEnd, params.arcAngle);
  m.z = params.axisBegin.z;
  std::vector<Cluster> clusters;
  for (const P3Vector& p : profile.points) {
    const double d = FlatDistance(transform.TransformPoint(p), m);
    bool found = false;
    for (Cluster& c : clusters)
      if (std::fabs(c.distance - d) <= CoarseTolerance) {
        ++c.count;
        found = true;
        break;
      }
    if (found) continue;
    if (clusters.size() == size_t(kMaxRadiusClusters)) {
      ReportWallText(kContradictingPath);
      return false;
    }
    clusters.push_back({d, 1});
  }
  if (clusters.size() < 2) return false;
  double r1 = clusters[0].distance, r2 = clusters[1].distance;
  if (clusters.size() > 2) {
    double outerMark = -1, innerMark = -1;
    for (const Cluster& c : clusters)
      if (c.count >= 2) {
        if (outerMark < 0 || c.distance > outerMark) outerMark = c.distance;
        if (innerMark < 0 || c.distance < innerMark) innerMark = c.distance;
      }
    if (outerMark < 0) return false;
    std::vector<Cluster> outerSingles, innerSingles;
    for (const Cluster& c : clusters) {
      if (c.distance == outerMark || c.distance == innerMark) continue;
      const bool outer = std::fabs(c.distance - innerMark) > std::fabs(c.distance - outerMark);
      if (c.count == 1) (outer ? outerSingles : innerSingles).push_back(c);
    }
    r1 = GroupRadius(outerMark, outerSingles, true);
    r2 = GroupRadius(innerMark, innerSingles, false);
  }
  profile.points.clear();
  profile.arcs.clear();
  const double r = FlatDistance(params.axisBegin, m);
  if (r < CoarseTolerance) return false;
  LocalTran inverse = transform;
  const auto corner = [&](const P3Vector& towards, double radius) {
    P3Vector v = P3Vector::Subtract(towards, m);
    v.z = 0;
    const P3Vector world = P3Vector::Add(m, P3Vector::Scale(radius / r, v));
    P3Vector local;
    (void)inverse.InverseTransformPoint(world, &local);
    return local;
  };
  const P3Vector beginR1 = corner(params.axisBegin, r1), beginR2 = corner(params.axisBegin, r2);
  const P3Vector endR1 = corner(params.axisEnd, r1), endR2 = corner(params.axisEnd, r2);
  if (profile.kind == kCurveArea || profile.kind == kCurveOpen) {
    profile.points = {endR1, beginR1, beginR2, endR2, endR1};
    profile.arcs.emplace_back(0, 1, params.arcAngle);
    profile.arcs.emplace_back(2, 3, params.arcAngle);
  }
  ReportWallText(kCurvedRestored);
  return true;
}

bool CXWallItem::ReadBrepBody(const IfcShapeRepresentation_Hnd& representation, const IfcWall_Hnd& wall) {
  body.handle = IfcRepresentation_Hnd(representation.instance);
  if (!body.ReadRepresentation() || !body.loaded) return false;
  // The openings the file gives the wall are its holes already: only a
  // wall without them takes its openings from the holes.
  bool hasOpenings = false;
  ifcaccess::ForEach(GetHasOpenings(*wall.instance), [&](const IfcHandle& h) {
    hasOpenings = hasOpenings || Live<IfcRelVoidsElement_Hnd>(h).instance != nullptr;
  });
  // The body is read in the wall's own system, where a box-shaped wall runs
  // along x, with y across it and z up.
  P3Vector lo, hi;
  std::vector<P3Vector> planes, holes;
  std::vector<int32_t> ends;
  const LocalTran working = placement.tran;
  const P3Vector fileBegin = params.axisBegin, fileEnd = params.axisEnd;
  if (!IsCurved() && body.Bounds(&lo, &hi) && body.GetWallHolesAndCuts(planes, holes, ends)) {
    CurveEvaluator plan(kCurveArea, 1.0);
    plan.points = {P3Vector(lo.x, lo.y, 0), P3Vector(hi.x, lo.y, 0), P3Vector(hi.x, hi.y, 0), P3Vector(lo.x, hi.y, 0),
                   P3Vector(lo.x, lo.y, 0)};
    const bool axisKnown = P3Vector::Length(P3Vector::Subtract(params.axisEnd, params.axisBegin)) >= CoarseTolerance;
    if ((axisKnown || AxisFromRectangle(plan, working)) && MeasureFootprint(plan, working)) {
      params.bottom = lo.z;
      params.height = hi.z - lo.z;
      heightKnown = 1;
      footprint = CurveEvaluator(kCurveArea, 1.0);
      for (const P3Vector& p : plan.points) {
        P3Vector q = working.TransformPoint(p);
        q.z = 0;
        footprint.points.push_back(q);
      }
      if (CutsFromPlanes(planes, P3Vector::Scale(0.5, P3Vector::Add(lo, hi))) &&
          (hasOpenings || OpeningsFromHoles(holes, ends))) {
        params.kind = kWallStraight;
        return true;
      }
    }
  }
  cuts.Reset();
  windows.clear();
  doors.clear();
  // What the box reading measured is no longer the wall's.
  bodyFacesKnown = 0;
  axisFromBody = 0;
  params.axisBegin = fileBegin;
  params.axisEnd = fileEnd;
  if (AnalyseBrepFaces(body, hasOpenings)) return true;
  params.kind = kWallLibraryPart;
  libraryPartReason = "a boundary representation";
  cuts.Reset();
  return true;
}

bool CXWallItem::AnalyseBrepFaces(const CXBrepModel& brep, bool hasOpenings) {
  if (brep.ShellCount() != 1 || brep.FaceCount() < 1) return false;
  std::vector<P3Vector> slopedPlanes;
  int32_t tops = 0;
  std::vector<P3Vector> bottomLoop;
  P3Vector bottomNormal;
  double bottomArea = -1, lowest = 0, highest = 0;
  bool anyPoint = false;
  std::vector<P3Vector> points, outer;
  std::vector<int32_t> loops;
  for (int32_t f = 0; f < brep.FaceCount(); ++f) {
    if (!brep.GetFacePolygon(f, points, loops)) return false;
    outer.clear();
    for (const int32_t k : loops) {
      if (k < 0) break;
      outer.push_back(points[size_t(k)]);
    }
    for (const P3Vector& p : points) {
      lowest = anyPoint ? std::min(lowest, p.z) : p.z;
      highest = anyPoint ? std::max(highest, p.z) : p.z;
      anyPoint = true;
    }
    P3Vector n;
    double area = 0;
    if (!PolygonNormalAndArea(outer, &n, &area)) return false;
    if (std::fabs(n.z) < CoarseTolerance) continue;
    if (n.z > 0) {
      ++tops;
      if (std::fabs(n.z - 1) > CoarseTolerance) {
        slopedPlanes.push_back(n);
        slopedPlanes.push_back(outer.front());
      }
    } else if (area > bottomArea) {
      // A hole's lintel faces down too: the wall's bottom is the largest.
      bottomArea = area;
      bottomLoop = outer;
      bottomNormal = n;
    }
  }
  // The host builds its walls upright from a level bottom: a sloped one
  // would come out another solid.
  if (bottomArea < 0 || tops < 1 || tops > 2 || std::fabs(bottomNormal.z + 1) > CoarseTolerance) return false;
  const size_t sloped = slopedPlanes.size() / 2;
  if (sloped > 1) return false;

  // The bottom's loop runs clockwise seen from above; reversed, the plan
  // runs counter-clockwise, in the world.
  std::vector<P3Vector> plan;
  for (auto at = bottomLoop.rbegin(); at != bottomLoop.rend(); ++at) {
    P3Vector q = placement.tran.TransformPoint(*at);
    q.z = 0;
    if (!plan.empty() && FlatDistance(plan.back(), q) < CoarseTolerance) continue;
    plan.push_back(q);
  }
  while (plan.size() > 1 && FlatDistance(plan.front(), plan.back()) < CoarseTolerance) plan.pop_back();
  if (plan.size() < 3) return false;
  const double axisZ = placement.tran.Translation.z + lowest;
  const auto onAxis = [&](const P3Vector& p) { return P3Vector(p.x, p.y, axisZ); };
  const size_t m = plan.size();
  const auto corner = [&](size_t k) { return plan[k % m]; };
  const auto unit = [&](size_t from) {
    const P3Vector d = P3Vector::Subtract(corner(from + 1), corner(from));
    return P3Vector::Normalized(P3Vector(d.x, d.y, 0));
  };

  // The host writes a trapezoid's or polygon's body with the holes of its
  // doors and windows, which a door splits at the floor, and writes no
  // openings of its own for it: a wall with openings stays a wall part,
  // which keeps them.
  if (hasOpenings) return false;
  int32_t kind = kWallPolygonal;
  if (m == 4) {
    for (size_t k = 0; k < 4; ++k) {
      // Square to the sides at both its ends, which are then the parallel
      // pair, the side is the wall's straight face, its axis.
      const P3Vector d = unit(k), before = unit(k + 3), after = unit(k + 1);
      if (std::fabs(P3Vector::Dot(d, before)) >= CoarseTolerance || std::fabs(P3Vector::Dot(d, after)) >= CoarseTolerance)
        continue;
      kind = kWallTrapezoid;
      params.axisBegin = onAxis(corner(k));
      params.axisEnd = onAxis(corner(k + 1));
      params.thickness = FlatDistance(corner(k + 3), corner(k));
      params.endThickness = FlatDistance(corner(k + 1), corner(k + 2));
      // The wall lies on the side the plan turns to at the axis's end.
      params.positiveSense = P3Vector::Cross(d, after).z > 0 ? 1 : 0;
      break;
    }
  }
  if (kind == kWallPolygonal) {
    if (tops > 1) return false;
    const bool straightAxis = !IsCurved() && FlatDistance(params.axisBegin, params.axisEnd) >= CoarseTolerance;
    // A sloped top is cut along the file's axis; without one the axis
    // starts at the plan's first point along the wall's x.
    if (sloped == 0 || !straightAxis) {
      P3Vector x = placement.tran.TransformDirection(GlobalXAxis);
      x = P3Vector::Normalized(P3Vector(x.x, x.y, 0));
      params.axisBegin = onAxis(plan[0]);
      params.axisEnd = P3Vector::Add(params.axisBegin, x);
    }
    params.thickness = params.endThickness = FlatDistance(plan[0], plan[1]);
    params.positiveSense = 0;
  }
  P3Vector lo, hi;
  if (!brep.Bounds(&lo, &hi) || !CutsFromPlanes(slopedPlanes, P3Vector::Scale(0.5, P3Vector::Add(lo, hi)))) return false;
  params.kind = kind;
  params.arcAngle = 0;
  params.bottom = lowest;
  params.height = highest - lowest;
  params.referenceOffset = 0;
  // The host takes a wall's faces from its offsets only with a fill.
  if (params.fillIndex == 0) params.fillIndex = 1;
  outline.points = plan;
  outline.arcs.clear();
  footprint = CurveEvaluator(kCurveArea, 1.0);
  footprint.points = plan;
  footprint.points.push_back(plan.front());
  heightKnown = thicknessKnown = offsetKnown = 1;
  return true;
}

bool CXWallItem::CutsFromPlanes(const std::vector<P3Vector>& pairs, const P3Vector& inside) {
  if (pairs.size() % 2 != 0) return false;
  cuts.Reset();
  if (pairs.empty()) return true;
  if (!cuts.Allocate(int32_t(pairs.size() / 2))) return false;
  for (size_t k = 0; k < pairs.size(); k += 2) {
    // The cut takes away what lies on the far side of the face from the
    // body, whichever way the face's loop runs.
    P3Vector normal = P3Vector::Normalized(pairs[k]);
    if (P3Vector::Dot(normal, P3Vector::Subtract(inside, pairs[k + 1])) > 0) normal = P3Vector::Scale(-1, normal);
    CutParams cut;
    cut.SetPlane(pairs[k + 1], normal, false);
    (void)cuts.Append(cut);
  }
  return true;
}

bool CXWallItem::OpeningsFromHoles(const std::vector<P3Vector>& points, const std::vector<int32_t>& contourEnds) {
  const P3Vector d = P3Vector::Subtract(params.axisEnd, params.axisBegin);
  if (P3Vector::Length(d) < CoarseTolerance) return false;
  const P3Vector along = P3Vector::Normalized(P3Vector(d.x, d.y, 0));
  std::vector<P3Vector> centres;
  int32_t first = 0;
  for (const int32_t end : contourEnds) {
    if (end <= first || size_t(end) > points.size()) return false;
    std::vector<P3Vector> contour;
    for (int32_t k = first; k < end; ++k) {
      P3Vector p = points[size_t(k)];
      p.z -= params.bottom;
      contour.push_back(p);
    }
    first = end;
    CXOpening opening;
    if (!opening.SetFromOutline(contour)) continue;
    // A hole runs through both faces of the wall: its contour in the other
    // face has the same place along the wall and up it.
    const P3Vector c = opening.params.location;
    bool seen = false;
    for (const P3Vector& e : centres)
      seen = seen || (std::fabs(e.x - c.x) < CoarseTolerance && std::fabs(e.z - c.z) < CoarseTolerance);
    if (seen) continue;
    centres.push_back(c);
    // Along the wall from its begin, as the host places its openings.
    const P3Vector world = placement.tran.TransformPoint(P3Vector(c.x, c.y, 0));
    opening.params.location.x = P3Vector::Dot(P3Vector::Subtract(world, params.axisBegin), along);
    opening.params.location.y = 0;
    opening.wallDirection = along;
    windows.push_back(opening);
  }
  return true;
}

}  // namespace convert
