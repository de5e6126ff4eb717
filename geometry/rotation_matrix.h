// RotationMatrix: the 3x4 placement of a host element as the exporters pass it
// between them, twelve doubles row by row (the row-major order crosses to the
// B-rep reader of the host model). Read as a placement, column 0 is the local
// X axis, column 2 the local Z axis and column 3 the origin; the implicit
// fourth row is (0, 0, 0, 1).
#pragma once

#include "geometry/p3_vector.h"

struct RotationMatrix {
  double m[3][4] = {};

  // All twelve entries 0, then the diagonal of the 3x3 part 1.
  void SetIdentity();
  // The identity turned about Z by the angle and moved to (tx, ty, tz).
  void SetRotationZ(double tx, double ty, double tz, double angle);
  P3Vector TransformPoint(P3Vector p) const;
  // Location (column 3), axis (column 2) and reference direction (column 0),
  // as they stand: not normalised.
  void GetPlacement(P3Vector& location, P3Vector& axis, P3Vector& refDirection) const;

  // out = a * b; out may be either operand.
  static bool Multiply(const RotationMatrix& a, const RotationMatrix& b, RotationMatrix& out);
  // out = a^-1; false and every entry of out 0 when the 3x3 part is singular.
  static bool Invert(const RotationMatrix& a, RotationMatrix& out);
  // b in the frame of a: Invert(a) * b, the zero inverse of a singular a
  // included; true in every case.
  static bool InverseTimes(const RotationMatrix& a, const RotationMatrix& b, RotationMatrix& out);
};
