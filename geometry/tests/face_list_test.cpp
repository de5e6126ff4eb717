// Contour measures, face-list cleanup and traversal, the edge hash and the
// closed-shell test with the shell volume, the triangulation of non-planar
// faces: the cases where each rule shows, as tables where they are many.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/contour_measures.h"
#include "geometry/edge_hash.h"
#include "geometry/face_list_cleanup.h"
#include "geometry/face_triangulation.h"
#include "geometry/shell_volume.h"

namespace {

using Points = std::vector<P3Vector>;
using List = std::vector<int32_t>;

Points Square(double z3 = 0) { return {{0, 0, 0}, {1, 0, 0}, {1, 1, z3}, {0, 1, 0}}; }
// The unit cube's corners, bit 0 x, bit 1 y, bit 2 z.
Points CubePoints() {
  Points p;
  // Corner 5, for example, is binary 101 and so lies at (1, 0, 1). The face rows in CubeShell rely
  // on this numbering.
  for (int k = 0; k < 8; ++k) p.push_back({double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)});
  return p;
}
// Its six faces counter-clockwise seen from outside, as one shell.
List CubeShell(int drop = -1, int reverse = -1) {
  // Two neighbouring faces name their shared edge in opposite directions: row 0 runs 0 to 2, row 4
  // runs 2 to 0. The closed-shell cases rest on this, so a changed row must keep it for all four
  // of its edges.
  const int f[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  List l;
  for (int k = 0; k < 6; ++k) {
    // Leaving out a face leaves four edges with one user each. Reversing one instead makes its
    // four edges run the same way as in the neighbours. The two defaults of -1 match no row and
    // give the whole cube.
    if (k == drop) continue;
    for (int j = 0; j < 4; ++j) l.push_back(f[k][k == reverse ? 3 - j : j]);
    l.push_back(-2);
  }
  l.push_back(-3);
  return l;
}

TEST(ContourMeasures, AreaVectorsNormalsAndFans) {
  P3Vector s;
  // The area vector is twice the area long: the unit square gives 2, and the sign of z follows the
  // sense of rotation.
  ASSERT_TRUE(ContourAreaVector(Square(), {0, 1, 2, 3, -2}, 0, &s));
  EXPECT_EQ(s.z, 2.0);
  ASSERT_TRUE(ContourAreaVector(Square(), {0, 3, 2, 1, -2}, 0, &s));
  EXPECT_EQ(s.z, -2.0) << "clockwise";
  EXPECT_FALSE(ContourAreaVector({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, -2}, 0, &s));
  // Index 9 is past the four points, so only 0, 1, 3 are read: a triangle of area 0.5, doubled to
  // 1. Entry 2 behind it has no effect.
  ASSERT_TRUE(ContourAreaVector(Square(), {0, 1, 3, 9, 2, -2}, 0, &s)) << "the entry naming no point ends it";
  EXPECT_EQ(s.z, 1.0);
  // The two numbers are the first and the last index, both included. 4 is past the last point, 2
  // to 3 holds only two points, and 0 to 3 is the whole square.
  EXPECT_FALSE(RangeAreaVector(Square(), 0, 4, &s));
  EXPECT_FALSE(RangeAreaVector(Square(), 2, 3, &s));
  ASSERT_TRUE(RangeAreaVector(Square(), 0, 3, &s));
  EXPECT_EQ(s.z, 2.0);

  P3Vector n;
  double area = -1;
  EXPECT_TRUE(PolygonNormalAndArea(Square(), &n, &area));
  EXPECT_EQ(n.z, 1.0);
  EXPECT_EQ(area, 1.0);
  EXPECT_FALSE(PolygonNormalAndArea({{0, 0, 0}, {1, 0, 0}}, &n, &area));
  // One sum checks both outputs after the refusal: a normal with z 1 and an area of 0 give 10,
  // while values left over from the call before would give 11.
  EXPECT_EQ(n.z * 10 + area, 10.0);

  const Points l = {{10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  int32_t triangle = -1, flag = -1;
  // Triangle k is (P0, Pk+1, Pk+2). Against the z axis the doubled areas are 25, -25, 50 and 100,
  // so triangle 3 wins. The flag is 16 here, where triangle 1 runs against the normal.
  ASSERT_TRUE(FindLargestFanTriangle(l, GlobalZAxis, &triangle, &flag));
  EXPECT_EQ(triangle, 3);
  EXPECT_EQ(flag, 16);
  // The same outline started at the origin fans into 50, 25, 25 and 50, with none against the
  // normal, and the flag comes back 0.
  const Points fromOrigin = {l[5], l[0], l[1], l[2], l[3], l[4]};
  ASSERT_TRUE(FindLargestFanTriangle(fromOrigin, GlobalZAxis, &triangle, &flag));
  EXPECT_EQ(flag, 0);
  ASSERT_TRUE(FindLargestFanTriangle(l, P3Vector(0, 0, -1), &triangle, &flag));
  EXPECT_EQ(triangle * 100 + flag, 116) << "only triangle 1, (P0, P2, P3), runs clockwise";
  // The outline lies at z = 0, so its triangles have no area along x and there is none to choose.
  EXPECT_FALSE(FindLargestFanTriangle(l, GlobalXAxis, &triangle, &flag));
}

TEST(ContourMeasures, PlanarityConvexityLengthAndListArea) {
  struct Case {
    double lift;
    bool planar;
  };
  // The two lifts bracket the tolerance for edges of about unit length: 0.2 still passes, 0.25
  // does not.
  for (const Case c : {Case{0.2, true}, Case{0.25, false}, Case{0.0, true}}) {
    P3Vector s;
    EXPECT_EQ(IsContourPlanar(Square(c.lift), {0, 1, 2, 3, -2}, 0, &s), c.planar) << c.lift;
  }
  // This is Square(1) scaled by 0.07, far from flat in shape, but its longest sides are 0.07 times
  // the root of 2, about 0.099, and stay just under the limit.
  const Points tiny = {{0, 0, 0}, {0.07, 0, 0}, {0.07, 0.07, 0.07}, {0, 0.07, 0}};
  EXPECT_TRUE(IsContourPlanar(tiny, {0, 1, 2, 3, -2}, 0, nullptr)) << "no edge over 0.1 is judged";
  // The nines show that the refusal writes zeros into the vector and does not merely leave it
  // alone.
  P3Vector s(9, 9, 9);
  EXPECT_FALSE(IsContourPlanar(Square(), {0, 0, 0, -2}, 0, &s));
  EXPECT_EQ(s.x + s.y + s.z, 0.0) << "no area vector";
  EXPECT_FALSE(IsContourPlanar(Square(), {-2, 0, 1, 2}, 0, &s));

  // Three sides of length 1 are counted; the closing side from 3 back to 0 is not.
  EXPECT_EQ(ContourOpenLength(Square(), {0, 1, 2, 3, -2}, 0), 3.0);
  EXPECT_EQ(ContourOpenLength(Square(), {-2, 0, 1}, 0), 0.0);

  EXPECT_TRUE(IsContourConvex(Square(), {0, 1, 2, 3, -2}, 0, GlobalZAxis));
  EXPECT_FALSE(IsContourConvex(Square(), {0, 1, 2, 3, -2}, 0, P3Vector(0, 0, -1)));
  EXPECT_TRUE(IsContourConvex(Square(), {0, 1}, 0, P3Vector(0, 0, -1))) << "fewer than three entries";
  const Points l = {{10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  // The corner at (5, 5) turns clockwise while the others turn counter-clockwise, so no single
  // normal fits the whole outline.
  EXPECT_FALSE(IsContourConvex(l, {0, 1, 2, 3, 4, 5, -2}, 0, GlobalZAxis));

  Points two = Square();
  for (const P3Vector& p : Square()) two.push_back({p.x + 5, p.y, 0});
  // The doubled fan triangles are 1, 1, -5, 0, 6 and 1. The -5 belongs to (0, 3, 4), which bridges
  // the two squares, and the sum of 4 halves to 2.
  EXPECT_NEAR(VertexListArea(two, {0, 1, 2, 3, -2, 4, 5, 6, 7, -2}), 2.0, 1e-12)
      << "both squares fanned from the first vertex as one polygon";
  EXPECT_EQ(VertexListArea(two, {-2, 0, -2}), 0.0);
}

TEST(FaceListCleanup, CollapsedFacesAreDeletedAndTheirVerticesWelded) {
  // Points 0 to 3 coincide, which makes the face 0, 1, 2 collapse to a point; 4 and 5 lie apart
  // and keep the other faces from doing so.
  const Points p = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  List l = {3, 4, 5, -2, 0, 1, 2, -2, 1, 4, 2, 5, -2};
  // The start 4 is the first entry of the second face. Vertex 3 in the face before it keeps its
  // number although it lies at the same place, because the collapsed face does not name it.
  ASSERT_TRUE(RemoveCollapsedFaces(p, l, 4));
  EXPECT_EQ(l, (List{3, 4, 5, -2, 0, 4, 0, 5, -2})) << "later references to 1 and 2 name 0";

  struct Case {
    List in, out;
  };
  // In order: a closing repeat of the first vertex, a repeat between neighbours, an empty face, a
  // face that stays at three entries though its last still equals its first, and a list without an
  // end mark, which is left as it is.
  const Case cases[] = {
      {{4, 5, 6, 7, 4, -2}, {4, 5, 6, 7, -2}},
      {{4, 5, 5, 6, 7, -2}, {4, 5, 6, 7, -2}},
      {{4, 5, 6, -2, -2}, {4, 5, 6, -2}},
      {{1, 2, 1, 1, -2}, {1, 2, 1, -2}},
      {{1, 2, 3, 1}, {1, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    List l2 = c.in;
    CompactFaceList(l2);
    EXPECT_EQ(l2, c.out);
  }
  const Points tiny = {{0, 0, 0}, {0.05, 0, 0}, {0, 0.05, 0}};
  List kept = {0, 1, 2, -2};
  RemoveCollapsedFaces(tiny, kept, 0);
  EXPECT_EQ(kept, (List{0, 1, 2, -2})) << "a tiny planar triangle stays";
}

// A face set's cleanup owes the earlier faces their passes and pays them at
// the end: the same list as compacting the whole list after every face. The
// spikes are taken from the face just read, where the compaction of the
// faces before it has moved it (a start noted before the compaction would
// point into the middle of some face).
TEST(FaceListCleanup, AFaceSetComesOutAsFaceByFaceCleanupLeavesIt) {
  // The fixed seed makes a failure repeatable, and the message names the run. The distributions
  // may draw other numbers under another standard library.
  std::mt19937_64 rng(2107);
  std::uniform_int_distribution<int32_t> vertex(0, 9), length(2, 6), kind(0, 9);
  Points p;
  // The first three points coincide, so faces drawn from them alone collapse and trigger the
  // welding.
  for (int k = 0; k < 10; ++k) p.push_back(k < 3 ? P3Vector(0, 0, 0) : P3Vector(double(k), double(k * k % 7), 0));
  for (int run = 0; run < 200; ++run) {
    List literal, mine, starts;
    FaceSetCleanup cleanup;
    for (int face = 0; face < 12; ++face) {
      List entries;
      const int32_t n = length(rng);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t v = vertex(rng);
        entries.push_back(v);
        // About one vertex in ten is doubled, which gives the compaction neighbour repeats to
        // remove.
        if (kind(rng) == 0) entries.push_back(v);
      }
      const bool holed = kind(rng) < 2;
      // A braced list evaluates its elements from left to right, so the three draws keep a fixed
      // order.
      if (holed) entries.insert(entries.end(), {-1, vertex(rng), vertex(rng), vertex(rng)});
      entries.push_back(-2);
      // The two lists need separate starts: until Finish, mine may still carry entries that the
      // reference has already dropped.
      const auto a = int32_t(literal.size()), b = int32_t(mine.size());
      literal.insert(literal.end(), entries.begin(), entries.end());
      mine.insert(mine.end(), entries.begin(), entries.end());
      // Holed faces get no pass on the reference, and the last argument of FaceAppended tells the
      // cleanup so. Repeats in holed faces at the very end of a run therefore stay in the expected
      // list.
      if (!holed) {
        // The copy must be taken before the passes run. Its compacted length is where the new face
        // now begins: if the earlier faces were 4, 5, 5, 6, 7, -2, the start moves from 6 to 5.
        List before(literal.begin(), literal.begin() + a);
        RemoveCollapsedFaces(p, literal, a);
        CompactFaceList(before);
        RemoveContourSpikes(int32_t(p.size()), literal, int32_t(before.size()), nullptr);
      }
      cleanup.FaceAppended(p, int32_t(p.size()), mine, b, !holed);
    }
    // The lists may be compared only after this call, which settles the passes still owed and
    // fills in the face starts.
    cleanup.Finish(mine, &starts);
    const auto text = [](const List& l) {
      std::string t;
      for (int32_t e : l) t += std::to_string(e) + " ";
      return t;
    };
    ASSERT_EQ(mine, literal) << run << "\n" << text(mine) << "\n" << text(literal);
    List want;
    RebuildFaceStarts(literal, want);
    EXPECT_EQ(starts, want);
  }
}

TEST(FaceListCleanup, SpikesStartsAndTraversal) {
  struct Case {
    List in, out;
  };
  // The path 3, 9, 3 out and back shrinks to one 3, but 1, 2, 1 would have too little left and
  // stays. The 1, 5, 1 that closes over the end of the loop is not taken either. In the last case
  // the outer loop loses its repeat and the hole keeps its own.
  const Case cases[] = {
      {{1, 2, 3, 9, 3, 4, 5, -2}, {1, 2, 3, 4, 5, -2}},
      {{1, 2, 1, -2}, {1, 2, 1, -2}},
      {{1, 2, 3, 4, 1, 5, -2}, {1, 2, 3, 4, 1, 5, -2}},
      {{1, 1, 2, 3, 4, -2}, {1, 2, 3, 4, -2}},
      {{0, 1, 2, -2, 5, 6, 6, 7, 8, -1, 3, 3, 3, -2}, {0, 1, 2, -2, 5, 6, 7, 8, -1, 3, 3, 3, -2}},
  };
  for (const Case& c : cases) {
    // The sevens are wrong on purpose: after a change to the list, the starts must have been
    // rebuilt. For an unchanged list nothing is asked of them.
    List l = c.in, starts = {7, 7, 7, 7};
    RemoveContourSpikes(10, l, 0, &starts);
    EXPECT_EQ(l, c.out);
    if (l != c.in) {
      List want;
      RebuildFaceStarts(l, want);
      EXPECT_EQ(starts, want);
    }
  }
  List starts;
  // The -1 at position 3 opens a hole and not a face, and the -3 at 12 is stepped over, so the
  // third face starts at 13.
  RebuildFaceStarts({0, 1, 2, -1, 3, 4, 5, -2, 6, 7, 8, -2, -3, 9, 9, 9, -2}, starts);
  EXPECT_EQ(starts, (List{0, 8, 13}));

  const List l = {0, 1, 2, -1, 3, 4, 5, -2, 6, 7, 8, -2, -3};
  int32_t pos = 0;
  List out;
  ASSERT_TRUE(NextFaceOuterLoop(l, pos, out));
  EXPECT_EQ(out, (List{0, 1, 2, -2}));
  ASSERT_TRUE(NextFaceOuterLoop(l, pos, out));
  EXPECT_EQ(out, (List{6, 7, 8, -2}));
  EXPECT_FALSE(NextFaceOuterLoop(l, pos, out));

  pos = 0;
  ASSERT_TRUE(NextShell({0, 1, 2, -2}, pos, out));
  EXPECT_EQ(out, (List{0, 1, 2, -2, -3}));
  // The list has only four entries; the position counts the missing shell mark as if it had been
  // read.
  EXPECT_EQ(pos, 5);
  pos = 0;
  ASSERT_TRUE(NextShell({0, 1, 2, -2, -3, 3, 4, 5, -2, -3}, pos, out));
  EXPECT_EQ(pos, 5);
  ASSERT_TRUE(NextShell({0, 1, 2, -2, -3, 3, 4, 5, -2, -3}, pos, out));
  EXPECT_EQ(out, (List{3, 4, 5, -2, -3}));
  EXPECT_FALSE(NextShell({0, 1, 2, -2, -3, 3, 4, 5, -2, -3}, pos, out));
}

TEST(ClosedShells, TheThreePairingsOfACube) {
  struct Case {
    List shell;
    bool closed;
    int32_t classified;
  };
  const List tetra = {0, 2, 1, -2, 0, 1, 3, -2, 1, 2, 3, -2, 2, 0, 3, -2, -3};
  const List tetraReversed = {0, 1, 2, -2, 0, 1, 3, -2, 1, 2, 3, -2, 2, 0, 3, -2, -3};
  // A result of 3 does not by itself mean closed: the empty list and the lone entry have no edges
  // that fail to pair, yet they are not closed.
  const Case cases[] = {
      {CubeShell(), true, 3},
      {CubeShell(2), false, 2},
      {CubeShell(-1, 4), false, 1},
      {tetra, true, 3},
      {tetraReversed, false, 1},
      {{0, 1, 2, -2, 0, 2, 1, -2, -3}, true, 3},
      {{0, 1, 2, -2, -3}, false, 2},
      {{}, false, 3},
      {{5}, false, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsShellClosed(c.shell), c.closed) << testing::PrintToString(c.shell);
    EXPECT_EQ(ClassifyShellEdges(c.shell), c.classified) << testing::PrintToString(c.shell);
  }
  EXPECT_EQ(ClassifyShellEdges({0, 1, 2}), 2) << "the last position starts no edge";
  EXPECT_NEAR(ShellVolume(CubePoints(), CubeShell()), 1.0, 1e-15);
  // Two triangles back to back enclose nothing, and their contributions cancel.
  EXPECT_NEAR(ShellVolume(CubePoints(), {0, 1, 2, -2, 0, 2, 1, -2, -3}), 0.0, 1e-15);
  EXPECT_EQ(ShellVolume(CubePoints(), {0, 1, 1, -2, -3}), 0.0) << "a degenerate face adds nothing";
}

TEST(ClosedShells, TheVolumeOfASlabLosesItsOpeningWhicheverWayTheHoleRuns) {
  // A 4 x 4 x 1 slab with a 1 x 1 opening: outline 0-3 and hole 4-7 at z 0,
  // the same + 8 at z 1.
  Points p;
  for (double z : {0.0, 1.0}) {
    for (auto xy : {std::pair{0, 0}, {4, 0}, {4, 4}, {0, 4}}) p.push_back({double(xy.first), double(xy.second), z});
    for (auto xy : {std::pair{1, 1}, {1, 2}, {2, 2}, {2, 1}}) p.push_back({double(xy.first), double(xy.second), z});
  }
  const auto slab = [](bool holesWithFace) {
    List l = {3, 2, 1, 0, -1};
    for (int k : holesWithFace ? std::vector<int>{7, 6, 5, 4} : std::vector<int>{4, 5, 6, 7}) l.push_back(k);
    l.insert(l.end(), {-2, 8, 9, 10, 11, -1});
    for (int k : holesWithFace ? std::vector<int>{12, 13, 14, 15} : std::vector<int>{15, 14, 13, 12}) l.push_back(k);
    l.push_back(-2);
    for (int base : {0, 4})
      for (int k = 0; k < 4; ++k) {
        // The remainder closes the ring: at k = 3 the wall spans corners 3 and 0. Outline walls
        // run a to b along the bottom, against the bottom face's 3, 2, 1, 0.
        const int a = base + k, b = base + (k + 1) % 4;
        if (base == 0) l.insert(l.end(), {a, b, b + 8, a + 8, -2});
        else l.insert(l.end(), {b, a, a + 8, b + 8, -2});
      }
    l.push_back(-3);
    return l;
  };
  EXPECT_TRUE(IsShellClosed(slab(false)));
  EXPECT_NEAR(ShellVolume(p, slab(false)), 15.0, 1e-12) << "the hole runs against its face";
  EXPECT_NEAR(ShellVolume(p, slab(true)), 15.0, 1e-12) << "a hole that runs with its face";
}

TEST(Triangulation, FansEarsAndWhatIsLeftAlone) {
  List l = {9, 9, -2, 0, 1, 2, 3, -2};
  ASSERT_TRUE(FanTriangulateFace(l, 3));
  EXPECT_EQ(l, (List{9, 9, -2, 0, 1, 2, -2, 0, 2, 3, -2}));
  List two = {4, 5, -2};
  // A face with fewer than three vertices counts as handled: it is removed together with its end
  // mark.
  ASSERT_TRUE(FanTriangulateFace(two, 0));
  EXPECT_TRUE(two.empty());
  List holed = {0, 1, 2, 3, -1, 4, 5, 6, -2};
  EXPECT_FALSE(FanTriangulateFace(holed, 0));
  EXPECT_FALSE(EarClipFace(Square(1), holed, 0, GlobalZAxis));
  EXPECT_EQ(holed, (List{0, 1, 2, 3, -1, 4, 5, 6, -2}));

  List lifted = {0, 1, 2, 3, -2};
  ASSERT_TRUE(TriangulateNonPlanarFace(Square(1), lifted, 0));
  EXPECT_EQ(lifted, (List{0, 1, 2, -2, 0, 2, 3, -2}));

  // The L hexagon with one corner lifted: four ears, the last triangle
  // keeps the face's own end marker.
  const Points lShape = {{10, 0, 0}, {10, 5, 0}, {5, 5, 3}, {5, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  List hex = {0, 1, 2, 3, 4, 5, -2};
  ASSERT_TRUE(TriangulateNonPlanarFace(lShape, hex, 0));
  EXPECT_EQ(std::count(hex.begin(), hex.end(), -2), 4);
  // Four triangles of three vertices and one end mark each.
  EXPECT_EQ(hex.size(), 16u);

  EXPECT_TRUE(SegmentsCrossXY({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}));
  EXPECT_FALSE(SegmentsCrossXY({0, 0, 0}, {2, 0, 0}, {2, -1, 0}, {2, 1, 0})) << "at the end";
  EXPECT_FALSE(SegmentsCrossXY({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0})) << "touching";

  // A bow tie: no ear is free, so the face stays after m passes.
  const Points bow = {{0, 0, 0}, {2, 2, 1}, {2, 0, 0}, {0, 2, 1}};
  List tie = {0, 1, 2, 3, -2};
  EXPECT_FALSE(EarClipFace(bow, tie, 0, GlobalZAxis));
  EXPECT_EQ(tie, (List{0, 1, 2, 3, -2}));
}

TEST(Triangulation, ARayThroughAVertexIsShiftedForThatEdge) {
  // The vertical ray at x = 1 meets the vertex (1, 2) of both edges; each
  // edge shifts its probe by 0.00001 and only one of them counts.
  const Points q = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  // The results fit a shift towards +x: 1.00001 is outside the first edge's range 0 to 1 and
  // inside the second's 1 to 2. One crossing in total, an odd number, puts the point inside.
  EXPECT_EQ(RayCrossing(q[0], q[1], {1, 0.5, 0}, true), 0);
  EXPECT_EQ(RayCrossing(q[1], q[2], {1, 0.5, 0}, true), 1);
  // The midpoint is (1, 0.5), the same probe as above. The next pair has its midpoint at (1, 3),
  // above the apex, and counts as outside.
  EXPECT_FALSE(DiagonalMidpointOutside(q, {0, 1, 2, -2}, {0.5, 0.5, 0}, {1.5, 0.5, 0}));
  EXPECT_TRUE(DiagonalMidpointOutside(q, {0, 1, 2, -2}, {0.5, 3, 0}, {1.5, 3, 0}));
}

}  // namespace
