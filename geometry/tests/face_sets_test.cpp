// Face sets merged into a model as shells: the host side's repeated
// vertices and short loops, the IFC side's welding within one face set and
// its separators, and the starts naming real faces only.
#include <gtest/gtest.h>

#include "geometry/face_sets.h"

namespace {

using List = std::vector<int32_t>;

std::vector<P3Vector> Square() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

TEST(FaceSets, AHostShellDropsRepeatsAndShortLoops) {
  CXBrepModel m;
  CXHash<P3Vector> weld;
  const auto local = Square();
  for (const P3Vector& p : local) weld.Weld(p, m.points);
  AppendShell(m, {0, 1, 2, 3, -2}, local, weld);
  EXPECT_EQ(m.faces, (List{0, 1, 2, 3, -2, -3}));
  EXPECT_EQ(m.faceStarts, (List{0}));
  EXPECT_EQ(m.shellEnds, (List{6}));

  // A face whose hole keeps two distinct vertices goes with its start; the
  // next face starts where it began. Repeated vertices are written once.
  CXBrepModel n;
  CXHash<P3Vector> w2;
  for (const P3Vector& p : local) w2.Weld(p, n.points);
  AppendShell(n, {0, 1, 2, -1, 3, 3, 0, -2, 0, 1, 1, 2, 3, -2}, local, w2);
  EXPECT_EQ(n.faces, (List{0, 1, 2, 3, -2, -3}));
  EXPECT_EQ(n.faceStarts, (List{0}));
}

TEST(FaceSets, AnIfcFaceSetWeldsWithinItselfAndClosesItsShell) {
  CXBrepModel m;
  {
    CXHash<P3Vector> weld;
    MergeFaceSet(m, {}, {}, weld);
  }
  EXPECT_EQ(m.faces, (List{-3}));
  EXPECT_TRUE(m.faceStarts.empty()) << "no end entries: the starts name faces";
  EXPECT_EQ(m.shellEnds, (List{0}));
  {
    CXHash<P3Vector> weld;
    MergeFaceSet(m, {}, {}, weld);
  }
  EXPECT_EQ(m.faces, (List{-3})) << "a list that ends with -3 takes nothing";

  CXBrepModel f;
  const auto square = Square();
  for (int set = 0; set < 2; ++set) {
    CXHash<P3Vector> weld;
    MergeFaceSet(f, square, {0, 1, 2, 3, -2, 3, 2, 1, 0, -2}, weld);
  }
  EXPECT_EQ(f.points.size(), 8u) << "two face sets never share points";
  EXPECT_EQ(f.faces, (List{0, 1, 2, 3, -2, 3, 2, 1, 0, -2, -3, 4, 5, 6, 7, -2, 7, 6, 5, 4, -2, -3}));
  EXPECT_EQ(f.faceStarts, (List{0, 5, 11, 16}));
  EXPECT_EQ(f.shellEnds, (List{10, 21}));
}

}  // namespace
