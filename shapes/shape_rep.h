// One shape representation: what its items are, the source representation
// and frame of its mapped item, and its bodies read into a CXBrep.
#pragma once

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "shapes/mapped_item.h"
#include "step/typed/typed.h"

namespace shapes {

class CXBrep;
class CXMappableRegistry;
class CXProduct;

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

  // The library part of entry i from this representation: a faceted brep or
  // surface model as a body part, a geometric set as a line part, a mapped
  // item as the part of its map's body, extruded solids as the body of
  // the prisms they sweep; T11 ... T34 carry the product's tilt (and the
  // map's axes and scales), the body size goes to scale. False for a
  // bounding box, clippings only, an element type without library parts, a
  // body that cannot be read or a part that cannot be made.
  bool WriteLibraryPart(ElemRecArray records, int32_t i, const char* documentName, const char* nameCode,
                        const LocalTran& transform, P3Vector* scale, const ifc::IfcObject_Hnd* ifcObject);
  // The part written and, when it may be shared, registered with the import
  // under its source representation.
  bool CreateProductLibraryPart(ElemRecArray records, int32_t i, const char* documentName, const char* nameCode,
                                const LocalTran& transform, exchange::ImportContext& context,
                                const ifc::IfcObject_Hnd* ifcObject);
  // The first entry made from the same source representation (by number).
  bool FindRegisteredLibraryPart(const CXMappableRegistry* registry, int32_t* elementType, int32_t* libIndex,
                                 P3Vector* scale) const;
  // A new entry unless one is found; false when none was added.
  bool RegisterLibraryPart(exchange::ImportContext& context, int32_t elementType, int32_t libIndex,
                           const P3Vector& scale);
  // Entry i reset to its defaults and given the registered part of the
  // same source, with the map's frame and the registered body size in its
  // transformation parameters. With an IFC object the part must carry the
  // object's root type, and the entry takes the object's IFC values.
  bool CreateHostObject(const CXMappableRegistry* registry, ElemRecArray records, int32_t i,
                        const ifc::IfcObject_Hnd* ifcObject, const char* typeName, const LocalTran& transform);
  // Every geometric set a host mesh (outline and level lines from the plan
  // boundary of its points) in entry *count, placed by the product; the
  // array grows by one after each. True when the walk ended normally and a
  // mesh was placed; a failure stops it, the meshes made staying.
  bool CreateMeshesFromGeometricSets(const CXProduct& product, ElemRecArray* elements, int32_t* count) const;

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
