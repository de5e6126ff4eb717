// Convex pieces of opening outlines, and the common pieces of two wall
// outlines: the known cases, then random shapes against GEOS (the pieces
// tile the polygon and each is its own convex hull; the common pieces are
// the lines the two outlines share).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/common_segments.h"
#include "geometry/contour_measures.h"
#include "geometry/convex_decomposition.h"
#include "geometry/tests/face_test_support.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using Points = std::vector<P3Vector>;
using List = std::vector<int32_t>;
using geomtest::Geos;

// The pieces of a face list as rings of points.
std::vector<Points> Pieces(const Points& points, const List& list) {
  std::vector<Points> pieces(1);
  for (const int32_t e : list) {
    if (e < 0) {
      pieces.emplace_back();
      continue;
    }
    pieces.back().push_back(points[size_t(e)]);
  }
  pieces.pop_back();
  return pieces;
}

TEST(ConvexDecomposition, KnownOutlines) {
  struct Case {
    const char* name;
    Points points;
    bool ok;
    List want;
  };
  const Points ell = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  Points closedEll = ell;
  closedEll.push_back({0, 0, 0.000001});
  Points repeatedEll = {ell[0], ell[1], ell[1], ell[2], ell[3], ell[4], ell[5]};
  const Case cases[] = {
      {"convex hexagon", {{2, 0, 0}, {4, 1, 0}, {4, 3, 0}, {2, 4, 0}, {0, 3, 0}, {0, 1, 0}}, true, {}},
      {"L hexagon", ell, true, {0, 1, 2, 3, -2, 3, 4, 5, 0, -2}},
      {"closing repeat", closedEll, true, {0, 1, 2, 3, -2, 3, 4, 5, 0, -2}},
      {"consecutive repeat", repeatedEll, true, {0, 1, 3, 4, -2, 4, 5, 6, 0, -2}},
      {"bow tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, false, {}},
  };
  for (const Case& c : cases) {
    List out{99};
    EXPECT_EQ(ConvexDecomposition(c.points, &out), c.ok) << c.name;
    EXPECT_EQ(out, c.ok ? c.want : List{}) << c.name;
  }
  List out{99};
  EXPECT_FALSE(ConvexDecomposition({}, &out));
}

TEST(ConvexDecomposition, SliversGoAndSmallPiecesStay) {
  // An L whose arm is a sliver 1e-7 wide, and a small L of 0.3 by 0.3 whose
  // pieces of 0.045 square metres are parts of a real opening.
  const Points sliver = {{0, 0, 0}, {10, 0, 0}, {10, 1e-7, 0}, {5, 1e-7, 0}, {5, 10, 0}, {0, 10, 0}};
  List out;
  ASSERT_TRUE(ConvexDecomposition(sliver, &out));
  EXPECT_EQ(Pieces(sliver, out).size(), 1u);
  const Points small = {{0, 0, 0}, {0.3, 0, 0}, {0.3, 0.15, 0}, {0.15, 0.15, 0}, {0.15, 0.3, 0}, {0, 0.3, 0}};
  ASSERT_TRUE(ConvexDecomposition(small, &out));
  EXPECT_EQ(out, (List{0, 1, 2, 3, -2, 3, 4, 5, 0, -2}));

  List pieces = {0, 1, 2, -2, 3, 4, 5, -2};
  const Points points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 0}};
  EXPECT_TRUE(DropSmallLastPiece(points, pieces));
  EXPECT_EQ(pieces, (List{0, 1, 2, -2}));
  EXPECT_FALSE(DropSmallLastPiece(points, pieces));
}

TEST(ConvexDecomposition, OtherVertexInsideAPiece) {
  const Points points = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {2, 0, 0}, {5, 5, 0}};
  const List triangle = {0, 1, 2};
  const List clockwise = {0, 2, 1};
  EXPECT_TRUE(PieceContainsOtherVertex(points, {0, 1, 2, 3}, triangle));
  EXPECT_FALSE(PieceContainsOtherVertex(points, {0, 1, 2, 5}, triangle));
  EXPECT_FALSE(PieceContainsOtherVertex(points, {0, 1, 2, 5, -2, 3}, triangle)) << "past the end";
  EXPECT_TRUE(PieceContainsOtherVertex(points, {0, 1, 2, 4}, triangle)) << "on an edge";
  EXPECT_TRUE(PieceContainsOtherVertex(points, {0, 1, 2, 4}, clockwise)) << "on an edge, the other way";
}

// A star-shaped outline about the origin, counter-clockwise.
Points Star(geomtest::Shapes& shapes) {
  const int n = shapes.Int(5, 14);
  Points ring;
  for (int i = 0; i < n; ++i) {
    const double angle = kTwoPi * (i + shapes.Uniform(-0.3, 0.3)) / n, radius = shapes.Uniform(0.5, 3);
    ring.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
  }
  return ring;
}

// The pieces tile the outline and each is convex; false when the outline
// was refused. Counts the outlines split into pieces.
void ExpectConvexTiling(const Geos& geos, const Points& outline, int* split) {
  const Geos::Geometry polygon = geos.Polygon({outline});
  List out;
  if (!ConvexDecomposition(outline, &out)) {
    ADD_FAILURE() << "refused a simple outline";
    return;
  }
  if (out.empty()) {
    EXPECT_NEAR(geos.Area(geos.Difference(geos.ConvexHull(polygon), polygon)), 0, 1e-9) << "called convex";
    return;
  }
  ++*split;
  std::vector<Geos::Geometry> parts;
  double sum = 0;
  for (const Points& piece : Pieces(outline, out)) {
    parts.push_back(geos.Polygon({piece}));
    EXPECT_TRUE(geos.IsValid(parts.back()));
    const double area = geos.Area(parts.back());
    EXPECT_NEAR(geos.Area(geos.ConvexHull(parts.back())), area, 1e-9) << "piece not convex";
    sum += area;
  }
  EXPECT_NEAR(sum, geos.Area(polygon), 1e-9) << "pieces overlap or leave gaps";
  EXPECT_LT(geos.SymmetricDifferenceArea(geos.UnionOf(parts), polygon), 1e-9);
}

TEST(ConvexDecomposition, PiecesTileTheOutlineAndAreConvex) {
  const Geos geos;
  int split = 0;
  // A U whose first two vertices are its reflex corners: no run from the
  // first vertex takes three.
  ExpectConvexTiling(geos, {{2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}, {0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}},
                     &split);
  EXPECT_EQ(split, 1);
  geomtest::Shapes shapes(1181);
  for (int run = 0; run < 300; ++run) {
    SCOPED_TRACE(run);
    const Points outline = Star(shapes);
    if (!geos.IsValid(geos.Polygon({outline}))) continue;
    ExpectConvexTiling(geos, outline, &split);
    if (HasFailure()) break;
  }
  EXPECT_GT(split, 100);
}

TEST(CommonSegments, KnownOutlines) {
  struct Case {
    const char* name;
    Points a, b;
    bool found;
    Points want;
    int32_t flags;
  };
  const Case cases[] = {
      {"identical edge", {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}}, {{0, 0, 0}, {4, 0, 0}, {4, -1, 0}}, true,
       {{0, 0, 0}, {4, 0, 0}}, 3},
      {"identical edge reversed", {{0, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {0, 0, 0}}, true, {{0, 0, 0}, {4, 0, 0}}, 3},
      {"overlap", {{0, 0, 0}, {4, 0, 0}}, {{1, 0, 0}, {6, 0, 0}}, true, {{1, 0, 0}, {4, 0, 0}}, 0},
      {"overlap inside B", {{1, 0, 0}, {4, 0, 0}, {4, 3, 0}}, {{6, 0, 0}, {0, 0, 0}}, true, {{1, 0, 0}, {4, 0, 0}}, 1},
      {"touching", {{0, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {6, 0, 0}}, false, {}, 0},
      {"parallel 0.001 apart", {{0, 0, 0}, {4, 0, 0}}, {{0, 0.001, 0}, {4, 0.001, 0}}, false, {}, 0},
      {"parallel 0.000001 apart", {{0, 0, 0}, {4, 0, 0}}, {{1, 0.000001, 0}, {5, 0.000001, 0}}, true,
       {{1, 0, 0}, {4, 0, 0}}, 0},
      {"crossing", {{0, 0, 0}, {4, 0, 0}}, {{2, -1, 0}, {2, 1, 0}}, false, {}, 0},
      {"one point", {{0, 0, 0}}, {{0, 0, 0}, {4, 0, 0}}, false, {}, 0},
  };
  for (const Case& c : cases) {
    Points points;
    int32_t flags = 99;
    EXPECT_EQ(FindCommonSegments(c.a, c.b, &points, &flags), c.found) << c.name;
    ASSERT_EQ(points.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < points.size(); ++i) geomtest::ExpectVector(points[i], c.want[i], 1e-9, c.name);
    EXPECT_EQ(flags, c.flags) << c.name;
  }
}

TEST(CommonSegments, SharedLengthOfWallOutlinesIsGeosLength) {
  // Closed outlines of rectangles on a grid, in either sense: the pieces
  // found add up to the length of the lines GEOS finds both outlines share.
  const Geos geos;
  geomtest::Shapes shapes(1071);
  int touching = 0;
  for (int run = 0; run < 400; ++run) {
    const auto outline = [&]() {
      const double x0 = shapes.Int(0, 6), y0 = shapes.Int(0, 6);
      const double x1 = x0 + shapes.Int(1, 5), y1 = y0 + shapes.Int(1, 5);
      Points ring = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
      return shapes.Coin() ? facetest::Reversed(ring) : ring;
    };
    const Points a = outline(), b = outline();
    Points points;
    int32_t flags = 0;
    const bool found = FindCommonSegments(a, b, &points, &flags);
    double length = 0;
    for (size_t i = 0; i + 1 < points.size(); i += 2) length += P3Vector::Length(P3Vector::Subtract(points[i + 1], points[i]));
    const double want = geos.Length(geos.Intersection(geos.Line(a), geos.Line(b)));
    EXPECT_NEAR(length, want, 1e-9) << "run " << run;
    EXPECT_EQ(found, want > 1e-9) << "run " << run;
    touching += found ? 1 : 0;
  }
  EXPECT_GT(touching, 40);
}

}  // namespace
