// The face operations in space: which pairs are taken (facing normals within
// the angle, the second face within the band in front of and behind the
// first), and the pieces placed back in the first face's plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/face_operations_3d.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using Points = std::vector<P3Vector>;
using List = std::vector<int32_t>;

// The unit square moved by (dx, 0, z), facing up or down.
CXFace3D Square3D(double dx, double z, bool up) {
  Points p = {{dx, 0, z}, {dx + 1, 0, z}, {dx + 1, 1, z}, {dx, 1, z}};
  if (!up) p = Points(p.rbegin(), p.rend());
  return CXFace3D(p, {0, 1, 2, 3, -2});
}

// The x range of a face's outer loop in body coordinates, and its z range.
struct Extent {
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
};
Extent ExtentOf(const CXFace3D& face) {
  Extent e;
  P3Vector v;
  for (int32_t i = 0; face.GetOuterVertex3D(i, &v); ++i) {
    e.x0 = std::min(e.x0, v.x), e.x1 = std::max(e.x1, v.x);
    e.y0 = std::min(e.y0, v.y), e.y1 = std::max(e.y1, v.y);
    e.z0 = std::min(e.z0, v.z), e.z1 = std::max(e.z1, v.z);
  }
  return e;
}

void ExpectExtent(const Extent& got, const Extent& want, const char* what) {
  EXPECT_NEAR(got.x0, want.x0, 1e-12) << what;
  EXPECT_NEAR(got.x1, want.x1, 1e-12) << what;
  EXPECT_NEAR(got.y0, want.y0, 1e-12) << what;
  EXPECT_NEAR(got.y1, want.y1, 1e-12) << what;
  EXPECT_NEAR(got.z0, want.z0, 1e-12) << what;
  EXPECT_NEAR(got.z1, want.z1, 1e-12) << what;
}

const double kCos = std::cos(kPi / 16);

// A narrow strip facing down, turned about its middle line y = 0.5 by the
// angle: its corners stay within 0.002 of the plane z = 0.
CXFace3D Tilted(double angle) {
  Points p;
  for (const P3Vector& q : Points{{0.5, 0.49, 0}, {1.5, 0.49, 0}, {1.5, 0.51, 0}, {0.5, 0.51, 0}}) {
    const double y = q.y - 0.5;
    p.push_back({q.x, 0.5 + y * std::cos(angle), y * std::sin(angle)});
  }
  return CXFace3D(Points(p.rbegin(), p.rend()), {0, 1, 2, 3, -2});
}

TEST(FaceOperations3D, AFacingFaceInTheBandCoversPartOfTheFirst) {
  const CXFace3D a = Square3D(0, 0, true);
  CXFace3D b = Square3D(0.5, 0.005, false);
  CXFace3DOperations operations(a, b, kCos, 0.01, 0.01);
  ASSERT_TRUE(operations.ready);
  EXPECT_TRUE(b.cornersValid);
  std::vector<CXFace3D> covered, left;
  ASSERT_TRUE(operations.Intersect3D(covered));
  ASSERT_TRUE(operations.Subtract3D(left));
  ASSERT_EQ(covered.size(), 1u);
  ASSERT_EQ(left.size(), 1u);
  ExpectExtent(ExtentOf(covered[0]), {0.5, 1, 0, 1, 0, 0}, "covered");
  ExpectExtent(ExtentOf(left[0]), {0, 0.5, 0, 1, 0, 0}, "left");
  EXPECT_TRUE(covered[0].frame == a.frame);
  geomtest::ExpectVector(covered[0].normal, a.normal, 1e-12, "normal of A");
}

TEST(FaceOperations3D, PairsOutsideTheBandOrNotFacingAreNotTaken) {
  struct Case {
    const char* name;
    CXFace3D b;
  };
  const Case cases[] = {
      {"too far in front", Square3D(0.5, 0.02, false)},
      {"too far behind", Square3D(0.5, -0.02, false)},
      {"facing the same way", Square3D(0.5, 0, true)},
      {"tilted beyond the angle", Tilted(kPi / 16 + 0.01)},
      {"no plane", CXFace3D({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -2})},
  };
  for (const Case& c : cases) {
    CXFace3D b = c.b;
    CXFace3DOperations operations(Square3D(0, 0, true), b, kCos, 0.01, 0.01);
    EXPECT_FALSE(operations.ready) << c.name;
    std::vector<CXFace3D> covered, left;
    EXPECT_TRUE(operations.Intersect3D(covered)) << c.name;
    EXPECT_TRUE(operations.Subtract3D(left)) << c.name;
    EXPECT_TRUE(covered.empty() && left.empty()) << c.name;
  }
  // The band is inclusive at both ends, and a face without plane as A is
  // refused too.
  CXFace3D edge = Square3D(0.5, 0.01, false);
  EXPECT_TRUE(CXFace3DOperations(Square3D(0, 0, true), edge, kCos, 0.01, 0.01).ready);
  CXFace3D within = Tilted(kPi / 16 - 0.01);
  EXPECT_TRUE(CXFace3DOperations(Square3D(0, 0, true), within, kCos, 0.01, 0.01).ready);
  CXFace3D b = Square3D(0.5, 0, false);
  EXPECT_FALSE(CXFace3DOperations(CXFace3D(), b, kCos, 0.01, 0.01).ready);
}

TEST(FaceOperations3D, AWallFaceAndAnElementFaceInAnotherFrame) {
  // A zone's wall face in the plane x = 0 facing +x, an element's face
  // facing -x at x = 0.004, built from other first vertices so that the
  // frames differ.
  const CXFace3D a({{0, 0, 0}, {0, 4, 0}, {0, 4, 3}, {0, 0, 3}}, {0, 1, 2, 3, -2});
  ASSERT_TRUE(a.planeValid);
  geomtest::ExpectVector(a.normal, {1, 0, 0}, 1e-12, "A faces +x");
  CXFace3D b({{0.004, 3, 2}, {0.004, 3, 1}, {0.004, 1, 1}, {0.004, 1, 2}}, {0, 1, 2, 3, -2});
  geomtest::ExpectVector(b.normal, {-1, 0, 0}, 1e-12, "B faces -x");
  CXFace3DOperations operations(a, b, kCos, 0.01, 0.01);
  ASSERT_TRUE(operations.ready);
  std::vector<CXFace3D> covered, left;
  operations.Intersect3D(covered);
  operations.Subtract3D(left);
  ASSERT_EQ(covered.size(), 1u);
  ExpectExtent(ExtentOf(covered[0]), {0, 0, 1, 3, 1, 2}, "covered");
  // B lies inside A: what is left is A with B's outline as a hole.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].HoleCount(), 1);
}

}  // namespace
