/*
 * Turns an IFC shape representation into a host library part, places parts already made for a
 * shared mapped source, and builds meshes from geometric sets. The placement is split in two: the
 * host element takes the upright part, and the remaining tilt goes with the mapping target's axes
 * and the size into one matrix, written as the parameters T11 to T34. A reusable part is
 * registered in the import context under its source representation once it has been written. Later
 * products with the same source find that entry and only set their own parameters, by the same
 * formula as the first.
 */
#include "shapes/shape_library_parts.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "shapes/brep.h"
#include "shapes/brep_scripts.h"
#include "shapes/extruded_solid_bodies.h"
#include "shapes/hole_line_scripts.h"
#include "shapes/ifc_brep_reader.h"
#include "shapes/instance_access.h"
#include "shapes/lib_part_services.h"
#include "shapes/product_shape.h"
#include "shapes/shape_rep.h"
#include "shapes/site_meshes.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;

void CXTranMat::SetIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

// The result is this matrix times the other, so with points as columns the other one acts first.
// The product is built aside because the cells of m are still being read until the last sum is
// done; this also allows a matrix to be multiplied by itself.
void CXTranMat::Multiply(const CXTranMat& other) {
  double product[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[r][k] * other.m[k][c];
      product[r][c] = sum;
    }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = product[r][c];
}

namespace {

bool Short(const P3Vector& v) { return P3Vector::Length(v) < CoarseTolerance; }

// e less its part along the unit vector d; false when nothing is left.
bool MakeOrthogonal(P3Vector& e, const P3Vector& d) {
  // As d has unit length, the dot product is the length of e along it. For e = (0.6, 0, 0.8) and d
  // = (0, 0, 1) the part is (0, 0, 0.8), and the remaining (0.6, 0, 0) is normalised to (1, 0, 0).
  const P3Vector p = P3Vector::ScaleBy(d, P3Vector::Dot(e, d));
  // An e already perpendicular to d within the tolerance is kept exactly as it came.
  if (P3Vector::Length(p) > CoarseTolerance) {
    e = P3Vector::Subtract(e, p);
    if (Short(e)) return false;
    e = P3Vector::Normalized(e);
  }
  return true;
}

}  // namespace

// The direction of w is kept, u is made perpendicular to it, and v to both. Taking the e1 part out
// of e2 last does not spoil its right angle to e3, since e1 is already perpendicular to e3. The
// handedness of the three is not changed, so a mirrored set stays mirrored. On false the matrix is
// left as it was.
bool CXTranMat::SetAxes(const P3Vector& u, const P3Vector& v, const P3Vector& w) {
  if (Short(u) || Short(v) || Short(w)) return false;
  P3Vector e1 = P3Vector::Normalized(u), e2 = P3Vector::Normalized(v);
  const P3Vector e3 = P3Vector::Normalized(w);
  if (!MakeOrthogonal(e1, e3) || !MakeOrthogonal(e2, e3) || !MakeOrthogonal(e2, e1)) return false;
  const P3Vector columns[3] = {e1, e2, e3};
  for (int c = 0; c < 3; ++c) {
    m[0][c] = columns[c].x;
    m[1][c] = columns[c].y;
    m[2][c] = columns[c].z;
  }
  return true;
}

void CXTranMat::SetTranslation(const P3Vector& v) {
  m[0][3] = v.x;
  m[1][3] = v.y;
  m[2][3] = v.z;
}

// Scaling the columns equals multiplying by a scale matrix on the right, so a point is scaled
// before it is turned. The translation column is left out.
void CXTranMat::ScaleColumns(const P3Vector& v) {
  const double s[3] = {v.x, v.y, v.z};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[r][c] *= s[c];
}

void CXTranMat::GetColumns(P3Vector* c0, P3Vector* c1, P3Vector* c2, P3Vector* c3) const {
  P3Vector* out[4] = {c0, c1, c2, c3};
  for (int c = 0; c < 4; ++c)
    if (out[c]) *out[c] = P3Vector(m[0][c], m[1][c], m[2][c]);
}

// Expands along the first row of the upper left 3x3 block; the translation has no part in it. A
// mirroring matrix gives a negative value.
double CXTranMat::Determinant3() const {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Finds the transform that, applied before the upright one, gives back the original. Both share
// one translation, so the result is in effect a pure rotation, and for a placement that is already
// upright it is the identity.
bool TranRelativeToUpright(const LocalTran& transform, LocalTran* out) {
  if (!out) return false;
  LocalTran upright = UprightTransform(transform);
  P3Vector location, axis, ref;
  (void)upright.InverseTransformPoint(transform.TransformPoint(GlobalOrigin), &location);
  (void)upright.InverseTransformDirection(transform.TransformDirection(GlobalZAxis), &axis);
  (void)upright.InverseTransformDirection(transform.TransformDirection(GlobalXAxis), &ref);
  const LocalPlace frame(location, axis, ref);
  *out = LocalTran(&frame);
  return true;
}

void WriteSizeParameters(ElemRecArray records, int32_t i, const P3Vector* size, const IfcObject_Hnd* ifcObject,
                         const char* typeName) {
  // Size and object are each optional, and a null one skips its group. The answers are dropped, so
  // a parameter that cannot be set does not stop the writing.
  if (size) {
    (void)ElemRec_SetParam(records, i, "A", 1, &size->x);
    (void)ElemRec_SetParam(records, i, "B", 1, &size->y);
    (void)ElemRec_SetParam(records, i, "ZZYZX", 1, &size->z);
  }
  if (ifcObject) (void)WriteRootTypeValues(*ifcObject, typeName, records, i);
}

bool WriteTransformParameters(ElemRecArray records, int32_t i, const LocalTran& residual, const P3Vector& origin,
                              const P3Vector& axis1, const P3Vector& axis2, const P3Vector& axis3,
                              const P3Vector& scale) {
  // The product is residual axes * shift by origin * target axes * shift back * scale. Read from
  // the right, a point is scaled, turned about the origin and then tilted. With origin (10, 0, 0),
  // no tilt and target axes a quarter turn about Z, the point (0, 0, 0) goes to (-10, 0, 0), (0,
  // -10, 0) and (10, -10, 0), so T14 = 10 and T24 = -10.
  CXTranMat m;
  (void)m.SetAxes(residual.TransformDirection(GlobalXAxis), residual.TransformDirection(GlobalYAxis),
                  residual.TransformDirection(GlobalZAxis));
  CXTranMat toOrigin;
  toOrigin.SetTranslation(origin);
  m.Multiply(toOrigin);
  CXTranMat axes;
  (void)axes.SetAxes(axis1, axis2, axis3);
  m.Multiply(axes);
  CXTranMat back;
  back.SetTranslation(P3Vector::ScaleBy(origin, -1.0));
  // The shift sits in the last column and is not scaled, so the origin keeps its length whatever
  // the factors are.
  back.ScaleColumns(scale);
  m.Multiply(back);
  const double d = m.Determinant3();
  // Rotations contribute only 1 or -1, so the size of the determinant comes from the scale
  // factors: (2, 3, 0) gives 0 and is refused before any T parameter is written. The absolute
  // value lets mirrored axes pass.
  if (std::fabs(d) <= FineTolerance) {
    CXString line;
    (void)line.Format("Error: Transform determinans:%g\n", d);
    ReportStream().Put(line.GetText());
    return false;
  }
  static const char* const kNames[3][4] = {
      {"T11", "T12", "T13", "T14"}, {"T21", "T22", "T23", "T24"}, {"T31", "T32", "T33", "T34"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) (void)ElemRec_SetParam(records, i, kNames[r][c], 1, &m.m[r][c]);
  return true;
}

CXMappableRegistry* ImportRegistry(exchange::ImportContext& context) {
  // The registry is made on first use and then belongs to the context, which holds it as an
  // untyped pointer. The deleter must therefore cast back to the type created here. Null means
  // that the allocation failed.
  if (!context.mappables) {
    auto* made = new (std::nothrow) CXMappableRegistry();
    if (!made) return nullptr;
    context.mappables.Reset(made, [](void* p) { delete static_cast<CXMappableRegistry*>(p); });
  }
  return context.mappables.As<CXMappableRegistry>();
}

namespace {

P3Vector Times(const P3Vector& a, const P3Vector& b) { return P3Vector(a.x * b.x, a.y * b.y, a.z * b.z); }

// The mapping target's origin is read in the file's length unit while the
// body and the parameters are in metres.
P3Vector InMetres(const P3Vector& fileOrigin) { return P3Vector::Divide(fileOrigin, GeomLengthFactor); }

// Compares the image of the Z axis with the vertical; a rotation about the vertical alone does not
// count as a tilt.
bool Tilted(const LocalTran& residual) {
  const P3Vector z = residual.TransformDirection(GlobalZAxis);
  return std::fabs(z.x - GlobalZAxis.x) >= FineTolerance || std::fabs(z.y - GlobalZAxis.y) >= FineTolerance ||
         std::fabs(z.z - GlobalZAxis.z) >= FineTolerance;
}

}  // namespace

// The first kind of content found decides the branch, and when its reader or writer fails the call
// fails without trying a later branch. The caller's scale is reset to 1 at the start and receives
// the size only from branches that put it into the matrix; for a geometric set it stays 1.
bool CXShapeRep::WriteLibraryPart(ElemRecArray records, int32_t i, const char* documentName, const char* nameCode,
                                  const LocalTran& transform, P3Vector* scale, const IfcObject_Hnd* ifcObject) {
  P3Vector size(1, 1, 1);
  if (scale) *scale = size;
  LocalTran residual;
  (void)TranRelativeToUpright(transform, &residual);
  int32_t libType = 0;
  // A bounding box item refuses the whole representation, even beside a body that could be read.
  if (!LibPartTypeOfElemType(ElemRec_GetType(records, i), &libType) || HasBoundingBox()) return false;
  const P3Vector unit(1, 1, 1);
  CXBrep brep;
  // The size returned by the script writer goes into the matrix as scale, while A, B and ZZYZX are
  // set to 1. A size of (2, 3, 4) with an upright placement thus gives T11 = 2, T22 = 3 and T33 =
  // 4, and is not applied twice.
  const auto writeBody = [&]() {
    // A part that could not be made is not one to place or to share.
    if (!WriteBrepLibraryPartScripts(brep, records, i, libType, documentName, nameCode, nullptr, nullptr, &size,
                                     ifcObject, nullptr))
      return false;
    if (scale) *scale = size;
    WriteSizeParameters(records, i, &unit, ifcObject, documentName);
    (void)WriteTransformParameters(records, i, residual, GlobalOrigin, GlobalXAxis, GlobalYAxis, GlobalZAxis, size);
    return true;
  };
  const bool brepBody = HasFacetedBrep();
  if (brepBody || HasSurfaceModel()) {
    if (!(brepBody ? ReadBrepBody(&brep) : ReadSurfaceModelBody(&brep))) return false;
    return writeBody();
  }
  if (HasGeometricSet()) {
    if (!ReadGeometricSetBody(&brep)) return false;
    // This branch writes no transform parameters, so a tilt must go into the points before the
    // script is made from them. The real size then goes to A, B and ZZYZX.
    if (Tilted(residual)) (void)brep.TransformPoints(residual);
    if (!WriteLineLibraryPartScripts(brep, records, i, libType, documentName, nameCode, ifcObject)) return false;
    WriteSizeParameters(records, i, &size, ifcObject, documentName);
    // The points may now contain this product's own tilt, so the part must not be shared with a
    // product placed otherwise.
    Reusable = false;
    return true;
  }
  if (HasMappedItem()) {
    CXMappedItem item;
    if (!ReadMappedItem(&item)) return false;
    if (!item.WriteScript(records, i, libType, documentName, nameCode, nullptr, nullptr, &size, ifcObject, nullptr))
      return false;
    if (scale) *scale = size;
    // As for a body, the size goes into the matrix, here multiplied by the mapping target's
    // factors: (2, 3, 4) with a target scale of (1, 1, 0.5) gives (2, 3, 2).
    WriteSizeParameters(records, i, &unit, ifcObject, documentName);
    (void)WriteTransformParameters(records, i, residual, InMetres(item.origin), item.axis1, item.axis2, item.axis3,
                                   Times(size, item.scale));
    Reusable = true;
    return true;
  }
  // Extruded solids (a clipping is not cut here, so it makes no body) are
  // written as the polyhedra they sweep.
  if (HasExtrudedAreaSolid()) {
    brep.handle = Representation();
    if (!ReadExtrudedSolidsBody(Representation(), brep)) return false;
    return writeBody();
  }
  return false;
}

bool CXShapeRep::CreateProductLibraryPart(ElemRecArray records, int32_t i, const char* documentName,
                                          const char* nameCode, const LocalTran& transform,
                                          exchange::ImportContext& context, const IfcObject_Hnd* ifcObject) {
  P3Vector scale(1, 1, 1);
  const bool ok = WriteLibraryPart(records, i, documentName, nameCode, transform, &scale, ifcObject);
  // The library index is read from the record after the part has been written. A registration that
  // fails does not change the answer, because the part itself exists.
  if (ok && Reusable)
    (void)RegisterLibraryPart(context, ElemRec_GetType(records, i), ElemRec_GetLibIndex(records, i), scale);
  return ok;
}

// The key is the instance number of the representation behind the mapped item, so items that share
// one source find the same part. Each output may be null, and none is touched when the answer is
// false.
bool CXShapeRep::FindRegisteredLibraryPart(const CXMappableRegistry* registry, int32_t* elementType,
                                           int32_t* libIndex, P3Vector* scale) const {
  if (!registry || registry->Count() == 0) return false;
  const IfcRepresentation_Hnd source = MappedSourceRepresentation(representation_);
  if (!IsLiveInstance(source.instance)) return false;
  const CXMappableObj* entry = registry->Entry(registry->FindByShape(source.instance->number));
  if (!entry) return false;
  if (elementType) *elementType = entry->elementType;
  if (libIndex) *libIndex = entry->elementIndex;
  (void)entry->GetPlacement(scale);
  return true;
}

bool CXShapeRep::RegisterLibraryPart(exchange::ImportContext& context, int32_t elementType, int32_t libIndex,
                                     const P3Vector& scale) {
  // A source already registered is refused, so the first part made for it stays the shared one.
  if (FindRegisteredLibraryPart(context.mappables.As<CXMappableRegistry>(), nullptr, nullptr, nullptr)) return false;
  CXMappableRegistry* registry = ImportRegistry(context);
  if (!registry) return false;
  const auto source = As<IfcShapeRepresentation_Hnd>(MappedSourceRepresentation(representation_));
  return registry->Add(CXMappableObj(elementType, libIndex, source, scale));
}

// Places a part registered earlier in place of writing a new one. The record is filled with
// defaults before the lookup, so a false answer can leave it changed.
bool CXShapeRep::CreateHostObject(const CXMappableRegistry* registry, ElemRecArray records, int32_t i,
                                  const IfcObject_Hnd* ifcObject, const char* typeName, const LocalTran& transform) {
  if (!registry) return false;
  (void)ElemRec_LoadDefaults(records, i, ElemRec_GetType(records, i), true);
  LocalTran residual;
  (void)TranRelativeToUpright(transform, &residual);
  P3Vector entryScale(1, 1, 1);
  int32_t type = 0, libIndex = 0;
  if (!FindRegisteredLibraryPart(registry, &type, &libIndex, &entryScale) || libIndex <= 0) return false;
  // The memo that came with the defaults is released before the record is pointed at the shared
  // part and that part's own parameters are loaded.
  ElemRec_FreeMemo(records, i);
  (void)ElemRec_SetLibIndex(records, i, libIndex);
  if (!ElemRec_LoadLibParams(records, i, libIndex)) return false;
  if (ifcObject && !ReadRootTypeParam(*ifcObject, records, i)) return false;
  P3Vector origin, axis1 = GlobalXAxis, axis2 = GlobalYAxis, axis3 = GlobalZAxis;
  LocalTran originTransform;
  (void)ReadMappedItemFrame(&origin, &axis1, &axis2, &axis3, &Scale, &originTransform);
  const P3Vector unit(1, 1, 1);
  WriteSizeParameters(records, i, &unit, ifcObject, typeName);
  (void)WriteTransformParameters(records, i, residual, InMetres(origin), axis1, axis2, axis3,
                                 Times(entryScale, Scale));
  return true;
}

// Makes one mesh for each geometric set. On entry *count is the index of a record that already
// exists and is free to fill. A failure ends the call with false, even when earlier sets have
// already been turned into meshes and counted.
bool CXShapeRep::CreateMeshesFromGeometricSets(const CXProduct& product, ElemRecArray* elements,
                                               int32_t* count) const {
  if (!elements || !count || !IsLiveInstance(representation_.instance)) return false;
  bool placed = false;
  const IfcSet<IfcRepresentationItem_Hnd> items = representation_.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
    const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    // Items of other kinds are passed over and are not a failure; without a geometric set the
    // answer is false.
    if (!Holds<IfcGeometricSet_Hnd>(item)) continue;
    std::vector<P3Vector> points;
    std::vector<int32_t> lines, lineStarts, loops, loopStarts, shellEnds;
    if (!ReadGeometricSet(As<IfcGeometricSet_Hnd>(item), points, lines, lineStarts, LengthUnitFactor)) return false;
    std::string report;
    if (!PlanBoundaryContours(points, loops, loopStarts, shellEnds, lines, &report)) {
      if (!report.empty()) ReportStream().Put(report.c_str());
      return false;
    }
    int32_t lineCount = 0;
    // Each line has one negative entry, so counting the negatives counts the lines: five entries
    // of which two are negative make 2.
    for (const int32_t e : lines) lineCount += e < 0 ? 1 : 0;
    if (!ElemRec_LoadDefaults(*elements, *count, ElemType_Mesh, true) || !ElemRec_PrepareMesh(*elements, *count) ||
        !CreateMeshFromContour(*elements, *count, points, loops, loopStarts, lines, lineCount))
      return false;
    if (!product.PlaceElement(*elements, *count, true)) return false;
    // The count moves on only after the mesh is complete and placed. The array is then grown to
    // hold one free record for the next set: after the first mesh from an empty start the count is
    // 1 and the array has 2 records.
    ++*count;
    const ElemRecArray grown = ElemRec_ResizeArray(*elements, *count + 1);
    // A failed resize sets the count to 0, which also gives up the meshes finished before, and
    // leaves the caller's array pointer unchanged.
    if (!grown) {
      *count = 0;
      return false;
    }
    *elements = grown;
    placed = true;
  }
  return placed;
}

}  // namespace shapes
