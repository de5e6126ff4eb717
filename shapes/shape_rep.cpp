/*
 * Tells which kinds of items a shape representation holds and passes its body or mapped item on to
 * the brep and mapped-item readers. The item tests and the search for a mapped item share one walk
 * that skips dead instances and stops at the first match. Of the methods here only ReadMappedItem
 * changes the object, through Reusable and Scale; the others can be called in any order.
 */
#include "shapes/shape_rep.h"

#include "shapes/brep.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;

namespace {

// A test that returns true ends the walk, so a lambda that stores the item before returning true
// turns this into a find-first. An empty or dead representation gives false.
template <class Test>
bool AnyItem(const IfcRepresentation_Hnd& representation, Test test) {
  const auto live = As<IfcRepresentation_Hnd>(representation);
  if (!live.instance) return false;
  const IfcSet<IfcRepresentationItem_Hnd> items = live.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
    const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    if (IsLiveInstance(item.instance) && test(item)) return true;
  }
  return false;
}

template <class H>
bool AnyOf(const IfcRepresentation_Hnd& representation) {
  return AnyItem(representation, [](const IfcHandle& item) { return Holds<H>(item); });
}

}  // namespace

bool CXShapeRep::HasFacetedBrep() const {
  return AnyItem(representation_, [](const IfcHandle& item) {
    return Holds<IfcFacetedBrep_Hnd>(item) || Holds<IfcFacetedBrepWithVoids_Hnd>(item);
  });
}
bool CXShapeRep::HasSurfaceModel() const {
  return AnyItem(representation_, [](const IfcHandle& item) {
    return Holds<IfcShellBasedSurfaceModel_Hnd>(item) || Holds<IfcFaceBasedSurfaceModel_Hnd>(item);
  });
}
bool CXShapeRep::HasBoundingBox() const { return AnyOf<IfcBoundingBox_Hnd>(representation_); }
bool CXShapeRep::HasMappedItem() const { return AnyOf<IfcMappedItem_Hnd>(representation_); }
bool CXShapeRep::HasExtrudedAreaSolid() const { return AnyOf<IfcExtrudedAreaSolid_Hnd>(representation_); }
bool CXShapeRep::HasBooleanClippingResult() const { return AnyOf<IfcBooleanClippingResult_Hnd>(representation_); }
bool CXShapeRep::HasGeometricSet() const { return AnyOf<IfcGeometricSet_Hnd>(representation_); }

bool CXShapeRep::ReadBrepBody(CXBrep* brep) const {
  if (!brep) return false;
  // Whatever source the brep had before is replaced, even when the read that follows fails.
  brep->handle = representation_;
  return brep->ReadRepresentation();
}

bool CXShapeRep::ReadSurfaceModelBody(CXBrep* brep) const {
  if (!ReadBrepBody(brep)) return false;
  (void)brep->SplitLastFace();
  // The result of the split is dropped, so true means only that the body was read.
  return true;
}

bool CXShapeRep::ReadGeometricSetBody(CXBrep* brep) const {
  // Tested before the brep is touched, so a refusal leaves its handle as it was.
  if (!brep || !HasGeometricSet()) return false;
  return ReadBrepBody(brep);
}

// The handle stays null when there is no live mapped item; callers test its instance.
IfcMappedItem_Hnd CXShapeRep::FirstMappedItem() const {
  IfcMappedItem_Hnd found;
  (void)AnyItem(representation_, [&](const IfcHandle& item) {
    if (!Holds<IfcMappedItem_Hnd>(item)) return false;
    found = IfcMappedItem_Hnd(item.instance);
    return true;
  });
  return found;
}

bool CXShapeRep::ReadMappedItem(CXMappedItem* mappedItem) {
  const IfcMappedItem_Hnd item = FirstMappedItem();
  if (!mappedItem || !item.instance) return false;
  mappedItem->SetItem(item);
  // The present Reusable goes into the reader, so a value cleared by an earlier failure is what
  // the next call passes in.
  if (!mappedItem->ReadMap(Reusable)) {
    Reusable = false;
    return false;
  }
  Reusable = mappedItem->reusable;
  // A map that was read but is not reusable still returns true, and Scale then keeps its old
  // value.
  if (Reusable) Scale = mappedItem->scale;
  return true;
}

bool CXShapeRep::ReadMappedItemFrame(P3Vector* origin, P3Vector* axis1, P3Vector* axis2, P3Vector* axis3,
                                     P3Vector* scale, LocalTran* tran) const {
  const IfcMappedItem_Hnd item = FirstMappedItem();
  if (!item.instance) return false;
  // True says that a mapped item was found, whatever the reading of its target returns.
  if (tran) *tran = Axis2PlacementTran(As<IfcRepresentationMap_Hnd>(item.GetMappingSource()).GetMappingOrigin());
  (void)ReadTransformationOperator(item.GetMappingTarget(), origin, axis1, axis2, axis3, scale);
  return true;
}

bool CXShapeRep::ReadMappedItemSource(CXBrep* brep, LocalTran* tran, P3Vector* scale) const {
  const IfcMappedItem_Hnd item = FirstMappedItem();
  if (!item.instance) return false;
  // A local reader is used, so Reusable and Scale stay untouched, unlike in ReadMappedItem.
  CXMappedItem reader;
  reader.SetItem(item);
  return reader.ReadSourceScale(brep, tran, scale);
}

IfcRepresentation_Hnd MappedSourceRepresentation(const IfcRepresentation_Hnd& representation) {
  IfcRepresentation_Hnd source = representation;
  (void)AnyItem(representation, [&](const IfcHandle& item) {
    const auto mapped = As<IfcMappedItem_Hnd>(item);
    if (!mapped.instance) return false;
    const auto mappedRepresentation = As<IfcShapeRepresentation_Hnd>(
        As<IfcRepresentationMap_Hnd>(mapped.GetMappingSource()).GetMappedRepresentation());
    // Returning false moves on to the next item: if the first of two mapped items has no live
    // shape representation as its source, the second one's is taken. Only one level is followed;
    // mapped items inside the source are not resolved.
    if (!mappedRepresentation.instance) return false;
    source = mappedRepresentation;
    return true;
  });
  return source;
}

}  // namespace shapes
