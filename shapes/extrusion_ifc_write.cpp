/*
 * Writes a CXExtruded out as IFC. ExportBodyWithCuts gathers the body's fields into an
 * ExtrudedBodyDescription, and ExportExtrudedBody turns that into a profile, a swept solid, a
 * chain of clippings where there are cuts, and a shape representation. Openings go out in one of
 * two ways: as inner curves of the body's profile, or through ExportOpeningElements, which writes
 * them as bodies of their own tied to the element. The material methods at the end describe the
 * same extrusion by layers or by a single material.
 */
#include <cmath>

#include "addon/foundation/foundation.h"
#include "shapes/bounding_box.h"
#include "shapes/extrusion_ifc.h"
#include "shapes/extrusion_reports.h"
#include "shapes/ifc_curves.h"
#include "shapes/ifc_profiles.h"
#include "shapes/instance_access.h"
#include "shapes/lib_part_services.h"

namespace shapes {

using namespace ifc;
using detail::As;

namespace {

// WalkChain in the reader accepts no other operator, so chains written with this value can be read
// back.
constexpr int32_t kDifference = 3;
constexpr int32_t kProfileArea = 2;
constexpr int32_t kLayerSetAxis3 = 3;
// The sense argument of CreateMaterialLayerSetUsage: 0 POSITIVE, else
// NEGATIVE.
constexpr int32_t kLayerSetNegative = 1;

IfcBooleanOperand Operand(IfcInstance* instance) { return IfcBooleanOperand(IfcHandle(instance)); }

// The parametric profile the outline is, when there are no voids to write.
IfcProfileDef_Hnd ParametricProfile(exchange::ExportContext& context, const CurveEvaluator& profile) {
  if (RectangleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr, nullptr)) {
    IfcRectangleProfileDef_Hnd r;
    return ExportRectangleProfileDef(profile, context, &r) ? IfcProfileDef_Hnd(r.instance) : IfcProfileDef_Hnd();
  }
  if (CircleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr) ||
      CircleProfileFromFit(profile, nullptr, nullptr, nullptr)) {
    IfcCircleProfileDef_Hnd c;
    return ExportCircleProfileDef(profile, context, &c) ? IfcProfileDef_Hnd(c.instance) : IfcProfileDef_Hnd();
  }
  if (IShapeProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
    IfcIShapeProfileDef_Hnd i;
    return ExportIShapeProfileDef(profile, context, &i) ? IfcProfileDef_Hnd(i.instance) : IfcProfileDef_Hnd();
  }
  return IfcProfileDef_Hnd();
}

// Must keep the same tests as ParametricProfile: a shape accepted here and missed there gives an
// empty handle, and ExportExtrudedBody then fails instead of writing the outline as an arbitrary
// profile.
bool IsParametric(const CurveEvaluator& profile) {
  return RectangleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr, nullptr) ||
         CircleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr) ||
         CircleProfileFromFit(profile, nullptr, nullptr, nullptr) ||
         IShapeProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The loop ending where it begins: a closed profile's curve must, and a
// host wall's outline comes without its closing point, which a reader that
// does not close the curve itself would take as an open side.
CurveEvaluator ClosedLoop(const CurveEvaluator& loop) {
  // Works on a copy, so the caller's points stay as they are. Corners (0,0), (4,0), (4,3), (0,3)
  // leave a gap of 3 and get (0,0) as a fifth point; a loop that already ends on its first point
  // has a gap of 0 and stays.
  CurveEvaluator closed(loop);
  if (closed.points.size() > 2 &&
      P3Vector::Length(P3Vector::Subtract(closed.points.back(), closed.points.front())) > CoarseTolerance)
    closed.points.push_back(closed.points.front());
  return closed;
}

IfcProfileDef_Hnd ArbitraryProfile(exchange::ExportContext& context, const CurveEvaluator& profile,
                                   const CurveList* inner, bool noVoids) {
  IfcCurve_Hnd outer;
  if (!ExportBoundedCurve(ClosedLoop(profile), context, &outer)) return IfcProfileDef_Hnd();
  if (noVoids || !inner)
    return IfcProfileDef_Hnd(
        CreateIfcArbitraryClosedProfileDef(context.Factory(), IfcProfileTypeEnum(kProfileArea), IfcString(), outer)
            .instance);
  IfcSet<IfcCurve_Hnd> curves;
  for (const CurveEvaluator& opening : *inner) {
    IfcCurve_Hnd curve;
    // One failing void drops the whole profile rather than writing a body with a hole missing.
    if (!ExportBoundedCurve(ClosedLoop(opening), context, &curve)) return IfcProfileDef_Hnd();
    curves.Add(curve.instance);
  }
  return IfcProfileDef_Hnd(CreateIfcArbitraryProfileDefWithVoids(context.Factory(), IfcProfileTypeEnum(kProfileArea),
                                                                 IfcString(), outer, curves)
                               .instance);
}

}  // namespace

// Each result becomes the first operand of the next, so half spaces A and B on solid S give (S -
// A) - B, and CollectHalfSpaces reads them back as B, A. With none to apply, *out is the solid
// itself and the answer false.
bool BuildClippingChain(exchange::ExportContext& context, const IfcBooleanOperand& solid,
                        const std::vector<IfcHalfSpaceSolid_Hnd>& halfSpaces, IfcBooleanOperand* out) {
  if (!out) return false;
  IfcBooleanOperand current = solid;
  for (const IfcHalfSpaceSolid_Hnd& h : halfSpaces)
    current = Operand(
        CreateIfcBooleanClippingResult(context.Factory(), IfcBooleanOperator(kDifference), current, Operand(h.instance))
            .instance);
  *out = current;
  return !halfSpaces.empty();
}

bool ExportExtrudedBody(exchange::ExportContext& context, const ExtrudedBodyDescription& body,
                        IfcShapeRepresentation_Hnd* out) {
  double depth = body.depth;
  if (depth < kMinDepth || depth >= kMaxDepth) {
    const double corrected = depth < kMinDepth ? kMinDepth : depth;
    ReportWarningWith(kExtrusionDepthCorrected, {ShortNumber(depth), ShortNumber(corrected)});
    depth = corrected;
  }
  if (!out || !body.profile) return false;
  const double f = GeomLengthFactor;
  IfcProfileDef_Hnd area;
  // The parametric profiles have no place for inner curves, so a body with voids takes the other
  // branch.
  if (body.tryParametric && body.noVoids && IsParametric(*body.profile)) {
    // A recognised shape whose writer fails is not written another way.
    area = ParametricProfile(context, *body.profile);
  } else {
    area = ArbitraryProfile(context, *body.profile, body.innerCurves, body.noVoids);
  }
  if (!IsLiveInstance(area.instance)) return false;
  // The location and the depth are scaled as lengths, the directions are not: with a factor of
  // 1000, a depth of 0.3 goes out as 300.
  const IfcAxis2Placement3D_Hnd position = context.NewAxis2Placement3DFromHandles(
      context.NewCartesianPoint(P3Vector::Scale(f, body.location)), context.NewDirection(body.axis),
      context.NewDirection(body.refDirection));
  const IfcExtrudedAreaSolid_Hnd solid = CreateIfcExtrudedAreaSolid(
      context.Factory(), area, position, context.NewDirection(body.direction), IfcReal(depth * f));
  IfcInstance* item = solid.instance;
  // The answer is ignored because false here just means an empty list, and top then holds the
  // plain solid.
  if (body.halfSpaces) {
    IfcBooleanOperand top;
    (void)BuildClippingChain(context, Operand(item), *body.halfSpaces, &top);
    item = top.Instance();
  }
  IfcSet<IfcRepresentationItem_Hnd> items;
  items.Add(item);
  *out = context.NewShapeRepresentation(exchange::kContextDesign, exchange::kContextPlan, body.representationType,
                                        items, "Body");
  return IsLiveInstance(out->instance);
}

bool ExportBodyWithCuts(CXExtruded& extrusion, exchange::ExportContext& context, bool tryParametric,
                        IfcRepresentation_Hnd* body, LocalTran* placement, P3Vector* point) {
  // The description keeps pointers to this list and into the extrusion, so both must last until
  // ExportExtrudedBody returns.
  std::vector<IfcHalfSpaceSolid_Hnd> halfSpaces;
  ExtrudedBodyDescription d;
  if (extrusion.cuts.HasEntries()) {
    (void)ExportCuts(extrusion.cuts, context, GeomLengthFactor, &halfSpaces);
    d.representationType = exchange::kRepClipping;
    d.halfSpaces = &halfSpaces;
  }
  // Openings that go out as separate elements are left out of the profile, or the same hole would
  // be cut twice.
  d.noVoids = extrusion.openings.Empty() || extrusion.HasSeparateOpenings();
  d.location = extrusion.positionOrigin;
  d.axis = extrusion.positionAxis;
  d.refDirection = extrusion.positionRefDirection;
  d.direction = extrusion.extrusionDirection;
  d.depth = extrusion.depth;
  d.profile = &extrusion.profile;
  d.innerCurves = &extrusion.openings;
  d.tryParametric = tryParametric;
  IfcShapeRepresentation_Hnd written;
  const bool result = ExportExtrudedBody(context, d, &written);
  extrusion.bodyHandle = IfcRepresentation_Hnd(written.instance);
  if (result) {
    if (body) *body = extrusion.bodyHandle;
    if (placement) *placement = extrusion.placement;
    if (point) *point = P3Vector(0, 0, extrusion.baseOffset);
  }
  return result;
}

bool ExportOpeningElements(const CXExtruded& extrusion, exchange::ExportContext& context, const IfcElement_Hnd& element,
                           const std::vector<std::string>* ids) {
  if (extrusion.openings.Empty()) return false;
  const CurveList noInner;
  // One placement at the host's own origin serves all the openings, so their bodies are written
  // with the same position as the host's body.
  const IfcAxis2Placement3D_Hnd origin = context.NewAxis2Placement3D(GlobalOrigin, GlobalZAxis, GlobalXAxis);
  // The depth runs along the sweep; the cosine gives its part square to the profile. A depth of 2
  // at 60 degrees from the normal makes a thickness of 1.
  const double thickness = std::cos(P3Vector::AngleTo(extrusion.extrusionDirection, GlobalZAxis)) * extrusion.depth;
  LocalTran composed = extrusion.ComposedTransform();
  const IfcProduct_Hnd host(element.instance);
  bool result = true;
  for (int32_t i = 0; i < extrusion.openings.Count(); ++i) {
    ExtrudedBodyDescription d;
    d.location = extrusion.positionOrigin;
    d.axis = extrusion.positionAxis;
    d.refDirection = extrusion.positionRefDirection;
    d.profile = &extrusion.openings.Get(i);
    d.innerCurves = &noInner;
    // Directions are stored after the composed transform, so they are turned back into the solid's
    // coordinates. Openings past the end of that list follow the body's own sweep.
    if (i < extrusion.openingDirections.Count()) {
      (void)composed.InverseTransformDirection(extrusion.openingDirections.Get(i), &d.direction);
      const double q = std::cos(P3Vector::AngleTo(d.direction, GlobalZAxis));
      // Swept within the plan, the opening would never pass the thickness.
      if (q < kFloatEpsilon) continue;
      // A slanted opening has to run further to cross the same thickness: with a thickness of 1
      // and a direction at 60 degrees, q is 0.5 and the depth 2.
      d.depth = thickness / q;
    } else {
      d.direction = extrusion.extrusionDirection;
      d.depth = extrusion.depth;
    }
    IfcShapeRepresentation_Hnd body;
    if (!ExportExtrudedBody(context, d, &body)) {
      result = false;
      continue;
    }
    IfcList<IfcRepresentation_Hnd> representations;
    representations.Add(body.instance);
    P3Vector lo, ext;
    // The box is an extra: an opening without one is still written and the result is not changed.
    if (extrusion.GetOpeningExtent(i, &lo, &ext)) {
      CXBBox box;
      const IfcShapeRepresentation_Hnd boxed = box.ToIfcRepresentation(context, lo, ext);
      if (IsLiveInstance(boxed.instance)) representations.Add(boxed.instance);
    }
    // Ids go by the opening's index, so one skipped above doesn't shift those after it. A missing
    // list, a short one or an empty entry gives a new id.
    const bool kept = ids && size_t(i) < ids->size() && !(*ids)[size_t(i)].empty();
    const std::string id = kept ? (*ids)[size_t(i)] : std::string(CXString::NewGlobalId().GetText());
    const IfcOpeningElement_Hnd opening = CreateIfcOpeningElement(
        context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(), IfcString(),
        IfcString(), IfcObjectPlacement_Hnd(context.NewLocalPlacement(&host, IfcAxis2Placement(origin)).instance),
        IfcProductRepresentation_Hnd(context.NewProductDefinitionShape(representations, IfcString()).instance),
        IfcString());
    (void)CreateIfcRelVoidsElement(context.Factory(), IfcString(CXString::NewGlobalId().GetText()),
                                   context.ownerHistory, IfcString(), IfcString(), element,
                                   IfcFeatureElementSubtraction_Hnd(opening.instance));
  }
  return result;
}

bool CXExtruded::MaterialLayerSetUsage(IfcMaterialLayerSetUsage_Hnd* out, exchange::ExportContext& context) const {
  if (!out) return false;
  // Same measure as in ExportOpeningElements: the layers are counted square to the profile, not
  // along the sweep.
  const double thickness = std::cos(P3Vector::AngleTo(extrusionDirection, GlobalZAxis)) * depth;
  // The layers run down from the top face, which the offset reaches.
  *out = CreateMaterialLayerSetUsage(context, materialIndex, thickness, thickness, kLayerSetAxis3, kLayerSetNegative,
                                     GeomLengthFactor);
  return IsLiveInstance(out->instance);
}

bool CXExtruded::Material(IfcMaterial_Hnd* out, exchange::ExportContext& context) const {
  if (!out) return false;
  *out = GetIfcMaterialForIndex(context, materialIndex);
  return IsLiveInstance(out->instance);
}

}  // namespace shapes
