// Face sets merged into a model as shells: the host side's repeated
// vertices and short loops, the IFC side's welding within one face set and
// its separators, and the starts naming real faces only.
#include <gtest/gtest.h>

#include <random>

#include "geometry/face_sets.h"
#include "geometry/tests/geometry_test_support.h"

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

// The hash's index answers what a walk of the chain from its head answers:
// the newest node whose key is equal within 1e-12, or -1 when that node's
// value is negative.
TEST(FaceSets, ThePointHashFindsTheNewestEqualNodeOfTheChain) {
  std::mt19937_64 rng(2106);
  std::uniform_int_distribution<int> pick(0, 40);
  std::uniform_real_distribution<double> jitter(-3e-12, 3e-12);
  CXHash<P3Vector> hash;
  geomtest::ChainWalk chains;
  std::vector<P3Vector> bases;
  for (int k = 0; k < 41; ++k) bases.push_back({pick(rng) * 0.5, pick(rng) * 0.25, k % 3 ? 0.0 : -0.0});
  for (int step = 0; step < 4000; ++step) {
    P3Vector p = bases[size_t(pick(rng))];
    if (step % 2) p.x += jitter(rng);
    if (step % 5 == 0) p.y += jitter(rng);
    ASSERT_EQ(hash.Find(p), chains.Find(p)) << step;
    if (step % 3 == 0) {
      const int32_t value = step % 7 == 0 ? -1 : step;
      hash.Add(p, value);
      chains.Add(p, value);
    }
  }
  hash.Clear();
  EXPECT_EQ(hash.Find(bases[0]), -1);
}

}  // namespace
