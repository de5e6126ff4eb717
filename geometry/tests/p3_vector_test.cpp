// Vectors and tolerances: the guarded divisor, normalising, the strict
// equality, the angles and the guarded arc tangent, each at its boundary.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

// The guard includes its limit: a divisor whose size is at most 1e-12 becomes 1e-12 with the
// divisor's sign, and either zero counts as positive. So -1e-13 gives 1 / -1e-12 = -1e12 rather
// than -1e13, while 2e-12 is used as it stands and gives 0.5e12.
TEST(P3VectorTest, ADivisorOfAtMostTheFineToleranceIsReplacedBySignedFineTolerance) {
  const struct {
    const char* what;
    double divisor;
    double expectedX;  // of (1, 2, 3) / divisor
  } cases[] = {
      {"zero multiplies by 1e12", 0.0, 1e12},
      {"minus zero counts as zero, not negative", -0.0, 1e12},
      {"-1e-13 divides by -1e-12", -1e-13, -1e12},
      {"exactly 1e-12 takes the guarded branch", 1e-12, 1e12},
      {"exactly -1e-12 too", -1e-12, -1e12},
      {"just above the guard divides by itself", 2e-12, 0.5e12},
      {"an ordinary divisor", 4.0, 0.25},
  };
  for (const auto& c : cases) {
    const P3Vector r = P3Vector::Divide(P3Vector(1, 2, 3), c.divisor);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so Divide may multiply by a
    // reciprocal instead of dividing each coordinate.
    EXPECT_DOUBLE_EQ(r.x, c.expectedX) << c.what;
    // z starts at 3, so it must come to three times x. This shows that the replaced divisor
    // reaches the other coordinates too.
    EXPECT_DOUBLE_EQ(r.z, 3 * c.expectedX) << c.what;
    EXPECT_TRUE(std::isfinite(r.x)) << c.what;
  }
}

// A length must exceed 1e-12 to be normalised. Anything shorter, or exactly that long, loses its
// own direction and becomes +x: (0, 0, -1e-12) gives (1, 0, 0), not (0, 0, -1). Callers thus get a
// unit vector even from a zero one.
TEST(P3VectorTest, NormalisingAVectorWithoutLengthGivesTheXAxis) {
  const struct {
    const char* what;
    P3Vector v;
    P3Vector expected;
  } cases[] = {
      {"zero", {0, 0, 0}, {1, 0, 0}},
      {"1e-13 along y", {0, 1e-13, 0}, {1, 0, 0}},
      {"length exactly 1e-12", {0, 0, -1e-12}, {1, 0, 0}},
      {"length 2e-12 is normalised", {0, 0, -2e-12}, {0, 0, -1}},
      {"an ordinary vector", {3, 0, 4}, {0.6, 0, 0.8}},
  };
  for (const auto& c : cases) ExpectVector(P3Vector::Normalized(c.v), c.expected, 1e-15, c.what);
  // A tolerance of zero or less does not mean "accept any length": even a vector of length 5 falls
  // back to the x axis, so the tolerance passed in has to be positive.
  ExpectVector(P3Vector::NormalizedAbove(P3Vector(0, 5, 0), 0), GlobalXAxis, 0, "a tolerance of 0 never normalises");
  ExpectVector(P3Vector::NormalizedAbove(P3Vector(0, 5, 0), -1), GlobalXAxis, 0, "nor a negative one");
  ExpectVector(P3Vector::NormalizedAbove(P3Vector(0, 5, 0), 5), GlobalXAxis, 0, "the length must exceed it");
  ExpectVector(P3Vector::NormalizedAbove(P3Vector(0, 5, 0), 4.9), GlobalYAxis, 1e-15, "above it");
}

// Each unequal pair differs in one coordinate only, so the limit is tested without mixing axes.
// Near 30000 neighbouring doubles lie about 3.6e-12 apart, more than the tolerance, so at that
// distance from the origin equality comes down to identical coordinates.
TEST(P3VectorTest, EqualityIsStrictAtTheFineTolerance) {
  const struct {
    const char* what;
    P3Vector a, b;
    bool equal;
  } cases[] = {
      {"5e-13 apart", {1, 2, 3}, {1, 2, 3 + 5e-13}, true},
      {"2e-12 apart in x", {1, 2, 3}, {1 + 2e-12, 2, 3}, false},
      {"exactly 1e-12 apart is not equal", {0, 0, 0}, {0, 1e-12, 0}, false},
      {"the other side", {0, 1e-12, 0}, {0, 0, 0}, false},
      {"plus and minus zero", {0, 0, 0}, {-0.0, 0, 0}, true},
      {"a point far from the origin equals itself", {16384.5, 30000, -250000}, {16384.5, 30000, -250000}, true},
      {"far out, the next double is more than 1e-12 away", {30000, 0, 0}, {std::nextafter(30000.0, 1e9), 0, 0}, false},
  };
  for (const auto& c : cases) {
    // The static form and the member form have to give the same answer for each pair.
    EXPECT_EQ(P3Vector::Equals(c.a, c.b), c.equal) << c.what;
    EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.what;
  }
}

TEST(P3VectorTest, AnglesByTheLawOfCosinesNeverGiveANaN) {
  // The lengths differ on purpose: (1 + 4 - 9) / (2 * 1 * 2) = -1, whose arc cosine is pi.
  EXPECT_DOUBLE_EQ(P3Vector::AngleTo({1, 0, 0}, {-2, 0, 0}), kPi);
  // A vector without a direction gives the angle 0 instead of a division by its zero length.
  EXPECT_EQ(P3Vector::AngleTo({1, 2, 3}, {0, 0, 0}), 0.0);
  EXPECT_EQ(P3Vector::AngleTo({0, 0, 9e-13}, {1, 0, 0}), 0.0) << "shorter than 1e-12";
  // Nearly parallel vectors whose computed cosine comes out above 1.
  for (double d = 1e-9; d > 1e-16; d /= 3) {
    // With d at 1e-9 or less, d squared vanishes beside 1, so the cosine is left to rounding. The
    // arc cosine of a value even slightly above 1 is NaN, which would pass silently into whatever
    // uses the angle.
    const double a = P3Vector::AngleTo({1, d, 0}, {1, 0, 0});
    EXPECT_FALSE(std::isnan(a)) << d;
    EXPECT_GE(a, 0.0) << d;
  }
}

// The sign is applied only while z stays below 0.00001; with more height the plain unsigned angle
// comes back. A cross product of zero falls on the negative side, which is why opposite vectors
// give -pi and not pi.
TEST(P3VectorTest, SignedAnglesInThePlanTurnNegativeClockwise) {
  const struct {
    const char* what;
    P3Vector a, b;
    double expected;
  } cases[] = {
      {"counter-clockwise quarter", {1, 0, 0}, {0, 1, 0}, kPi / 2},
      {"clockwise quarter", {1, 0, 0}, {0, -1, 0}, -kPi / 2},
      {"z of 0.001 takes no sign test", {1, 0, 0}, {0, -1, 0.001}, kPi / 2},
      {"z just below 0.00001 still does", {1, 0, 0}, {0, -1, 0.0000099}, -kPi / 2},
      {"opposite vectors give -pi", {1, 0, 0}, {-1, 0, 0}, -kPi},
  };
  for (const auto& c : cases) EXPECT_NEAR(P3Vector::SignedAngleXY(c.a, c.b), c.expected, 1e-12) << c.what;
  // -0.0 compares equal to 0.0, so only the sign bit can show which of the two came back.
  EXPECT_TRUE(std::signbit(P3Vector::SignedAngleXY({1, 0, 0}, {2, 0, 0}))) << "parallel vectors give -0";
}

TEST(P3VectorTest, AnglesAroundANormalRunFromZeroToTwoPi) {
  // (1, 0, 0) x (0, -1, 0) points along -z, against this normal, so the quarter turn counts the
  // long way round: 2 pi - pi / 2 = 3 pi / 2. Reversing the normal gives pi / 2.
  EXPECT_NEAR(P3Vector::AngleAround({1, 0, 0}, {0, -1, 0}, {0, 0, 1}), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(P3Vector::AngleAround({1, 0, 0}, {0, -1, 0}, {0, 0, -1}), kPi / 2, 1e-12);
  EXPECT_NEAR(P3Vector::AngleAround({1, 0, 0}, {0, 1, 0}, {1, 0, 0}), kPi / 2, 1e-12)
      << "a normal perpendicular to the turn gives s = 0 and AngleTo unchanged";
}

TEST(P3VectorTest, PlanRotationTurnsAboutThePointAtItsHeight) {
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
    // The result starts at values that no case expects, so a coordinate left unwritten fails the
    // comparison.
    P3Vector out(7, 7, 7);
    EXPECT_TRUE(RotateVector2D(c.p, c.q, c.angle, out)) << c.what;
    EXPECT_NEAR(out.x, c.expected.x, 1e-12) << c.what;
    EXPECT_NEAR(out.y, c.expected.y, 1e-12) << c.what;
    // The height is compared exactly because it is taken from the centre of rotation, not
    // computed: p at height 5 about q at height 0 ends at 0.
    EXPECT_EQ(out.z, c.expected.z) << c.what;
  }
  P3Vector p(2, 0, 0);
  // Input and output are the same vector here. If x were stored before y was computed, the offset
  // from the centre would already read 1 - 1 = 0 and y would come out 0 instead of 1.
  ASSERT_TRUE(RotateVector2D(p, P3Vector(1, 0, 0), kPi / 2, p));
  EXPECT_NEAR(p.x, 1.0, 1e-12) << "the result may replace the point it came from";
  EXPECT_NEAR(p.y, 1.0, 1e-12);
}

TEST(P3VectorTest, TheGuardedArcTangentIsZeroNearTheOrigin) {
  const struct {
    double y, x, expected;
  } cases[] = {
      {0.000005, -0.000005, 0},
      {0.00001, 0.00001, 0},
      {0.00002, 0, kPi / 2},
      {0, -1, kPi},
      {0, -0.0000101, kPi},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Atan2Guarded(c.y, c.x), c.expected) << c.y << ", " << c.x;
}

TEST(P3VectorTest, InPlaceOperationsChangeTheirVectorOnly) {
  P3Vector v(1, 2, 3);
  const P3Vector w(1, 1, 1);
  // AddInPlace returns the vector itself, so the scaling acts on the sum: (1 + 1) * 2 = 4. Scaling
  // first would give 3.
  v.AddInPlace(w).ScaleInPlace(2);
  ExpectVector(v, {4, 6, 8}, 0, "added, then scaled");
  ExpectVector(w, {1, 1, 1}, 0, "the operand is unchanged");
  ExpectVector(P3Vector::Scale(2, w), P3Vector::ScaleBy(w, 2), 0, "both orders of the product");
  v.Set(7, 8, 9);
  ExpectVector(v, {7, 8, 9}, 0, "set");
  // The point hash tests copy 24 raw bytes into a P3Vector, which padding or a further member
  // would upset.
  static_assert(sizeof(P3Vector) == 3 * sizeof(double), "three doubles and nothing else");
}

}  // namespace
