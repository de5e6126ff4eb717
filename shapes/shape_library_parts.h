// Library parts made from products' shape representations: the matrix the
// part's T11 ... T34 carry (tilt, mapped-item axes, scales), its size
// parameters, and the import's registry through which products that share
// mapped geometry share one part.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/mappable_registry.h"
#include "step/typed/typed.h"

namespace shapes {

// A 4 x 4 matrix, row by row; points are columns, so the translation is
// the last column.
class CXTranMat {
 public:
  CXTranMat() { SetIdentity(); }
  CXTranMat(const CXTranMat&) = default;
  CXTranMat& operator=(const CXTranMat&) = default;
  virtual ~CXTranMat() = default;

  void SetIdentity();
  // this := this * other.
  void Multiply(const CXTranMat& other);
  // The upper 3 x 3 block the orthonormal columns made from u, v, w, w's
  // direction kept; false, unchanged, for an axis shorter than 0.00001 or
  // one that becomes so when made orthogonal.
  bool SetAxes(const P3Vector& u, const P3Vector& v, const P3Vector& w);
  void SetTranslation(const P3Vector& v);
  // this := this * diag(v.x, v.y, v.z, 1).
  void ScaleColumns(const P3Vector& v);
  // The upper three entries of each column; each output optional.
  void GetColumns(P3Vector* c0, P3Vector* c1, P3Vector* c2, P3Vector* c3) const;
  double Determinant3() const;

  double m[4][4];
};

// U^-1 o T, U the upright transform of T: the tilt of T about its origin
// (the identity for an upright transform). True when out is given.
bool TranRelativeToUpright(const LocalTran& transform, LocalTran* out);

// "A", "B" and "ZZYZX" of entry i when a size is given; then the IFC
// object's root-type values when one is given.
void WriteSizeParameters(ElemRecArray records, int32_t i, const P3Vector* size, const ifc::IfcObject_Hnd* ifcObject,
                         const char* typeName);
// T11 ... T34 of M = R * translation(o) * axes(a1, a2, a3) * translation(-o)
// * scale(s), so that M p = R(o + A(S p - o)); a singular M writes nothing
// and reports "Error: Transform determinans:" with its determinant.
bool WriteTransformParameters(ElemRecArray records, int32_t i, const LocalTran& residual, const P3Vector& origin,
                              const P3Vector& axis1, const P3Vector& axis2, const P3Vector& axis3,
                              const P3Vector& scale);

// The import's registry, made on the first registration; null when it
// cannot be had.
CXMappableRegistry* ImportRegistry(exchange::ImportContext& context);

}  // namespace shapes
