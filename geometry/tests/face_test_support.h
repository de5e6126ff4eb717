// What the face tests share: faces made from rings of points, their loops
// read back, and faces seen by GEOS.
#pragma once

#include <vector>

#include "geometry/face_2d.h"
#include "geometry/tests/geos_oracle.h"

namespace facetest {

using Points = std::vector<P3Vector>;

// A face of rings: the outer loop first, then the holes.
inline CXFace2D WithHoles(const std::vector<Points>& rings) {
  Points points;
  std::vector<int32_t> loops;
  for (size_t r = 0; r < rings.size(); ++r) {
    if (r > 0) loops.push_back(-1);
    for (const P3Vector& p : rings[r]) {
      loops.push_back(static_cast<int32_t>(points.size()));
      points.push_back(p);
    }
  }
  loops.push_back(-2);
  CXFace2D face;
  face.SetPolygon(points, loops, nullptr);
  return face;
}

inline CXFace2D Polygon(const Points& points) { return WithHoles({points}); }

inline Points Square(double x0, double y0, double size) {
  return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

inline Points Reversed(const Points& p) { return Points(p.rbegin(), p.rend()); }

inline Points OuterLoop(const CXFace2D& face) {
  Points loop;
  P3Vector v;
  for (int32_t i = 0; face.GetOuterVertex(i, &v); ++i) loop.push_back(v);
  return loop;
}

inline Points HoleLoop(const CXFace2D& face, int32_t hole) {
  Points loop;
  P3Vector v;
  for (int32_t i = 0; face.GetHoleVertex(hole, i, &v); ++i) loop.push_back(v);
  return loop;
}

inline std::vector<Points> Rings(const CXFace2D& face) {
  std::vector<Points> rings{OuterLoop(face)};
  for (int32_t k = 0; k < face.HoleCount(); ++k) rings.push_back(HoleLoop(face, k));
  return rings;
}

inline geomtest::Geos::Geometry ToGeos(const geomtest::Geos& geos, const CXFace2D& face) {
  return geos.Polygon(Rings(face));
}

}  // namespace facetest
