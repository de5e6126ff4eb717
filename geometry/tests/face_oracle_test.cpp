// The two-dimensional face operations proven against GEOS on random pairs
// of faces from fixed seeds: every piece is a valid polygon, the pieces of
// the intersection cover exactly GEOS's A and B, those of the difference
// exactly GEOS's A less B, and together they tile A. The families: star
// shapes in general position, star shapes with star holes, rectangles with
// rectangular holes on a coarse grid (shared vertices, collinear overlaps,
// touching edges), and star shapes snapped to that grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/face_operations_2d.h"
#include "geometry/tests/face_test_support.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using facetest::Points;
using geomtest::Geos;

// Vertices within 0.00001 of an edge are taken onto it, which moves areas by
// up to that distance times the edge length.
constexpr double kModelTolerance = 1e-4;

// A star-shaped ring about the centre: n vertices at evenly spread angles
// with a jitter, radii between lo and hi, counter-clockwise.
Points Star(geomtest::Shapes& shapes, const P3Vector& centre, int n, double lo, double hi) {
  Points ring;
  const double start = shapes.Uniform(0, kTwoPi);
  for (int i = 0; i < n; ++i) {
    const double angle = start + kTwoPi * (i + shapes.Uniform(-0.3, 0.3)) / n;
    const double radius = shapes.Uniform(lo, hi);
    ring.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0});
  }
  return ring;
}

double Snap(double v, double grid) { return std::round(v / grid) * grid; }

Points Snapped(Points ring, double grid) {
  for (P3Vector& p : ring) p = {Snap(p.x, grid), Snap(p.y, grid), 0};
  return ring;
}

Points Rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// A rectangle on the grid with up to two rectangular holes inside it.
std::vector<Points> GridRectangle(geomtest::Shapes& shapes, double grid) {
  const int x0 = shapes.Int(0, 8), y0 = shapes.Int(0, 8);
  const int w = shapes.Int(2, 8), h = shapes.Int(2, 8);
  std::vector<Points> rings{Rectangle(x0 * grid, y0 * grid, (x0 + w) * grid, (y0 + h) * grid)};
  const int holes = shapes.Int(0, 2);
  for (int k = 0; k < holes && w >= 3 && h >= 3; ++k) {
    const int hx = shapes.Int(x0 + 1, x0 + w - 2), hy = shapes.Int(y0 + 1, y0 + h - 2);
    const int hw = shapes.Int(1, x0 + w - 1 - hx), hh = shapes.Int(1, y0 + h - 1 - hy);
    rings.push_back(facetest::Reversed(Rectangle(hx * grid, hy * grid, (hx + hw) * grid, (hy + hh) * grid)));
  }
  return rings;
}

std::string Describe(const std::vector<Points>& rings) {
  std::ostringstream text;
  text.precision(17);
  for (const Points& ring : rings) {
    text << "[";
    for (const P3Vector& p : ring) text << " (" << p.x << "," << p.y << ")";
    text << " ]";
  }
  return text.str();
}

// The rings of a face when GEOS takes them for a valid polygon; else none.
bool ValidFace(const Geos& geos, const std::vector<Points>& rings) {
  return geos.IsValid(geos.Polygon(rings));
}

struct Checked {
  bool intersectionEmpty = false;
};

// Checks one pair against GEOS; returns whether GEOS's intersection is
// empty so that the families can count the pairs that overlap.
Checked CheckPair(const Geos& geos, const std::vector<Points>& a, const std::vector<Points>& b, double tolerance) {
  Checked checked;
  const CXFace2D faceA = facetest::WithHoles(a), faceB = facetest::WithHoles(b);
  const Geos::Geometry ga = geos.Polygon(a), gb = geos.Polygon(b);
  const Geos::Geometry wantIntersection = geos.Intersection(ga, gb);
  const Geos::Geometry wantDifference = geos.Difference(ga, gb);
  const double areaA = geos.Area(ga);
  checked.intersectionEmpty = geos.Area(wantIntersection) < tolerance;
  const std::string what = "A " + Describe(a) + "\nB " + Describe(b);

  CXFace2DOperations operations;
  operations.BuildGraph(faceA, faceB);
  std::vector<CXFace2D> intersection, difference;
  const bool intersected = operations.Intersect(intersection);
  const bool subtracted = operations.Subtract(difference);
  if (!checked.intersectionEmpty) {
    EXPECT_TRUE(intersected) << what;
  }
  EXPECT_TRUE(subtracted || geos.Area(wantDifference) < tolerance) << what;

  const auto check = [&](const std::vector<CXFace2D>& pieces, const Geos::Geometry& want, const char* name) {
    std::vector<Geos::Geometry> parts;
    double sum = 0;
    for (const CXFace2D& piece : pieces) {
      const std::vector<Points> rings = facetest::Rings(piece);
      EXPECT_TRUE(ValidFace(geos, rings)) << name << " piece " << Describe(rings) << " "
                                          << geos.Reason(geos.Polygon(rings)) << "\n"
                                          << what;
      parts.push_back(geos.Polygon(rings));
      sum += geos.Area(parts.back());
    }
    EXPECT_NEAR(sum, geos.Area(want), tolerance) << name << " area\n" << what;
    const Geos::Geometry got = geos.UnionOf(parts);
    EXPECT_LT(geos.SymmetricDifferenceArea(got, want), tolerance) << name << " region\n" << what;
    return sum;
  };
  const double covered = check(intersection, wantIntersection, "intersection");
  const double left = check(difference, wantDifference, "difference");
  EXPECT_NEAR(covered + left, areaA, 2 * tolerance) << "tiling\n" << what;
  return checked;
}

// Pairs the random families once got wrong: an edge of A's hole lying in
// B's hole taken for a boundary of the intersection; a hole edge of B lying
// on A's edge starting a piece of the difference; pieces that touch at a
// point traced as one loop through it twice; a hole of the difference
// touching its outer loop; B touching A's outline at two vertices; A's hole
// and B merged into one hole of the difference; B inside A's hole along its
// edges; holes of A and B touching at a point, or the same hole in both; and
// a part between two overlapping holes that lies in neither.
TEST(FaceOracle, PairsOnceGotWrong) {
  const Geos geos;
  struct Case {
    const char* name;
    std::vector<Points> a, b;
  };
  const Case cases[] = {
      {"holes overlapping inside the intersection",
       {Rectangle(0, 0, 4, 4), {{2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}}},
       {Rectangle(0.5, -1, 4.5, 5), facetest::Reversed(Rectangle(1.5, 1.5, 2.5, 2.5))}},
      {"B's hole along A's edge",
       {Rectangle(1, 0.75, 1.5, 2.25)},
       {Rectangle(0.25, 0.25, 1.75, 2.25), facetest::Reversed(Rectangle(0.75, 0.5, 1, 1))}},
      {"pieces touching at a point",
       {{{-2, 2.5, 0}, {-1.5, 0, 0}, {1, -0.5, 0}, {1.5, 0.5, 0}, {2, 1.5, 0}, {0.5, 2.5, 0}}},
       {{{2, 1, 0}, {0, 2.5, 0}, {-2, 0, 0}, {-1, -1, 0}, {1, -2, 0}, {2, -0.5, 0}}}},
      {"a hole touching the outer loop", {Rectangle(0, 0, 4, 4)}, {{{2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {1, 1, 0}}}},
      {"B touching A's outline at two vertices",
       {{{-2, 1, 0}, {-1, -1, 0}, {1, -2, 0}, {2, -0.5, 0}, {1, 1, 0}}},
       {{{-1, 0.5, 0}, {1, -2, 0}, {1, 1, 0}}}},
      {"A's hole and B merged",
       {Rectangle(0.75, 1, 2.25, 3), facetest::Reversed(Rectangle(1.75, 2.25, 2, 2.75)),
        facetest::Reversed(Rectangle(1.25, 1.25, 1.5, 2.25))},
       {Rectangle(1, 1.25, 1.5, 1.75)}},
      {"B inside A's hole along its edges",
       {Rectangle(0.25, 0, 1.25, 2), facetest::Reversed(Rectangle(0.5, 0.5, 1, 1.75))},
       {Rectangle(0.5, 1, 1, 1.75)}},
      {"holes touching at a point",
       {Rectangle(0.75, 0.5, 2.75, 1.5), facetest::Reversed(Rectangle(1, 1, 1.5, 1.25)),
        facetest::Reversed(Rectangle(2.25, 0.75, 2.5, 1))},
       {Rectangle(0.25, 0.25, 2.25, 1.5), facetest::Reversed(Rectangle(1.5, 0.75, 2, 1))}},
      {"the same hole in both",
       {Rectangle(0.5, 0.5, 1.25, 1.25), facetest::Reversed(Rectangle(0.75, 0.75, 1, 1))},
       {Rectangle(0, 0.25, 1.25, 1.25), facetest::Reversed(Rectangle(0.25, 0.75, 0.5, 1)),
        facetest::Reversed(Rectangle(0.75, 0.75, 1, 1))}},
      {"a part between overlapping holes",
       {Rectangle(-3, -3, 3, 3), {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, 0.5, 0}, {-0.5, 0.5, 0}, {-0.5, -0.5, 0},
                                   {1, -0.5, 0}, {1, -1, 0}}},
       {Rectangle(-4, -4, 4, 4), facetest::Reversed(Rectangle(0, -2, 2, 2))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPair(geos, c.a, c.b, 1e-9);
  }
}

TEST(FaceOracle, StarShapesInGeneralPosition) {
  const Geos geos;
  geomtest::Shapes shapes(2311);
  int overlapping = 0;
  for (int run = 0; run < 300; ++run) {
    const P3Vector ca = shapes.PlanPoint(2), cb = shapes.PlanPoint(2);
    const std::vector<Points> a{Star(shapes, ca, shapes.Int(3, 12), 1, 3)};
    const std::vector<Points> b{Star(shapes, cb, shapes.Int(3, 12), 1, 3)};
    if (!ValidFace(geos, a) || !ValidFace(geos, b)) continue;
    overlapping += CheckPair(geos, a, b, kModelTolerance).intersectionEmpty ? 0 : 1;
    if (HasFailure()) break;
  }
  EXPECT_GT(overlapping, 100);
}

TEST(FaceOracle, StarShapesWithHoles) {
  const Geos geos;
  geomtest::Shapes shapes(2312);
  for (int run = 0; run < 300; ++run) {
    const P3Vector ca = shapes.PlanPoint(1.5), cb = shapes.PlanPoint(1.5);
    std::vector<Points> a{Star(shapes, ca, shapes.Int(5, 12), 2, 3)};
    std::vector<Points> b{Star(shapes, cb, shapes.Int(5, 12), 2, 3)};
    if (shapes.Coin()) a.push_back(facetest::Reversed(Star(shapes, ca, shapes.Int(3, 8), 0.3, 0.9)));
    if (shapes.Coin()) b.push_back(facetest::Reversed(Star(shapes, cb, shapes.Int(3, 8), 0.3, 0.9)));
    if (!ValidFace(geos, a) || !ValidFace(geos, b)) continue;
    CheckPair(geos, a, b, kModelTolerance);
    if (HasFailure()) break;
  }
}

TEST(FaceOracle, GridRectanglesWithHolesShareVerticesAndEdges) {
  const Geos geos;
  geomtest::Shapes shapes(2313);
  for (int run = 0; run < 400; ++run) {
    const std::vector<Points> a = GridRectangle(shapes, 0.25), b = GridRectangle(shapes, 0.25);
    if (!ValidFace(geos, a) || !ValidFace(geos, b)) continue;
    // Every vertex and crossing lies on the grid: no tolerance moves any.
    CheckPair(geos, a, b, 1e-9 * geos.Area(geos.Polygon(a)));
    if (HasFailure()) break;
  }
}

TEST(FaceOracle, StarShapesSnappedToAGrid) {
  const Geos geos;
  geomtest::Shapes shapes(2314);
  for (int run = 0; run < 400; ++run) {
    const P3Vector ca = {Snap(shapes.Uniform(-1, 1), 0.5), Snap(shapes.Uniform(-1, 1), 0.5), 0};
    const P3Vector cb = {Snap(shapes.Uniform(-1, 1), 0.5), Snap(shapes.Uniform(-1, 1), 0.5), 0};
    const std::vector<Points> a{Snapped(Star(shapes, ca, shapes.Int(3, 8), 1, 3), 0.5)};
    const std::vector<Points> b{Snapped(Star(shapes, cb, shapes.Int(3, 8), 1, 3), 0.5)};
    if (!ValidFace(geos, a) || !ValidFace(geos, b)) continue;
    CheckPair(geos, a, b, kModelTolerance);
    if (HasFailure()) break;
  }
}

}  // namespace
