// The panels of wall openings: straight walls (with and without a hole in
// their body), curved walls turning either way, tapering walls on either
// reference side, and walls too short for an opening.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/tests/geometry_test_support.h"
#include "shapes/space_rel_geom.h"
#include "shapes/tests/space_project.h"

namespace shapes {
namespace {

using geomtest::ExpectVector;

// The body as the host model reader gives it: the harness body's polygons
// as faces of the model.
CXBrepModel ModelOf(const planora::Body& body) {
  CXBrepModel m;
  int32_t index = -1;
  for (const planora::BodyPolygon& p : body.polygons) {
    std::vector<int32_t> loops;
    std::vector<P3Vector> points;
    for (const int32_t signedEdge : p.edges) {
      if (signedEdge == 0) {
        loops.push_back(kHoleSeparator);
        continue;
      }
      const planora::BodyEdge& e = body.edges[size_t(std::abs(signedEdge) - 1)];
      const auto& v = body.vertices[size_t((signedEdge > 0 ? e.vertex1 : e.vertex2) - 1)];
      loops.push_back(int32_t(points.size()));
      points.push_back({v[0], v[1], v[2]});
    }
    EXPECT_TRUE(m.AddFace(points, loops, &index));
  }
  return m;
}

OpeningWall Straight(double thickness, double endThickness = -1, bool flipped = false) {
  OpeningWall w;
  w.begin = {0, 0, 1};
  w.end = {10, 0, 1};
  w.startThickness = thickness;
  w.endThickness = endThickness < 0 ? thickness : endThickness;
  w.flipped = flipped;
  return w;
}

// The panel's faces: their normals and area.
struct Panel {
  std::vector<P3Vector> normals;
  double area = 0;
  P3Vector lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
};
Panel PanelOf(const CXSpaceRelGeom& o) {
  Panel p;
  for (int32_t f = 0; f < o.CXBrepModel::FaceCount(); ++f) {
    std::vector<P3Vector> pts;
    std::vector<int32_t> loops;
    EXPECT_TRUE(o.GetFacePolygon(f, pts, loops));
    P3Vector n;
    double area = 0;
    EXPECT_TRUE(PolygonNormalAndArea(pts, &n, &area));
    p.normals.push_back(n);
    p.area += area;
    for (const P3Vector& q : pts) ExtendBounds(q, p.lo, p.hi);
  }
  return p;
}

TEST(OpeningSolid, StraightWallsWithAndWithoutHole) {
  // A window 1.2 wide and 1.5 high, its centre 4 along a wall 0.3 thick
  // whose base is at 1, its sill 0.9 above: the panel lies in the wall's
  // middle plane y = -0.15 facing both ways.
  spacetest::WallSpec spec;
  spec.begin = {0, 0, 0};
  spec.end = {10, 0, 0};
  spec.height = 3;
  spec.openings = {{4, 1.2, 1.5, 0.9, false}};
  const CXBrepModel holed = ModelOf(spacetest::StraightWallBody(spec, 1));
  spec.openings.clear();
  const CXBrepModel plain = ModelOf(spacetest::StraightWallBody(spec, 1));
  for (const CXBrepModel* body : {&plain, &holed}) {
    const char* name = body == &plain ? "rectangles" : "the hole's section";
    CXSpaceRelGeom panel;
    double front = -1, angle = -1;
    LocalTran box;
    P3Vector size;
    ASSERT_TRUE(BuildOpeningSolid(*body, Straight(0.3), 4, 0.9, 1.2, 1.5, panel, &front, &angle, &box, &size)) << name;
    const Panel p = PanelOf(panel);
    ASSERT_EQ(p.normals.size(), 2u) << name;
    ExpectVector(p.normals[0], {0, 1, 0}, 1e-12, name);
    ExpectVector(p.normals[1], {0, -1, 0}, 1e-12, name);
    EXPECT_NEAR(p.area, 2 * 1.2 * 1.5, 1e-9) << name;
    ExpectVector(p.lo, {3.4, -0.15, 1.9}, 1e-9, name);
    ExpectVector(p.hi, {4.6, -0.15, 3.4}, 1e-9, name);
    EXPECT_NEAR(front, 0.15, 1e-12) << name;
    EXPECT_EQ(angle, 0) << name;
    ExpectVector(box.Translation, {4, -0.15, 2.65}, 1e-12, name);
    ExpectVector(box.TransformDirection(GlobalXAxis), {1, 0, 0}, 1e-12, name);
    ExpectVector(size, {1.2, 0.3, 1.5}, 1e-12, name);
  }
}

TEST(OpeningSolid, CurvedWallsTurningEitherWay) {
  // A quarter circle of radius 5 about the origin, counter-clockwise from
  // (5, 0) to (0, 5) or clockwise to (0, -5); a window 1 wide in the middle
  // of its length. Its panel is tangent at 45 degrees, in the wall's middle
  // (radius 5.15 outwards for the counter-clockwise wall, 4.85 inwards for
  // the other), and reaches the zone faces by half the thickness plus the
  // sagitta of its chord.
  for (const double phi : {kHalfPi, -kHalfPi}) {
    OpeningWall w = Straight(0.3);
    w.begin = {5, 0, 0};
    w.end = {0, phi > 0 ? 5.0 : -5.0, 0};
    w.arcAngle = phi;
    const double length = 5 * kHalfPi;
    CXSpaceRelGeom panel;
    double front = -1, angle = -1;
    LocalTran box;
    P3Vector size;
    ASSERT_TRUE(BuildOpeningSolid(CXBrepModel(), w, length / 2, 0.9, 1, 1.5, panel, &front, &angle, &box, &size))
        << "phi " << phi;
    const double radius = phi > 0 ? 5.15 : 4.85;
    const double c = std::sqrt(0.5);
    const P3Vector mid{radius * c, (phi > 0 ? 1 : -1) * radius * c, 0.9 + 0.75};
    ExpectVector(box.Translation, mid, 1e-9, "the box in the wall's middle");
    const Panel p = PanelOf(panel);
    ASSERT_EQ(p.normals.size(), 2u);
    EXPECT_NEAR(std::fabs(P3Vector::Dot(p.normals[0], {c, (phi > 0 ? 1 : -1) * c, 0})), 1, 1e-12)
        << "the panel faces the centre and away from it";
    EXPECT_NEAR(p.area, 2 * 1.5, 1e-9);
    const double sagitta = 5 * (1 - std::cos(1 / length * kHalfPi / 2));
    EXPECT_NEAR(front, 0.15 + sagitta, 1e-12) << "phi " << phi;
    EXPECT_NEAR(angle, 1 / length * kHalfPi / 2, 1e-12) << "phi " << phi;
    ExpectVector(size, {1, 0.3, 1.5}, 1e-12, "phi");
  }
}

TEST(OpeningSolid, TaperingWallsAndShortOnes) {
  // A wall 0.2 thick at its start and 0.4 at its end: at 5 along it the
  // panel reaches half of 0.3; the box takes the thickness up to the
  // opening's far end.
  for (const bool flipped : {false, true}) {
    CXSpaceRelGeom panel;
    double front = -1, angle = -1;
    LocalTran box;
    P3Vector size;
    ASSERT_TRUE(BuildOpeningSolid(CXBrepModel(), Straight(0.2, 0.4, flipped), 5, 0, 1, 2, panel, &front, &angle, &box,
                                  &size));
    EXPECT_NEAR(front, 0.15, 1e-12);
    ExpectVector(size, {1, 0.2 * 5.5 / 10 + 0.2, 2}, 1e-12, "box");
    const Panel p = PanelOf(panel);
    ASSERT_EQ(p.normals.size(), 2u);
    // One panel faces straight across the wall, the other across its
    // tapering side.
    ExpectVector(p.normals[0], {0, flipped ? 1.0 : -1.0, 0}, 1e-12, "straight across");
    ExpectVector(p.normals[1], P3Vector::Normalized({-0.2, flipped ? -10.0 : 10.0, 0}), 1e-12, "across the taper");
  }
  OpeningWall point = Straight(0.3);
  point.end = point.begin;
  CXSpaceRelGeom panel;
  EXPECT_FALSE(BuildOpeningSolid(CXBrepModel(), point, 0, 0, 1, 1, panel, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(panel.CXBrepModel::FaceCount(), 0);
}

}  // namespace
}  // namespace shapes
