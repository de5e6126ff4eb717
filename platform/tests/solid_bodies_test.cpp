// The way from a solid's facets back into a host body where the facets'
// corners do not meet bit for bit: corners within 0.000001 of each other are
// one vertex wherever they lie against the welder's cells, and a corner near
// two vertices takes the one met first; a corner of one facet on another's
// edge goes into that edge, whichever way the edge runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/script/solids.h"

namespace planora::script {
namespace {

Facet FacetOf(std::vector<Vec3> points) {
  const Vec3 n = Cross(Sub(points[1], points[0]), Sub(points[2], points[0]));
  Facet f;
  f.normal = Scale(n, 1 / Length(n));
  f.offset = Dot(f.normal, points[0]);
  f.points = std::move(points);
  return f;
}

// The vertex of the body at p, 0 when there is none.
int32_t VertexAt(const Body& b, const Vec3& p) {
  for (size_t k = 0; k < b.vertices.size(); ++k)
    if (b.vertices[k] == p) return int32_t(k + 1);
  return 0;
}

TEST(SolidBodies, CornersApartByLessThanTheWeldAreOneVertexAcrossCellBorders) {
  // The welder's cells are 0.000008 wide: the cube's corners lie on their
  // borders, far out, and inside a cell, and each
  // triangle moves its corners by its own amounts, less than 0.00000045.
  const double kBorder = 0.000008 * 1000;
  const struct {
    const char* where;
    Vec3 origin;
  } cases[] = {
      {"corners on cell borders", {kBorder, -kBorder, 2 * kBorder}},
      {"near a million out", {999999.0, -999999.0, 5}},
      {"beyond a million out", {1000001.0, -1000001.0, 5}},
      {"inside cells", {0.000004, 0.000004, 0.000004}},
  };
  for (const auto& c : cases) {
    std::array<Vec3, 8> corner;
    for (int k = 0; k < 8; ++k)
      corner[size_t(k)] = Add(c.origin, {double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)});
    // Each face counter-clockwise seen from outside, as two triangles.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    Solid s;
    int moved = 0;
    const auto jittered = [&](int k) {
      ++moved;
      const double d = 0.0000003 * std::sin(moved * 1.7);
      return Add(corner[size_t(k)], {d, -d * 0.5, d * 0.8});
    };
    for (const auto& q : faces) {
      s.push_back(FacetOf({jittered(q[0]), jittered(q[1]), jittered(q[2])}));
      s.push_back(FacetOf({jittered(q[0]), jittered(q[2]), jittered(q[3])}));
      s.back().normal = s[s.size() - 2].normal;
      s.back().offset = s[s.size() - 2].offset;
    }
    const Body b = BodyOfSolid(s, 1);
    EXPECT_EQ(b.vertices.size(), 8u) << c.where;
    EXPECT_EQ(b.polygons.size(), 6u) << c.where;
    ASSERT_EQ(b.edges.size(), 12u) << c.where;
    for (const BodyEdge& e : b.edges) EXPECT_TRUE(e.polygon1 > 0 && e.polygon2 > 0) << c.where;
  }
}

TEST(SolidBodies, ACornerNearTwoVerticesTakesTheFirstMet) {
  // a and b are 0.0000015 apart, across a cell border; c lies between them,
  // within the weld of both, and is made a.
  const double x = 0.000008 * 1000 - 0.0000003;
  const Vec3 a{x, 0.5, 0.5}, b{x + 0.0000015, 0.5, 0.5}, c{x + 0.00000075, 0.5, 0.5};
  // Three triangles in planes apart, their other corners away across the
  // line of a, b and c, so that none of these lies on another's edge.
  const Solid s = {FacetOf({a, {a[0], 2, 0.5}, {a[0], 2, 2}}), FacetOf({b, {b[0], 0.5, 3}, {b[0], -1, 3}}),
                   FacetOf({c, {c[0], 0.5, -2}, {c[0], -1, -1}})};
  const Body body = BodyOfSolid(s, 1);
  ASSERT_EQ(body.polygons.size(), 3u);
  const int32_t va = VertexAt(body, a), vb = VertexAt(body, b);
  EXPECT_GT(va, 0);
  EXPECT_GT(vb, 0);
  EXPECT_NE(va, vb);
  EXPECT_EQ(VertexAt(body, c), 0);
  bool third = false;
  for (int32_t e : body.polygons[2].edges) {
    const BodyEdge& edge = body.edges[size_t(std::abs(e) - 1)];
    third = third || (e > 0 ? edge.vertex1 : edge.vertex2) == va;
  }
  EXPECT_TRUE(third) << "the third face runs through a";
}

TEST(SolidBodies, ACornerOnAnotherFacetsEdgeSplitsItWhereverTheSolidLies) {
  // An L-shaped prism whose front and back are each two rectangles: the
  // upper one's corner lies on the lower one's long edge, which must be
  // split for the two to join into one face.
  const double c = std::cos(0.7), s = std::sin(0.7);
  const struct {
    const char* where;
    Vec3 (*place)(const Vec3&);
  } cases[] = {
      {"along the axes", [](const Vec3& p) { return p; }},
      {"its edges across millimetre cells", [](const Vec3& p) { return Add(p, {0.0009999, -0.0000005, 0.0030005}); }},
      {"turned", nullptr},
  };
  for (const auto& k : cases) {
    const auto place = [&](const Vec3& p) {
      if (k.place) return k.place(p);
      return Vec3{c * p[0] - s * p[1] + 2, s * p[0] + c * p[1] - 1, p[2] * c + p[0] * s * 0.1};
    };
    const auto facet = [&](std::vector<Vec3> points) {
      for (Vec3& p : points) p = place(p);
      return FacetOf(std::move(points));
    };
    // The profile in x and z, counter-clockwise seen from -y.
    const std::vector<std::array<double, 2>> l = {{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}};
    Solid solid = {facet({{0, 0, 0}, {1, 0, 0}, {1, 0, 0.5}, {0, 0, 0.5}}),
                   facet({{0, 0, 0.5}, {0.5, 0, 0.5}, {0.5, 0, 1}, {0, 0, 1}}),
                   facet({{0, 1, 0.5}, {1, 1, 0.5}, {1, 1, 0}, {0, 1, 0}}),
                   facet({{0, 1, 1}, {0.5, 1, 1}, {0.5, 1, 0.5}, {0, 1, 0.5}})};
    for (size_t i = 0; i < l.size(); ++i) {
      const auto& a = l[i];
      const auto& b = l[(i + 1) % l.size()];
      solid.push_back(facet({{a[0], 0, a[1]}, {a[0], 1, a[1]}, {b[0], 1, b[1]}, {b[0], 0, b[1]}}));
    }
    const Body body = BodyOfSolid(solid, 1);
    EXPECT_EQ(body.vertices.size(), 12u) << k.where;
    EXPECT_EQ(body.polygons.size(), 8u) << k.where;
    ASSERT_EQ(body.edges.size(), 18u) << k.where;
    for (const BodyEdge& e : body.edges) EXPECT_TRUE(e.polygon1 > 0 && e.polygon2 > 0) << k.where;
  }
}

}  // namespace
}  // namespace planora::script
