// The host's 3x4 matrix, plan angles and arcs given by chord and angle.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

TEST(RotationMatrixTest, RotationAboutZMovesAndTurns) {
  RotationMatrix m;
  m.SetRotationZ(1, 2, 3, kPi / 2);
  // The turn comes before the move: (1, 0, 0) turns to (0, 1, 0) and then moves by (1, 2, 3).
  // Moving first would end at (-2, 2, 3).
  ExpectVector(m.TransformPoint({1, 0, 0}), {1, 3, 3}, 1e-15, "(1, 0, 0)");
  P3Vector location, axis, ref;
  m.GetPlacement(location, axis, ref);
  ExpectVector(location, {1, 2, 3}, 0, "location is column 3");
  ExpectVector(axis, {0, 0, 1}, 0, "axis is column 2");
  ExpectVector(ref, {0, 1, 0}, 1e-15, "reference direction is column 0");
}

TEST(RotationMatrixTest, ASingularMatrixInvertsToTwelveZeros) {
  RotationMatrix m;
  m.SetIdentity();
  m.m[0][0] = 0;
  m.m[0][3] = 5;
  RotationMatrix out;
  // Starting from the identity shows that the zeros checked below were written by the refused
  // Invert and were not there before.
  out.SetIdentity();
  EXPECT_FALSE(RotationMatrix::Invert(m, out));
  for (const auto& row : out.m) {
    for (double e : row) EXPECT_EQ(e, 0.0);
  }
  RotationMatrix times;
  times.SetIdentity();
  // The return value says nothing about a singular first matrix here; only the zeros in the result
  // do. A caller that must know has to ask Invert.
  EXPECT_TRUE(RotationMatrix::InverseTimes(m, m, times)) << "true in every case";
  for (const auto& row : times.m) {
    for (double e : row) EXPECT_EQ(e, 0.0);
  }
}

TEST(RotationMatrixTest, MultiplyMayWriteIntoAnOperand) {
  RotationMatrix a, b;
  a.SetRotationZ(1, 0, 0, kPi / 2);
  b.SetRotationZ(0, 1, 0, kPi / 2);
  RotationMatrix product;
  ASSERT_TRUE(RotationMatrix::Multiply(a, b, product));
  // Product is computed before this call because a is overwritten by it. The exact comparison
  // below fails if an entry of a is replaced while later sums still need its old value.
  ASSERT_TRUE(RotationMatrix::Multiply(a, b, a));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(a.m[i][j], product.m[i][j]);
  }
  // The second operand acts first. In the other order the origin would move to (1, 0, 0), turn to
  // (0, 1, 0) and end at (0, 2, 0).
  ExpectVector(product.TransformPoint(GlobalOrigin), {0, 0, 0}, 1e-15, "b moves to (0, 1), a turns it to (-1, 0) and back");
}

TEST(ArcsTest, CounterClockwiseAnglesAtAVertex) {
  const struct {
    const char* what;
    P3Vector v, a, b;
    double expected;
  } cases[] = {
      {"three quarters", {0, 0, 0}, {1, 0, 0}, {0, -1, 0}, 3 * kPi / 2},
      {"b on the ray of a", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0},
      {"a at the vertex", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0},
      {"a quarter, heights ignored", {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, kPi / 2},
  };
  for (const auto& c : cases) EXPECT_NEAR(CcwAngleAt(c.v, c.a, c.b), c.expected, 1e-12) << c.what;
}

TEST(ArcsTest, APointIsOnAnArcInsideItsSweepNeverAtItsStart) {
  const struct {
    const char* what;
    P3Vector p;
    double sweep;
    bool on;
  } cases[] = {
      {"inside a ccw quarter", {0, 1, 0}, kPi / 2, true},
      {"the start is not inside", {1, 0, 0}, kPi / 2, false},
      {"beyond the end", {-1, 0, 0}, kPi / 2, false},
      {"inside a cw quarter", {0, -1, 0}, -kPi / 2, true},
      {"the other side of a cw quarter", {0, 1, 0}, -kPi / 2, false},
      {"a zero sweep holds nothing", {0, 1, 0}, 0, false},
  };
  // The end of the sweep counts as on the arc although the start does not: a quarter turn from (1,
  // 0, 0) ends exactly at (0, 1, 0), the first case's point.
  for (const auto& c : cases) EXPECT_EQ(PointOnArc(c.p, GlobalOrigin, {1, 0, 0}, c.sweep), c.on) << c.what;
}

TEST(ArcsTest, CentresOfChords) {
  const P3Vector p1(1, 0, 0), p2(0, 1, 0);
  // A centre lies on the chord's perpendicular bisector, half the chord divided by tan(angle / 2)
  // from the midpoint (0.5, 0.5). For a quarter turn the tangent is 1, so the centre is 0.7071
  // away, at (0, 0, 0); for three quarters it is -1, which gives (1, 1, 0).
  const struct {
    const char* what;
    double angle;
    bool found;
    P3Vector centre;
  } cases[] = {
      {"ccw quarter: left of the chord", kPi / 2, true, {0, 0, 0}},
      {"cw quarter: right of it", -kPi / 2, true, {1, 1, 0}},
      {"half turn: the midpoint", kPi, true, {0.5, 0.5, 0}},
      {"within 0.00001 of a half turn is a half turn", kPi - 0.000009, true, {0.5, 0.5, 0}},
      {"1e-8 is no arc", 1e-8, false, {0, 0, 0}},
      {"just below 2^-23 is no arc", 1.19e-07, false, {0, 0, 0}},
      {"a major arc puts the centre on the other side", 3 * kPi / 2, true, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    // The odd start value shows that a refused angle still writes the centre, as (0, 0, 0).
    P3Vector centre(7, 7, 7);
    EXPECT_EQ(ArcCenterFromChord(p1, p2, c.angle, &centre), c.found) << c.what;
    // The tolerance is tight enough to prove the snap to the midpoint: the exact centre for kPi -
    // 0.000009 lies about 0.000003 away from it.
    ExpectVector(centre, c.centre, 1e-12, c.what);
  }
  EXPECT_TRUE(ArcCenterFromChord(p1, p2, kPi / 2, nullptr)) << "the centre may be left unwritten";
  P3Vector loose(7, 7, 7);
  EXPECT_TRUE(ArcCenterFromChordLoose({1, 0, 3}, p2, 0.000005, loose));
  ExpectVector(loose, {0, 0, 3}, 0, "the loose rule gives (0, 0, z) below 0.00001, and true");
  // Each coordinate is 0.5 - 0.5 / tan(0.000005), about 0.5 - 100000.
  EXPECT_TRUE(ArcCenterFromChordLoose(p1, p2, 0.00001, loose));
  ExpectVector(loose, {-99999.5, -99999.5, 0}, 0.01, "at 0.00001 it is an arc of huge radius");
}

TEST(ArcsTest, ArcPointsCountFromTheMagnitudeOfTheAngle) {
  const P3Vector p1(1, 0, 0), p2(0, 1, 0);
  std::vector<P3Vector> ccw, cw;
  ASSERT_TRUE(AppendArcPoints(p1, p2, kPi / 2, kArcPointStep, &ccw, false));
  ASSERT_EQ(ccw.size(), 9u) << "ten steps of nine degrees";
  for (size_t i = 0; i < ccw.size(); ++i) {
    // The start is left out, so point 0 stands at 9 degrees and point 8 at 81.
    EXPECT_NEAR(std::atan2(ccw[i].y, ccw[i].x), kPi / 20 * static_cast<double>(i + 1), 1e-12) << i;
  }
  // A clockwise arc gets as many points as the same arc counter-clockwise,
  // not the one midpoint that a truncated negative quotient gives.
  ASSERT_TRUE(AppendArcPoints(p2, p1, -kPi / 2, kArcPointStep, &cw, false));
  ASSERT_EQ(cw.size(), 9u);
  for (size_t i = 0; i < cw.size(); ++i) ExpectVector(cw[i], ccw[8 - i], 1e-12, "the same points backwards");

  std::vector<P3Vector> tiny;
  EXPECT_TRUE(AppendArcPoints(p1, p2, 1e-8, kArcPointStep, &tiny, false));
  EXPECT_TRUE(tiny.empty());
  // The list is still empty here, so both points counted below come from this call.
  EXPECT_TRUE(AppendArcPoints(p1, p2, 1e-8, kArcPointStep, &tiny, true));
  ASSERT_EQ(tiny.size(), 2u) << "the ends, nothing between";
  std::vector<P3Vector> ends;
  // The quotient of angle and step is 4, yet five segments result: an exact quotient still gets
  // one more.
  EXPECT_TRUE(AppendArcPoints(p1, {-1, 0, 0}, kPi, kPi / 4, &ends, true));
  EXPECT_EQ(ends.size(), 6u) << "five segments with both ends";
  EXPECT_FALSE(AppendArcPoints(p1, p2, kPi / 2, kArcPointStep, nullptr, false));
  std::vector<P3Vector> half;
  // The step of 10 radians is longer than the whole arc, so the minimum of two segments decides
  // the count.
  EXPECT_TRUE(AppendArcPoints(p1, {-1, 0, 0}, -kPi, 10.0, &half, false));
  ASSERT_EQ(half.size(), 1u) << "at least two segments";
  ExpectVector(half[0], {0, -1, 0}, 1e-12, "a negative angle turns clockwise");
}

}  // namespace
