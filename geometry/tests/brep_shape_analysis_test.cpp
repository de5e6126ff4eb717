// Shape analysis of boundary representations: the slab outline as a host
// polygon with its hole, the extents of a wall box, concave loops, and the
// holes and cut planes of wall bodies with the bodies that are no straight
// wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using Points = std::vector<P3Vector>;
using Loops = std::vector<std::vector<int32_t>>;  // a face: its outer loop, then its holes

// One shell of faces over shared points, as a face list.
CXBrepModel Model(Points points, const std::vector<Loops>& faces) {
  CXBrepModel m;
  m.points = std::move(points);
  for (const Loops& face : faces) {
    m.faceStarts.push_back(int32_t(m.faces.size()));
    for (size_t k = 0; k < face.size(); ++k) {
      if (k > 0) m.faces.push_back(kHoleSeparator);
      m.faces.insert(m.faces.end(), face[k].begin(), face[k].end());
    }
    m.faces.push_back(kFaceEnd);
  }
  m.faces.push_back(kShellEnd);
  m.shellEnds.push_back(int32_t(m.faces.size()));
  return m;
}

// A wall box 5 long (x), 0.3 thick (y) and 3 high, its top at x = 5 raised
// by `rise`, its end at x = 5 pushed along x by `mitre` at y = 0.3, with a
// window 1 <= x <= 2, 1 <= z <= 2 through it when asked; top face first,
// the ends before the large faces, unless face `last` is moved to the end.
CXBrepModel WallBox(double rise, double mitre, bool window, int last = -1) {
  const double t = 0.3;
  Points p = {{0, 0, 0}, {5, 0, 0}, {5 + mitre, t, 0}, {0, t, 0},          // 0-3 bottom
              {0, 0, 3}, {5, 0, 3 + rise}, {5 + mitre, t, 3 + rise}, {0, t, 3}};  // 4-7 top
  // The window's corners on the front (8-11) and the back (12-15).
  for (const double y : {0.0, t}) {
    for (const P3Vector& c : Points{{1, y, 1}, {2, y, 1}, {2, y, 2}, {1, y, 2}}) p.push_back(c);
  }
  std::vector<Loops> faces = {
      {{4, 5, 6, 7}},  // top
      {{3, 2, 1, 0}},  // bottom
      {{1, 2, 6, 5}},  // end, +x
      {{3, 0, 4, 7}},  // start, -x
      window ? Loops{{0, 1, 5, 4}, {8, 11, 10, 9}} : Loops{{0, 1, 5, 4}},    // front, -y
      window ? Loops{{2, 3, 7, 6}, {12, 13, 14, 15}} : Loops{{2, 3, 7, 6}},  // back, +y
  };
  if (window) {
    faces.push_back({{8, 9, 13, 12}});    // sill, facing up
    faces.push_back({{10, 11, 15, 14}});  // head, facing down
    faces.push_back({{11, 8, 12, 15}});   // jamb at x = 1, facing +x
    faces.push_back({{9, 10, 14, 13}});   // jamb at x = 2, facing -x
  }
  if (last >= 0) std::rotate(faces.begin() + last, faces.begin() + last + 1, faces.end());
  return Model(p, faces);
}

TEST(BrepShapeAnalysis, ExtentsOfAWallBox) {
  struct Case {
    const char* name;
    double y0;
    double lowest, height, depth, offset;
  };
  const Case cases[] = {
      {"reaching below y = 0", -0.1, 0.2, 3, 0.3, 0.1},
      {"wholly above y = 0", 0.1, 0.2, 3, 0.3, 0},
  };
  for (const Case& c : cases) {
    CXBrepModel box = WallBox(0, 0, false);
    for (P3Vector& p : box.points) p = {p.x, p.y + c.y0, p.z + 0.2};
    double lowest = -1, height = -1, depth = -1, offset = -1;
    ASSERT_TRUE(BrepExtents(box, &lowest, &height, &depth, &offset)) << c.name;
    EXPECT_NEAR(lowest, c.lowest, 1e-12) << c.name;
    EXPECT_NEAR(height, c.height, 1e-12) << c.name;
    EXPECT_NEAR(depth, c.depth, 1e-12) << c.name;
    EXPECT_NEAR(offset, c.offset, 1e-12) << c.name;
    EXPECT_TRUE(BrepExtents(box, nullptr, &height, nullptr, nullptr)) << "any output may be left out";
  }
  EXPECT_FALSE(BrepExtents(CXBrepModel(), nullptr, nullptr, nullptr, nullptr));
}

TEST(BrepShapeAnalysis, WallHolesAndCuts) {
  struct Case {
    const char* name;
    CXBrepModel body;
    bool answer;
    size_t holes, cuts;
  };
  CXBrepModel twoShells = WallBox(0, 0, false);
  ASSERT_TRUE(twoShells.SplitLastFace());
  const Points lPoints = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
  CXBrepModel topHole = WallBox(0, 0, false);
  // A hole in the top face: not across the wall.
  topHole.points.insert(topHole.points.end(), {{1, 0.1, 3}, {1, 0.2, 3}, {2, 0.2, 3}, {2, 0.1, 3}});
  topHole.faces.insert(topHole.faces.begin() + 4, {kHoleSeparator, 16, 17, 18, 19});
  for (size_t k = 1; k < topHole.faceStarts.size(); ++k) topHole.faceStarts[k] += 5;
  topHole.shellEnds[0] += 5;
  const Case cases[] = {
      {"a plain box", WallBox(0, 0, false), true, 0, 0},
      {"a window through it: a hole on each large face", WallBox(0, 0, true), true, 2, 0},
      {"its top inclined along the wall: one cut plane", WallBox(0.5, 0, false), true, 0, 1},
      {"a mitred end", WallBox(0, 0.3, false), false, 0, 0},
      {"a mitred end, its face the last", WallBox(0, 0.3, false, 2), false, 0, 0},
      {"its top inclined, its face the last", WallBox(0.5, 0, true, 0), true, 2, 1},
      {"an L-shaped face", Model(lPoints, {{{0, 1, 2, 3, 4, 5}}}), false, 0, 0},
      {"two shells", std::move(twoShells), false, 0, 0},
      {"a hole in the top face", std::move(topHole), false, 0, 0},
  };
  for (const Case& c : cases) {
    Points cuts, holes;
    std::vector<int32_t> ends;
    EXPECT_EQ(BrepWallHolesAndCuts(c.body, cuts, holes, ends), c.answer) << c.name;
    if (!c.answer) continue;
    EXPECT_EQ(ends.size(), c.holes) << c.name;
    EXPECT_EQ(holes.size(), 4 * c.holes) << c.name;
    EXPECT_EQ(cuts.size(), 2 * c.cuts) << c.name;
  }
  // The window: each hole's four corners as its face has them, ends running.
  Points cuts, holes;
  std::vector<int32_t> ends;
  ASSERT_TRUE(BrepWallHolesAndCuts(WallBox(0, 0, true), cuts, holes, ends));
  EXPECT_EQ(ends, (std::vector<int32_t>{4, 8}));
  geomtest::ExpectVector(holes[0], {1, 0, 1}, 0, "front hole");
  geomtest::ExpectVector(holes[4], {1, 0.3, 1}, 0, "back hole");
  // The inclined top: its unit normal and first vertex.
  cuts.clear();
  ASSERT_TRUE(BrepWallHolesAndCuts(WallBox(0.5, 0, false), cuts, holes, ends));
  ASSERT_EQ(cuts.size(), 2u);
  geomtest::ExpectVector(cuts[0], P3Vector::Normalized({-0.5, 0, 5}), 1e-12, "normal");
  geomtest::ExpectVector(cuts[1], {0, 0, 3}, 0, "first vertex");
}

TEST(BrepShapeAnalysis, ConcaveLoopsOuterAndInner) {
  EXPECT_FALSE(BrepHasConcaveLoop(WallBox(0, 0, true)));
  const Points l = {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
  EXPECT_TRUE(BrepHasConcaveLoop(Model(l, {{{0, 1, 2, 3, 4, 5}}})));
  // An L-shaped hole in a square: the holes are examined too.
  Points points = {{-1, 0, -1}, {3, 0, -1}, {3, 0, 3}, {-1, 0, 3}};
  points.insert(points.end(), l.begin(), l.end());
  EXPECT_TRUE(BrepHasConcaveLoop(Model(points, {{{0, 1, 2, 3}, {9, 8, 7, 6, 5, 4}}})));
  EXPECT_FALSE(BrepHasConcaveLoop(CXBrepModel()));
}

TEST(BrepShapeAnalysis, SlabOutlineIsTheTopFaceAsAHostPolygon) {
  // A slab 4 by 4 by 0.3 with a square hole, top face first: A B C D with
  // the hole E F G H.
  Points p;
  for (const double z : {0.0, 0.3}) {
    for (const P3Vector& c : Points{{0, 0, z}, {4, 0, z}, {4, 4, z}, {0, 4, z}}) p.push_back(c);
  }
  for (const double z : {0.0, 0.3}) {
    for (const P3Vector& c : Points{{1, 1, z}, {1, 2, z}, {2, 2, z}, {2, 1, z}}) p.push_back(c);
  }
  std::vector<Loops> faces = {{{4, 5, 6, 7}, {12, 13, 14, 15}}, {{3, 2, 1, 0}, {8, 11, 10, 9}}};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t j = (i + 1) % 4;
    faces.push_back({{i, j, 4 + j, 4 + i}});
    faces.push_back({{8 + i, 8 + j, 12 + j, 12 + i}});
  }
  const CXBrepModel slab = Model(p, faces);
  Points outline;
  std::vector<int32_t> ends;
  std::vector<double> values;
  LocalPlace place;
  double thickness = 0;
  std::string trace;
  ASSERT_TRUE(BrepSlabOutline(slab, outline, ends, values, &place, &thickness, &trace));
  const Points want = {{0, 0, 0},     {0, 0, 0.3}, {4, 0, 0.3}, {4, 4, 0.3}, {0, 4, 0.3}, {0, 0, 0.3},
                       {1, 1, 0.3},   {1, 2, 0.3}, {2, 2, 0.3}, {2, 1, 0.3}, {1, 1, 0.3}};
  ASSERT_EQ(outline.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) geomtest::ExpectVector(outline[k], want[k], 0, "outline point");
  EXPECT_EQ(ends, (std::vector<int32_t>{0, 5, 10}));
  EXPECT_NEAR(thickness, 0.3, 1e-12);
  ASSERT_EQ(values.size(), 9u) << "four edges, the hole's separator, four hole edges";
  for (const double v : values) EXPECT_NEAR(v, kHalfPi, 1e-12);
  geomtest::ExpectVector(place.Location, {0, 0, 0.3}, 0, "placement at the first lowest edge");
  EXPECT_EQ(trace, "Angle: 1.5708 fok: 90\n");

  // A pyramid is no slab: nothing is appended.
  const CXBrepModel pyramid =
      Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
            {{{3, 2, 1, 0}}, {{0, 1, 4}}, {{1, 2, 4}}, {{2, 3, 4}}, {{3, 0, 4}}});
  outline.clear();
  ends.clear();
  EXPECT_FALSE(BrepSlabOutline(pyramid, outline, ends, values, &place, &thickness));
  EXPECT_TRUE(outline.empty());
  EXPECT_TRUE(ends.empty());
}

}  // namespace
