#include "shapes/brep.h"

#include <new>

namespace shapes {

using namespace ifc;

CXBrep& CXBrep::Assign(const CXBrep& other) {
  if (this == &other) return *this;
  handle = other.handle;
  AssignModel(other);
  mappable.reset();
  if (other.mappable) {
    mappable.reset(new (std::nothrow) CXMappableObj());
    if (mappable) mappable->Assign(*other.mappable);
  }
  return *this;
}

bool CXBrep::ReadRepresentation() {
  points.clear();
  faces.clear();
  faceStarts.clear();
  shellEnds.clear();
  loaded = false;
  return loaded;
}

bool CXBrep::ReadPlacedItem(ElemRecArray, int32_t, const RotationMatrix& matrix, bool) {
  P3Vector location, axis, ref;
  matrix.GetPlacement(location, axis, ref);
  const LocalPlace frame(location, axis, ref);
  transform = LocalTran(&frame);
  loaded = false;
  return loaded;
}

bool CXBrep::ReadPlacedItemWithoutOpenings(ElemRecArray records, int32_t entry, const RotationMatrix& matrix,
                                           bool compare) {
  return ReadPlacedItem(records, entry, matrix, compare);
}

IfcLocalPlacement_Hnd CXBrep::NewLocalPlacement(exchange::ExportContext& context,
                                                const IfcObjectPlacement_Hnd& parent) const {
  const P3Vector location = P3Vector::Scale(GeomLengthFactor, transform.Translation);
  const P3Vector axis = transform.TransformDirection(GlobalZAxis);
  const P3Vector ref = transform.TransformDirection(GlobalXAxis);
  const IfcDirection_Hnd refHandle = context.NewDirection(ref);
  const IfcDirection_Hnd axisHandle = context.NewDirection(axis);
  const IfcAxis2Placement3D_Hnd placement =
      context.NewAxis2Placement3DFromHandles(context.NewCartesianPoint(location), axisHandle, refHandle);
  const IfcObjectPlacement_Hnd relTo = IsLiveInstance(parent.instance) ? parent : IfcObjectPlacement_Hnd();
  return CreateIfcLocalPlacement(context.Factory(), relTo, IfcAxis2Placement(placement));
}

}  // namespace shapes
