// The writing of a space-boundary run: each collected zone matched against
// its elements, and one IfcRelSpaceBoundary per face of its matched body.
#include <malloc.h>

#include <algorithm>
#include <string>

#include "shapes/curve_bounded_plane.h"
#include "shapes/instance_access.h"
#include "shapes/space_boundaries.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;

namespace {

constexpr int32_t kPhysical = 1;
constexpr int32_t kVirtual = 2;
constexpr int32_t kBoundaryNotDefined = 3;
constexpr int32_t kTrimParameter = 2;
constexpr int32_t kRepresentationContinuous = 2;
// How many times a run gives the heap its bodies leave back to the system.
constexpr size_t kTrimSteps = 16;

void AddTrim(IfcSet<IfcTrimmingSelect>& trims, const IfcTrimmingSelect& member) { trims.Add(member.Box()); }

// For each body of the lists, the last zone list that names it.
std::vector<size_t> LastLists(const SpaceBoundaryLists& lists) {
  std::vector<size_t> last(lists.bodies.size(), 0);
  for (size_t l = 0; l < lists.zoneLists.size(); ++l)
    for (const int32_t k : lists.zoneLists[l])
      if (k >= 0 && size_t(k) < last.size()) last[size_t(k)] = l;
  return last;
}

// The bodies of the zone list that no later list names.
void ReleaseBodies(SpaceBoundaryLists& lists, const std::vector<size_t>& last, size_t l) {
  for (const int32_t k : lists.zoneLists[l])
    if (k >= 0 && size_t(k) < last.size() && last[size_t(k)] == l) lists.bodies[size_t(k)].reset();
}

}  // namespace

bool CreateCircularBoundarySurface(exchange::ExportContext& context, const P3Vector& centre, const P3Vector& normal,
                                   double radius, IfcCurveBoundedPlane_Hnd* out) {
  if (radius < CoarseTolerance) return false;
  const double k = LengthUnitFactor;
  const P3Vector across = P3Vector::Cross(GlobalZAxis, normal);
  const P3Vector x = P3Vector::Length(across) < CoarseTolerance ? GlobalXAxis : P3Vector::Normalized(across);
  const IfcPlane_Hnd plane =
      CreateIfcPlane(context.Factory(), context.NewAxis2Placement3D(P3Vector::ScaleBy(centre, k), normal, x));
  const double origin[2] = {0, 0}, xAxis[2] = {1, 0};
  const IfcCircle_Hnd circle =
      CreateIfcCircle(context.Factory(), IfcAxis2Placement(context.NewAxis2Placement2D(origin, xAxis)), radius * k);
  IfcSet<IfcTrimmingSelect> trim1, trim2;
  AddTrim(trim1, IfcTrimmingSelect(IfcParameterValue(0.0)));
  AddTrim(trim2, IfcTrimmingSelect(IfcParameterValue(kTwoPi * AngleUnitFactor)));
  const IfcTrimmedCurve_Hnd trimmed = CreateIfcTrimmedCurve(context.Factory(), circle, trim1, trim2, IfcBool::Of(true),
                                                            IfcTrimmingPreference(kTrimParameter));
  IfcList<IfcCompositeCurveSegment_Hnd> segments;
  segments.Add(CreateIfcCompositeCurveSegment(context.Factory(), IfcTransitionCode(kRepresentationContinuous),
                                              IfcBool::Of(true), trimmed)
                   .instance);
  const IfcD2CompositeCurve_Hnd boundary =
      CreateIfcD2CompositeCurve(context.Factory(), segments, IfcLogic(IfcLogic::kUnknown));
  const IfcCurveBoundedPlane_Hnd surface =
      CreateIfcCurveBoundedPlane(context.Factory(), plane, IfcCurve_Hnd(boundary.instance),
                                 IfcSet<IfcCurve_Hnd>(IfcEmptyAggr{}));
  if (out) *out = surface;
  return true;
}

bool CreateBoundaryGeometry(CXSpaceRelGeom& zone, exchange::ExportContext& context, int32_t face,
                            const LocalTran& spaceTransform, bool opening, IfcConnectionGeometry_Hnd* out) {
  CXFace3D* planar = nullptr;
  if (!zone.GetFace(face, &planar) || !planar) return false;
  LocalTran into(spaceTransform);
  IfcCurveBoundedPlane_Hnd surface;
  if (opening) {
    std::vector<P3Vector> points;
    std::vector<int32_t> loops;
    if (!planar->GetPolygon3D(points, loops)) return false;
    P3Vector centre, normal;
    double radius = 0;
    const bool oneLoop = std::find(loops.begin(), loops.end(), kHoleSeparator) == loops.end();
    if (oneLoop && CircleFromFaceLoop(points, loops, centre, normal, radius) &&
        LoopGoesRoundCircle(points, loops, centre, normal)) {
      P3Vector localCentre = centre, localNormal = normal;
      (void)into.InverseTransformPoint(centre, &localCentre);
      (void)into.InverseTransformDirection(normal, &localNormal);
      if (!CreateCircularBoundarySurface(context, localCentre, localNormal, radius, &surface)) return false;
    }
  }
  if (!surface.instance) {
    if (!WriteCurveBoundedPlane(*planar, context, spaceTransform, LengthUnitFactor, &surface)) return false;
    if (!IsLiveInstance(surface.instance)) return false;
  }
  const IfcConnectionSurfaceGeometry_Hnd geometry =
      CreateIfcConnectionSurfaceGeometry(context.Factory(), IfcSurface_Hnd(surface.instance), IfcSurface_Hnd());
  if (out) *out = IfcConnectionGeometry_Hnd(geometry.instance);
  return true;
}

bool CreateSpaceBoundaries(CXSpaceRelGeom& zone, exchange::ExportContext& context, const LocalTran& spaceTransform,
                           const IfcSpace_Hnd& space, HeldSpaceBoundaries* held) {
  for (int32_t a = 0; size_t(a) < zone.owners.size(); ++a) {
    IfcElement_Hnd related;
    int32_t kind = kVirtual;
    bool opening = false;
    if (zone.HasOwner(a)) {
      const FaceOwner& owner = zone.owners[size_t(a)];
      IfcInstance* linked = exchange::FindLinkedInstance(
          owner.elementType, GetElemUniqueId(owner.elementIndex, owner.elementType));
      // Every face a window or door covers is its own: a panel that spans
      // two faces of the zone bounds the space on both.
      opening = Holds<IfcDoor_Hnd>(IfcHandle(linked)) || Holds<IfcWindow_Hnd>(IfcHandle(linked));
      if (const auto element = As<IfcBuildingElement_Hnd>(linked); element.instance) {
        related = IfcElement_Hnd(element.instance);
        kind = kPhysical;
      }
    }
    IfcConnectionGeometry_Hnd geometry;
    if (!CreateBoundaryGeometry(zone, context, a, spaceTransform, opening, &geometry)) continue;
    // A boundary in the place of a held one is that one again: its GlobalId
    // and owner history.
    IfcInstance* history = nullptr;
    const std::string id = held ? held->GlobalIdFor(related.instance, &history) : CXString::NewGlobalId().GetText();
    (void)CreateIfcRelSpaceBoundary(context.Factory(), IfcString(id.c_str()),
                                    history ? IfcOwnerHistory_Hnd(history) : context.ownerHistory, IfcString(),
                                    IfcString(), space, related, geometry, IfcPhysicalOrVirtualEnum(kind),
                                    IfcInternalOrExternalEnum(kBoundaryNotDefined));
  }
  return true;
}

bool WriteSpaceBoundaries(exchange::ExportContext& context, SpaceBoundaryLists& lists) {
  if (lists.references.size() != lists.bodies.size() || lists.zoneLists.size() != lists.zoneSpaces.size())
    return false;
  int32_t total = 0;
  for (const std::vector<int32_t>& list : lists.zoneLists) total += int32_t(list.size());
  CXProgress progress(48, 49, total);
  HeldSpaceBoundaries held(context);
  const std::vector<size_t> last = LastLists(lists);
  const size_t trimEvery = std::max<size_t>(1, lists.zoneLists.size() / kTrimSteps);
  for (size_t l = 0; l < lists.zoneLists.size(); ++l) {
    if (progress.Cancelled()) {
      context.cancelled = true;
      return false;
    }
    WriteZoneBoundaries(context, lists, l, held, progress);
    ReleaseBodies(lists, last, l);
    // The bodies released lie between blocks that stay, and the instances
    // the next zones make take blocks of other sizes, which would leave
    // them resident to the run's end: in a few steps through the run their
    // pages go back to the system. The boundaries' own bodies, which only
    // the file's write reads again, go out there once they pass twice the
    // lower limit: held to the run's end, they were its top.
    if ((l + 1) % trimEvery == 0) {
      if (context.file && context.file->BytesInUse() > 2 * context.file->LowerLimit()) context.PageOutBodies();
      (void)malloc_trim(0);
    }
  }
  return true;
}

void WriteZoneBoundaries(exchange::ExportContext& context, SpaceBoundaryLists& lists, size_t l,
                         HeldSpaceBoundaries& held, CXSpaceProgress& progress) {
  exchange::SpaceRecord space;
  const std::vector<int32_t>& list = lists.zoneLists[l];
  if (!context.GetSpace(lists.zoneSpaces[l], &space) || list.empty()) return;
  CXSpaceRelGeom zone;
  zone.Assign(*lists.bodies[size_t(list[0])]);
  (void)zone.ResetOwners();
  (void)ComputeSpaceFaces(zone, lists.references, lists.bodies, list, &progress);
  held.Release(space.space);
  (void)CreateSpaceBoundaries(zone, context, space.placement, IfcSpace_Hnd(space.space), &held);
  progress.Step(1);
}

void ExportSpaceBoundaries(exchange::ExportContext& context) {
  // After a cancel the save writes what it has: the slowest step of a save
  // is not started for the spaces it wrote before.
  if (context.cancelled || context.SpaceCount() < 1) return;
  SpaceBoundaryLists lists;
  if (CollectBoundingElements(context, kSpaceFrontBack, kSpaceFrontBack, kSpaceFaceAngle, lists))
    (void)WriteSpaceBoundaries(context, lists);
}

}  // namespace shapes
