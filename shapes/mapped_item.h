// The mapped geometry records that the representation readers use, in the
// least form they need until the library-part converters build them in
// full: CXMappableObj, the record of a library part whose geometry IFC may
// share, and CXMappedItem, the reader of one IfcMappedItem.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "step/typed/typed.h"

namespace shapes {

class CXBrep;

class CXMappableObj : public CXAnyHandle {
 public:
  CXMappableObj() = default;
  CXMappableObj(int32_t type, int32_t libPartIndex, const ifc::IfcShapeRepresentation_Hnd& source,
                const P3Vector& scaleFactors);
  CXMappableObj(const CXMappableObj& other) : CXAnyHandle(other) { Assign(other); }
  CXMappableObj& operator=(const CXMappableObj& other) { return Assign(other); }
  ~CXMappableObj() override = default;

  // Copies every member; the vectors are not copied onto themselves.
  CXMappableObj& Assign(const CXMappableObj& other);
  bool GetPlacement(P3Vector* out) const;
  void SetShape(const ifc::IfcShapeRepresentation_Hnd& representation) { shape = representation; }
  // The element's type and unique id, its library part's file name, its
  // mirror flags and its sizes A, B and height (negative ones as 0); false
  // when the name or the sizes cannot be read (loaded then stays clear).
  bool LoadFromLibPart(ElemRecArray records, int32_t entry);
  // The same element type and part name (with case; an object without a
  // name equals none), the same mirror flags, and both elements on the
  // same part with the same parameter values, array cells included.
  bool Equals(const CXMappableObj& other) const;

  int32_t elementType = 0;
  int32_t elementIndex = 0;
  int32_t uniqueId = 0;
  CXString libPartName;
  P3Vector scale{1, 1, 1};
  P3Vector sizes;
  uint8_t isObject = 0;
  uint8_t doorMirror = 0;
  uint8_t loaded = 0;
  ifc::IfcShapeRepresentation_Hnd shape;
  ifc::IfcHandle reference;
};

class CXMappedItem : public CXAnyHandle {
 public:
  CXMappedItem();
  ~CXMappedItem() override;
  CXMappedItem(const CXMappedItem&) = delete;
  CXMappedItem& operator=(const CXMappedItem&) = delete;

  void SetItem(const ifc::IfcMappedItem_Hnd& handle) { item_ = handle; }
  const ifc::IfcMappedItem_Hnd& Item() const { return item_; }
  // A new body read from the map's first solid or surface model, with the
  // map's origin and the target operator's origin, axes and scale; the flag
  // is kept as `reusable`. False without a live item, a body source, or
  // when nothing of the source could be read.
  bool ReadMap(bool reusable);
  // The library part of the body for entry `entry` (the body's part writer,
  // as it is); false when no map was read.
  bool WriteScript(ElemRecArray records, int32_t entry, int32_t partType, const char* documentName,
                   const char* nameCode, const std::vector<P3Vector>* holePoints,
                   const std::vector<int32_t>* holeIndices, P3Vector* sizeOut, const ifc::IfcObject_Hnd* ifcObject,
                   const P3Vector* givenSize) const;
  // When the MappingSource's MappedRepresentation is a live shape
  // representation with a manifold solid or surface-model item: it becomes
  // the brep's source (not read here), tran the LocalTran of the
  // MappingOrigin and the MappingTarget's scale (or whole operator) is read;
  // true. Otherwise false with the outputs untouched.
  bool ReadSourceScale(CXBrep* brep, LocalTran* tran, P3Vector* scaleOut) const;
  bool ReadSourceTransform(CXBrep* brep, LocalTran* tran, P3Vector* origin, P3Vector* axis1, P3Vector* axis2,
                           P3Vector* axis3, P3Vector* scaleOut) const;

  std::unique_ptr<CXBrep> body;
  LocalTran originTransform;
  bool reusable = true;
  P3Vector scale{1, 1, 1};
  P3Vector origin;
  P3Vector axis1 = GlobalXAxis;
  P3Vector axis2 = GlobalYAxis;
  P3Vector axis3 = GlobalZAxis;

 private:
  // The source representation when it holds a body the B-rep readers take.
  ifc::IfcShapeRepresentation_Hnd BodySource() const;

  ifc::IfcMappedItem_Hnd item_;
};

// The frame of an axis placement select as a transform.
LocalTran Axis2PlacementTran(const ifc::IfcAxis2Placement& placement);
// The MappingTarget of a mapped item: origin, three axes (replaced only when
// all three are read, not normalised) and scale (1 when unset, each factor
// outside [0.00001, 100000] taken as 1). Axes and scale start at the
// defaults; false, the origin untouched, unless the operator is a live
// IfcCartesianTransformationOperator3D.
bool ReadTransformationOperator(const ifc::IfcCartesianTransformationOperator_Hnd& op, P3Vector* origin,
                                P3Vector* axis1, P3Vector* axis2, P3Vector* axis3, P3Vector* scale);
bool ReadTransformationScale(const ifc::IfcCartesianTransformationOperator_Hnd& op, P3Vector* scale);

}  // namespace shapes
