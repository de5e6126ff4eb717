// Outlines of points and arcs: the exact box, equality, intersections with an
// element and the script polygon; the box proven against samples of random
// arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

// The ring is taken as given: no closing point is added, and each arc names its two points by
// index, followed by its sweep in radians.
CurveEvaluator Outline(std::vector<P3Vector> points, std::vector<PolyArc> arcs = {}) {
  CurveEvaluator c(kCurveArea, 1.0);
  c.points = std::move(points);
  c.arcs = std::move(arcs);
  return c;
}

TEST(CurveEvaluatorTest, KindFourAloneSetsClosed) {
  EXPECT_TRUE(CurveEvaluator(kCurveClosed, 1000).closed);
  EXPECT_FALSE(CurveEvaluator(kCurveArea, 1000).closed);
  // A curve built without a kind takes no points, so an outline needs a kind that does before it
  // can be filled by point list functions.
  const CurveEvaluator plain;
  EXPECT_EQ(plain.kind, kCurveUnspecified);
  EXPECT_EQ(plain.lengthFactor, 1.0);
  EXPECT_EQ(plain.subdivisions, 10);
  EXPECT_FALSE(plain.TakesPoints());
  EXPECT_TRUE(CurveEvaluator(kCurveOpen, 1).TakesPoints());
}

// The second result is the size of the box, not its upper corner: a circle of radius 2 about the
// origin gives (-2, -2) and (4, 4). In the arc stored end to start the indices are swapped but the
// sweep is still read along the outline, so the bulge stays above the x axis as in the ccw case.
TEST(CurveEvaluatorTest, TheExtentTakesTheArcsExtremePointsInsideTheirSweep) {
  const double r = 2;
  CurveEvaluator circle;
  CircleProfilePoints(circle, 2 * r);
  const struct {
    const char* what;
    CurveEvaluator curve;
    P3Vector lo, ext;
  } cases[] = {
      {"the circle outline", circle, {-r, -r, 0}, {2 * r, 2 * r, 0}},
      {"a ccw half circle", Outline({{1, 0, 0}, {-1, 0, 0}}, {{0, 1, kPi}}), {-1, 0, 0}, {2, 1, 0}},
      {"a cw half circle", Outline({{1, 0, 0}, {-1, 0, 0}}, {{0, 1, -kPi}}), {-1, -1, 0}, {2, 1, 0}},
      {"an arc stored end to start", Outline({{1, 0, 0}, {-1, 0, 0}}, {{1, 0, kPi}}), {-1, 0, 0}, {2, 1, 0}},
      {"a straight edge", Outline({{3, 1, 0}, {1, 4, 2}}), {1, 1, 0}, {2, 3, 2}},
      {"one point", Outline({{5, 5, 5}}), {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Filled with 7 so that a result left unwritten shows up, above all for the single point,
    // whose expected box is all zeros.
    P3Vector lo(7, 7, 7), ext(7, 7, 7);
    ASSERT_TRUE(c.curve.GetExtent(&lo, &ext)) << c.what;
    ExpectVector(lo, c.lo, 1e-12, c.what);
    ExpectVector(ext, c.ext, 1e-12, c.what);
  }
  P3Vector lo;
  EXPECT_FALSE(CurveEvaluator().GetExtent(&lo, &lo)) << "no points";
  EXPECT_FALSE(circle.GetExtent(&lo, nullptr));
}

TEST(CurveEvaluatorTest, TheExtentIsTheBoxOfTheArcsSamples) {
  geomtest::CheckProperty(
      [](uint64_t seed) {
        geomtest::Shapes s(seed);
        const P3Vector a = s.PlanPoint(10), b = s.PlanPoint(10);
        // A very short chord would make the centre, found from chord and sweep, too inexact for
        // the tolerances below.
        RC_PRE(P3Vector::Length(P3Vector::Subtract(b, a)) > 0.01);
        // Both signs, minor and major arcs, up to nearly a full turn.
        const double sweep = s.Uniform(0.001, kTwoPi - 0.001) * (s.Coin() ? 1 : -1);
        const CurveEvaluator arc = Outline({a, b}, {{0, 1, sweep}});
        P3Vector lo, ext;
        RC_ASSERT(arc.GetExtent(&lo, &ext));
        P3Vector c;
        (void)ArcCenterFromChordLoose(a, b, sweep, c);
        // Radius and start angle come from the recovered centre, so the samples run from a through
        // the signed sweep to b without using the box code.
        const double r = P3Vector::Length(P3Vector::Subtract(a, c));
        const double start = std::atan2(a.y - c.y, a.x - c.x);
        const int n = 10000;
        double minX = a.x, maxX = a.x, minY = a.y, maxY = a.y;
        for (int i = 0; i <= n; ++i) {
          const double t = start + sweep * i / n;
          const double x = c.x + r * std::cos(t), y = c.y + r * std::sin(t);
          minX = std::fmin(minX, x);
          maxX = std::fmax(maxX, x);
          minY = std::fmin(minY, y);
          maxY = std::fmax(maxY, y);
        }
        // Samples never leave the box; the box exceeds them by no more than
        // the sagitta of one sampling step.
        const double step = std::fabs(sweep) / n, slack = r * step * step / 8 + 1e-9 * (1 + r);
        // Each side is tested twice: the left half says the box holds the samples, the right half
        // that it is no larger than needed. With r = 1 and nearly a full turn the step is about
        // 0.00063, which allows a gap of about 5e-8.
        RC_ASSERT(minX >= lo.x - 1e-9 * (1 + r) && minX <= lo.x + slack);
        RC_ASSERT(minY >= lo.y - 1e-9 * (1 + r) && minY <= lo.y + slack);
        RC_ASSERT(maxX <= lo.x + ext.x + 1e-9 * (1 + r) && maxX >= lo.x + ext.x - slack);
        RC_ASSERT(maxY <= lo.y + ext.y + 1e-9 * (1 + r) && maxY >= lo.y + ext.y - slack);
      },
      0xa4093822299f31d0u, 300);
}

// The angles differ by 0.000005 in the equal pair and by 0.00002 in the unequal one, so the limit
// of 0.00001 lies between them.
TEST(CurveEvaluatorTest, EqualityAllowsArcAnglesTheCoarseTolerance) {
  const CurveEvaluator a = Outline({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 1.0}});
  EXPECT_TRUE(a.Equals(Outline({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 1.000005}})));
  EXPECT_FALSE(a.Equals(Outline({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 1.00002}})));
  EXPECT_TRUE(a.NotEquals(Outline({{0, 0, 0}, {1 + 2e-12, 0, 0}}, {{0, 1, 1.0}}))) << "points to 1e-12";
  EXPECT_TRUE(a.NotEquals(Outline({{0, 0, 0}, {1, 0, 0}}, {{1, 2, 1.0}}))) << "the arc's ends";
  EXPECT_TRUE(CurveEvaluator().Equals(CurveEvaluator()));
}

TEST(CurveEvaluatorTest, AnElementCrossesTheOutlineClosingEdgeIncluded) {
  // A unit square without its closing repeat, its second edge a half circle
  // bulging out to x = 1.5, crossed by a horizontal line.
  const CurveEvaluator square = Outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, kPi}});
  // The line y = 0.5 runs parallel to the edges y = 0 and y = 1, so just the arc and the closing
  // edge are hit. Hits are appended in the order of the edges, not along the line: x = 1.5 comes
  // before x = 0, although the line starts at x = -1.
  std::vector<P3Vector> out = {{9, 9, 9}};
  ASSERT_TRUE(square.IntersectElement({-1, 0.5, 0}, {3, 0.5, 0}, 0, &out));
  ASSERT_EQ(out.size(), 3u) << "the earlier point is kept";
  ExpectVector(out[1], {1.5, 0.5, 0}, 1e-12, "the half circle's far point");
  ExpectVector(out[2], {0, 0.5, 0}, 1e-12, "the closing edge from the last point to the first");
  EXPECT_FALSE(square.IntersectElement({0, 0, 0}, {1, 1, 0}, 0, nullptr));
}

// An arc replaces its end point by two rows: the centre with 900 in z, then the sweep in degrees
// in y with 4000 in z. The end point (1, 1) is therefore missing from the expected list, since
// centre, start and sweep already fix it.
TEST(CurveEvaluatorTest, ScriptPolygonsGiveArcsAsCentreAndSweep) {
  const CurveEvaluator square =
      Outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {{1, 2, kPi / 2}});
  std::vector<P3Vector> out;
  ASSERT_TRUE(square.ToScriptPolygon(&out));
  // The centre of the arc from (1, 0) to (1, 1) turning pi/2 lies left of its
  // chord at (0.5, 0.5).
  const std::vector<P3Vector> expected = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 900}, {0, 90, 4000}, {0, 1, 0}, {0, 0, 0}};
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) ExpectVector(out[i], expected[i], 1e-12, std::to_string(i));
  std::vector<P3Vector> none;
  EXPECT_FALSE(Outline({{0, 0, 0}}).ToScriptPolygon(&none));
}

TEST(CurveEvaluatorTest, PointListsMoveAndScale) {
  CurveEvaluator c = Outline({{1, 2, 0}, {3, 4, 0}});
  const LocalTran moved(GlobalXAxis, GlobalYAxis, GlobalZAxis, {1, 1, 1});
  ASSERT_TRUE(PointList::Transform(c, moved));
  ExpectVector(c.points[1], {4, 5, 1}, 0, "moved");
  ASSERT_TRUE(PointList::InverseTransform(c, moved));
  // The inverse has to bring back (3, 4, 0) first; scaling by -2 then changes y alone, to -8.
  ASSERT_TRUE(PointList::ScaleY(c, -2));
  ExpectVector(c.points[1], {3, -8, 0}, 1e-15, "back and scaled");
  CurveEvaluator copy;
  copy = c;
  EXPECT_TRUE(copy.Equals(c));
  EXPECT_EQ(copy.kind, kCurveArea);
}

}  // namespace
