// The body of an IFC wall, which decides what the wall becomes in the host:
// an extrusion (clipped or bare) a wall along its axis, a boundary
// representation of a box along the wall a wall with its sloped tops as cuts
// and its holes as openings, and any other body read by the geometry kernel
// into a library part.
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
  // The body is read in the wall's own system, where a box-shaped wall runs
  // along x, with y across it and z up.
  P3Vector lo, hi;
  std::vector<P3Vector> planes, holes;
  std::vector<int32_t> ends;
  const LocalTran working = placement.tran;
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
      // The openings the file gives the wall are its holes already: only a
      // wall without them takes its openings from the holes.
      bool hasOpenings = false;
      ifcaccess::ForEach(GetHasOpenings(*wall.instance), [&](const IfcHandle& h) {
        hasOpenings = hasOpenings || Live<IfcRelVoidsElement_Hnd>(h).instance != nullptr;
      });
      if (CutsFromPlanes(planes, P3Vector::Scale(0.5, P3Vector::Add(lo, hi))) &&
          (hasOpenings || OpeningsFromHoles(holes, ends))) {
        params.kind = kWallStraight;
        return true;
      }
    }
  }
  // The trapezoid and polygon analysis of the faces is not in the kernel:
  // such a wall is a library part.
  params.kind = kWallLibraryPart;
  libraryPartReason = "a boundary representation";
  cuts.Reset();
  windows.clear();
  doors.clear();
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
