/*
 * Builds, applies, multiplies and inverts 3x4 placements whose fourth row is implied. A product
 * applies its right operand first, and InverseTimes runs Invert into a local matrix before
 * Multiply, so its out may be either operand.
 */
#include "geometry/rotation_matrix.h"

#include <cmath>

#include "geometry/gauss_jordan.h"

void RotationMatrix::SetIdentity() {
  for (auto& row : m) {
    for (double& e : row) e = 0;
  }
  m[0][0] = m[1][1] = m[2][2] = 1.0;
}

void RotationMatrix::SetRotationZ(double tx, double ty, double tz, double angle) {
  // Clears the entries that the assignments below leave alone, those of the Z row and Z column.
  SetIdentity();
  m[0][0] = std::cos(angle);
  m[0][1] = -std::sin(angle);
  m[1][0] = std::sin(angle);
  m[1][1] = std::cos(angle);
  m[0][3] = tx;
  m[1][3] = ty;
  m[2][3] = tz;
}

P3Vector RotationMatrix::TransformPoint(P3Vector p) const {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
  return {r[0], r[1], r[2]};
}

void RotationMatrix::GetPlacement(P3Vector& location, P3Vector& axis, P3Vector& refDirection) const {
  location = P3Vector(m[0][3], m[1][3], m[2][3]);
  axis = P3Vector(m[0][2], m[1][2], m[2][2]);
  refDirection = P3Vector(m[0][0], m[1][0], m[2][0]);
}

bool RotationMatrix::Multiply(const RotationMatrix& a, const RotationMatrix& b, RotationMatrix& out) {
  // Both widened with the row (0, 0, 0, 1); the scratch lets out be an operand.
  double p[3][4];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
      // The implied 1 at the foot of b's last column brings in a's translation; the other columns
      // have 0 there.
      if (j == 3) s += a.m[i][3];
      p[i][j] = s;
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) out.m[i][j] = p[i][j];
  }
  return true;
}

// out must not be a itself: rows 1 and 2 read column 3 of a after row 0 has written its own.
bool RotationMatrix::Invert(const RotationMatrix& a, RotationMatrix& out) {
  double r[3][3], inverse[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = a.m[i][j];
  }
  if (!InvertRows3(r, inverse)) {
    out = RotationMatrix();
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    double t = 0;
    for (int j = 0; j < 3; ++j) {
      out.m[i][j] = inverse[i][j];
      t += inverse[i][j] * a.m[j][3];
    }
    // The shift is undone in turned coordinates: a pure move by (5, 0, 0) inverts to (-5, 0, 0).
    out.m[i][3] = -t;
  }
  return true;
}

bool RotationMatrix::InverseTimes(const RotationMatrix& a, const RotationMatrix& b, RotationMatrix& out) {
  RotationMatrix inverse;
  (void)Invert(a, inverse);
  return Multiply(inverse, b, out);
}
