/*
 * Turns IFC half-space solids into plane cuts in model units, and writes such cuts back as IFC
 * entities. Reading goes from FromHalfSpaces to one of two single readers, and both take the plane
 * from FromHalfSpace; the polygonal one then adds a boundary moved into its own placement.
 * Locations are divided by the length factor on the way in, directions are not. ExportCuts runs
 * the other way and refuses a set that is not marked complete.
 */
#include <string>

#include "shapes/extrusion_ifc.h"
#include "shapes/extrusion_reports.h"
#include "shapes/ifc_curves.h"
#include "shapes/ifc_placements.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;

namespace {

int32_t NumberOf(const IfcHandle& h) { return h.instance ? static_cast<int32_t>(h.instance->number) : 0; }

// A location or direction that cannot be read arrives as its default, so the status is dropped.
// With a factor of 1000 a location x of 2500 becomes 2.5, while the directions are merely
// normalised.
LocalTran PlacementFrame(const IfcAxis2Placement3D_Hnd& position, double lengthFactor) {
  P3Vector location, axis, ref;
  (void)ReadAxis2Placement3D(position, &location, &axis, &ref);
  const LocalPlace place(P3Vector::Divide(location, lengthFactor), P3Vector::Normalized(axis),
                         P3Vector::Normalized(ref));
  return LocalTran(&place);
}

}  // namespace

bool FromHalfSpace(CutParams& cut, const IfcHalfSpaceSolid_Hnd& halfSpace, double lengthFactor) {
  cut.Clear();
  const auto live = As<IfcHalfSpaceSolid_Hnd>(halfSpace);
  const auto plane = As<IfcPlane_Hnd>(live.GetBaseSurface());
  if (!plane.instance) {
    ReportErrorWith(kNotElementarySurface, {std::to_string(NumberOf(halfSpace))});
    return false;
  }
  P3Vector location, axis, ref;
  (void)ReadAxis2Placement3D(IfcElementarySurface_Hnd(plane.instance).GetPosition(), &location, &axis, &ref);
  // Any agreement flag other than true is passed as false.
  cut.SetPlane(P3Vector::Divide(location, lengthFactor), axis, live.GetAgreementFlag().Value() == IfcBool::kTrue);
  return true;
}

bool FromPolygonalHalfSpace(CutParams& cut, const IfcPolygonalBoundedHalfSpace_Hnd& halfSpace, double lengthFactor) {
  if (!FromHalfSpace(cut, IfcHalfSpaceSolid_Hnd(halfSpace.instance), lengthFactor)) return false;
  const auto live = As<IfcPolygonalBoundedHalfSpace_Hnd>(halfSpace);
  const LocalTran frame = PlacementFrame(live.GetPosition(), lengthFactor);
  CurveEvaluator boundary(kCurveArea, lengthFactor);
  // Another kind of boundary adds no points here; the cut still succeeds, as a plane without a
  // polygon.
  if (const auto polyline = As<IfcPolyline_Hnd>(live.GetPolygonalBoundary()); polyline.instance)
    ReadPolyline(boundary, polyline);
  (void)PointList::Transform(boundary, frame);
  cut.polygon.Assign(boundary);
  return true;
}

bool FromHalfSpaces(CXCutParams& cuts, const std::vector<IfcHalfSpaceSolid_Hnd>& halfSpaces, double lengthFactor) {
  cuts.Reset();
  if (halfSpaces.empty()) return false;
  (void)cuts.Allocate(static_cast<int32_t>(halfSpaces.size()));
  for (const IfcHalfSpaceSolid_Hnd& h : halfSpaces) {
    CutParams cut;
    bool read = false;
    // The polygonal kind is a subtype of the half-space solid, so it is tried before the general
    // reader, which would drop its boundary.
    if (const auto bounded = As<IfcPolygonalBoundedHalfSpace_Hnd>(h); bounded.instance) {
      read = FromPolygonalHalfSpace(cut, bounded, lengthFactor);
    } else {
      // A boxed half-space cuts by its plane alone; its box is not kept.
      if (As<IfcBoxedHalfSpace_Hnd>(h).instance) ReportErrorWith(kBoxedHalfSpace, {std::to_string(NumberOf(h))});
      read = FromHalfSpace(cut, h, lengthFactor);
    }
    // An unreadable half-space still takes a slot, so the cuts after it keep the position of their
    // input.
    if (!read) cut.Clear();
    (void)cuts.Append(cut);
  }
  return true;
}

// Appends to `out` without clearing it, and may add fewer solids than there are cuts.
bool ExportCuts(const CXCutParams& cuts, exchange::ExportContext& context, double lengthFactor,
                std::vector<IfcHalfSpaceSolid_Hnd>* out) {
  if (!cuts.complete || !out) return false;
  for (const CutParams& cut : cuts.items) {
    CutPlaneFrame frame;
    // A slot cleared because its half-space could not be read has no plane:
    // it is left out rather than written with a normal it does not have.
    if (!CutPlanePosition(cut, lengthFactor, &frame)) continue;
    const IfcPlane_Hnd plane =
        CreateIfcPlane(context.Factory(), context.NewAxis2Placement3D(frame.location, frame.axis, frame.refDirection));
    IfcHalfSpaceSolid_Hnd halfSpace;
    if (!cut.polygon.points.empty()) {
      CurveEvaluator boundary(cut.polygon);
      boundary.kind = kCurveOpen;
      boundary.lengthFactor = lengthFactor;
      IfcPolyline_Hnd polyline;
      if (ExportPolyline2D(boundary, context, &polyline))
        halfSpace = IfcHalfSpaceSolid_Hnd(CreateIfcPolygonalBoundedHalfSpace(context.Factory(), plane,
                                                                             IfcBool::Of(false),
                                                                             context.WorldPlacement(), polyline)
                                              .instance);
    }
    // Also reached when the polyline could not be exported: the plane is kept and the boundary
    // lost.
    if (!halfSpace.instance) halfSpace = CreateIfcHalfSpaceSolid(context.Factory(), plane, IfcBool::Of(false));
    out->push_back(halfSpace);
  }
  return true;
}

}  // namespace shapes
