#include "shapes/mapped_item.h"

#include "shapes/brep.h"
#include "shapes/ifc_placements.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;
using detail::IsRead;

CXMappableObj::CXMappableObj(int32_t type, int32_t libPartIndex, const IfcShapeRepresentation_Hnd& source,
                             const P3Vector& scaleFactors)
    : elementType(type), elementIndex(libPartIndex), scale(scaleFactors), shape(source) {}

CXMappableObj& CXMappableObj::Assign(const CXMappableObj& other) {
  elementType = other.elementType;
  elementIndex = other.elementIndex;
  uniqueId = other.uniqueId;
  libPartName = other.libPartName;
  if (this != &other) {
    scale = other.scale;
    sizes = other.sizes;
  }
  isObject = other.isObject;
  doorMirror = other.doorMirror;
  loaded = other.loaded;
  shape = other.shape;
  reference = other.reference;
  return *this;
}

bool CXMappableObj::GetPlacement(P3Vector* out) const {
  if (!out) return false;
  *out = scale;
  return true;
}

bool CXMappableObj::LoadFromLibPart(ElemRecArray, int32_t) {
  loaded = 0;
  return false;
}

LocalTran Axis2PlacementTran(const IfcAxis2Placement& placement) {
  P3Vector location, axis, ref;
  ReadAxis2Placement(placement, &location, &axis, &ref, nullptr);
  const LocalPlace frame(location, axis, ref);
  return LocalTran(&frame);
}

namespace {

// A scale factor as the operator gives it: 1 when outside the bounds.
double Clamped(double s) { return s < kMinItemScale || s > kMaxItemScale ? 1.0 : s; }

}  // namespace

bool ReadTransformationScale(const IfcCartesianTransformationOperator_Hnd& op, P3Vector* scale) {
  if (scale) *scale = P3Vector(1, 1, 1);
  const auto live = As<IfcCartesianTransformationOperator3D_Hnd>(op);
  if (!live.instance) return false;
  const IfcReal given = live.GetScale();
  const double s = Clamped(IsRead(given) ? given.Value() : 1.0);
  P3Vector result(s, s, s);
  if (const auto nonUniform = As<IfcCartesianTransformationOperator3DnonUniform_Hnd>(op); nonUniform.instance) {
    const IfcReal s2 = nonUniform.GetScale2(), s3 = nonUniform.GetScale3();
    result.y = Clamped(IsRead(s2) ? s2.Value() : s);
    result.z = Clamped(IsRead(s3) ? s3.Value() : s);
  }
  if (scale) *scale = result;
  return true;
}

bool ReadTransformationOperator(const IfcCartesianTransformationOperator_Hnd& op, P3Vector* origin,
                                P3Vector* axis1, P3Vector* axis2, P3Vector* axis3, P3Vector* scale) {
  if (axis1) *axis1 = GlobalXAxis;
  if (axis2) *axis2 = GlobalYAxis;
  if (axis3) *axis3 = GlobalZAxis;
  if (!ReadTransformationScale(op, scale)) return false;
  const auto live = As<IfcCartesianTransformationOperator3D_Hnd>(op);
  if (origin) *origin = ReadCartesianPoint(live.GetLocalOrigin());
  P3Vector a1, a2, a3;
  if (ReadDirectionRatios(live.GetAxis1(), &a1) == kRead && ReadDirectionRatios(live.GetAxis2(), &a2) == kRead &&
      ReadDirectionRatios(live.GetAxis3(), &a3) == kRead) {
    if (axis1) *axis1 = a1;
    if (axis2) *axis2 = a2;
    if (axis3) *axis3 = a3;
  }
  return true;
}

bool CXMappedItem::ReadMap(bool) { return false; }

IfcShapeRepresentation_Hnd CXMappedItem::BodySource() const {
  const auto source = As<IfcRepresentationMap_Hnd>(As<IfcMappedItem_Hnd>(item_).GetMappingSource());
  const auto representation = As<IfcShapeRepresentation_Hnd>(source.GetMappedRepresentation());
  if (!representation.instance) return IfcShapeRepresentation_Hnd();
  const IfcSet<IfcRepresentationItem_Hnd> items = representation.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = n->next) {
    const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    if (Holds<IfcManifoldSolidBrep_Hnd>(item) || Holds<IfcShellBasedSurfaceModel_Hnd>(item) ||
        Holds<IfcFaceBasedSurfaceModel_Hnd>(item)) {
      return representation;
    }
  }
  return IfcShapeRepresentation_Hnd();
}

bool CXMappedItem::ReadSourceScale(CXBrep* brep, LocalTran* tran, P3Vector* scaleOut) const {
  const IfcShapeRepresentation_Hnd source = BodySource();
  if (!source.instance) return false;
  const auto item = As<IfcMappedItem_Hnd>(item_);
  if (brep) brep->handle = source;
  if (tran) *tran = Axis2PlacementTran(As<IfcRepresentationMap_Hnd>(item.GetMappingSource()).GetMappingOrigin());
  (void)ReadTransformationScale(item.GetMappingTarget(), scaleOut);
  return true;
}

bool CXMappedItem::ReadSourceTransform(CXBrep* brep, LocalTran* tran, P3Vector* originOut, P3Vector* a1,
                                       P3Vector* a2, P3Vector* a3, P3Vector* scaleOut) const {
  const IfcShapeRepresentation_Hnd source = BodySource();
  if (!source.instance) return false;
  const auto item = As<IfcMappedItem_Hnd>(item_);
  if (brep) brep->handle = source;
  if (tran) *tran = Axis2PlacementTran(As<IfcRepresentationMap_Hnd>(item.GetMappingSource()).GetMappingOrigin());
  (void)ReadTransformationOperator(item.GetMappingTarget(), originOut, a1, a2, a3, scaleOut);
  return true;
}

}  // namespace shapes
