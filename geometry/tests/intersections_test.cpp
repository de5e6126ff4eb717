// Intersections in the plan: the Part's cases at their tolerance bands, the
// degenerate inputs that must give no point and no NaN, and random segments
// and arcs checked against GEOS and against the elements themselves.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "geometry/geometry.h"
#include "geometry/tests/geos_oracle.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

// No invalid operation (0/0, the root of a negative) was raised since the
// object was made.
class NoInvalidOperation {
 public:
  NoInvalidOperation() { std::feclearexcept(FE_INVALID); }
  bool Held() const { return std::fetestexcept(FE_INVALID) == 0; }
};

TEST(IntersectionsTest, CirclesTouchWithinTheirBand) {
  const struct {
    const char* what;
    double r1, r2, d;
    bool meet;
    double x, y;
  } cases[] = {
      {"outer touch", 1, 1, 2, true, 1, 0},
      {"within 0.00001 of touching", 1, 1, 2.000005, true, 1, 0},
      {"apart", 1, 1, 2.1, false, 0, 0},
      {"inner touch, the larger first", 2, 1, 1, true, 2, 0},
      {"inner touch, the smaller first", 1, 2, 1, true, -1, 0},
      {"crossing, q1 to the left", 1, 1, 1, true, 0.5, std::sqrt(0.75)},
      {"a radius of 0.00001 is none", 0.00001, 1, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    P3Vector q1(7, 7, 7), q2(7, 7, 7);
    ASSERT_EQ(CircleCircleLocal(q1, q2, c.r1, c.r2, c.d), c.meet) << c.what;
    if (!c.meet) continue;
    EXPECT_NEAR(q1.x, c.x, 1e-12) << c.what;
    EXPECT_NEAR(q1.y, c.y, 1e-12) << c.what;
    EXPECT_NEAR(q2.y, -c.y, 1e-12) << c.what;
    EXPECT_EQ(q1.z, 7.0) << "only x and y are written";
  }
  P3Vector p1, p2;
  ASSERT_TRUE(CircleCircleIntersection({1, 1, 4}, {1, 3, 9}, 1, 1, &p1, &p2));
  ExpectVector(p1, {1, 2, 4}, 1e-12, "mapped back at the first centre's height");
  EXPECT_TRUE(CircleCircleIntersection({1, 1, 4}, {1, 3, 9}, 1, 1, nullptr, nullptr));
}

TEST(IntersectionsTest, CirclesAndLines) {
  P3Vector p1, p2;
  ASSERT_TRUE(CircleLineIntersection({0, 0, 0}, {-5, 1.000005, 0}, 1, {5, 1.000005, 0}, &p1, &p2));
  ExpectVector(p1, {0, 1.000005, 0}, 1e-12, "tangent within 0.00001: the touching point");
  ExpectVector(p2, p1, 1e-12, "twice");
  ASSERT_TRUE(CircleLineIntersection({1, 1, 0}, {-4, 1, 0}, 2, {6, 1, 0}, &p1, &p2));
  ExpectVector(p1, {3, 1, 0}, 1e-12, "through the centre: ahead along the line first");
  ExpectVector(p2, {-1, 1, 0}, 1e-12, "then behind");
  EXPECT_FALSE(CircleLineIntersection({0, 0, 0}, {-5, 2, 0}, 1, {5, 2, 0}, &p1, &p2)) << "a line that misses";
  EXPECT_FALSE(CircleLineIntersection({0, 0, 0}, {1, 1, 0}, 1, {1, 1.000001, 0}, &p1, &p2)) << "no direction";
}

TEST(IntersectionsTest, LinesMeetUnlessParallel) {
  P3Vector p;
  ASSERT_TRUE(LineLineIntersection({0, 0, 0}, {1, 0, 0}, {3, 5, 0}, {0, 1, 0}, &p));
  ExpectVector(p, {3, 0, 0}, 1e-12, "the X axis and a vertical line");
  ASSERT_TRUE(LineLineIntersection({0, 0, 2}, {2, 2, 0}, {4, 0, 7}, {-1, 1, 0}, &p));
  ExpectVector(p, {2, 2, 2}, 1e-12, "at the first line's height");
  EXPECT_FALSE(LineLineIntersection({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, &p));
  EXPECT_FALSE(LineLineIntersection({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0.000001, 0}, &p));
}

TEST(IntersectionsTest, SegmentsCrossWithinTheirBands) {
  const struct {
    const char* what;
    P3Vector b0, b1;
    int32_t count;
    P3Vector at;
  } cases[] = {
      {"a plain crossing", {5, -1, 0}, {5, 1, 0}, 1, {5, 0, 0}},
      {"0.000005 past the end still counts", {10.000005, -1, 0}, {10.000005, 1, 0}, 1, {10.000005, 0, 0}},
      {"0.00002 past it does not", {10.00002, -1, 0}, {10.00002, 1, 0}, 0, {}},
      {"B ending on A's line", {5, 0, 0}, {5, 3, 0}, 1, {5, 0, 0}},
      {"B ending within 0.00001 of it", {5, 0.000005, 0}, {5, 3, 0}, 1, {5, 0, 0}},
      {"B wholly to one side", {5, 0.0001, 0}, {5, 3, 0}, 0, {}},
      {"parallel", {0, 1, 0}, {10, 1, 0}, 0, {}},
  };
  for (const auto& c : cases) {
    P3Vector out(7, 7, 7);
    ASSERT_EQ(SegmentSegmentIntersection({0, 0, 0}, {10, 0, 0}, c.b0, c.b1, out), c.count) << c.what;
    if (c.count) ExpectVector(out, c.at, 1e-9, c.what);
  }
  P3Vector out;
  EXPECT_EQ(SegmentSegmentIntersection({0, 0, 0}, {0.000009, 0, 0}, {0, -1, 0}, {0, 1, 0}, out), 0) << "A too short";
}

TEST(IntersectionsTest, CollinearSegmentsOverlapWheneverTheyShareAStretch) {
  const struct {
    const char* what;
    P3Vector b0, b1;
    bool related;
    uint8_t overlap;
    P3Vector point;
  } cases[] = {
      {"beyond A1", {12, 0, 0}, {15, 0, 0}, true, 0, {6, 0, 0}},
      {"beyond A1, reversed", {15, 0, 0}, {12, 0, 0}, true, 0, {6, 0, 0}},
      {"before A0", {-4, 0, 0}, {-2, 0, 0}, true, 0, {-1, 0, 0}},
      {"inside", {2, 0, 0}, {3, 0, 0}, true, 1, {}},
      {"covering A", {-1, 0, 0}, {11, 0, 0}, true, 1, {}},
      {"equal to A", {0, 0, 0}, {10, 0, 0}, true, 1, {}},
      {"equal to A, reversed", {10, 0, 0}, {0, 0, 0}, true, 1, {}},
      {"covering A from A0", {0, 0, 0}, {12, 0, 0}, true, 1, {}},
      {"covering A up to A1", {-3, 0, 0}, {10, 0, 0}, true, 1, {}},
      {"touching A0 from outside", {0, 0, 0}, {-5, 0, 0}, false, 0, {}},
      {"off A's line", {2, 0.001, 0}, {3, 0.001, 0}, false, 0, {}},
      {"across A's line", {2, -1, 0}, {3, 1, 0}, false, 0, {}},
  };
  for (const auto& c : cases) {
    P3Vector point(7, 7, 7);
    uint8_t overlap = 9;
    ASSERT_EQ(CollinearSegmentsRelation({0, 0, 0}, {10, 0, 0}, c.b0, c.b1, &point, &overlap), c.related) << c.what;
    if (!c.related) continue;
    EXPECT_EQ(overlap, c.overlap) << c.what;
    if (!c.overlap) ExpectVector(point, c.point, 1e-12, c.what);
  }
}

TEST(IntersectionsTest, ArcsAndSegments) {
  P3Vector out[2];
  const double r = std::sqrt(0.5);
  ASSERT_EQ(EdgeEdgeIntersection({1, 0, 0}, {0, 1, 0}, kPi / 2, {0, 0, 0}, {2, 2, 0}, 0, out), 1);
  ExpectVector(out[0], {r, r, 0}, 1e-12, "a quarter arc with a diagonal");
  ASSERT_EQ(EdgeEdgeIntersection({0, 1, 0}, {1, 0, 0}, -kPi / 2, {0, 0, 0}, {2, 2, 0}, 0, out), 1);
  ExpectVector(out[0], {r, r, 0}, 1e-12, "the same arc clockwise");
  ASSERT_EQ(EdgeEdgeIntersection({0, 0, 0}, {2, 2, 0}, 0, {1, 0, 0}, {0, 1, 0}, kPi / 2, out), 1) << "either order";
  ASSERT_EQ(EdgeEdgeIntersection({-2, 0.5, 0}, {2, 0.5, 0}, 0, {1, 0, 0}, {-1, 0, 0}, kPi, out), 2);
  EXPECT_GT(out[0].x, out[1].x) << "the root nearer P1 first";
  // Two arcs whose circles cross but whose sweeps miss the crossings.
  EXPECT_EQ(ArcArcIntersection({1, 0, 0}, {0, 1, 0}, kPi / 2, {2, -1, 0}, {2, 1, 0}, -kPi / 2, out), 0);
  ASSERT_EQ(ArcArcIntersection({0, -1, 0}, {0, 1, 0}, kPi, {1, 1, 0}, {1, -1, 0}, kPi, out), 2);
}

TEST(IntersectionsTest, ArcsBelowTheCoarseToleranceAreTheirChords) {
  // The loose centre of such an arc is the origin: taken as an arc, this one
  // would be a circle of radius 1 about it and miss the segment entirely.
  P3Vector out[2];
  const P3Vector s0(1, 0, 0), s1(11, 0, 0), p0(5, -1, 0), p1(5, 1, 0);
  for (double sweep : {5e-6, -5e-6, 1e-9}) {
    ASSERT_EQ(EdgeEdgeIntersection(s0, s1, sweep, p0, p1, 0, out), 1) << sweep;
    ExpectVector(out[0], {5, 0, 0}, 1e-9, "on the chord");
    ASSERT_EQ(SegmentArcIntersection(p0, p1, s0, s1, sweep, out), 1) << sweep;
    ASSERT_EQ(ArcArcIntersection(s0, s1, sweep, p0, p1, 2e-6, out), 1) << sweep;
  }
  ASSERT_EQ(EdgeEdgeIntersection(s0, s1, 0.001, p0, p1, 0, out), 1) << "a true arc of a small sweep";
  EXPECT_NEAR(out[0].y, -0.001 * 10 / 8 * (1 - 0.04), 1e-7) << "below its chord, by the sagitta at x = 5";
}

TEST(IntersectionsTest, DegenerateInputGivesNoPointAndNoNaN) {
  P3Vector out[2] = {{7, 7, 7}, {7, 7, 7}};
  {
    NoInvalidOperation watch;
    EXPECT_EQ(SegmentArcIntersection({1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, kPi / 2, out), 0)
        << "a segment of no length, lying on the arc's start";
    EXPECT_EQ(SegmentArcIntersection({0.5, 0.5, 0}, {0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, kPi / 2, out), 0);
    EXPECT_TRUE(watch.Held()) << "t = 0/0 was computed";
  }
  {
    // Circles of radii 0.1 and 0.2 whose centres lie 0.1 + 0.2 apart in
    // doubles: the rounded a' exceeds rA, and the root of rA^2 - a'^2 would
    // be of a negative number. They touch at (0.1, 0), inside both sweeps.
    NoInvalidOperation watch;
    const double d = 0.1 + 0.2;
    ASSERT_EQ(ArcArcIntersection({0, -0.1, 0}, {0, 0.1, 0}, kPi, {d, 0.2, 0}, {d, -0.2, 0}, kPi, out), 1);
    ExpectVector(out[0], {0.1, 0, 0}, 1e-12, "the touching point");
    EXPECT_TRUE(watch.Held()) << "a root of a negative number was taken";
  }
}

// Distance of p from the line through a and b, and its parameter along it.
double OffLine(const P3Vector& p, const P3Vector& a, const P3Vector& b, double* along) {
  const P3Vector u = P3Vector::Normalized(P3Vector::Subtract(b, a));
  const P3Vector d = P3Vector::Subtract(p, a);
  *along = P3Vector::Dot(d, u);
  return std::fabs(u.x * d.y - u.y * d.x);
}

// How far p is off the edge (a, b, sweep): distance to its line or circle,
// and whether it lies within the edge's extent (the 0.00001 bands included).
double OffEdge(const P3Vector& p, const P3Vector& a, const P3Vector& b, double sweep, bool* within) {
  if (std::fabs(sweep) < CoarseTolerance) {
    double along = 0;
    const double off = OffLine(p, a, b, &along);
    *within = along > -2 * CoarseTolerance && along < P3Vector::Length(P3Vector::Subtract(b, a)) + 2 * CoarseTolerance;
    return off;
  }
  P3Vector c;
  (void)ArcCenterFromChordLoose(a, b, sweep, c);
  const double r = P3Vector::Length(P3Vector::Subtract(a, c));
  *within = PointOnArc(p, c, a, sweep) || P3Vector::Length(P3Vector::Subtract(p, b)) < 2 * CoarseTolerance;
  return std::fabs(P3Vector::Length(P3Vector::Subtract(p, c)) - r);
}

// A random edge: straight, or an arc of either sign up to nearly a full turn.
struct Edge {
  P3Vector a, b;
  double sweep;
};
Edge RandomEdge(geomtest::Shapes& s) {
  Edge e{s.PlanPoint(10), s.PlanPoint(10), 0};
  if (s.Int(0, 2) > 0) e.sweep = s.Uniform(0.05, 6.2) * (s.Coin() ? 1 : -1);
  return e;
}

TEST(IntersectionsTest, IntersectionPointsLieOnBothElements) {
  geomtest::CheckProperty(
      [](uint64_t seed) {
        geomtest::Shapes s(seed);
        const Edge e = RandomEdge(s), f = RandomEdge(s);
        RC_PRE(P3Vector::Length(P3Vector::Subtract(e.b, e.a)) > 0.1 && P3Vector::Length(P3Vector::Subtract(f.b, f.a)) > 0.1);
        if (e.sweep == 0 && f.sweep == 0) {
          // Nearly parallel lines put their crossing anywhere.
          const double sine = std::fabs(P3Vector::Cross(P3Vector::Normalized(P3Vector::Subtract(e.b, e.a)),
                                                        P3Vector::Normalized(P3Vector::Subtract(f.b, f.a))).z);
          RC_PRE(sine > 0.01);
        }
        P3Vector out[2];
        const int32_t n = EdgeEdgeIntersection(e.a, e.b, e.sweep, f.a, f.b, f.sweep, out);
        RC_ASSERT(n >= 0 && n <= 2);
        for (int32_t i = 0; i < n; ++i) {
          bool inE = false, inF = false;
          // The circle of an arc is found through its centre, itself found
          // from the chord: 1e-9 relative to the radius.
          RC_ASSERT(OffEdge(out[i], e.a, e.b, e.sweep, &inE) <= 1e-9 * 100);
          RC_ASSERT(OffEdge(out[i], f.a, f.b, f.sweep, &inF) <= 1e-9 * 100);
          RC_ASSERT(inE);
          RC_ASSERT(inF);
        }
      },
      0x9e3779b97f4a7c15u, 2000);
}

TEST(IntersectionsTest, SegmentCrossingsMatchGeosOffTheBands) {
  geomtest::Geos geos;
  geomtest::CheckProperty(
      [&geos](uint64_t seed) {
        geomtest::Shapes s(seed);
        const P3Vector a0 = s.PlanPoint(10), a1 = s.PlanPoint(10), b0 = s.PlanPoint(10), b1 = s.PlanPoint(10);
        const double la = P3Vector::Length(P3Vector::Subtract(a1, a0));
        RC_PRE(la > 0.01 && P3Vector::Length(P3Vector::Subtract(b1, b0)) > 0.01);
        // Off the bands: no end of one within 0.0001 of the other's line, and
        // no crossing within 0.0001 of an end, where the tolerances decide.
        double along = 0;
        RC_PRE(OffLine(b0, a0, a1, &along) > 1e-4 && OffLine(b1, a0, a1, &along) > 1e-4);
        RC_PRE(OffLine(a0, b0, b1, &along) > 1e-4 && OffLine(a1, b0, b1, &along) > 1e-4);
        P3Vector theirs, ours;
        const int expected = geos.Crossing(a0, a1, b0, b1, theirs);
        RC_PRE(expected != 2);
        const int32_t got = SegmentSegmentIntersection(a0, a1, b0, b1, ours);
        RC_ASSERT(got == expected);
        if (got == 1) RC_ASSERT(P3Vector::Length(P3Vector::Subtract(ours, theirs)) <= 1e-9 * (1 + la));
      },
      0x3c6ef372fe94f82bu, 3000);
}

}  // namespace
