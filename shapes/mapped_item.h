// The mapped geometry records that the representation readers use, in the
// least form they need until the library-part converters build them in
// full: CXMappableObj, the record of a library part whose geometry IFC may
// share, and CXMappedItem, the reader of one IfcMappedItem.
#pragma once

#include <cstdint>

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
  // The library part's name, flags and sizes of an element; false until the
  // library-part services are there to read them.
  bool LoadFromLibPart(ElemRecArray records, int32_t entry);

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
  CXMappedItem() = default;
  ~CXMappedItem() override = default;

  void SetItem(const ifc::IfcMappedItem_Hnd& handle) { item_ = handle; }
  const ifc::IfcMappedItem_Hnd& Item() const { return item_; }
  // Reads the mapped representation into its body; false until the B-rep
  // readers are wired, and then also when the map cannot be read.
  bool ReadMap(bool reusable);
  // When the MappingSource's MappedRepresentation is a live shape
  // representation with a manifold solid or surface-model item: it becomes
  // the brep's source (not read here), tran the LocalTran of the
  // MappingOrigin and the MappingTarget's scale (or whole operator) is read;
  // true. Otherwise false with the outputs untouched.
  bool ReadSourceScale(CXBrep* brep, LocalTran* tran, P3Vector* scaleOut) const;
  bool ReadSourceTransform(CXBrep* brep, LocalTran* tran, P3Vector* origin, P3Vector* axis1, P3Vector* axis2,
                           P3Vector* axis3, P3Vector* scaleOut) const;

  bool reusable = false;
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
