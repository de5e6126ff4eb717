/*
 * Checks cuts made of a plane, an optional strip in plan, a polygon, a frame and a band, and the
 * fixed-size list that holds such cuts. A point p lies on the plane when normal · p equals the
 * offset, and in the strip when its plan distance along the direction lies between the low and
 * high range. RangeFromPolygon derives the strip from the polygon and a profile, while
 * ProfilePolygon and BeamPolygon build a polygon from the strip; transforms have to keep all of
 * these in step. Tables give worked cases, and RapidCheck properties try random ones, with GEOS as
 * an independent measure for the strip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/geos_oracle.h"

namespace {

using geomtest::ExpectVector;
using geomtest::Frame;
using geomtest::Outline;

// The normal is stored as given, not brought to unit length, which lets a test pass (0, 0, 2) on
// purpose. Strip, polygon and frame keep their initial state.
CutParams PlaneCut(const P3Vector& normal, double offset) {
  CutParams c;
  c.normal = normal;
  c.offset = offset;
  return c;
}

// The range is measured from the origin as dx * x + dy * y, so with direction (-1, 0) the band x
// in [2, 5] reads as -5 to -2. Callers pass a unit direction and lo below hi.
CutParams StripCut(const P3Vector& normal, double offset, double lo, double hi, double dx, double dy) {
  CutParams c = PlaneCut(normal, offset);
  c.rangeLow = lo;
  c.rangeHigh = hi;
  c.direction[0] = dx;
  c.direction[1] = dy;
  return c;
}

TEST(CutParams, ANewCutIsEmptyWithAnAreaPolygonAndIdentityFrame) {
  const CutParams c;
  // A zero normal is what marks a cut without a plane; the polygon nevertheless starts with a kind
  // that accepts points.
  ExpectVector(c.normal, GlobalOrigin, 0, "normal");
  EXPECT_EQ(c.offset, 0);
  EXPECT_FALSE(c.HasStrip());
  EXPECT_FALSE(c.HasPlane());
  EXPECT_EQ(c.polygon.kind, kCurveArea);
  EXPECT_EQ(c.polygon.subdivisions, 10);
  EXPECT_EQ(c.polygon.lengthFactor, 1.0);
  EXPECT_FALSE(c.polygon.closed);
  EXPECT_TRUE(c.frame == LocalTran());
  EXPECT_TRUE(c.frame.Valid && c.frame.InverseCurrent && !c.frame.Singular);
}

TEST(CutParams, AssignCopiesEveryFieldAndClearForgetsThem) {
  CutParams a = StripCut({0, 0, 1}, 2, -1, 3, 0, 1);
  a.bandLow = 4;
  a.bandHigh = 5;
  a.polygon.points = {{1, 2, 3}, {4, 5, 6}};
  a.polygon.arcs = {PolyArc(0, 1, 0.5)};
  a.frame = Frame({1, 2, 3}, GlobalZAxis, GlobalYAxis);
  CutParams b;
  b.Assign(a);
  // The record carries just normal, offset, range and direction, so band, polygon and frame need
  // their own checks below.
  double ra[8], rb[8];
  a.ToRecord(ra);
  b.ToRecord(rb);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ra[k], rb[k]) << k;
  EXPECT_EQ(b.bandLow, 4);
  EXPECT_EQ(b.bandHigh, 5);
  EXPECT_TRUE(b.polygon.Equals(a.polygon));
  EXPECT_TRUE(b.frame == a.frame);
  // Assigning a cut to itself must not empty its polygon before copying from it.
  b.Assign(b);
  EXPECT_TRUE(b.polygon.Equals(a.polygon));
  b.Clear();
  EXPECT_TRUE(b.polygon.points.empty() && b.polygon.arcs.empty());
  EXPECT_TRUE(b.frame == LocalTran());
  EXPECT_EQ(b.bandHigh, 0);
}

TEST(CutParams, TheRecordHoldsPlaneStripAndDirectionInTheHostsOrder) {
  // The eight numbers are the normal, the offset, the low and high range, then the two parts of
  // the direction. Comparing without tolerance shows that they are copied and not normalised on
  // the way.
  const double record[8] = {0, 0.6, 0.8, 2.5, -1, 4, 0.6, -0.8};
  CutParams c;
  c.FromRecord(record);
  ExpectVector(c.normal, {0, 0.6, 0.8}, 0, "normal");
  EXPECT_EQ(c.offset, 2.5);
  EXPECT_EQ(c.rangeLow, -1);
  EXPECT_EQ(c.rangeHigh, 4);
  EXPECT_EQ(c.direction[0], 0.6);
  EXPECT_EQ(c.direction[1], -0.8);
  double back[8];
  c.ToRecord(back);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(back[k], record[k]) << k;
}

// The offset is the location measured along the unit normal, and both change sign together, so the
// plane itself stays where it is. In the last case the axis (3, 4, 0) becomes (0.6, 0.8, 0), the
// location (2, 0, 0) gives 1.2, and agreement turns this into (-0.6, -0.8, 0) and -1.2.
TEST(CutParams, AgreementTrueTurnsTheNormalRoundAndAxesAreNormalised) {
  struct Case {
    P3Vector location, axis;
    bool agreement;
    P3Vector normal;
    double offset;
  };
  const Case cases[] = {
      {{0, 0, 3}, {0, 0, 1}, false, {0, 0, 1}, 3},
      {{0, 0, 3}, {0, 0, 1}, true, {0, 0, -1}, -3},
      {{1, 2, 3}, {0, 0, 5}, false, {0, 0, 1}, 3},
      {{2, 0, 0}, {3, 4, 0}, true, {-0.6, -0.8, 0}, -1.2},
  };
  for (const Case& k : cases) {
    CutParams c;
    c.SetPlane(k.location, k.axis, k.agreement);
    ExpectVector(c.normal, k.normal, 1e-15, "normal");
    EXPECT_NEAR(c.offset, k.offset, 1e-15);
    EXPECT_FALSE(c.HasStrip());
  }
}

// The location is the plane's point nearest the origin, times the length factor of 1000. The
// reference direction has a 1 in another component, and the largest component of the normal is the
// divisor that makes it perpendicular: for (0.6, 0.8, 0) it is (1, -0.6 / 0.8, 0) = (1, -0.75, 0).
// It is not of unit length. Dividing by the largest component keeps the quotient within 1 in size.
TEST(CutPlanePosition, ReferenceDirectionsFollowTheLargestComponent) {
  struct Case {
    P3Vector normal;
    double offset;
    P3Vector location, axis, ref;
  };
  const Case cases[] = {
      {{0, 0, 1}, 2, {0, 0, 2000}, {0, 0, 1}, {0, 1, 0}},
      {{1, 0, 0}, 1, {1000, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, -1, {0, -1000, 0}, {0, 1, 0}, {1, 0, 0}},
      // Off unit length by more than 0.00001: normal and offset scaled together.
      {{0, 0, 2}, 4, {0, 0, 2000}, {0, 0, 1}, {0, 1, 0}},
      {{0.6, 0.8, 0}, 1, {600, 800, 0}, {0.6, 0.8, 0}, {1, -0.75, 0}},
      {{0, 0.6, 0.8}, 1, {0, 600, 800}, {0, 0.6, 0.8}, {0, 1, -0.75}},
  };
  for (const Case& k : cases) {
    CutPlaneFrame f;
    ASSERT_TRUE(CutPlanePosition(PlaneCut(k.normal, k.offset), 1000, &f));
    ExpectVector(f.location, k.location, 1e-9, "location");
    ExpectVector(f.axis, k.axis, 1e-15, "axis");
    ExpectVector(f.refDirection, k.ref, 1e-15, "reference");
    EXPECT_NEAR(P3Vector::Dot(f.axis, f.refDirection), 0, 1e-15);
  }
}

TEST(CutPlanePosition, ASlotWithoutPlaneGivesNoPosition) {
  CutPlaneFrame f;
  // A refused call must leave the caller's frame as it was, so it starts with values that no
  // result here would have.
  f.location = {7, 7, 7};
  EXPECT_FALSE(CutPlanePosition(CutParams(), 1000, &f));
  ExpectVector(f.location, {7, 7, 7}, 0, "untouched");
  // A normal this short counts as no plane; scaling it up to unit length would only magnify
  // rounding noise.
  EXPECT_FALSE(CutPlanePosition(PlaneCut({0, 0, 0.000001}, 1), 1, &f));
  EXPECT_FALSE(CutPlanePosition(PlaneCut({0, 0, 1}, 1), 1, nullptr));
}

TEST(CutParams, ACutWithoutStripMovesOnlyItsPlane) {
  CutParams c = PlaneCut({0, 0, 1}, 2);
  // The frame's origin is 3 above the global one and its z axis is unchanged, so the plane z = 2
  // moves to z = 5. The quarter turn in plan has no effect on a horizontal plane.
  c.Transform(Frame({1, 2, 3}, GlobalZAxis, GlobalYAxis));
  ExpectVector(c.normal, {0, 0, 1}, 1e-15, "normal");
  EXPECT_NEAR(c.offset, 5, 1e-12);
  EXPECT_FALSE(c.HasStrip());
  EXPECT_EQ(c.rangeLow, 0);
  CurveEvaluator noStrip(kCurveArea, 1);
  // Having no strip is not a failure: the call returns true and adds no points.
  EXPECT_TRUE(c.ProfilePolygon(Outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}})));
  EXPECT_TRUE(c.polygon.points.empty());
}

TEST(CutParams, ARotationAboutZTurnsTheStripWithTheGeometry) {
  // The strip x in [1, 2] of a vertical end cut, turned by 90 degrees about
  // Z and moved by (10, 0, 0): it becomes y in [11 - 10 ...] measured along
  // the turned direction (0, 1).
  CutParams c = StripCut({1, 0, 0}, 1.5, 1, 2, 1, 0);
  c.polygon.points = {{1, -1, 0}, {2, -1, 0}, {2, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  // The second argument is the frame's z axis and the third its x axis, so a point (x, y) goes to
  // (10 - y, x).
  const LocalTran t = Frame({10, 0, 0}, GlobalZAxis, GlobalYAxis);
  c.Transform(t);
  EXPECT_NEAR(c.direction[0], 0, 1e-15);
  EXPECT_NEAR(c.direction[1], 1, 1e-15);
  // The move by 10 in x is at right angles to the turned direction (0, 1), so it adds nothing to
  // the range, which stays 1 to 2. The plane x = 1.5 becomes y = 1.5 for the same reason.
  EXPECT_NEAR(c.rangeLow, 1, 1e-12);
  EXPECT_NEAR(c.rangeHigh, 2, 1e-12);
  ExpectVector(c.normal, {0, 1, 0}, 1e-15, "normal");
  EXPECT_NEAR(c.offset, 1.5, 1e-12);
  // The corner (2, -1) goes to (10 + 1, 2), which still lies on the strip's upper side, y = 2.
  ExpectVector(c.polygon.points[1], {11, 2, 0}, 1e-12, "polygon point");
  // The cut's frame started as the identity, so after one transform it equals the frame applied.
  EXPECT_TRUE(c.frame == t);
  // The inverse has to restore range, direction and polygon together, or the strip would no longer
  // match its polygon.
  c.InverseTransform(t);
  EXPECT_NEAR(c.direction[0], 1, 1e-15);
  EXPECT_NEAR(c.rangeLow, 1, 1e-12);
  EXPECT_NEAR(c.rangeHigh, 2, 1e-12);
  ExpectVector(c.polygon.points[1], {2, -1, 0}, 1e-12, "polygon point back");
}

// A strip is stored as a direction in plan, so one that gains a height component cannot be kept.
// Here the x axis becomes (cos 30°, 0, -0.5), and range, polygon and frame all go back to their
// empty state, while the plane is still turned and keeps a unit normal.
TEST(CutParams, ATransformThatTiltsTheStripDropsStripAndPolygon) {
  CutParams c = StripCut({1, 0, 0}, 1.5, 1, 2, 1, 0);
  c.polygon.points = {{1, -1, 0}, {2, -1, 0}, {2, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  // About the y axis by 30 degrees: the strip direction x leaves the plan.
  const double a = kPi / 6;
  c.Transform(Frame({0, 0, 0}, {std::sin(a), 0, std::cos(a)}, {std::cos(a), 0, -std::sin(a)}));
  EXPECT_FALSE(c.HasStrip());
  EXPECT_EQ(c.rangeLow, 0);
  EXPECT_EQ(c.rangeHigh, 0);
  EXPECT_TRUE(c.polygon.points.empty());
  EXPECT_TRUE(c.frame == LocalTran());
  EXPECT_NEAR(P3Vector::Length(c.normal), 1, 1e-12);
}

// One point is built on the plane and inside the strip, then moved by the same frame as the cut.
// If plane, direction and range are carried consistently, the moved point satisfies the moved cut.
TEST(CutParams, TransformsKeepPointsOnTheirPlaneAndInTheirStrip) {
  geomtest::CheckProperty(
      [] {
        geomtest::Shapes s(*rc::gen::arbitrary<uint32_t>());
        const P3Vector n = P3Vector::Normalized(s.Direction());
        const double angle = s.Uniform(-kPi, kPi);
        CutParams c = StripCut(n, s.Uniform(-5, 5), -1, 2, std::cos(angle), std::sin(angle));
        const P3Vector origin = s.Vector(50);
        const double turn = s.Uniform(-kPi, kPi);
        // The frame turns about z alone, since a tilt would drop the strip and leave nothing to
        // compare.
        const LocalTran t = Frame(origin, GlobalZAxis, {std::cos(turn), std::sin(turn), 0});
        // A point on the plane inside the strip.
        const P3Vector u{c.direction[0], c.direction[1], 0};
        // This triple product equals u less its part along n, which is the strip direction
        // projected into the cut plane.
        const P3Vector along = P3Vector::Cross(n, P3Vector::Cross(u, n));
        P3Vector x = P3Vector::Scale(c.offset, n);
        const P3Vector toward = P3Vector::Subtract(along, P3Vector::Scale(P3Vector::Dot(along, n), n));
        // When the plane stands nearly across the strip direction, moving within it hardly changes
        // the distance along u. The division below would then blow up, so such draws are skipped.
        if (P3Vector::Length(toward) < 0.1 || std::fabs(P3Vector::Dot(toward, u)) < 0.1) return;
        const double want = 0.5;  // inside [-1, 2]
        // Starts at the plane's foot point and slides within the plane until the distance along u
        // is 0.5. The plane equation still holds because the step is perpendicular to n.
        x = P3Vector::Add(x, P3Vector::Scale((want - P3Vector::Dot(x, u)) / P3Vector::Dot(toward, u), toward));
        RC_ASSERT(std::fabs(P3Vector::Dot(x, u) - want) < 1e-9);
        CutParams moved(c);
        moved.Transform(t);
        const P3Vector tx = t.TransformPoint(x);
        RC_ASSERT(std::fabs(P3Vector::Dot(moved.normal, tx) - moved.offset) < 1e-9);
        const double across = moved.direction[0] * tx.x + moved.direction[1] * tx.y;
        // Absolute distances change with the move, so the check uses the distance from the lower
        // side: 0.5 - (-1) = 1.5 before and after.
        RC_ASSERT(std::fabs(across - moved.rangeLow - (want + 1)) < 1e-9);
        RC_ASSERT(std::fabs(moved.rangeHigh - moved.rangeLow - 3) < 1e-9);
        // Going back must give the starting numbers, not just an equivalent cut with normal or
        // direction reversed.
        moved.InverseTransform(t);
        RC_ASSERT(std::fabs(moved.offset - c.offset) < 1e-9);
        RC_ASSERT(std::fabs(moved.rangeLow - c.rangeLow) < 1e-9);
        RC_ASSERT(std::fabs(moved.rangeHigh - c.rangeHigh) < 1e-9);
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(moved.normal, c.normal)) < 1e-12);
      },
      22001);
}

// The wall footprint x in [0, 10], y in [0, 0.3] under the cut polygon of
// the strip x in [2, 5].
const CurveEvaluator kWall = Outline({{0, 0, 0}, {10, 0, 0}, {10, 0.3, 0}, {0, 0.3, 0}, {0, 0, 0}});

// A polygon edge counts as a cut edge when it meets the wall outline twice. The direction points
// to the left of the first such edge: in the first case x = 5 runs upwards, so the direction is
// (-1, 0) and the band x in [2, 5] becomes -5 to -2. When one side misses the wall, the polygon's
// own extent supplies the other limit, as with x = 12. A true result without a strip means that
// the polygon does not limit the cut to a band.
TEST(RangeFromPolygon, CasesOfTheStrip) {
  struct Case {
    const char* what;
    std::vector<P3Vector> polygon;
    bool result;
    bool strip;
    double lo, hi, dx, dy;
  };
  const Case cases[] = {
      {"both sides cross", {{2, -1, 0}, {5, -1, 0}, {5, 1.3, 0}, {2, 1.3, 0}, {2, -1, 0}}, true, true, -5, -2, -1, 0},
      {"the polygon's heights are dropped",
       {{2, -1, 7}, {5, -1, 7}, {5, 1.3, 7}, {2, 1.3, 7}, {2, -1, 7}},
       true,
       true,
       -5,
       -2,
       -1,
       0},
      {"the far side beyond the wall's end",
       {{8, -1, 0}, {12, -1, 0}, {12, 1.3, 0}, {8, 1.3, 0}, {8, -1, 0}},
       true,
       true,
       8,
       12,
       1,
       0},
      {"the far side before the wall's start",
       {{-3, 1.3, 0}, {-3, -1, 0}, {4, -1, 0}, {4, 1.3, 0}, {-3, 1.3, 0}},
       true,
       true,
       -4,
       3,
       -1,
       0},
      {"one point", {{2, -1, 0}}, true, false, 0, 0, 0, 0},
      {"no edge crosses twice", {{2, -1, 0}, {5, -1, 0}, {5, -2, 0}, {2, -1, 0}}, true, false, 0, 0, 0, 0},
      {"edges touching the wall once are no cut edge",
       {{5, -1, 0}, {5, 0, 0}, {6, -1, 0}, {5, -1, 0}},
       true,
       false,
       0,
       0,
       0,
       0},
  };
  for (const Case& k : cases) {
    CutParams c = PlaneCut({1, 0, 0}, 3);
    c.polygon.points = k.polygon;
    EXPECT_EQ(c.RangeFromPolygon(kWall), k.result) << k.what;
    EXPECT_EQ(c.HasStrip(), k.strip) << k.what;
    // Without a strip the range and direction carry no meaning, so the table's zeros for them are
    // not compared.
    if (!k.strip) continue;
    EXPECT_NEAR(c.direction[0], k.dx, 1e-15) << k.what;
    EXPECT_NEAR(c.direction[1], k.dy, 1e-15) << k.what;
    EXPECT_NEAR(c.rangeLow, k.lo, 1e-12) << k.what;
    EXPECT_NEAR(c.rangeHigh, k.hi, 1e-12) << k.what;
  }
}

TEST(RangeFromPolygon, TheOpenSideReachesThePolygonsFarEdge) {
  // Only the cut edge x = 8 crosses the wall; the polygon's far side lies
  // beyond the wall's end, so the strip runs to it.
  CutParams c = PlaneCut({1, 0, 0}, 3);
  // The same rectangle as in the table, run the other way round. Its edge x = 8 now goes upwards,
  // so the direction is (-1, 0) and x from 8 to 12 reads as -12 to -8: the same band with the
  // opposite sign.
  c.polygon.points = {{8, -1, 0}, {8, 1.3, 0}, {12, 1.3, 0}, {12, -1, 0}, {8, -1, 0}};
  ASSERT_TRUE(c.RangeFromPolygon(kWall));
  EXPECT_NEAR(c.direction[0], -1, 1e-15);
  EXPECT_NEAR(c.rangeLow, -12, 1e-12);
  EXPECT_NEAR(c.rangeHigh, -8, 1e-12);
}

TEST(RangeFromPolygon, RefusedForATiltedFrameAndACrossingBelowTheFirst) {
  CutParams tilted = PlaneCut({1, 0, 0}, 3);
  tilted.polygon.points = {{2, -1, 0}, {5, -1, 0}, {5, 1.3, 0}, {2, 1.3, 0}, {2, -1, 0}};
  // The polygon is the one that gives a strip in the first table case, so the tilted z axis of the
  // frame is the sole reason for refusal.
  tilted.frame = Frame({0, 0, 0}, {0, 1, 1}, {1, 0, 0});
  EXPECT_FALSE(tilted.RangeFromPolygon(kWall));
  EXPECT_FALSE(tilted.HasStrip());

  // A polygon whose other edges cross the wall on both sides of the first
  // crossing: a crossing more than 0.00001 below it refuses.
  CutParams zigzag = PlaneCut({1, 0, 0}, 3);
  // The first edge, x = 5, runs upwards and sets the direction (-1, 0), which puts it at -5. The
  // edge x = 3 lies above it at -3, but x = 7 lies below it at -7, so the band would extend to
  // both sides of the first edge.
  zigzag.polygon.points = {{5, -1, 0}, {5, 1.3, 0}, {3, 1.3, 0}, {3, -1, 0}, {7, -1, 0}, {7, 1.3, 0}, {5, -1, 0}};
  EXPECT_FALSE(zigzag.RangeFromPolygon(kWall));
  EXPECT_FALSE(zigzag.HasStrip());

  // An elevation outline in the plane y = -0.2 over the whole wall: it bounds
  // the half-space along its own normal, so it gives no strip in the plan.
  CutParams upright = PlaneCut({0, -1, 0}, 0.2);
  upright.polygon.points = {{0, -0.2, 3}, {10, -0.2, 3}, {10, -0.2, 0}, {0, -0.2, 0}, {0, -0.2, 3}};
  EXPECT_FALSE(upright.RangeFromPolygon(kWall));
  EXPECT_FALSE(upright.HasStrip()) << "unlimited, not a strip of no width";

  CutParams onePoint = PlaneCut({1, 0, 0}, 3);
  onePoint.polygon.points = {{2, -1, 0}, {5, -1, 0}, {5, 1.3, 0}, {2, 1.3, 0}, {2, -1, 0}};
  // A profile of one point has no edges to cross, which counts as unlimited and not as an error.
  EXPECT_TRUE(onePoint.RangeFromPolygon(Outline({{0, 0, 0}})));
  EXPECT_FALSE(onePoint.HasStrip());
}

// GEOS cuts the profile with the polygon, and every corner of the common area has to lie within
// the derived range. This covers turned profiles and strips at any angle, which the tables leave
// out.
TEST(RangeFromPolygon, TheStripHoldsThePartOfTheProfileUnderThePolygon) {
  const geomtest::Geos geos;
  int checked = 0;
  geomtest::CheckProperty(
      [&] {
        geomtest::Shapes s(*rc::gen::arbitrary<uint32_t>());
        CurveEvaluator profile(kCurveArea, 1);
        RectangleProfilePoints(profile, s.Uniform(1, 10), s.Uniform(0.2, 1));
        const double turn = s.Uniform(-kPi, kPi);
        (void)PointList::Transform(profile, Frame(s.PlanPoint(20), GlobalZAxis, {std::cos(turn), std::sin(turn), 0}));
        P3Vector lo, ext;
        (void)profile.GetExtent(&lo, &ext);
        const P3Vector centre = P3Vector::Add(lo, P3Vector::Scale(0.5, ext));
        // A long strip polygon across the profile, its sides `width` apart.
        const double width = s.Uniform(0.5, 3), length = 60;
        const double phi = s.Uniform(-kPi, kPi);
        const P3Vector along{std::cos(phi), std::sin(phi), 0};
        const P3Vector side = P3Vector::Cross(GlobalZAxis, along);
        // The shift of up to 3 sideways lets some strips cover the profile partly and others miss
        // it altogether.
        const P3Vector base = P3Vector::Add(centre, P3Vector::Scale(s.Uniform(-3, 3), side));
        const auto at = [&](double a, double b) {
          return P3Vector::Add(base, P3Vector::Add(P3Vector::Scale(a, along), P3Vector::Scale(b, side)));
        };
        CutParams c = PlaneCut({0, 0, 1}, 1);
        c.polygon.points = {at(-length, 0), at(length, 0), at(length, width), at(-length, width), at(-length, 0)};
        RC_ASSERT(c.RangeFromPolygon(profile));
        // A polygon that misses the profile, or covers it with both sides outside, gives no strip
        // and has no range to compare.
        if (!c.HasStrip()) return;
        ++checked;
        const P3Vector u{c.direction[0], c.direction[1], 0};
        RC_ASSERT(std::fabs(P3Vector::Length(u) - 1) < 1e-12);
        // The width must match even when just one side crosses the profile, because the other
        // limit then comes from the polygon.
        RC_ASSERT(std::fabs(c.rangeHigh - c.rangeLow - width) < 1e-9);
        const auto area = geos.Intersection(geos.Polygon({profile.points}), geos.Polygon({c.polygon.points}));
        for (const P3Vector& v : geos.Vertices(area)) {
          const double t = P3Vector::Dot(v, u);
          RC_ASSERT(t > c.rangeLow - 1e-9);
          RC_ASSERT(t < c.rangeHigh + 1e-9);
        }
      },
      22002, 300);
  // The property returns early when no strip results, so this count keeps it from passing with
  // hardly a strip examined.
  EXPECT_GT(checked, 100);
}

TEST(BeamPolygon, FivePointsOnTheLoweredPlane) {
  geomtest::CheckProperty(
      [] {
        geomtest::Shapes s(*rc::gen::arbitrary<uint32_t>());
        P3Vector n = P3Vector::Normalized(s.Direction());
        // Corner heights follow from the plane equation by dividing by n.z, so nearly vertical
        // planes are made steeper in z here. The vertical case has its own test below.
        if (std::fabs(n.z) < 0.05) n.z = 0.5;
        n = P3Vector::Normalized(n);
        // An angle within 1.2 of the x axis keeps the direction's x part above 0.36; a strip
        // without one is refused.
        const double angle = s.Uniform(-1.2, 1.2);
        CutParams c = StripCut(n, s.Uniform(-3, 3), s.Uniform(-2, 0), s.Uniform(0.5, 3), std::cos(angle),
                               std::sin(angle));
        // This point must disappear: the beam polygon replaces what was there, whereas
        // ProfilePolygon appends.
        c.polygon.points = {{9, 9, 9}};
        const double shift = s.Uniform(0, 1), foot = c.offset;
        RC_ASSERT(c.BeamPolygon(0.15, shift, s.Uniform(-0.2, 0.2)));
        // Lowering the plane by shift along z changes the offset by shift times n.z, so a vertical
        // plane would not move at all.
        RC_ASSERT(std::fabs(c.offset - (foot - shift * n.z)) < 1e-12);
        RC_ASSERT(c.polygon.points.size() == 5u);
        RC_ASSERT(P3Vector::Equals(c.polygon.points.front(), c.polygon.points.back()));
        for (const P3Vector& p : c.polygon.points) RC_ASSERT(std::fabs(P3Vector::Dot(n, p) - c.offset) < 1e-9);
        RC_ASSERT(c.rangeLow <= c.rangeHigh);
        // The first argument is half the band's width, hence 2 * 0.15 = 0.3 whatever the last
        // argument is.
        RC_ASSERT(std::fabs(c.bandHigh - c.bandLow - 0.3) < 1e-12);
      },
      22003);
}

// With n.z = 0 the plane equation fixes no height, and dividing by it would give infinities. The
// corners take the height of the foot point, normal times offset, which is (4, 0, 0) here and so
// has z = 0.
TEST(BeamPolygon, AVerticalEndCutKeepsItsCornersAtTheFootPointsHeight) {
  // The usual end cut of a beam: the plane x = 4 in the beam's frame.
  CutParams c = StripCut({1, 0, 0}, 4, 3, 5, 1, 0);
  ASSERT_TRUE(c.BeamPolygon(0.1, 0.3, 0));
  ASSERT_EQ(c.polygon.points.size(), 5u);
  for (const P3Vector& p : c.polygon.points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_EQ(p.z, 0);
    // Two sides of the polygon lie on the strip's limits 3 and 5, on either side of the plane x =
    // 4.
    EXPECT_NEAR(p.x, p.x < 4 ? 3 : 5, 1e-12);
  }
  EXPECT_EQ(c.rangeLow, 3);
  EXPECT_EQ(c.rangeHigh, 5);
  EXPECT_EQ(c.bandLow, -0.1);
  EXPECT_EQ(c.bandHigh, 0.1);
  // A cut plane tilted in plan, vertical as well.
  const double a = 0.3;
  CutParams oblique = StripCut({std::cos(a), std::sin(a), 0}, 2, 1, 2, std::cos(a), std::sin(a));
  ASSERT_TRUE(oblique.BeamPolygon(0.1, 0.0, 0.05));
  for (const P3Vector& p : oblique.polygon.points) {
    EXPECT_TRUE(std::isfinite(p.z));
    EXPECT_EQ(p.z, 0);
  }
}

// A strip running along y cannot bound a beam that lies along x, so it is cleared and the call
// fails. Without a strip the call succeeds, lowers the plane from 2 to 2 - 0.5 = 1.5 and leaves
// the existing polygon alone.
TEST(BeamPolygon, AStripWithoutAnXComponentIsClearedAndNoStripIsKept) {
  CutParams across = StripCut({0, 0, 1}, 2, 1, 2, 0, 1);
  EXPECT_FALSE(across.BeamPolygon(0.1, 0, 0));
  EXPECT_FALSE(across.HasStrip());
  EXPECT_EQ(across.rangeHigh, 0);
  CutParams none = PlaneCut({0, 0, 1}, 2);
  none.polygon.points = {{1, 1, 1}};
  EXPECT_TRUE(none.BeamPolygon(0.1, 0.5, 0));
  EXPECT_NEAR(none.offset, 1.5, 1e-15);
  EXPECT_EQ(none.polygon.points.size(), 1u);
}

// The corners lie where the two strip lines leave the profile's box, widened on each side by half
// its size: a box 4 by 2 gives x from -2 to 6 and y from -1 to 3. The polygon thus reaches past
// the profile, and its z is 0 although the slab lies at 3.
TEST(ProfilePolygon, FivePointsAtZeroAppendedAroundTheWidenedBox) {
  const CurveEvaluator slab = Outline({{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {0, 2, 3}, {0, 0, 3}});
  struct Case {
    double dx, dy, lo, hi;
    std::vector<P3Vector> corners;
  };
  const Case cases[] = {
      // Across x: lines x = 1 and x = 2 over y from -1 to 3.
      {1, 0, 1, 2, {{1, -1, 0}, {1, 3, 0}, {2, 3, 0}, {2, -1, 0}}},
      // Across y: lines y = 0.5 and 1.5 over x from -2 to 6.
      {0, 1, 0.5, 1.5, {{-2, 0.5, 0}, {6, 0.5, 0}, {6, 1.5, 0}, {-2, 1.5, 0}}},
  };
  for (const Case& k : cases) {
    CutParams c = StripCut({0, 0, 1}, 1, k.lo, k.hi, k.dx, k.dy);
    c.polygon.points = {{9, 9, 9}};
    ASSERT_TRUE(c.ProfilePolygon(slab));
    // One earlier point plus four corners and the closing repeat; the comparison below therefore
    // starts at index 1.
    ASSERT_EQ(c.polygon.points.size(), 6u);
    for (size_t i = 0; i < 4; ++i) ExpectVector(c.polygon.points[i + 1], k.corners[i], 1e-12, "corner");
    ExpectVector(c.polygon.points[5], k.corners[0], 0, "closing corner");
  }
  // Oblique: every corner lies on one of the two strip lines.
  const double a = 0.4;
  CutParams c = StripCut({0, 0, 1}, 1, 1, 2.5, std::cos(a), std::sin(a));
  ASSERT_TRUE(c.ProfilePolygon(slab));
  ASSERT_EQ(c.polygon.points.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    const double t = P3Vector::Dot(c.polygon.points[i], {std::cos(a), std::sin(a), 0});
    // The first two corners lie on the low line and the next two on the high one, so the ring does
    // not cross itself.
    EXPECT_NEAR(t, i == 0 || i == 1 ? 1 : 2.5, 1e-12) << i;
    EXPECT_EQ(c.polygon.points[i].z, 0);
  }
}

// An unspecified kind cannot hold points, so none are added, yet the call still reports success.
TEST(ProfilePolygon, OnlyPointListKindsTakePoints) {
  CutParams c = StripCut({0, 0, 1}, 1, 1, 2, 1, 0);
  c.polygon.kind = kCurveUnspecified;
  EXPECT_TRUE(c.ProfilePolygon(Outline({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 0, 0}})));
  EXPECT_TRUE(c.polygon.points.empty());
}

// Complete means that no slot is waiting to be filled, so a new list without slots is complete and
// a refused Allocate(0) leaves it so. Append returns the position counted from 1, or 0 when the
// list is full, in which case the earlier entries stay as they were.
TEST(CXCutParams, SlotsFillInOrderAndCompleteWhenFull) {
  CXCutParams q;
  EXPECT_TRUE(q.complete);
  EXPECT_FALSE(q.HasEntries());
  EXPECT_FALSE(q.Allocate(0));
  EXPECT_TRUE(q.complete);
  ASSERT_TRUE(q.Allocate(2));
  EXPECT_FALSE(q.complete);
  EXPECT_EQ(q.Append(PlaneCut({0, 0, 1}, 1)), 1);
  EXPECT_FALSE(q.complete);
  EXPECT_EQ(q.Append(PlaneCut({0, 0, 1}, 2)), 2);
  EXPECT_TRUE(q.complete);
  EXPECT_EQ(q.Append(PlaneCut({0, 0, 1}, 3)), 0);
  EXPECT_EQ(q.items[1].offset, 2);
  q.Reset();
  EXPECT_EQ(q.count, 0);
  EXPECT_EQ(q.used, 0);
  EXPECT_TRUE(q.complete);
}

TEST(CXCutParams, AssignCopiesFilledEntriesAndAnEmptySourceLeavesItIncomplete) {
  CXCutParams source;
  ASSERT_TRUE(source.Allocate(3));
  (void)source.Append(PlaneCut({0, 0, 1}, 1));
  (void)source.Append(PlaneCut({0, 1, 0}, 2));
  CXCutParams copy;
  copy.Assign(source);
  // The copy takes over the number of slots as well as the filled ones, so with 2 of 3 used it can
  // still receive one more.
  EXPECT_EQ(copy.count, 3);
  EXPECT_EQ(copy.used, 2);
  EXPECT_FALSE(copy.complete);
  EXPECT_EQ(copy.items[1].offset, 2);
  copy.Assign(copy);
  EXPECT_EQ(copy.used, 2);

  CXCutParams empty, target;
  ASSERT_TRUE(target.Allocate(1));
  (void)target.Append(PlaneCut({0, 0, 1}, 1));
  // Assigning an empty list drops the target's slots but marks it incomplete, unlike Reset or a
  // new list, which are complete with no slots.
  target.Assign(empty);
  EXPECT_EQ(target.count, 0);
  EXPECT_EQ(target.used, 0);
  EXPECT_FALSE(target.complete);
  // With no entries there is none to succeed, so the result is false.
  EXPECT_FALSE(target.RangesFromPolygons(kWall));
}

// The refused entry comes first on purpose: the loop has to go on past it and still derive the
// strip of the second. A true result therefore does not say that each entry has a strip.
TEST(CXCutParams, RangesFromPolygonsIsTrueWhenOneEntryIs) {
  CXCutParams q;
  ASSERT_TRUE(q.Allocate(2));
  CutParams tilted = PlaneCut({1, 0, 0}, 3);
  tilted.polygon.points = {{2, -1, 0}, {5, -1, 0}, {5, 1.3, 0}, {2, 1.3, 0}, {2, -1, 0}};
  tilted.frame = Frame({0, 0, 0}, {0, 1, 1}, {1, 0, 0});
  // Both entries share the same polygon and plane and differ just in the frame, which alone
  // decides the outcome.
  CutParams upright(tilted);
  upright.frame = LocalTran();
  (void)q.Append(tilted);
  (void)q.Append(upright);
  EXPECT_TRUE(q.RangesFromPolygons(kWall));
  EXPECT_FALSE(q.items[0].HasStrip());
  EXPECT_TRUE(q.items[1].HasStrip());
}

}  // namespace
