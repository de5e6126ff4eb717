/*
 * Checks that InteriorPoint gives a point inside an outline and outside its holes. Simple shapes
 * have exact expected points; concave, holed, arced and random ones are judged by GEOS, which gets
 * the same geometry as plain rings, the outline first and the holes after it. Each such polygon
 * must be valid before its answer counts, since containment in a broken ring proves nothing. The
 * same polygon also judges PointInArea on random points, so both queries are held to one notion of
 * inside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/geos_oracle.h"

namespace {

using geomtest::Outline;

// The ring GEOS sees of an outline: its arcs by points 1 degree apart.
std::vector<P3Vector> Ring(const CurveEvaluator& c) {
  std::vector<P3Vector> ring;
  for (size_t i = 0; i < c.points.size(); ++i) {
    ring.push_back(c.points[i]);
    // An arc is matched by the index of its first point. Its points go between that corner and the
    // next, so an arc starting at the last point has no end corner and is skipped.
    for (const PolyArc& a : c.arcs)
      if (a.first == int32_t(i) && i + 1 < c.points.size())
        (void)AppendArcPoints(c.points[i], c.points[i + 1], a.angle, kRadiansPerDegree, &ring, false);
  }
  return ring;
}

TEST(InteriorPoint, RectanglesAndTrianglesKeepTheMeanOfTheirFirstPoints) {
  const CurveList none;
  // The four corners sum to (8, 4), so their mean is (2, 1); counting the repeated fifth point
  // would give (1.6, 0.8). The expected z is 0 although the outline lies at height 3.
  const P3Vector rect = InteriorPoint(Outline({{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {0, 2, 3}, {0, 0, 3}}), none);
  geomtest::ExpectVector(rect, {2, 1, 0}, 1e-15, "rectangle");
  const P3Vector three = InteriorPoint(Outline({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}), none);
  geomtest::ExpectVector(three, {1, 1, 0}, 1e-15, "open triangle");
  const P3Vector closed = InteriorPoint(Outline({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 0}}), none);
  geomtest::ExpectVector(closed, {1, 1, 0}, 1e-15, "closed triangle: the repeat does not count");
  geomtest::ExpectVector(InteriorPoint(CurveEvaluator(kCurveArea, 1), none), GlobalOrigin, 0, "empty");
}

TEST(InteriorPoint, LAndUZonesGetAPointInsideThem) {
  const geomtest::Geos geos;
  struct Case {
    const char* what;
    CurveEvaluator outline;
    std::vector<CurveEvaluator> holes;
  };
  // The U's first four corners average (1.5, 2.5), between its legs, and the square's average (3,
  // 3), in the middle of its hole, so the plain mean fails there as well.
  const Case cases[] = {
      // The mean of the first four corners, (3.5, 2), lies in the L's notch.
      {"L", Outline({{6, 0, 0}, {6, 1, 0}, {1, 1, 0}, {1, 6, 0}, {0, 6, 0}, {0, 0, 0}, {6, 0, 0}}), {}},
      {"L walked from its inner corner",
       Outline({{1, 1, 0}, {1, 6, 0}, {0, 6, 0}, {0, 0, 0}, {6, 0, 0}, {6, 1, 0}, {1, 1, 0}}),
       {}},
      {"U", Outline({{0, 0, 0}, {1, 0, 0}, {1, 5, 0}, {4, 5, 0}, {4, 0, 0}, {5, 0, 0}, {5, 6, 0}, {0, 6, 0}, {0, 0, 0}}),
       {}},
      {"ring around a hole",
       Outline({{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}, {0, 0, 0}}),
       {Outline({{1, 1, 0}, {5, 1, 0}, {5, 5, 0}, {1, 5, 0}, {1, 1, 0}})}},
      {"half disc bulging out",
       Outline({{4, 0, 0}, {4, 1, 0}, {0, 1, 0}, {0, 0, 0}, {4, 0, 0}}, {PolyArc(0, 1, kPi)}),
       {}},
  };
  for (const Case& k : cases) {
    CurveList holes;
    std::vector<std::vector<P3Vector>> rings{Ring(k.outline)};
    for (const CurveEvaluator& h : k.holes) {
      holes.Append(h);
      rings.push_back(Ring(h));
    }
    const auto area = geos.Polygon(rings);
    ASSERT_TRUE(geos.IsValid(area)) << k.what << ": " << geos.Reason(area);
    const P3Vector p = InteriorPoint(k.outline, holes);
    EXPECT_TRUE(geos.Contains(area, p)) << k.what << " at " << p.x << ", " << p.y;
    EXPECT_TRUE(PointInArea(k.outline, holes, p)) << k.what;
  }
}

// Star-shaped outlines about a centre with random radii, some with a
// rectangular hole near the centre.
TEST(InteriorPoint, RandomOutlinesAgreeWithGeos) {
  const geomtest::Geos geos;
  geomtest::CheckProperty(
      [&] {
        geomtest::Shapes s(*rc::gen::arbitrary<uint32_t>());
        const P3Vector c = s.PlanPoint(50);
        const int32_t n = s.Int(3, 14);
        CurveEvaluator outline(kCurveArea, 1);
        for (int32_t i = 0; i < n; ++i) {
          const double a = kTwoPi * i / n, r = s.Uniform(2, 10);
          outline.points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), 0});
        }
        outline.points.push_back(outline.points.front());
        CurveList holes;
        std::vector<std::vector<P3Vector>> rings{outline.points};
        if (s.Coin()) {
          const CurveEvaluator hole =
              Outline({{c.x - 1, c.y - 1, 0}, {c.x + 1, c.y - 1, 0}, {c.x + 1, c.y + 1, 0}, {c.x - 1, c.y + 1, 0},
                       {c.x - 1, c.y - 1, 0}});
          holes.Append(hole);
          rings.push_back(hole.points);
        }
        const auto area = geos.Polygon(rings);
        // With n = 3 and radii near 2 the sides pass about 1 from the centre, while the hole's
        // corners reach sqrt(2). Such a hole can cut the outline, which makes the polygon invalid;
        // the draw is then discarded.
        RC_PRE(geos.IsValid(area));
        const P3Vector p = InteriorPoint(outline, holes);
        RC_ASSERT(geos.Contains(area, p));
        for (int k = 0; k < 20; ++k) {
          const P3Vector q = P3Vector::Add(c, s.PlanPoint(11));
          RC_ASSERT(PointInArea(outline, holes, q) == geos.Contains(area, q));
        }
      },
      22004, 200);
}

}  // namespace
