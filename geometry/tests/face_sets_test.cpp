// Face sets merged into a model as shells: the host side's repeated
// vertices and short loops, the IFC side's welding within one face set and
// its separators, the starts naming real faces only, and face sets whose
// points are welded already merged without a hash.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <tuple>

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

// Points a weld of their own gave, and a face list over them: merged
// without a hash they give what MergeFaceSet gives through a new one, into
// a model that holds a shell already. The points come in clusters within
// and beyond 1e-12 of one another, bit-for-bit repeats, signed zeros and,
// in two rounds of three, points that are not finite (added by every weld,
// found by none); the
// faces hold indices past the points, runs of separators and faces of no
// point that can be merged.
TEST(FaceSets, WeldedLocalPointsMergeAsANewWeldMergesThem) {
  std::mt19937_64 rng(2145);
  std::uniform_int_distribution<int> pick(0, 29), roll(0, 99);
  std::uniform_real_distribution<double> jitter(-3e-12, 3e-12);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::vector<P3Vector> welded;
    CXHash<P3Vector> weld;
    for (int k = 0; k < 200; ++k) {
      P3Vector p(pick(rng) * 0.5, pick(rng) % 5 * 0.25, roll(rng) < 50 ? 0.0 : -0.0);
      if (roll(rng) < 40) p.x += jitter(rng);
      if (round % 3 != 0 && roll(rng) < 3) p.y = roll(rng) < 50 ? inf : nan;
      weld.Weld(p, welded);
    }
    std::vector<int32_t> local;
    std::uniform_int_distribution<int32_t> index(0, int32_t(welded.size()) + 2);
    for (int k = 0; k < 400; ++k) {
      const int r = roll(rng);
      local.push_back(r < 10 ? kHoleSeparator : r < 25 ? kFaceEnd : index(rng));
    }
    CXBrepModel through, direct;
    for (CXBrepModel* m : {&through, &direct}) {
      CXHash<P3Vector> first;
      MergeFaceSet(*m, Square(), {0, 1, 2, 3, -2}, first);
    }
    CXHash<P3Vector> fresh;
    MergeFaceSet(through, welded, local, fresh);
    MergeWeldedFaceSet(direct, welded, local);
    EXPECT_EQ(std::tie(direct.faces, direct.faceStarts, direct.shellEnds),
              std::tie(through.faces, through.faceStarts, through.shellEnds));
    // Bit for bit: NaN coordinates included, and -0.0 apart from +0.0.
    ASSERT_EQ(direct.points.size(), through.points.size());
    EXPECT_EQ(std::memcmp(direct.points.data(), through.points.data(), direct.points.size() * sizeof(P3Vector)), 0);
  }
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
