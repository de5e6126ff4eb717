// Points, directions and 3 x 4 transformations of the host's 3D model, as
// its bodies hold them: three rows of four numbers, the first three columns
// the images of the axes and the fourth the translation.
#pragma once

#include <array>
#include <cmath>

namespace planora::script {

using Vec3 = std::array<double, 3>;
using Matrix34 = std::array<double, 12>;

inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 Scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Unit(const Vec3& a) {
  const double l = Length(a);
  return l > 0 ? Scale(a, 1 / l) : a;
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, double t) { return Add(a, Scale(Sub(b, a), t)); }

constexpr Matrix34 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

inline Vec3 Apply(const Matrix34& m, const Vec3& p) {
  return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3], m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
          m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]};
}
inline Vec3 ApplyDirection(const Matrix34& m, const Vec3& d) {
  return {m[0] * d[0] + m[1] * d[1] + m[2] * d[2], m[4] * d[0] + m[5] * d[1] + m[6] * d[2],
          m[8] * d[0] + m[9] * d[1] + m[10] * d[2]};
}
// a after b: a point goes through b first.
inline Matrix34 Compose(const Matrix34& a, const Matrix34& b) {
  Matrix34 r{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      double v = col == 3 ? a[size_t(row * 4 + 3)] : 0.0;
      for (int k = 0; k < 3; ++k) v += a[size_t(row * 4 + k)] * b[size_t(k * 4 + col)];
      r[size_t(row * 4 + col)] = v;
    }
  }
  return r;
}

}  // namespace planora::script
