// The points of an arc given by its chord.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "addon/elements/arc_points.h"

namespace {

namespace pg = plan_geometry;
constexpr double kPi = std::numbers::pi;

TEST(PlanGeometry, ArcPointsLieOnTheCircleInEqualSteps) {
  CXPagedArray<P3Vector> points;
  const P3Vector begin(1, 0, 0), end(-1, 0, 0);
  ASSERT_TRUE(pg::ArcPoints(begin, end, kPi, kPi / 4, points, true));
  ASSERT_EQ(points.Count(), 6) << "five segments: the integer part of pi / (pi / 4), plus one";
  for (int32_t k = 0; k < points.Count(); ++k) {
    const P3Vector& p = *points.Get(k);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12) << k;
    // The last point needs a y of plain zero: a tiny negative y, or negative zero, would make
    // atan2 give -pi at k = 5 instead of pi.
    EXPECT_NEAR(std::atan2(p.y, p.x), kPi * k / 5, 1e-12) << k;
  }

  CXPagedArray<P3Vector> inner;
  // The step of 10 exceeds pi, so the quotient is 0 and plus one gives 1 segment, raised to 2; the
  // one interior point is (0, -1).
  ASSERT_TRUE(pg::ArcPoints(begin, end, -kPi, 10.0, inner, false));
  ASSERT_EQ(inner.Count(), 1) << "at least two segments; the ends left out";
  EXPECT_NEAR(inner.Get(0)->y, -1.0, 1e-12) << "a negative angle turns clockwise";

  CXPagedArray<P3Vector> none;
  EXPECT_TRUE(pg::ArcPoints(begin, end, 1e-8, 0.1, none, true));
  EXPECT_EQ(none.Count(), 0) << "an angle of at most 2^-23 gives no arc";
}

} // namespace
