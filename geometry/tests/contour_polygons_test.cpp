// Contour polygons: the cases of each rule, the same lists and messages as
// the counters over all pairs on random meshes, and GEOS's area of the
// union of the up-facing faces.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <random>

#include "geometry/contour_polygons.h"
#include "geometry/tests/reference_contour_polygons.h"

namespace {

using List = std::vector<int32_t>;

// A model of faces given as loops of point indices, one shell.
CXBrepModel Model(std::vector<P3Vector> points, const std::vector<List>& faces) {
  CXBrepModel m;
  m.points = std::move(points);
  for (const List& f : faces) {
    m.faceStarts.push_back(int32_t(m.faces.size()));
    m.faces.insert(m.faces.end(), f.begin(), f.end());
    m.faces.push_back(-2);
  }
  m.faces.push_back(-3);
  m.shellEnds.push_back(int32_t(m.faces.size()));
  return m;
}

std::vector<P3Vector> Grid(int n, double z = 0) {
  std::vector<P3Vector> p;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) p.push_back({double(x), double(y), z});
  return p;
}

struct Outline {
  std::vector<P3Vector> points;
  List faces, starts;
  std::string report;
  bool ok;
};

Outline OutlineOf(const CXBrepModel& m, int32_t shell = -1) {
  Outline o;
  o.ok = CollectContourPolygons(m, o.points, o.faces, o.starts, shell, &o.report);
  return o;
}

TEST(ContourPolygons, TheCasesOfEachRule) {
  // A box: only its top faces upwards.
  std::vector<P3Vector> cube;
  for (int k = 0; k < 8; ++k) cube.push_back({double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)});
  const Outline box = OutlineOf(Model(cube, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}));
  ASSERT_TRUE(box.ok);
  EXPECT_EQ(box.faces, (List{0, 1, 2, 3, -2}));
  EXPECT_EQ(box.points[0].z, 1.0) << "coordinates copied unchanged";

  const auto g = Grid(4);
  // Two triangles sharing a diagonal give one quadrilateral.
  EXPECT_EQ(OutlineOf(Model(g, {{0, 1, 5}, {0, 5, 4}})).faces, (List{0, 1, 2, 3, -2}));
  // Two separate squares give two polygons; two touching at one corner are
  // two groups; two sharing an edge one rectangle.
  EXPECT_EQ(OutlineOf(Model(g, {{0, 1, 5, 4}, {10, 11, 15, 14}})).starts, (List{0, 5}));
  EXPECT_EQ(OutlineOf(Model(g, {{0, 1, 5, 4}, {5, 6, 10, 9}})).starts, (List{0, 5}));
  EXPECT_EQ(OutlineOf(Model(g, {{0, 1, 5, 4}, {1, 2, 6, 5}})).faces.size(), 7u);
  // An up-facing square with a square hole.
  std::vector<P3Vector> holed = Grid(4);
  CXBrepModel ring = Model(holed, {});
  ring.faces = {0, 3, 15, 12, -1, 5, 9, 10, 6, -2, -3};
  ring.faceStarts = {0};
  ring.shellEnds = {11};
  const Outline withHole = OutlineOf(ring);
  ASSERT_TRUE(withHole.ok);
  EXPECT_EQ(std::count(withHole.faces.begin(), withHole.faces.end(), -1), 1);
  EXPECT_EQ(withHole.faces.size(), 10u);
  // Clockwise seen from above, or vertical: not taken.
  EXPECT_FALSE(OutlineOf(Model(g, {{0, 4, 5, 1}})).ok);
  // A group of fewer than three free edges.
  std::vector<P3Vector> sheet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Outline few = OutlineOf(Model(sheet, {{0, 1, 2}, {0, 2, 1}, {0, 1, 2}}));
  EXPECT_FALSE(few.ok);
}

CXBrepModel RandomMesh(std::mt19937_64& rng, int n) {
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<P3Vector> p;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) p.push_back({x + 0.3 * u(rng), y + 0.3 * u(rng), 5 * u(rng)});
  std::vector<List> faces;
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      const int a = y * n + x, b = a + 1, c = a + n, d = c + 1;
      for (List t : {List{a, b, d}, List{a, d, c}}) {
        const double r = u(rng);
        if (r < 0.25) continue;
        if (r < 0.3) std::swap(t[1], t[2]);
        faces.push_back(t);
      }
    }
  return Model(p, faces);
}

double RingArea(const std::vector<P3Vector>& p, const List& faces, size_t& i) {
  double s = 0;
  const size_t first = i;
  while (i < faces.size() && faces[i] >= 0) ++i;
  for (size_t k = first; k < i; ++k) {
    const P3Vector& a = p[size_t(faces[k])];
    const P3Vector& b = p[size_t(faces[k + 1 < i ? k + 1 : first])];
    s += a.x * b.y - b.x * a.y;
  }
  return std::fabs(s) / 2;
}

TEST(ContourPolygons, TheSameAsCountingAllPairsAndTheAreaOfTheUnion) {
  std::mt19937_64 rng(2104);
  GEOSContextHandle_t g = GEOS_init_r();
  for (int run = 0; run < 25; ++run) {
    const CXBrepModel m = RandomMesh(rng, 4 + run % 9);
    const Outline got = OutlineOf(m);
    Outline want;
    want.ok = reference::CollectContourPolygons(m, want.points, want.faces, want.starts, want.report);
    ASSERT_EQ(got.ok, want.ok) << run;
    EXPECT_EQ(got.faces, want.faces) << run;
    EXPECT_EQ(got.starts, want.starts) << run;
    EXPECT_EQ(got.report, want.report) << run;
    ASSERT_EQ(got.points.size(), want.points.size());
    for (size_t k = 0; k < got.points.size(); ++k) EXPECT_TRUE(got.points[k].Equals(want.points[k]));
    if (!got.ok) continue;
    // The outer contours less their holes cover what the up-facing
    // triangles cover in plan.
    std::vector<GEOSGeometry*> triangles;
    for (size_t f = 0; f < m.faceStarts.size(); ++f) {
      const int32_t s = m.faceStarts[f];
      P3Vector v;
      if (!ContourAreaVector(m.points, m.faces, s, &v) || v.z <= CoarseTolerance) continue;
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, 4, 2);
      for (unsigned k = 0; k < 4; ++k) {
        const P3Vector& q = m.points[size_t(m.faces[size_t(s) + k % 3])];
        GEOSCoordSeq_setXY_r(g, seq, k, q.x, q.y);
      }
      triangles.push_back(GEOSGeom_createPolygon_r(g, GEOSGeom_createLinearRing_r(g, seq), nullptr, 0));
    }
    GEOSGeometry* all = GEOSGeom_createCollection_r(g, GEOS_GEOMETRYCOLLECTION, triangles.data(), unsigned(triangles.size()));
    GEOSGeometry* joined = GEOSUnaryUnion_r(g, all);
    double unionArea = 0;
    GEOSArea_r(g, joined, &unionArea);
    double outline = 0;
    for (size_t i = 0; i < got.faces.size();) {
      if (got.faces[i] == -2) {
        ++i;
        continue;
      }
      const bool hole = i > 0 && got.faces[i - 1] == -1;
      if (got.faces[i] == -1) {
        ++i;
        continue;
      }
      const double a = RingArea(got.points, got.faces, i);
      outline += hole ? -a : a;
    }
    EXPECT_NEAR(outline, unionArea, 1e-9 * unionArea) << run;
    GEOSGeom_destroy_r(g, joined);
    GEOSGeom_destroy_r(g, all);
  }
  GEOS_finish_r(g);
}

}  // namespace
