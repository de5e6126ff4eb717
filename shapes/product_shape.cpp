/*
 * Ranks the shape representations and items of an IFC product by kind and turns the product's
 * placement into host coordinates. Two list walkers, one over representations and one over items,
 * carry the counting, indexing and searching: each hands live entries to a visitor that answers
 * false to stop. Kinds are compared as numbers, so the order of the constants is the preference,
 * while the order of the tests in a representation settles mixed contents. Placement runs from the
 * object placement through a division by the length factor and a straightening to the vertical,
 * and ends in the host element's elevation and rotation.
 */
#include "shapes/product_shape.h"

#include <cmath>

#include "shapes/ifc_placements.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;

namespace {

// The live IfcShapeRepresentations of a product, in list order, and every
// live representation whatever its entity.
template <class Visit>
void ForEachRepresentation(const IfcProductRepresentation_Hnd& shape, bool shapesOnly, Visit visit) {
  const auto definition = As<IfcProductRepresentation_Hnd>(shape);
  // An absent or unsuitable shape ends the walk before any visit, so callers keep their starting
  // values: a count of 0 or a false.
  if (!definition.instance) return;
  const IfcList<IfcRepresentation_Hnd> list = definition.GetRepresentations();
  for (const IfcAggrNode* n = list.First(); n; n = list.Next(n)) {
    IfcInstance* r = IfcList<IfcRepresentation_Hnd>::ValueOf(n);
    if (shapesOnly ? Holds<IfcShapeRepresentation_Hnd>(IfcHandle(r)) : Holds<IfcRepresentation_Hnd>(IfcHandle(r))) {
      if (!visit(IfcRepresentation_Hnd(r))) return;
    }
  }
}

template <class Visit>
void ForEachItem(const IfcRepresentation_Hnd& representation, Visit visit) {
  const auto live = As<IfcRepresentation_Hnd>(representation);
  if (!live.instance) return;
  const IfcSet<IfcRepresentationItem_Hnd> items = live.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
    IfcInstance* item = IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n);
    if (IsLiveInstance(item) && !visit(IfcRepresentationItem_Hnd(item))) return;
  }
}

// The walk stops at the first item that passes the test. A representation without live items gives
// false.
bool HoldsItemOf(const IfcRepresentation_Hnd& representation, bool (*test)(const IfcHandle&)) {
  bool found = false;
  ForEachItem(representation, [&](const IfcRepresentationItem_Hnd& item) {
    found = test(item);
    return !found;
  });
  return found;
}

IfcProductRepresentation_Hnd ShapeOf(const IfcProduct_Hnd& product) {
  return As<IfcProduct_Hnd>(product).GetRepresentation();
}

bool IsBrepItem(const IfcHandle& h) {
  return Holds<IfcFacetedBrep_Hnd>(h) || Holds<IfcFacetedBrepWithVoids_Hnd>(h) ||
         Holds<IfcShellBasedSurfaceModel_Hnd>(h) || Holds<IfcFaceBasedSurfaceModel_Hnd>(h);
}

}  // namespace

// The first matching test decides. Entities that match none of them get kKindNone, which the
// searches below still accept as a last resort.
int32_t ItemKind(const IfcRepresentationItem_Hnd& item) {
  if (Holds<IfcGeometricSet_Hnd>(item)) return kKindGeometricSet;
  if (Holds<IfcBooleanClippingResult_Hnd>(item)) return kKindClipping;
  if (Holds<IfcExtrudedAreaSolid_Hnd>(item)) return kKindExtrusion;
  if (Holds<IfcMappedItem_Hnd>(item)) return kKindMappedItem;
  if (IsBrepItem(item)) return kKindBrep;
  if (Holds<IfcBoundingBox_Hnd>(item)) return kKindBoundingBox;
  return kKindNone;
}

int32_t RepresentationKind(const IfcRepresentation_Hnd& representation) {
  // The kinds in the order the tests are made, not in their preference.
  struct Test {
    bool (*holds)(const IfcHandle&);
    int32_t kind;
  };
  static const Test kTests[] = {
      {IsBrepItem, kKindBrep},
      {[](const IfcHandle& h) { return Holds<IfcMappedItem_Hnd>(h); }, kKindMappedItem},
      {[](const IfcHandle& h) { return Holds<IfcExtrudedAreaSolid_Hnd>(h); }, kKindExtrusion},
      {[](const IfcHandle& h) { return Holds<IfcBooleanClippingResult_Hnd>(h); }, kKindClipping},
      {[](const IfcHandle& h) { return Holds<IfcGeometricSet_Hnd>(h); }, kKindGeometricSet},
      {[](const IfcHandle& h) { return Holds<IfcBoundingBox_Hnd>(h); }, kKindBoundingBox},
  };
  // Each test goes through the whole item list before the next one is tried, so the position of an
  // item does not matter: a mapped item listed after an extrusion still makes the representation a
  // mapped item, kind 3 and not 4.
  for (const Test& t : kTests) {
    if (HoldsItemOf(representation, t.holds)) return t.kind;
  }
  return kKindNone;
}

int32_t CXProduct::CountRepresentations() const {
  int32_t n = 0;
  // The comma expression counts the entry and then answers true, which keeps the walk going.
  ForEachRepresentation(ShapeOf(product_), true, [&](const IfcRepresentation_Hnd&) { return ++n, true; });
  return n;
}

bool CXProduct::GetRepresentation(int32_t i, IfcShapeRepresentation_Hnd* out) const {
  if (!out || i < 0) return false;
  int32_t k = 0;
  bool found = false;
  ForEachRepresentation(ShapeOf(product_), true, [&](const IfcRepresentation_Hnd& r) {
    // k counts the live shape representations passed so far. With i = 1 the first visit compares 0
    // and goes on, the second compares 1, stores the handle and stops. An index past the end
    // leaves out untouched.
    if (k++ != i) return true;
    *out = IfcShapeRepresentation_Hnd(r.instance);
    found = true;
    return false;
  });
  return found;
}

bool CXProduct::FindBestRepresentation(IfcShapeRepresentation_Hnd* out) const {
  return FindBestShapeRepresentation(ShapeOf(product_), out);
}

bool CXProduct::FindBodyRepresentation(IfcShapeRepresentation_Hnd* out) const {
  IfcShapeRepresentation_Hnd best;
  if (!FindBestRepresentation(&best)) return false;
  // A geometric set has the highest kind and so wins the general choice even when it is only line
  // work. The second walk then accepts kinds 2 to 4 alone: beside a set, a bounding box (1) and an
  // extrusion (4) the extrusion is taken, but beside a set and a clipping (5) the set stays.
  if (RepresentationKind(best) == kKindGeometricSet) {
    IfcRepresentation_Hnd body;
    int32_t bodyKind = kKindNone;
    ForEachRepresentation(ShapeOf(product_), true, [&](const IfcRepresentation_Hnd& r) {
      const int32_t kind = RepresentationKind(r);
      if (kind >= kKindBrep && kind <= kKindExtrusion && kind > bodyKind) {
        body = r;
        bodyKind = kind;
      }
      return true;
    });
    if (body.instance) best = IfcShapeRepresentation_Hnd(body.instance);
  }
  if (out) *out = best;
  return out != nullptr;
}

bool FindBestShapeRepresentation(const IfcProductRepresentation_Hnd& shape, IfcShapeRepresentation_Hnd* out) {
  IfcRepresentation_Hnd best;
  int32_t bestKind = kKindNone;
  ForEachRepresentation(shape, true, [&](const IfcRepresentation_Hnd& r) {
    const int32_t kind = RepresentationKind(r);
    // The empty best lets the first representation in even when its kind is 0. The strict
    // comparison keeps the earlier one on a tie: kinds 0, 3, 3 choose the second.
    if (!best.instance || kind > bestKind) {
      best = r;
      bestKind = kind;
    }
    return true;
  });
  if (!out || !best.instance) return false;
  *out = IfcShapeRepresentation_Hnd(best.instance);
  return true;
}

int32_t CXProduct::CountItems() const {
  int32_t n = 0;
  ForEachRepresentation(ShapeOf(product_), false, [&](const IfcRepresentation_Hnd& r) {
    ForEachItem(r, [&](const IfcRepresentationItem_Hnd&) { return ++n, true; });
    return true;
  });
  return n;
}

bool CXProduct::GetItem(int32_t i, IfcRepresentationItem_Hnd* out) const {
  if (!out || i < 0) return false;
  int32_t k = 0;
  bool found = false;
  ForEachRepresentation(ShapeOf(product_), false, [&](const IfcRepresentation_Hnd& r) {
    ForEachItem(r, [&](const IfcRepresentationItem_Hnd& item) {
      // k runs on across representations, so i indexes one joined sequence: with 2 items in the
      // first and 3 in the second, i = 3 is the second item of the second.
      if (k++ != i) return true;
      *out = item;
      found = true;
      return false;
    });
    // The inner false ends only the item walk; this one ends the walk over the representations as
    // well.
    return !found;
  });
  return found;
}

bool CXProduct::FindBestItem(IfcRepresentationItem_Hnd* out) const {
  IfcRepresentationItem_Hnd best;
  int32_t bestKind = kKindNone;
  bool any = false;
  ForEachRepresentation(ShapeOf(product_), false, [&](const IfcRepresentation_Hnd& r) {
    ForEachItem(r, [&](const IfcRepresentationItem_Hnd& item) {
      const int32_t kind = ItemKind(item);
      // The flag is what admits a first item of kind 0, which would never beat the starting
      // bestKind.
      if (!any || kind > bestKind) {
        best = item;
        bestKind = kind;
        any = true;
      }
      return true;
    });
    return true;
  });
  if (any && out) *out = best;
  return any && out;
}

bool CXProduct::GetLocalTran(LocalTran* out) const {
  const auto live = As<IfcProduct_Hnd>(product_);
  // The factor is tested here because the translation is divided by it below.
  if (!out || !live.instance || !detail::IsUsableFactor(GeomLengthFactor)) return false;
  const IfcObjectPlacement_Hnd placement = live.GetObjectPlacement();
  if (!IsLiveInstance(placement.instance)) return false;
  const LocalTran t = LocalTranFromPlacement(placement);
  // Only the translation carries a length, so only it is divided. The axes are directions and pass
  // unchanged, and the frame is rebuilt from its Z and X images.
  const LocalPlace frame(P3Vector::Divide(t.Translation, GeomLengthFactor), t.TransformDirection(GlobalZAxis),
                         t.TransformDirection(GlobalXAxis));
  *out = LocalTran(&frame);
  return true;
}

LocalTran UprightTransform(const LocalTran& transform) {
  const P3Vector z = transform.TransformDirection(GlobalZAxis);
  // The sign counts: a Z image pointing straight down gives z.z = -1, fails this test and is
  // turned upright below.
  if (std::fabs(z.z - 1) < CoarseTolerance) return transform;
  P3Vector x = transform.TransformDirection(GlobalXAxis);
  // The less steep of the two images has the longer horizontal part. For a quarter turn about Y
  // the X image is (0, 0, -1) and the Z image (1, 0, 0); X alone would leave nothing to normalise,
  // so the heading becomes (1, 0, 0). For perpendicular unit images the part kept is at least
  // about 0.7 long.
  if (std::fabs(x.z) > std::fabs(z.z)) {
    x.x = z.x;
    x.y = z.y;
  }
  x.z = 0;
  const LocalPlace frame(transform.Translation, GlobalZAxis, P3Vector::Normalized(x));
  return LocalTran(&frame);
}

bool CXProduct::PlaceElement(ElemRecArray records, int32_t index, bool flag) const {
  LocalTran t;
  if (!GetLocalTran(&t)) return false;
  const LocalTran upright = UprightTransform(t);
  const P3Vector location = upright.Translation;
  const P3Vector z = upright.TransformDirection(GlobalZAxis);
  P3Vector x = upright.TransformDirection(GlobalXAxis);
  // An X axis parallel to the vertical gives no heading in plan, so the Y axis stands in for it.
  if (P3Vector::Length(P3Vector::Cross(x, GlobalZAxis)) < CoarseTolerance) x = upright.TransformDirection(GlobalYAxis);
  // Its answer says whether a rotation was set, which only objects have.
  (void)ElemRec_SetElevation(records, index, &z, &x, &location, flag);
  return true;
}

}  // namespace shapes
