/*
 * Reads an IFC shape into a CXExtruded: the first extruded solid found, bare or at the bottom of a
 * chain of clippings, with its voids and cuts. ReadRepresentationItem drives the reading, and
 * WalkChain serves both the search for the solid and the gathering of half spaces.
 * ReadOpeningBodies adds the bodies of separate opening elements, each read by the same method
 * into an extrusion of its own. It has to come after the host's own body, because
 * ReadRepresentationItem transforms and gives a direction to whatever already stands in openings.
 */
#include <cmath>

#include "shapes/extrusion_ifc.h"
#include "shapes/ifc_curves.h"
#include "shapes/ifc_placements.h"
#include "shapes/ifc_profiles.h"
#include "shapes/instance_access.h"
#include "shapes/product_shape.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;

namespace {

constexpr int32_t kDifference = 3;

// Walks the chain of DIFFERENCE results from the top, handing each level's
// second operand to `level`; answers what the walk ended on. At 200 levels
// the walk stops with the report's text, whether or not that level ended
// the chain.
template <class Level>
IfcInstance* WalkChain(const IfcBooleanClippingResult_Hnd& top, Level level) {
  IfcBooleanResult_Hnd current(top.instance);
  for (int32_t levels = 0;;) {
    // A dead handle or another operator ends the walk with null, but the operands already handed
    // to `level` further up are not taken back.
    const auto live = As<IfcBooleanResult_Hnd>(current);
    if (!live.instance || live.GetOperator().Value() != kDifference) return nullptr;
    level(live.GetSecondOperand().Instance());
    IfcInstance* first = live.GetFirstOperand().Instance();
    const bool deeper = Holds<IfcBooleanResult_Hnd>(IfcHandle(first));
    if (++levels == kMaxClippingDepth) {
      ReportStream().Put("BooleanClippingResult more then ").PutInt(kMaxClippingDepth);
      return deeper ? nullptr : first;
    }
    if (!deeper) return first;
    current = IfcBooleanResult_Hnd(first);
  }
}

bool IsBoundedCurve(const IfcCurve_Hnd& curve) {
  return Holds<IfcPolyline_Hnd>(curve) || Holds<IfcCompositeCurve_Hnd>(curve);
}

}  // namespace

IfcSweptAreaSolid_Hnd FindClippedSolid(const IfcBooleanClippingResult_Hnd& result) {
  return As<IfcSweptAreaSolid_Hnd>(WalkChain(result, [](IfcInstance*) {}));
}

// Appends from the top down, so the half space applied last comes first. The answer compares sizes
// rather than testing for empty: with 2 entries already in *out and a chain that adds none, it is
// false. Second operands of other kinds are passed over.
bool CollectHalfSpaces(const IfcBooleanClippingResult_Hnd& result, std::vector<IfcHalfSpaceSolid_Hnd>* out) {
  if (!out) return false;
  const size_t before = out->size();
  (void)WalkChain(result, [out](IfcInstance* second) {
    if (const auto h = As<IfcHalfSpaceSolid_Hnd>(second); h.instance) out->push_back(h);
  });
  return out->size() > before;
}

// Voids are appended to *openings without clearing it. A profile of none of the kinds below leaves
// *profile as it came and still gives true, so ReadOpeningBodies checks for points itself.
bool ReadExtrudedAreaSolid(const IfcExtrudedAreaSolid_Hnd& solid, CurveEvaluator* profile, CurveList* openings,
                           LocalTran* position, P3Vector* axis, P3Vector* direction, P3Vector* refDirection,
                           double* depth) {
  if (!profile || !position || !depth) return false;
  const auto live = As<IfcExtrudedAreaSolid_Hnd>(solid);
  const IfcSweptAreaSolid_Hnd swept(live.instance);
  const IfcProfileDef_Hnd area = swept.GetSweptArea();
  // A profile with voids is a subtype of the closed one, so one branch reads the outer curve for
  // both and then asks for the inner curves.
  if (const auto closed = As<IfcArbitraryClosedProfileDef_Hnd>(area); closed.instance) {
    ReadBoundedCurve(*profile, closed.GetOuterCurve());
    const auto voids = As<IfcArbitraryProfileDefWithVoids_Hnd>(area);
    if (voids.instance && openings) {
      const IfcSet<IfcCurve_Hnd> inner = voids.GetInnerCurves();
      for (const IfcAggrNode* n = inner.First(); n; n = inner.Next(n)) {
        const IfcCurve_Hnd curve(IfcSet<IfcCurve_Hnd>::ValueOf(n));
        if (!IsBoundedCurve(curve)) continue;
        CurveEvaluator hole(kCurveArea, GeomLengthFactor);
        ReadBoundedCurve(hole, curve);
        openings->Append(hole);
      }
    }
  } else if (const auto r = As<IfcRectangleProfileDef_Hnd>(area); r.instance) {
    ReadRectangleProfileDef(*profile, r, 0);
  } else if (const auto c = As<IfcCircleProfileDef_Hnd>(area); c.instance) {
    ReadCircleProfileDef(*profile, c, 0);
  } else if (const auto i = As<IfcIShapeProfileDef_Hnd>(area); i.instance) {
    ReadIShapeProfileDef(*profile, i, 0);
  }
  P3Vector location, a, ref;
  (void)ReadAxis2Placement3D(swept.GetPosition(), &location, &a, &ref);
  // The location is a length and is divided; the axes are directions and are not. With a factor of
  // 1000, a location of (2000, 0, 0) becomes (2, 0, 0).
  const LocalPlace place(P3Vector::Divide(location, GeomLengthFactor), a, ref);
  *position = LocalTran(&place);
  P3Vector read = GlobalZAxis;
  if (ReadDirectionRatios(live.GetExtrudedDirection(), &read) != kRead) read = GlobalZAxis;
  const IfcReal d = live.GetDepth();
  *depth = detail::IsRead(d) ? d.Value() / GeomLengthFactor : 0;
  // The sweep stays in the solid's own coordinates, while the axis and reference direction are
  // turned into those of the parent. Callers turn the sweep themselves.
  if (direction) *direction = read;
  if (axis) *axis = position->TransformDirection(GlobalZAxis);
  if (refDirection) *refDirection = position->TransformDirection(GlobalXAxis);
  return true;
}

bool CXExtruded::ReadRepresentationItem(const IfcRepresentation_Hnd& representation, const LocalTran& parent) {
  bodyHandle = representation;
  const auto live = As<IfcRepresentation_Hnd>(representation);
  if (!live.instance) return false;
  IfcExtrudedAreaSolid_Hnd solid;
  const IfcSet<IfcRepresentationItem_Hnd> items = live.GetItems();
  for (const IfcAggrNode* n = items.First(); n && !solid.instance; n = items.Next(n)) {
    const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    if (const auto clipping = As<IfcBooleanClippingResult_Hnd>(item); clipping.instance) {
      const auto found = As<IfcExtrudedAreaSolid_Hnd>(FindClippedSolid(clipping));
      if (!found.instance) continue;
      solid = found;
      std::vector<IfcHalfSpaceSolid_Hnd> halfSpaces;
      (void)CollectHalfSpaces(clipping, &halfSpaces);
      (void)FromHalfSpaces(cuts, halfSpaces, GeomLengthFactor);
      // Half spaces are given beside the solid, not inside its position, so the parent alone moves
      // them.
      cuts.Transform(parent);
    } else if (const auto bare = As<IfcExtrudedAreaSolid_Hnd>(item); bare.instance) {
      solid = bare;
    }
  }
  if (!solid.instance) return false;
  LocalTran position;
  if (!ReadExtrudedAreaSolid(solid, &profile, &openings, &position, &positionAxis, &extrusionDirection,
                             &positionRefDirection, &depth))
    return false;
  positionOrigin = position.Translation;
  const LocalPlace place(positionOrigin, position.TransformDirection(GlobalZAxis),
                         position.TransformDirection(GlobalXAxis));
  const LocalTran composed = LocalTran::ComposedWith(parent, &place);
  // Kept before the next step moves the profile out of its own plane's coordinates.
  sourceProfile.Assign(profile);
  (void)PointList::Transform(profile, composed);
  // The voids run along with the body, so they share its sweep, stored already turned by the
  // composed transform.
  const P3Vector sweep = composed.TransformDirection(extrusionDirection);
  for (CurveEvaluator& opening : openings) {
    (void)PointList::Transform(opening, composed);
    openingDirections.Append(sweep);
  }
  // The parent alone; the solid's own position stays in the position fields.
  placement = parent;
  CurveEvaluator footprint(kCurveArea, GeomLengthFactor);
  if (FootprintOutline(&footprint)) (void)cuts.RangesFromPolygons(footprint);
  return true;
}

IfcSet<IfcRelVoidsElement_Hnd> GetElementOpenings(const IfcElement_Hnd& element) {
  const auto live = As<IfcElement_Hnd>(element);
  if (!live.instance) return IfcSet<IfcRelVoidsElement_Hnd>();
  return GetHasOpenings(*live.instance);
}

// An opening whose body can't be read makes the answer false, but the rest are still read.
// Relations to other elements and openings without a representation are skipped and leave it as it
// was.
bool CXExtruded::ReadOpeningBodies(const IfcElement_Hnd& element, std::vector<IfcInstance*>* readOpenings) {
  bool result = true;
  const IfcSet<IfcRelVoidsElement_Hnd> relations = GetElementOpenings(element);
  for (const IfcAggrNode* n = relations.First(); n; n = relations.Next(n)) {
    const auto relation = As<IfcRelVoidsElement_Hnd>(IfcHandle(IfcSet<IfcRelVoidsElement_Hnd>::ValueOf(n)));
    const auto opening = As<IfcOpeningElement_Hnd>(relation.GetRelatedOpeningElement());
    if (!opening.instance) continue;
    const IfcProduct_Hnd product(opening.instance);
    const LocalTran placed = LocalTranFromPlacement(product.GetObjectPlacement());
    const LocalPlace place(P3Vector::Divide(placed.Translation, GeomLengthFactor),
                           placed.TransformDirection(GlobalZAxis), placed.TransformDirection(GlobalXAxis));
    const LocalTran at(&place);
    IfcShapeRepresentation_Hnd body;
    if (!CXProduct(product).FindBestRepresentation(&body)) continue;
    CXExtruded read;
    if (!read.ReadRepresentationItem(IfcRepresentation_Hnd(body.instance), at) || read.profile.points.empty()) {
      result = false;
      continue;
    }
    // Appended as a pair, so one index means the same opening in both lists. Voids and cuts of the
    // opening's own body are not carried over.
    openings.Append(read.profile);
    openingDirections.Append(read.ComposedTransform().TransformDirection(read.extrusionDirection));
    if (readOpenings) readOpenings->push_back(opening.instance);
  }
  return result;
}

}  // namespace shapes
