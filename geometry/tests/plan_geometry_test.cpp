// Plan rotation about a point.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/geometry.h"

namespace {

namespace pg = plan_geometry;
constexpr double kPi = std::numbers::pi;

// The same table as in P3VectorTest, here for the function in plan_geometry. The sine of a
// floating-point pi is not quite zero, so x and y need a tolerance, while the height is copied and
// compared exactly.
TEST(PlanGeometry, RotationTurnsAboutThePointAtItsHeight) {
  const struct {
    const char* what;
    P3Vector p, q;
    double angle;
    P3Vector expected;
  } cases[] = {
      {"a quarter turn about another point", {2, 0, 5}, {1, 0, 0}, kPi / 2, {1, 1, 0}},
      {"clockwise", {2, 0, 0}, {1, 0, 0}, -kPi / 2, {1, -1, 0}},
      {"no turn still takes the point's height", {3, 4, 9}, {0, 0, 2}, 0.0, {3, 4, 2}},
      {"half a turn about the origin", {1, 2, 0}, {0, 0, 0}, kPi, {-1, -2, 0}},
  };
  for (const auto& c : cases) {
    P3Vector out(7, 7, 7);
    EXPECT_TRUE(pg::RotateVector2D(c.p, c.q, c.angle, out)) << c.what;
    EXPECT_NEAR(out.x, c.expected.x, 1e-12) << c.what;
    EXPECT_NEAR(out.y, c.expected.y, 1e-12) << c.what;
    EXPECT_EQ(out.z, c.expected.z) << c.what;
  }
  P3Vector p(2, 0, 0);
  // Writing the result over p works only if both old coordinates are read before either is
  // replaced.
  ASSERT_TRUE(pg::RotateVector2D(p, P3Vector(1, 0, 0), kPi / 2, p));
  EXPECT_NEAR(p.x, 1.0, 1e-12) << "the result may replace the point it came from";
  EXPECT_NEAR(p.y, 1.0, 1e-12);
}

} // namespace
