// Circle recognition by the mean of fan circumcentres, at its radius and edge
// thresholds.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

// Vertex i stands at i / n of a full turn from the +X direction, at the height of c. The first
// vertex is not repeated at the end, so 16 points give 16 edges of 22.5 degrees, the last one
// running back to the start.
std::vector<P3Vector> Polygon(int n, double r, const P3Vector& c, bool clockwise = false) {
  std::vector<P3Vector> points;
  for (int i = 0; i < n; ++i) {
    const double a = (clockwise ? -1 : 1) * kTwoPi * i / n;
    points.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z);
  }
  return points;
}

// The result has n + 1 entries, since the end mark counts too; the entry limits tested below
// include it. An end of -2 closes the face, and -1 lets a hole follow.
std::vector<int32_t> Loop(size_t n, int32_t end) {
  std::vector<int32_t> faces;
  for (size_t i = 0; i < n; ++i) faces.push_back(static_cast<int32_t>(i));
  faces.push_back(end);
  return faces;
}

TEST(CircleRecognitionTest, ARegularPolygonIsACircle) {
  P3Vector centre, normal;
  double radius = 0;
  ASSERT_TRUE(CircleFromPoints(Polygon(16, 2, {1, 1, 0}), centre, normal, radius));
  ExpectVector(centre, {1, 1, 0}, 1e-12, "centre");
  ExpectVector(normal, {0, 0, 1}, 1e-12, "counter-clockwise");
  EXPECT_NEAR(radius, 2, 1e-12);
  ASSERT_TRUE(CircleFromPoints(Polygon(16, 2, {1, 1, 0}, true), centre, normal, radius));
  ExpectVector(normal, {0, 0, -1}, 1e-12, "clockwise");
  std::vector<P3Vector> closed = Polygon(16, 2, {1, 1, 0});
  // The repeat adds an edge of length zero, which would fail any comparison with the other edges.
  closed.push_back(closed[0]);
  EXPECT_TRUE(CircleFromPoints(closed, centre, normal, radius)) << "a closing repeat is exempt from the edge test";
}

TEST(CircleRecognitionTest, APointOffTheRadiusOrAnUnevenEdgeIsNot) {
  P3Vector centre, normal(7, 7, 7);
  double radius = 0;
  std::vector<P3Vector> pushed = Polygon(16, 2, {1, 1, 0});
  pushed[5] = P3Vector(1 + 2.0001 * std::cos(kTwoPi * 5 / 16), 1 + 2.0001 * std::sin(kTwoPi * 5 / 16), 0);
  EXPECT_FALSE(CircleFromPoints(pushed, centre, normal, radius)) << "0.0001 outward";
  ExpectVector(normal, {7, 7, 7}, 0, "nothing written on refusal");
  std::vector<P3Vector> slightly = Polygon(16, 2, {1, 1, 0});
  slightly[5] = P3Vector(1 + 2.00001 * std::cos(kTwoPi * 5 / 16), 1 + 2.00001 * std::sin(kTwoPi * 5 / 16), 0);
  EXPECT_TRUE(CircleFromPoints(slightly, centre, normal, radius)) << "0.00001 outward is within 0.00002";
  // One edge 15 % longer: a 16-gon whose vertex 8 is moved along the circle.
  std::vector<P3Vector> uneven = Polygon(16, 2, {1, 1, 0});
  // Vertex 8 moves from 180 to 183.375 degrees, so the edge before it spans 25.875 degrees and the
  // one after it 19.125. All points stay on the circle, which leaves the edge lengths as the sole
  // ground for refusal.
  const double a = kTwoPi * (8 + 0.15) / 16;
  uneven[8] = P3Vector(1 + 2 * std::cos(a), 1 + 2 * std::sin(a), 0);
  EXPECT_FALSE(CircleFromPoints(uneven, centre, normal, radius)) << "an edge 15 % longer";
  EXPECT_FALSE(CircleFromPoints(Polygon(2, 1, {0, 0, 0}), centre, normal, radius)) << "two points";
}

TEST(CircleRecognitionTest, FaceLoopsNeedEnoughEntriesAndNoHole) {
  P3Vector centre, normal;
  double radius = 0;
  const std::vector<P3Vector> seven = Polygon(7, 1, {0, 0, 0});
  EXPECT_FALSE(CircleFromFaceLoop(Polygon(6, 1, {0, 0, 0}), Loop(6, -2), centre, normal, radius)) << "7 entries";
  EXPECT_TRUE(CircleFromFaceLoop(seven, Loop(7, -2), centre, normal, radius)) << "8 entries are examined";
  EXPECT_NEAR(radius, 1, 1e-12);
  // Six vertices, the repeat and the -2 make 8 entries, as many as the accepted heptagon has. The
  // repeat thus earns no credit: seven different vertices are needed either way.
  EXPECT_FALSE(CircleFromFaceLoop(Polygon(6, 1, {0, 0, 0}), {0, 1, 2, 3, 4, 5, 0, -2}, centre, normal, radius))
      << "8 entries with a closing repeat";
  EXPECT_TRUE(CircleFromFaceLoop(seven, {0, 1, 2, 3, 4, 5, 6, 0, -2}, centre, normal, radius))
      << "a closing repeat needs 9";
  // Sixteen outer vertices are more than enough, so the hole alone causes the refusal.
  std::vector<int32_t> holed = Loop(16, -1);
  holed.insert(holed.end(), {0, 1, 2, -2});
  EXPECT_FALSE(CircleFromFaceLoop(Polygon(16, 1, {0, 0, 0}), holed, centre, normal, radius)) << "a hole";
  ExpectVector(normal, {0, 0, 1}, 1e-12, "from the last accepted loop");
}

TEST(CircleRecognitionTest, OnlyALoopRoundItsWholeCircleStandsForIt) {
  // Each loop's points lie on the unit circle, so the fit takes them all; a
  // loop stands for the circle only when it goes round it once in steps of
  // under a quarter turn.
  const auto arc = [](double from, double to, int steps) {
    std::vector<P3Vector> points;
    for (int i = 0; i <= steps; ++i) {
      const double a = from + (to - from) * i / steps;
      points.emplace_back(std::cos(a), std::sin(a), 0);
    }
    return points;
  };
  std::vector<P3Vector> backAndForth = arc(0, kPi, 8);
  // The way back stops at 22.5 degrees, one step short of the start. Every step is then small, the
  // closing one too, but the turns out and back add up to zero.
  const std::vector<P3Vector> back = arc(kPi, kPi / 8, 7);
  backAndForth.insert(backAndForth.end(), back.begin(), back.end());
  std::vector<P3Vector> twice = Polygon(16, 1, {0, 0, 0});
  // The second round takes every other vertex in steps of 45 degrees. No step reaches a quarter
  // turn, so the total of two full turns has to give the loop away.
  for (size_t i = 0; i < 16; i += 2) twice.push_back(twice[i]);
  struct Case {
    const char* name;
    std::vector<P3Vector> points;
    bool whole;
  };
  // The step from the last point back to the first counts like the others. An arc of 1.45 pi
  // covers 261 degrees and leaves a closing step of 99, too long; 1.6 pi covers 288 and leaves 72,
  // which passes.
  const Case cases[] = {
      {"a regular 16-gon", Polygon(16, 1, {0, 0, 0}), true},
      {"clockwise", Polygon(16, 1, {0, 0, 0}, true), true},
      {"its first point again at the end", [] {
         std::vector<P3Vector> p = Polygon(16, 1, {0, 0, 0});
         p.push_back(p[0]);
         return p;
       }(), true},
      {"a half disc: the diameter spans half a turn", arc(0, kPi, 12), false},
      {"a segment whose chord spans more than a quarter turn", arc(0, 1.45 * kPi, 12), false},
      {"a segment whose chord spans less", arc(0, 1.6 * kPi, 12), true},
      {"out along the arc and back", backAndForth, false},
      {"round twice", twice, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoopGoesRoundCircle(c.points, Loop(c.points.size(), -2), {0, 0, 0}, {0, 0, 1}), c.whole) << c.name;
  }
  // The sixteen points would pass; the count that matters is that of the loop's entries.
  EXPECT_FALSE(LoopGoesRoundCircle(Polygon(16, 1, {0, 0, 0}), Loop(2, -2), {0, 0, 0}, {0, 0, 1})) << "two points";
}

TEST(CircleRecognitionTest, LinesInSpaceMeetOnlyWhenTheyCross) {
  P3Vector at;
  // Arguments are a point and a direction for each line, and the lines run on without end: the
  // crossing lies five direction lengths from the first point.
  ASSERT_TRUE(LineLineIntersection3D({0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {0, 1, 0}, at));
  ExpectVector(at, {5, 0, 0}, 1e-12, "crossing");
  EXPECT_FALSE(LineLineIntersection3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, at)) << "parallel";
  EXPECT_FALSE(LineLineIntersection3D({0, 0, 0}, {1, 0, 0}, {5, 5, 1}, {0, 1, 0}, at)) << "skew";
  // The lines truly cross at (1, 1, 1), but their given points lie only 0.000001 apart, and the
  // answer is halfway between those points.
  ASSERT_TRUE(LineLineIntersection3D({1, 1, 1}, {1, 0, 0}, {1, 1, 1.000001}, {0, 0, 1}, at));
  ExpectVector(at, {1, 1, 1.0000005}, 1e-12, "through one point: the midpoint");
}

}  // namespace
