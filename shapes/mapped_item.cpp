/*
 * Describes library parts so that equal ones can share one exported body, and reads IFC mapped
 * items, which place such a shared body through a transformation. For export, LoadFromLibPart
 * fills a CXMappableObj from an element record, and Equals compares two of them down to the
 * parameter values of their elements. For import, ReadMap locates the mapped representation, reads
 * its origin transform and target operator, and then loads the body. WriteScript turns that body
 * into library-part scripts, so ReadMap has to succeed first.
 */
#include "shapes/mapped_item.h"

#include <cmath>
#include <cstring>
#include <new>

#include "shapes/brep.h"
#include "shapes/brep_scripts.h"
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

bool CXMappableObj::LoadFromLibPart(ElemRecArray records, int32_t entry) {
  // Cleared first and set again only at the end, so any early return leaves the object marked as
  // having no usable sizes. FindEqual then skips the size comparison and uses scale 1.
  loaded = 0;
  elementType = ElemRec_GetType(records, entry);
  uniqueId = ElemRec_GetUniqueId(records, entry);
  char name[255] = {};
  if (!ElemRec_GetLibPartFileName(records, entry, name, int32_t(sizeof name))) return false;
  libPartName.Assign(name);
  doorMirror = ElemRec_IsMirroredDoor(records, entry) ? 1 : 0;
  isObject = ElemRec_IsMirroredObject(records, entry) ? 1 : 0;
  double a = 0, b = 0, height = 0;
  if (!ElemRec_GetSizes(records, entry, &a, &b, &height)) return false;
  // Negative sizes become 0, and so does NaN, because it fails the comparison. ScaleBetween relies
  // on this, as it tests sizes against a positive tolerance without taking absolute values.
  const auto size = [](double v) { return v >= 0 ? v : 0.0; };
  sizes = P3Vector(size(a), size(b), size(height));
  loaded = 1;
  return true;
}

namespace {

// A parameter of the first element and the same cell of the second: equal
// when the first does not read, or both read the same text.
enum class Cell { kAbsent, kEqual, kDiffers };
Cell CompareCell(const CXAPIElement& x, const CXAPIElement& y, int32_t n, int32_t row, int32_t column) {
  // Each element's parameter n under its own name: names are not compared.
  // One value of the same type and stored value reads as the same text on
  // both, which is then not made.
  if (row < 0 && column < 0 && x.SameScalarParam(n, y)) return Cell::kEqual;
  CXString type, value, otherType, otherValue;
  // The first element decides whether a cell exists: if it does not read there, the cell is absent
  // whatever the second holds. Only a cell that reads on the first and not on the second is a
  // difference.
  if (x.GetParamText(n, x.GetParamName(n), row, column, type, value) != CXAPIElement::kDone) return Cell::kAbsent;
  if (y.GetParamText(n, y.GetParamName(n), row, column, otherType, otherValue) != CXAPIElement::kDone)
    return Cell::kDiffers;
  return std::strcmp(value.GetText(), otherValue.GetText()) == 0 ? Cell::kEqual : Cell::kDiffers;
}

// An array parameter cell by cell: a row ends at its first cell that does
// not read, the array at its first empty row.
bool SameArray(const CXAPIElement& x, const CXAPIElement& y, int32_t n) {
  // For rows of 3 and 2 cells in the first element, column 3 ends row 0, column 2 ends row 1, and
  // the absent column 0 of row 2 ends the array as equal. At most 100 rows of 100 cells are
  // compared.
  for (int32_t row = 0; row < 100; ++row) {
    for (int32_t column = 0; column < 100; ++column) {
      const Cell c = CompareCell(x, y, n, row, column);
      if (c == Cell::kDiffers) return false;
      if (c == Cell::kAbsent) {
        if (column == 0) return true;
        break;
      }
    }
  }
  return true;
}

bool SameParameterValues(const CXMappableObj& a, const CXMappableObj& b) {
  // Both elements are fetched again by unique id, so the comparison sees their present state and
  // not a copy taken by LoadFromLibPart. If either cannot be loaded, the objects count as
  // different and no geometry is shared.
  CXAPIElement x(a.elementType, UniqueIdOf{a.uniqueId}), y(b.elementType, UniqueIdOf{b.uniqueId});
  if (!x.Load() || !y.Load() || x.IsMirrored() != y.IsMirrored() || x.GetLibIndex() != y.GetLibIndex() ||
      !x.LoadMemo() || !y.LoadMemo() || x.GetParamCount() != y.GetParamCount())
    return false;
  for (int32_t n = 0; n < x.GetParamCount(); ++n) {
    // Parameters are matched by position, not by name. One that is not an array, or is not found
    // by its name, is compared as a single value with row and column -1.
    const ParamEntry* e = x.FindParam(x.GetParamName(n));
    if (e && e->dimension == PlParamArray) {
      if (!SameArray(x, y, n)) return false;
    } else if (CompareCell(x, y, n, -1, -1) == Cell::kDiffers) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The plain field tests come first because SameParameterValues has to load two elements. Sizes are
// left out on purpose: the registry weighs them afterwards and may bridge a difference with a
// scale.
bool CXMappableObj::Equals(const CXMappableObj& other) const {
  return elementType == other.elementType && libPartName.GetLength() > 0 &&
         std::strcmp(libPartName.GetText(), other.libPartName.GetText()) == 0 && doorMirror == other.doorMirror &&
         isObject == other.isObject && SameParameterValues(*this, other);
}

// Location, axis and reference direction first form a LocalPlace, from which the transform is
// built.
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
  // Set before any check, so a caller that ignores the result still has a usable scale of 1 on
  // each axis.
  if (scale) *scale = P3Vector(1, 1, 1);
  const auto live = As<IfcCartesianTransformationOperator3D_Hnd>(op);
  if (!live.instance) return false;
  const IfcReal given = live.GetScale();
  // A factor outside the bounds is replaced by 1, not moved to the nearest bound. IsRead has to
  // come first, since NaN would pass both comparisons in Clamped.
  const double s = Clamped(IsRead(given) ? given.Value() : 1.0);
  P3Vector result(s, s, s);
  if (const auto nonUniform = As<IfcCartesianTransformationOperator3DnonUniform_Hnd>(op); nonUniform.instance) {
    const IfcReal s2 = nonUniform.GetScale2(), s3 = nonUniform.GetScale3();
    // Each missing factor falls back to the general one. With Scale 2, Scale2 unset and Scale3
    // 0.5, all within the bounds, the result is (2, 2, 0.5).
    result.y = Clamped(IsRead(s2) ? s2.Value() : s);
    result.z = Clamped(IsRead(s3) ? s3.Value() : s);
  }
  if (scale) *scale = result;
  return true;
}

bool ReadTransformationOperator(const IfcCartesianTransformationOperator_Hnd& op, P3Vector* origin,
                                P3Vector* axis1, P3Vector* axis2, P3Vector* axis3, P3Vector* scale) {
  // The world axes are written before the operator is examined, so they hold even when the
  // function returns false. The origin is not preset, so a caller needs a value of its own there.
  if (axis1) *axis1 = GlobalXAxis;
  if (axis2) *axis2 = GlobalYAxis;
  if (axis3) *axis3 = GlobalZAxis;
  if (!ReadTransformationScale(op, scale)) return false;
  const auto live = As<IfcCartesianTransformationOperator3D_Hnd>(op);
  if (origin) *origin = ReadCartesianPoint(live.GetLocalOrigin());
  P3Vector a1, a2, a3;
  // The axes are taken over only when all three read; otherwise the world axes stay as a set, and
  // read directions are not mixed with default ones.
  if (ReadDirectionRatios(live.GetAxis1(), &a1) == kRead && ReadDirectionRatios(live.GetAxis2(), &a2) == kRead &&
      ReadDirectionRatios(live.GetAxis3(), &a3) == kRead) {
    if (axis1) *axis1 = a1;
    if (axis2) *axis2 = a2;
    if (axis3) *axis3 = a3;
  }
  return true;
}

// Defaulted here, where shapes/brep.h is included, so that CXBrep is a complete type wherever body
// may have to delete it.
CXMappedItem::CXMappedItem() = default;
CXMappedItem::~CXMappedItem() = default;

bool CXMappedItem::ReadMap(bool flag) {
  reusable = flag;
  if (!IsLiveInstance(item_.instance)) return false;
  // A new body for each call, so nothing from an earlier read is carried over.
  body.reset(new (std::nothrow) CXBrep());
  if (!body) return false;
  // Reset here because ReadTransformationOperator leaves the origin alone when the target is not a
  // 3D operator.
  origin = P3Vector();
  // This must run before ReadRepresentation, as it stores the source representation in the body's
  // handle.
  if (!ReadSourceTransform(body.get(), &originTransform, &origin, &axis1, &axis2, &axis3, &scale)) return false;
  return body->ReadRepresentation();
}

bool CXMappedItem::WriteScript(ElemRecArray records, int32_t entry, int32_t partType, const char* documentName,
                               const char* nameCode, const std::vector<P3Vector>* holePoints,
                               const std::vector<int32_t>* holeIndices, P3Vector* sizeOut,
                               const ifc::IfcObject_Hnd* ifcObject, const P3Vector* givenSize) const {
  // Guards against a call before ReadMap has created a body; whether that body was read completely
  // is known only from ReadMap's result.
  if (!body) return false;
  return WriteBrepLibraryPartScripts(*body, records, entry, partType, documentName, nameCode, holePoints, holeIndices,
                                     sizeOut, ifcObject, givenSize);
}

// Follows the item to its representation map and on to the mapped representation. One solid brep
// or surface model among the items is enough, and the whole representation is then returned, other
// items included. An empty set or a representation without such an item gives a null handle.
IfcShapeRepresentation_Hnd CXMappedItem::BodySource() const {
  const auto source = As<IfcRepresentationMap_Hnd>(As<IfcMappedItem_Hnd>(item_).GetMappingSource());
  const auto representation = As<IfcShapeRepresentation_Hnd>(source.GetMappedRepresentation());
  if (!representation.instance) return IfcShapeRepresentation_Hnd();
  const IfcSet<IfcRepresentationItem_Hnd> items = representation.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
    const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    if (Holds<IfcManifoldSolidBrep_Hnd>(item) || Holds<IfcShellBasedSurfaceModel_Hnd>(item) ||
        Holds<IfcFaceBasedSurfaceModel_Hnd>(item)) {
      return representation;
    }
  }
  return IfcShapeRepresentation_Hnd();
}

// The variant for callers that need only the scale and not the origin and axes of the target. Each
// output may be null.
bool CXMappedItem::ReadSourceScale(CXBrep* brep, LocalTran* tran, P3Vector* scaleOut) const {
  const IfcShapeRepresentation_Hnd source = BodySource();
  if (!source.instance) return false;
  const auto item = As<IfcMappedItem_Hnd>(item_);
  if (brep) brep->handle = source;
  if (tran) *tran = Axis2PlacementTran(As<IfcRepresentationMap_Hnd>(item.GetMappingSource()).GetMappingOrigin());
  (void)ReadTransformationScale(item.GetMappingTarget(), scaleOut);
  // Still true when the target gave no 3D operator: the scale is then 1, and only a missing body
  // source counts as failure.
  return true;
}

bool CXMappedItem::ReadSourceTransform(CXBrep* brep, LocalTran* tran, P3Vector* originOut, P3Vector* a1,
                                       P3Vector* a2, P3Vector* a3, P3Vector* scaleOut) const {
  const IfcShapeRepresentation_Hnd source = BodySource();
  if (!source.instance) return false;
  const auto item = As<IfcMappedItem_Hnd>(item_);
  if (brep) brep->handle = source;
  // The map's own origin and the item's target operator are returned separately and not combined
  // here, so applying both is left to the caller.
  if (tran) *tran = Axis2PlacementTran(As<IfcRepresentationMap_Hnd>(item.GetMappingSource()).GetMappingOrigin());
  (void)ReadTransformationOperator(item.GetMappingTarget(), originOut, a1, a2, a3, scaleOut);
  return true;
}

}  // namespace shapes
