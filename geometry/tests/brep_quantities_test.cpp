// Quantities of boundary representations: volumes of closed shells only,
// the largest plan area with its holes, and the side areas of walls with
// and without a window hole.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/brep_quantities.h"

namespace {

using List = std::vector<int32_t>;

// A box between two corners as one shell of six outward faces; `drop` leaves
// one face out, `hole` cuts a 1 x 1 window through both faces of y.
void AddBox(CXBrepModel& m, P3Vector lo, P3Vector hi, int drop = -1, bool hole = false) {
  const auto base = int32_t(m.points.size());
  for (int k = 0; k < 8; ++k) m.points.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
  const int f[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  int32_t w = 0;
  if (hole) {
    w = int32_t(m.points.size());
    for (double y : {lo.y, hi.y})
      for (auto xz : {std::pair{2.0, 1.0}, {3.0, 1.0}, {3.0, 2.0}, {2.0, 2.0}}) m.points.push_back({xz.first, y, xz.second});
  }
  for (int k = 0; k < 6; ++k) {
    if (k == drop) continue;
    m.faceStarts.push_back(int32_t(m.faces.size()));
    for (int v : f[k]) m.faces.push_back(base + v);
    if (hole && k == 2) m.faces.insert(m.faces.end(), {-1, w + 3, w + 2, w + 1, w + 0});
    if (hole && k == 3) m.faces.insert(m.faces.end(), {-1, w + 4, w + 5, w + 6, w + 7});
    m.faces.push_back(-2);
  }
  if (hole) {
    // The reveals of the window, facing into the opening.
    for (int k = 0; k < 4; ++k) {
      m.faceStarts.push_back(int32_t(m.faces.size()));
      m.faces.insert(m.faces.end(), {w + k, w + (k + 1) % 4, w + 4 + (k + 1) % 4, w + 4 + k, -2});
    }
  }
  m.faces.push_back(-3);
  m.shellEnds.push_back(int32_t(m.faces.size()));
  m.loaded = true;
}

TEST(BrepQuantities, VolumesOfClosedShellsOnly) {
  CXBrepModel box;
  AddBox(box, {0, 0, 0}, {2, 1, 3});
  double v = 0;
  ASSERT_TRUE(BrepVolume(box, 35.314666721487833218, &v));
  EXPECT_NEAR(v, 6 * 35.314666721487833218, 1e-9);
  CXBrepModel open;
  AddBox(open, {0, 0, 0}, {2, 1, 3}, 4);
  EXPECT_FALSE(BrepVolume(open, 1, &v));
  AddBox(box, {2, 0, 0}, {3, 1, 1});
  ASSERT_TRUE(BrepVolume(box, 1, &v));
  EXPECT_NEAR(v, 7, 1e-12);
  box.loaded = false;
  EXPECT_FALSE(BrepVolume(box, 1, &v));
}

TEST(BrepQuantities, HorizontalAreaIsTheLargestFaceLessItsHoles) {
  CXBrepModel box;
  AddBox(box, {0, 0, 0}, {2, 1, 3});
  double a = 0;
  ASSERT_TRUE(BrepHorizontalArea(box, 1, &a));
  EXPECT_NEAR(a, 2, 1e-12) << "the footprint, not top and bottom together";
  CXBrepModel slab;
  slab.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
  slab.faces = {0, 1, 2, 3, -1, 4, 5, 6, 7, -2, -3};
  slab.faceStarts = {0};
  slab.shellEnds = {11};
  slab.loaded = true;
  ASSERT_TRUE(BrepHorizontalArea(slab, 10.76391041670956848, &a));
  EXPECT_NEAR(a, 15 * 10.76391041670956848, 1e-9) << "the opening is taken off";
}

TEST(BrepQuantities, SideAreasOfAWallWithAndWithoutAWindow) {
  CXBrepModel wall;
  AddBox(wall, {0, 0, 0}, {5, 0.3, 3});
  double left = 0, right = 0;
  ASSERT_TRUE(BrepSideAreas(wall, GlobalXAxis, 1, &left, &right));
  EXPECT_NEAR(left, 15, 1e-12);
  EXPECT_NEAR(right, 15, 1e-12);
  ASSERT_TRUE(BrepSideAreasTwoDirections(wall, GlobalXAxis, GlobalXAxis, 1, &left, &right));
  EXPECT_NEAR(left + right, 30, 1e-12);
  CXBrepModel window;
  AddBox(window, {0, 0, 0}, {5, 0.3, 3}, -1, true);
  ASSERT_TRUE(BrepSideAreas(window, GlobalXAxis, 1, &left, &right));
  EXPECT_NEAR(left, 14, 1e-12);
  EXPECT_NEAR(right, 14, 1e-12);
  ASSERT_TRUE(BrepSideAreasTwoDirections(window, GlobalXAxis, GlobalXAxis, 1, &left, &right));
  EXPECT_NEAR(left, 14, 1e-12);
  EXPECT_NEAR(right, 14, 1e-12);
  // A face turned slightly out of the side direction counts on neither side.
  EXPECT_FALSE(BrepSideAreas(wall, P3Vector::Normalized(P3Vector(1, 0.01, 0)), 1, &left, &right));
  // A slab has no vertical faces square to a direction of z.
  EXPECT_FALSE(BrepSideAreas(wall, GlobalZAxis, 1, &left, &right));
  // Around a centre far away the sides are nearly straight.
  ASSERT_TRUE(BrepSideAreasAroundCentre(wall, {2.5, 1e6, 0}, 1, &left, &right));
  EXPECT_NEAR(left + right, 30, 1e-9);
}

}  // namespace
