// The choice of a product's shape representation and item by kind, and the
// product's placement in host units. Kinds, higher preferred: 6 geometric
// set, 5 boolean clipping result, 4 extruded area solid, 3 mapped item, 2
// faceted brep or surface model, 1 bounding box, 0 none. An item counts as an
// entity when it is of it or of a subtype.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "step/typed/typed.h"

namespace shapes {

inline constexpr int32_t kKindNone = 0;
inline constexpr int32_t kKindBoundingBox = 1;
inline constexpr int32_t kKindBrep = 2;
inline constexpr int32_t kKindMappedItem = 3;
inline constexpr int32_t kKindExtrusion = 4;
inline constexpr int32_t kKindClipping = 5;
inline constexpr int32_t kKindGeometricSet = 6;

// The kind of one item by its entity.
int32_t ItemKind(const ifc::IfcRepresentationItem_Hnd& item);
// The kind of a representation: the first of these its items hold, in this
// order: brep or surface model, mapped item, extrusion, clipping, geometric
// set, bounding box. A representation holding a brep and an extrusion is a
// brep.
int32_t RepresentationKind(const ifc::IfcRepresentation_Hnd& representation);

// The choice of CXProduct::FindBestRepresentation among the shape
// representations of a product's shape.
bool FindBestShapeRepresentation(const ifc::IfcProductRepresentation_Hnd& shape,
                                 ifc::IfcShapeRepresentation_Hnd* out);

class CXProduct : public CXAnyHandle {
 public:
  explicit CXProduct(const ifc::IfcProduct_Hnd& product) : product_(product) {}
  ~CXProduct() override = default;

  // The live IfcShapeRepresentations of the product's Representation.
  virtual int32_t CountRepresentations() const;
  virtual bool GetRepresentation(int32_t i, ifc::IfcShapeRepresentation_Hnd* out) const;
  // The first representation of the highest kind; the first one when none
  // has a kind.
  virtual bool FindBestRepresentation(ifc::IfcShapeRepresentation_Hnd* out) const;
  // The representation an object's body is made of: the best one, unless
  // that is a geometric set (a footprint or boundary drawn in lines) and
  // another one holds a solid or surface body (brep or surface model,
  // mapped item, extruded solid), of which the first of the highest kind.
  bool FindBodyRepresentation(ifc::IfcShapeRepresentation_Hnd* out) const;
  // The live items of every live representation, whatever its entity.
  virtual int32_t CountItems() const;
  virtual bool GetItem(int32_t i, ifc::IfcRepresentationItem_Hnd* out) const;
  virtual bool FindBestItem(ifc::IfcRepresentationItem_Hnd* out) const;

  // The product's placement with the translation in host units; false for
  // an absent product or placement, or a length factor that cannot divide.
  bool GetLocalTran(LocalTran* out) const;
  // The host element's elevation and, for objects, rotation from the
  // upright placement.
  bool PlaceElement(ElemRecArray records, int32_t index, bool flag) const;

  const ifc::IfcProduct_Hnd& Product() const { return product_; }

 private:
  ifc::IfcProduct_Hnd product_;
};

// The transform itself when its Z image is vertical within 0.00001; else
// the frame at its origin with the vertical axis and the horizontal part of
// its X image (of its Z image when the X image is the steeper).
LocalTran UprightTransform(const LocalTran& transform);

}  // namespace shapes
