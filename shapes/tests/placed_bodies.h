// The bodies the host hands out, placed by their matrices: a vertex where
// it stands and the volume a closed body encloses.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/harness/harness.h"

namespace shapes::test {

using Point3 = std::array<double, 3>;

inline Point3 Placed(const planora::Body& b, const Point3& v) {
  const auto& m = b.matrix;
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3], m[4] * v[0] + m[5] * v[1] + m[6] * v[2] + m[7],
          m[8] * v[0] + m[9] * v[1] + m[10] * v[2] + m[11]};
}

inline double Det(const Point3& a, const Point3& b, const Point3& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// Each contour of each polygon (its signed edges, 0 between contours)
// fanned from its first corner.
inline double VolumeOf(const planora::Body& b) {
  double six = 0;
  for (const planora::BodyPolygon& p : b.polygons) {
    std::vector<Point3> contour;
    const auto flush = [&] {
      for (size_t k = 1; k + 1 < contour.size(); ++k) six += Det(contour[0], contour[k], contour[k + 1]);
      contour.clear();
    };
    for (const int32_t ref : p.edges) {
      if (ref == 0) {
        flush();
        continue;
      }
      const planora::BodyEdge& e = b.edges[size_t(std::abs(ref) - 1)];
      contour.push_back(Placed(b, b.vertices[size_t((ref > 0 ? e.vertex1 : e.vertex2) - 1)]));
    }
    flush();
  }
  return six / 6;
}

}  // namespace shapes::test
