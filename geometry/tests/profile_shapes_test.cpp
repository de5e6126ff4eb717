// Rectangles, circles and I-shapes: their outlines from dimensions, and their
// recognition, on the Part's shapes, turned and moved ones, and outlines
// moved off by twice the tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

TEST(ProfileShapesTest, RectanglesFromTheirExtents) {
  CurveEvaluator c;
  // The old point and arc must be gone afterwards, since the profile functions replace the
  // contents of the curve instead of adding to them.
  c.points = {{9, 9, 9}};
  c.arcs = {{0, 1, 1.0}};
  RectangleProfilePoints(c, 2, 1);
  const std::vector<P3Vector> expected = {{-1, -0.5, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {-1, 0.5, 0}, {-1, -0.5, 0}};
  ASSERT_EQ(c.points.size(), 5u);
  for (size_t i = 0; i < 5; ++i) ExpectVector(c.points[i], expected[i], 0, std::to_string(i));
  EXPECT_TRUE(c.arcs.empty());
  double w = 0, d = 0;
  P3Vector centre, normal, direction;
  ASSERT_TRUE(RectangleProfileFromPoints(c, &w, &d, &centre, &normal, &direction));
  EXPECT_EQ(w, 2.0);
  EXPECT_EQ(d, 1.0);
  ExpectVector(centre, {0, 0, 0}, 0, "centre");
  // The first edge u runs along +x, so a normal of -z means that v runs along -y, from point 3
  // down to the closing point, and not up the second edge.
  ExpectVector(normal, {0, 0, -1}, 0, "u x v of a counter-clockwise rectangle");
  ExpectVector(direction, {1, 0, 0}, 0, "the first edge");
  EXPECT_TRUE(RectangleProfileFromPoints(c, nullptr, nullptr, nullptr, nullptr, nullptr)) << "outputs optional";
  // Off the first point, still at the depth's distance from point 3.
  c.points[4] = P3Vector(-0.7, 0.5 - std::sqrt(0.91), 0);
  // The moved point is 0.3 across and sqrt(0.91) down from point 3, and 0.09 + 0.91 = 1 is the
  // depth squared. The closing edge is judged by its length, not by meeting point 0.
  EXPECT_TRUE(RectangleProfileFromPoints(c, &w, &d, nullptr, nullptr, nullptr)) << "the closing point may move";
}

TEST(ProfileShapesTest, CirclesFromTheirDiameter) {
  CurveEvaluator c;
  CircleProfilePoints(c, 2);
  const std::vector<P3Vector> expected = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  ASSERT_EQ(c.points.size(), 5u);
  for (size_t i = 0; i < 5; ++i) ExpectVector(c.points[i], expected[i], 0, std::to_string(i));
  ASSERT_EQ(c.arcs.size(), 4u);
  // Arc i bulges from point i to the next by a quarter turn. The angle is positive because the
  // circle runs counter-clockwise.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c.arcs[static_cast<size_t>(i)].first, i);
    EXPECT_EQ(c.arcs[static_cast<size_t>(i)].angle, kHalfPi);
  }
  double diameter = 0;
  P3Vector centre, normal, direction;
  ASSERT_TRUE(CircleProfileFromPoints(c, &diameter, &centre, &normal, &direction));
  EXPECT_EQ(diameter, 2.0);
  ExpectVector(centre, {0, 0, 0}, 0, "centre");
  ExpectVector(normal, {0, 0, 1}, 0, "normal");
  // Point 2 is at (0, 1) and point 0 at (0, -1), so their difference has the unit direction (0,
  // -1).
  ExpectVector(direction, {0, -1, 0}, 0, "from point 2 to point 0");
  // The points stay as they were and only the signs of the angles change, so the refusal comes
  // from the direction of the arcs alone.
  for (PolyArc& a : c.arcs) a.angle = -kHalfPi;
  EXPECT_FALSE(CircleProfileFromPoints(c, &diameter, &centre, &normal, &direction)) << "clockwise arcs";
}

TEST(ProfileShapesTest, IShapesWithAndWithoutFillets) {
  CurveEvaluator c;
  IShapeProfilePoints(c, 0.2, 0.4, 0.01, 0.02, 0.015);
  // Twelve corners, one more point for each of the four filleted inner corners, and the closing
  // point make 17. Without fillets 13 remain.
  ASSERT_EQ(c.points.size(), 17u);
  ExpectVector(c.points[0], {0.1, -0.2, 0}, 0, "first");
  ExpectVector(c.points[16], c.points[0], 0, "closed");
  // Half the web gives x = 0.005; the flange's inner face lies at -0.2 + 0.02 = -0.18, and the
  // fillet ends 0.015 above it.
  ExpectVector(c.points[3], {0.005, -0.18 + 0.015, 0}, 1e-15, "the first fillet's end");
  ASSERT_EQ(c.arcs.size(), 4u);
  // Each arc starts where a flange or the web meets a fillet. The outline runs counter-clockwise
  // but turns the other way at these inner corners, hence the negative angles.
  const int32_t firsts[] = {2, 4, 10, 12};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c.arcs[i].first, firsts[i]);
    EXPECT_EQ(c.arcs[i].last, firsts[i] + 1);
    EXPECT_EQ(c.arcs[i].angle, -kHalfPi);
  }
  double b = 0, h = 0, w = 0, t = 0, r = 0;
  P3Vector centre(7, 7, 7);
  ASSERT_TRUE(IShapeProfileFromPoints(c, &b, &h, &w, &t, &r, &centre));
  EXPECT_NEAR(b, 0.2, 1e-15);
  EXPECT_NEAR(h, 0.4, 1e-15);
  EXPECT_NEAR(w, 0.01, 1e-15);
  EXPECT_NEAR(t, 0.02, 1e-15);
  EXPECT_NEAR(r, 0.015, 1e-15);
  ExpectVector(centre, {0, 0, 0}, 1e-15, "centre");

  CurveEvaluator plain;
  IShapeProfilePoints(plain, 0.2, 0.4, 0.01, 0.02, 0);
  ASSERT_EQ(plain.points.size(), 13u);
  EXPECT_TRUE(plain.arcs.empty());
  ASSERT_TRUE(IShapeProfileFromPoints(plain, &b, &h, &w, &t, &r, nullptr));
  EXPECT_EQ(r, 0.0);
  CurveEvaluator small;
  IShapeProfilePoints(small, 0.2, 0.4, 0.01, 0.02, 0.000005);
  ASSERT_EQ(small.points.size(), 13u) << "a fillet of at most 0.00001";
  // The tiny radius gives no arc and no extra point but is still added to half the web: 0.005 +
  // 0.000005 = 0.005005.
  ExpectVector(small.points[2], {0.005005, -0.18, 0}, 1e-15, "still shifts the web corner");
}

// The outline turned by an angle and moved.
void Place(CurveEvaluator& c, double angle, const P3Vector& at) {
  // The outline stays in its plan: z remains the axis, and the local x axis is turned by the
  // angle.
  const LocalPlace place(at, GlobalZAxis, {std::cos(angle), std::sin(angle), 0});
  (void)PointList::Transform(c, LocalTran(&place));
}

TEST(ProfileShapesTest, TurnedAndMovedShapesAreRecognisedAndTwiceTheToleranceOffIsNot) {
  geomtest::CheckProperty(
      [](uint64_t seed) {
        geomtest::Shapes s(seed);
        const double angle = s.Uniform(-kPi, kPi);
        const P3Vector at = s.PlanPoint(100);
        const double bx = s.Uniform(0.05, 2), hy = s.Uniform(0.05, 2);
        CurveEvaluator rect;
        RectangleProfilePoints(rect, bx, hy);
        Place(rect, angle, at);
        double w = 0, d = 0;
        P3Vector centre;
        RC_ASSERT(RectangleProfileFromPoints(rect, &w, &d, &centre, nullptr, nullptr));
        RC_ASSERT(std::fabs(w - bx) <= 1e-9 && std::fabs(d - hy) <= 1e-9);
        // The profiles are built around the origin, so the recognised centre must be the point
        // they were moved to.
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(centre, at)) <= 1e-9);
        // Point 2 moved 2e-5 along the second edge.
        const P3Vector v = P3Vector::Normalized(P3Vector::Subtract(rect.points[2], rect.points[1]));
        // v has unit length, so the second edge grows by exactly 2e-5 while the edge opposite
        // keeps its length.
        rect.points[2].AddInPlace(P3Vector::ScaleBy(v, 2e-5));
        RC_ASSERT(!RectangleProfileFromPoints(rect, &w, &d, nullptr, nullptr, nullptr));

        CurveEvaluator circle;
        const double diameter = s.Uniform(0.05, 2);
        CircleProfilePoints(circle, diameter);
        Place(circle, angle, at);
        double got = 0;
        RC_ASSERT(CircleProfileFromPoints(circle, &got, &centre, nullptr, nullptr));
        RC_ASSERT(std::fabs(got - diameter) <= 1e-9 && P3Vector::Length(P3Vector::Subtract(centre, at)) <= 1e-9);
        // The push is radial, so this point's distance from the centre becomes the radius plus
        // 2e-5 while the other points stay on the circle.
        circle.points[1].AddInPlace(P3Vector::ScaleBy(P3Vector::Normalized(P3Vector::Subtract(circle.points[1], at)), 2e-5));
        RC_ASSERT(!CircleProfileFromPoints(circle, &got, nullptr, nullptr, nullptr));

        // The web is at most a quarter of the width and the flange a sixth of the depth, so both
        // leave room for the fillets.
        const double b = s.Uniform(0.1, 1), h = s.Uniform(0.2, 1), web = s.Uniform(0.005, b / 4),
                     flange = s.Uniform(0.005, h / 6);
        // A fillet is either 0 or at least 0.001, well clear of the 0.00001 below which no arc is
        // made. The upper limit stays above that: the smallest width, 0.1, leaves at least 0.025,
        // and a third of it is about 0.0083.
        const double fillet = s.Coin() ? s.Uniform(0.001, std::fmin(b / 2 - web, h / 2 - flange) / 3) : 0;
        CurveEvaluator ishape;
        IShapeProfilePoints(ishape, b, h, web, flange, fillet);
        Place(ishape, angle, at);
        double gb = 0, gh = 0, gw = 0, gt = 0, gr = 0;
        RC_ASSERT(IShapeProfileFromPoints(ishape, &gb, &gh, &gw, &gt, &gr, &centre));
        RC_ASSERT(std::fabs(gb - b) <= 1e-9 && std::fabs(gh - h) <= 1e-9 && std::fabs(gw - web) <= 1e-9);
        RC_ASSERT(std::fabs(gt - flange) <= 1e-9 && std::fabs(gr - fillet) <= 1e-9);
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(centre, at)) <= 1e-9);
        // The top right corner moved 2e-5 up: the depth no longer adds up.
        const size_t top = fillet > CoarseTolerance ? 7 : 5;
        // The top right corner is point 7 with fillets, because two extra points come before it,
        // and point 5 without. It lies straight above point 0, so this direction follows the depth
        // even after the turn.
        const P3Vector up = P3Vector::Normalized(P3Vector::Subtract(ishape.points[top], ishape.points[0]));
        ishape.points[top].AddInPlace(P3Vector::ScaleBy(up, 2e-5));
        RC_ASSERT(!IShapeProfileFromPoints(ishape, &gb, &gh, &gw, &gt, &gr, nullptr));
      },
      0x6a09e667f3bcc908u, 300);
}

TEST(ProfileShapesTest, ACircleIsFittedFromTenPointsOnAtItsOwnTolerance) {
  auto polygon = [](int n, double pushed) {
    CurveEvaluator c;
    // The points go once round a unit circle about (5, 0) without repeating the first. Only point
    // 3 can be pushed outwards.
    for (int i = 0; i < n; ++i) {
      const double a = kTwoPi * i / n, r = i == 3 ? 1 + pushed : 1;
      c.points.emplace_back(5 + r * std::cos(a), r * std::sin(a), 0);
    }
    return c;
  };
  P3Vector centre, normal;
  double radius = 0;
  EXPECT_FALSE(CircleProfileFromFit(polygon(9, 0), &centre, &normal, &radius)) << "nine points";
  ASSERT_TRUE(CircleProfileFromFit(polygon(10, 0), &centre, &normal, &radius));
  ExpectVector(centre, {5, 0, 0}, 1e-12, "centre");
  EXPECT_NEAR(radius, 1, 1e-12);
  // One point pushed out also pulls the fitted circle after it: a push of
  // 0.00001 stays within 0.00002 of the fit, one of 0.00005 does not.
  EXPECT_TRUE(CircleProfileFromFit(polygon(10, 1e-5), &centre, &normal, &radius));
  EXPECT_FALSE(CircleProfileFromFit(polygon(10, 5e-5), &centre, &normal, &radius));
  CurveEvaluator arcs = polygon(10, 0);
  // The points are the ten accepted above, so the arc alone is the reason for the refusal.
  arcs.arcs.emplace_back(0, 1, 0.1);
  EXPECT_FALSE(CircleProfileFromFit(arcs, &centre, &normal, &radius)) << "an outline with arcs";
}

}  // namespace
