// One shape representation: what its items are, the source representation
// and frame of its mapped item, and its bodies read into a CXBrep.
#pragma once

#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "shapes/mapped_item.h"
#include "step/typed/typed.h"

namespace shapes {

class CXBrep;

class CXShapeRep : public CXAnyHandle {
 public:
  explicit CXShapeRep(const ifc::IfcRepresentation_Hnd& representation) : representation_(representation) {}
  ~CXShapeRep() override = default;

  // At least one live item of the entity or a subtype (faceted brep: with or
  // without voids; surface model: shell or face based).
  bool HasFacetedBrep() const;
  bool HasSurfaceModel() const;
  bool HasBoundingBox() const;
  bool HasMappedItem() const;
  bool HasExtrudedAreaSolid() const;
  bool HasBooleanClippingResult() const;
  bool HasGeometricSet() const;

  // The brep's source becomes the representation, which it reads; the
  // surface-model form then moves the last face into a shell of its own,
  // and the geometric-set form needs a geometric set.
  bool ReadBrepBody(CXBrep* brep) const;
  bool ReadSurfaceModelBody(CXBrep* brep) const;
  bool ReadGeometricSetBody(CXBrep* brep) const;
  // Binds the reader to the first mapped item and reads its map; Reusable
  // and Scale take the item's on success, Reusable is cleared on failure.
  bool ReadMappedItem(CXMappedItem* mappedItem);
  // The first mapped item's MappingOrigin as tran and its MappingTarget.
  bool ReadMappedItemFrame(P3Vector* origin, P3Vector* axis1, P3Vector* axis2, P3Vector* axis3, P3Vector* scale,
                           LocalTran* tran) const;
  bool ReadMappedItemSource(CXBrep* brep, LocalTran* tran, P3Vector* scale) const;

  const ifc::IfcRepresentation_Hnd& Representation() const { return representation_; }

  P3Vector Scale{1, 1, 1};
  bool Reusable = true;

 private:
  ifc::IfcMappedItem_Hnd FirstMappedItem() const;

  ifc::IfcRepresentation_Hnd representation_;
};

// For the first mapped item whose source's MappedRepresentation is a live
// shape representation, that representation; otherwise the one given.
ifc::IfcRepresentation_Hnd MappedSourceRepresentation(const ifc::IfcRepresentation_Hnd& representation);

}  // namespace shapes
