// The two-dimensional face operations on the cases whose loops are known
// vertex by vertex: the special relations, shifted squares, shared edges,
// coincident outer loops, repeated vertices, crowded nodes and the order of
// the operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/face_operations_2d.h"
#include "geometry/tests/face_test_support.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using facetest::OuterLoop;
using facetest::Polygon;
using facetest::Reversed;
using facetest::Square;
using facetest::WithHoles;
using Points = std::vector<P3Vector>;

// The loop as text, "(x,y) (x,y) ...", each coordinate to 1e-6.
std::string Text(const Points& loop) {
  std::string text;
  char buffer[64];
  for (const P3Vector& p : loop) {
    snprintf(buffer, sizeof buffer, "%s(%g,%g)", text.empty() ? "" : " ", p.x, p.y);
    text += buffer;
  }
  return text;
}

struct Results {
  bool intersected = false, subtracted = false;
  std::vector<CXFace2D> intersection, difference;
};

Results RunBoth(const CXFace2D& a, const CXFace2D& b) {
  CXFace2DOperations operations;
  operations.BuildGraph(a, b);
  Results r;
  r.intersected = operations.Intersect(r.intersection);
  r.subtracted = operations.Subtract(r.difference);
  return r;
}

TEST(FaceOperations2D, SquaresShiftedByHalfGiveTheKnownLoops) {
  const Results r = RunBoth(Polygon(Square(0, 0, 1)), Polygon(Square(0.5, 0, 1)));
  ASSERT_TRUE(r.intersected);
  ASSERT_EQ(r.intersection.size(), 1u);
  EXPECT_EQ(Text(OuterLoop(r.intersection[0])), "(1,0) (1,1) (0.5,1) (0.5,0)");
  ASSERT_TRUE(r.subtracted);
  ASSERT_EQ(r.difference.size(), 1u);
  EXPECT_EQ(Text(OuterLoop(r.difference[0])), "(0,0) (0.5,0) (0.5,1) (0,1)");
}

TEST(FaceOperations2D, SpecialRelationsAnswerFromTheCopies) {
  const Points inner = {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0}};
  const Points innerHole = {{0.4, 0.4, 0}, {0.4, 0.6, 0}, {0.6, 0.6, 0}, {0.6, 0.4, 0}};

  // B inside a convex A: the intersection is B; the difference A pierced by
  // B's outer loop and one face for each of B's holes.
  Results r = RunBoth(Polygon(Square(0, 0, 1)), WithHoles({inner, innerHole}));
  ASSERT_TRUE(r.intersected && r.subtracted);
  ASSERT_EQ(r.intersection.size(), 1u);
  EXPECT_EQ(r.intersection[0].HoleCount(), 1);
  ASSERT_EQ(r.difference.size(), 2u);
  EXPECT_EQ(Text(OuterLoop(r.difference[0])), "(0,0) (1,0) (1,1) (0,1)");
  ASSERT_EQ(r.difference[0].HoleCount(), 1);
  EXPECT_EQ(Text(facetest::HoleLoop(r.difference[0], 0)), Text(inner));
  EXPECT_EQ(Text(OuterLoop(r.difference[1])), Text(innerHole));

  // A inside B: all of A is covered.
  r = RunBoth(Polygon(inner), Polygon(Square(0, 0, 1)));
  ASSERT_TRUE(r.intersected && r.subtracted);
  ASSERT_EQ(r.intersection.size(), 1u);
  EXPECT_EQ(Text(OuterLoop(r.intersection[0])), Text(inner));
  EXPECT_TRUE(r.difference.empty());

  // The same square the other way round.
  r = RunBoth(Polygon(Square(0, 0, 1)), Polygon(Reversed(Square(0, 0, 1))));
  ASSERT_TRUE(r.intersected && r.subtracted);
  ASSERT_EQ(r.intersection.size(), 1u);
  EXPECT_EQ(Text(OuterLoop(r.intersection[0])), Text(Square(0, 0, 1)));
  EXPECT_TRUE(r.difference.empty());
}

TEST(FaceOperations2D, DisjointFacesCoverNothingAndLeaveAAsItIs) {
  const Results r = RunBoth(WithHoles({Square(0, 0, 2), Reversed(Square(0.5, 0.5, 1))}), Polygon(Square(3, 0, 1)));
  ASSERT_TRUE(r.intersected);
  EXPECT_TRUE(r.intersection.empty());
  // The difference of faces apart is the first face whole, hole included.
  ASSERT_TRUE(r.subtracted);
  ASSERT_EQ(r.difference.size(), 1u);
  EXPECT_EQ(Text(OuterLoop(r.difference[0])), Text(Square(0, 0, 2)));
  EXPECT_EQ(r.difference[0].HoleCount(), 1);
}

TEST(FaceOperations2D, RepeatedAndNearVerticesBuildTheSameGraph) {
  const CXFace2D b = Polygon(Square(0.5, 0.25, 1));
  const Points plain = Square(0, 0, 1);
  const Points variants[] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, {1.000005, 0, 0}, {1, 1, 0}, {0, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.000004, 0, 0}},
  };
  CXFace2DOperations reference;
  reference.BuildGraph(Polygon(plain), b);
  for (const Points& variant : variants) {
    CXFace2DOperations operations;
    operations.BuildGraph(Polygon(variant), b);
    ASSERT_TRUE(operations.initialized) << Text(variant);
    ASSERT_EQ(operations.edges.size(), reference.edges.size()) << Text(variant);
    ASSERT_EQ(operations.nodes.size(), reference.nodes.size()) << Text(variant);
    for (size_t i = 0; i < reference.nodes.size(); ++i)
      geomtest::ExpectVector(operations.nodes[i].point, reference.nodes[i].point, 1e-5, Text(variant));
    for (size_t i = 0; i < reference.edges.size(); ++i) {
      EXPECT_EQ(operations.edges[i].node, reference.edges[i].node) << Text(variant);
      EXPECT_EQ(operations.edges[i].next, reference.edges[i].next) << Text(variant);
    }
  }
}

TEST(FaceOperations2D, BuildTurnsOuterLoopsCounterClockwiseAndHolesClockwise) {
  CXFace2DOperations operations;
  operations.BuildGraph(WithHoles({Reversed(Square(0, 0, 4)), Square(1, 1, 1)}), Polygon(Reversed(Square(2, 2, 4))));
  ASSERT_TRUE(operations.initialized);
  CXFace2DOperations probe = operations;
  probe.ClearEdgeMarks();
  for (int32_t e = 0; e < static_cast<int32_t>(probe.edges.size()); ++e) {
    if (probe.edges[size_t(e)].visited) continue;
    EXPECT_EQ(probe.LoopIsCounterClockwise(e, true), IsOuterKind(probe.edges[size_t(e)].kind)) << "edge " << e;
  }
}

TEST(FaceOperations2D, SharedEdgesAreSplitAndMarked) {
  // B's bottom edge lies along part of A's bottom edge, the same way
  // (B below A would run it the other way).
  struct Case {
    const char* name;
    Points b;
    int32_t sharedMark;
  };
  const Case cases[] = {
      {"same direction", {{0.25, 0, 0}, {0.75, 0, 0}, {0.75, 0.5, 0}, {0.25, 0.5, 0}}, SharedSame},
      {"opposite direction", {{0.25, 0, 0}, {0.75, 0, 0}, {0.75, -0.5, 0}, {0.25, -0.5, 0}}, SharedOpposite},
  };
  for (const Case& c : cases) {
    CXFace2DOperations operations;
    operations.BuildGraph(Polygon(Square(0, 0, 1)), Polygon(c.b));
    ASSERT_TRUE(operations.Prepare()) << c.name;
    int32_t shared[5] = {};
    for (const FaceEdge& e : operations.edges) {
      const P3Vector p0 = operations.nodes[size_t(e.node)].point;
      const P3Vector p1 = operations.nodes[size_t(operations.edges[size_t(e.next)].node)].point;
      const bool onStretch = p0.y == 0 && p1.y == 0 && std::min(p0.x, p1.x) >= 0.25 && std::max(p0.x, p1.x) <= 0.75;
      if (onStretch) {
        EXPECT_EQ(e.mark, c.sharedMark) << c.name;
        ++shared[e.kind];
      } else {
        EXPECT_NE(e.mark, c.sharedMark) << c.name;
      }
    }
    EXPECT_EQ(shared[FirstOuter], 1) << c.name << ": A's edge split into three, its middle shared";
    EXPECT_EQ(shared[SecondOuter], 1) << c.name;
  }
}

TEST(FaceOperations2D, CoincidentOuterLoopsWithAnExtraVertexTakeTheFallback) {
  const CXFace2D a = Polygon(Square(0, 0, 1));
  const CXFace2D b = Polygon({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const Results r = RunBoth(a, b);
  ASSERT_TRUE(r.intersected);
  ASSERT_EQ(r.intersection.size(), 1u);
  double area = 0;
  ASSERT_TRUE(r.intersection[0].ComputeAreaVector());
  area = r.intersection[0].areaVector.z / 2;
  EXPECT_NEAR(area, 1, 1e-12);
  EXPECT_EQ(r.intersection[0].HoleCount(), 0);
}

// A star of thin triangles that all meet at the origin: its loop passes the
// origin once per spoke. The loop starts at a tip, so that the origin is
// never taken for a repeat of the loop's first point.
Points Fan(int spokes) {
  Points fan;
  for (int i = 0; i < spokes; ++i) {
    const double a0 = kTwoPi * i / spokes, a1 = kTwoPi * (i + 0.5) / spokes;
    fan.push_back({2 * std::cos(a0), 2 * std::sin(a0), 0});
    fan.push_back({2 * std::cos(a1), 2 * std::sin(a1), 0});
    fan.push_back({0, 0, 0});
  }
  return fan;
}

TEST(FaceOperations2D, ANodeOfMoreThanSixteenEdgesRefusesBoth) {
  CXFace2DOperations seventeen;
  seventeen.BuildGraph(Polygon(Square(-1, -1, 2.5)), Polygon(Fan(17)));
  EXPECT_FALSE(seventeen.initialized);
  std::vector<CXFace2D> out(1);
  EXPECT_FALSE(seventeen.Intersect(out));
  EXPECT_FALSE(seventeen.Subtract(out));

  CXFace2DOperations sixteen;
  sixteen.BuildGraph(Polygon(Square(-1, -1, 2.5)), Polygon(Fan(16)));
  EXPECT_TRUE(sixteen.initialized);
}

TEST(FaceOperations2D, SubtractThenIntersectGivesTheSameAsIntersectFirst) {
  const CXFace2D a = WithHoles({Square(0, 0, 4), Reversed(Square(0.5, 0.5, 1))});
  const CXFace2D b = Polygon({{2, -1, 0}, {5, 1, 0}, {3, 5, 0}, {1.5, 2, 0}});
  CXFace2DOperations first, second;
  first.BuildGraph(a, b);
  second.BuildGraph(a, b);
  std::vector<CXFace2D> before, difference, after, again;
  ASSERT_TRUE(first.Intersect(before));
  ASSERT_TRUE(second.Subtract(difference));
  ASSERT_TRUE(second.Intersect(after));
  ASSERT_TRUE(second.Subtract(again));
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Text(OuterLoop(before[i])), Text(OuterLoop(after[i])));
  ASSERT_EQ(difference.size(), again.size());
  for (size_t i = 0; i < difference.size(); ++i)
    EXPECT_EQ(Text(OuterLoop(difference[i])), Text(OuterLoop(again[i])));
}

TEST(FaceOperations2D, HolesInsideAResultAreAttached) {
  // A with a hole that B covers whole, B overlapping A's right side: the
  // intersection keeps A's hole, the difference gets B's region cut out.
  const Points hole = Reversed(Square(2, 1, 1));
  const CXFace2D a = WithHoles({Square(0, 0, 4), hole});
  const CXFace2D b = Polygon({{1.5, -1, 0}, {6, -1, 0}, {6, 5, 0}, {1.5, 5, 0}});
  const Results r = RunBoth(a, b);
  ASSERT_TRUE(r.intersected);
  ASSERT_EQ(r.intersection.size(), 1u);
  ASSERT_EQ(r.intersection[0].HoleCount(), 1);
  ASSERT_TRUE(r.subtracted);
  ASSERT_EQ(r.difference.size(), 1u);
  EXPECT_EQ(r.difference[0].HoleCount(), 0);

}

}  // namespace
