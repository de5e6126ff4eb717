/*
 * Inverts a 3x3 matrix by reducing a copy to a permuted identity while the same row steps turn an
 * identity into the inverse's rows. The input is fully copied first and out is written last, so
 * both may be the same array.
 */
#include "geometry/gauss_jordan.h"

#include <cmath>

#include "geometry/constants.h"

bool InvertRows3(const double a[3][3], double out[3][3]) {
  double m[3][3], b[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double largest = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m[i][j] = a[i][j];
      if (std::fabs(a[i][j]) > largest) largest = std::fabs(a[i][j]);
    }
  }
  int pivotColumn[3];
  for (int k = 0; k < 3; ++k) {
    int p = 0;
    for (int j = 1; j < 3; ++j) {
      if (std::fabs(m[k][j]) > std::fabs(m[k][p])) p = j;
    }
    const double pivot = m[k][p];
    // For an all-zero matrix the threshold is 0 too, so only the exact comparison catches it.
    if (pivot == 0 || std::fabs(pivot) < FineTolerance * largest) return false;
    pivotColumn[k] = p;
    for (int j = 0; j < 3; ++j) {
      m[k][j] /= pivot;
      b[k][j] /= pivot;
    }
    for (int i = 0; i < 3; ++i) {
      if (i == k || m[i][p] == 0) continue;
      const double f = m[i][p];
      for (int j = 0; j < 3; ++j) {
        m[i][j] -= f * m[k][j];
        b[i][j] -= f * b[k][j];
      }
    }
  }
  // Row k holds the result for unknown pivotColumn[k]: with pivot columns 2, 0, 1, row 0 of b
  // becomes row 2 of out.
  for (int j = 0; j < 3; ++j) {
    double x[3] = {0, 0, 0};
    x[pivotColumn[2]] = b[2][j];
    x[pivotColumn[1]] = b[1][j] - (m[1][0] * x[0] + m[1][1] * x[1] + m[1][2] * x[2]);
    x[pivotColumn[0]] = b[0][j] - (m[0][0] * x[0] + m[0][1] * x[1] + m[0][2] * x[2]);
    for (int i = 0; i < 3; ++i) out[i][j] = x[i];
  }
  return true;
}
