// The difference of solids and the way back into host bodies proven against
// CGAL's corefinement on random cases (fixed seed): slabs with holes and
// turned boxes less turned boxes, prisms and half-spaces. The volumes agree,
// and the bodies are closed: every edge between two faces, walked once each
// way, and CGAL reads them as a closed mesh.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "platform/script/solids.h"

namespace planora::script {
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Builds the CGAL mesh both for the solids handed to corefinement and for the body read back. Each
// facet is cut into a fan from its first corner, so corners 0, 1, 2, 3 give the triangles 0, 1, 2
// and 0, 2, 3; a fan like this fits convex facets.
Mesh MeshOf(const Solid& s) {
  std::vector<Kernel::Point_3> points;
  std::vector<std::vector<size_t>> faces;
  for (const Facet& f : s) {
    for (size_t i = 1; i + 1 < f.points.size(); ++i) {
      std::vector<size_t> face;
      for (const Vec3& p : {f.points[0], f.points[i], f.points[i + 1]}) {
        points.emplace_back(p[0], p[1], p[2]);
        face.push_back(points.size() - 1);
      }
      faces.push_back(face);
    }
  }
  // Each triangle brought three points of its own. Without merging the equal ones no two triangles
  // would share an edge, and the mesh could not be closed.
  PMP::merge_duplicate_points_in_polygon_soup(points, faces);
  Mesh m;
  PMP::polygon_soup_to_polygon_mesh(points, faces, m);
  return m;
}

// Rows of four, the turn in the first three columns and the place in the last. A point is turned
// about x by b first, then about the fixed z by a, then moved.
Matrix34 Turned(std::mt19937_64& rng, const Vec3& at) {
  std::uniform_real_distribution<double> angle(-3.14159, 3.14159);
  const double a = angle(rng), b = angle(rng) * 0.5;
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  // about z by a, then about x by b
  return {ca, -sa * cb, sa * sb, at[0], sa, ca * cb, -ca * sb, at[1], 0, sb, cb, at[2]};
}

// The frame's origin is a corner of the box, not its middle.
Solid Box(const Matrix34& frame, double x, double y, double z) {
  return Prism({{{0, 0}, {x, 0}, {x, y}, {0, y}}}, frame, {0, 0, 1}, 0, z);
}

// Edge numbers in a polygon count from 1 and their sign gives the direction; 0 names no edge. Two
// faces running the same way along edge 5 would give the key (5, 1) a count of 2 and fail.
void ExpectClosedBody(const Body& b, int run) {
  std::map<std::pair<int32_t, int32_t>, int> walked;
  for (const BodyEdge& e : b.edges) {
    EXPECT_GT(e.polygon1, 0) << run;
    EXPECT_GT(e.polygon2, 0) << run;
  }
  for (const BodyPolygon& p : b.polygons)
    for (int32_t e : p.edges)
      if (e != 0) ++walked[{std::abs(e), e > 0 ? 1 : -1}];
  for (const auto& [edge, times] : walked) EXPECT_EQ(times, 1) << run << " edge " << edge.first;
}

TEST(SolidsOracle, DifferencesOfRandomSolidsKeepCgalsVolumeAndCloseAsBodies) {
  std::mt19937_64 rng(4711);
  std::uniform_real_distribution<double> u(0, 1);
  int cutting = 0;
  for (int run = 0; run < 40; ++run) {
    const Vec3 origin{u(rng) * 4 - 2, u(rng) * 4 - 2, u(rng) * 2};
    Solid a;
    // The parity of run picks the solid and run % 4 the cutter, so boxes meet boxes and slanted
    // prisms, and slabs meet half-spaces and small boxes.
    if (run % 2 == 0) {
      a = Box(Turned(rng, origin), 1 + 3 * u(rng), 1 + 3 * u(rng), 1 + 3 * u(rng));
    } else {
      // A slab with a square hole, turned.
      const double w = 3 + 2 * u(rng);
      // The hole runs clockwise against the outline's counter-clockwise. With w at least 3 it
      // stays a full unit inside the border.
      a = Prism({{{0, 0}, {w, 0}, {w, w}, {0, w}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, Turned(rng, origin), {0, 0, 1},
                0, 0.2 + u(rng));
    }
    Vec3 low, high;
    ASSERT_TRUE(Bounds(a, low, high));
    // A point within the bounds of a, so that the cutter placed there is likely to reach into it.
    const Vec3 inside{low[0] + (high[0] - low[0]) * u(rng), low[1] + (high[1] - low[1]) * u(rng),
                      low[2] + (high[2] - low[2]) * u(rng)};
    Solid b;
    switch (run % 4) {
      case 0: b = Box(Turned(rng, inside), 0.5 + u(rng), 0.5 + u(rng), 0.5 + u(rng)); break;
      case 1: b = HalfSpace(Turned(rng, inside), 50); break;
      case 2:
        b = Prism({{{0, 0}, {1, 0}, {1.5, 0.8}, {0.4, 1.2}, {0.6, 0.5}}}, Turned(rng, inside), {0.2, 0.1, 1}, -10, 10);
        break;
      default: b = Box(Turned(rng, Sub(inside, {0.3, 0.3, 0.3})), 0.6, 0.6, 0.6); break;
    }
    const Solid ours = Subtract(a, b);
    if (Volume(ours) < Volume(a) - 1e-6) ++cutting;
    // Corefinement changes ma and mb themselves; a and b stay as they were.
    Mesh ma = MeshOf(a), mb = MeshOf(b), md;
    ASSERT_TRUE(CGAL::is_closed(ma) && CGAL::is_closed(mb)) << run;
    ASSERT_TRUE(PMP::corefine_and_compute_difference(ma, mb, md)) << run;
    const double expected = CGAL::to_double(PMP::volume(md));
    // Relative above a volume of 1 and absolute below it: a volume of 20 may be off by 0.000002.
    EXPECT_NEAR(Volume(ours), expected, 1e-7 * std::max(1.0, expected)) << run;
    // The cutter may take everything; the volume has been compared by then and there is no body to
    // build.
    if (ours.empty()) continue;
    const Body body = BodyOfSolid(ours, 1);
    ExpectClosedBody(body, run);
    EXPECT_NEAR(Volume(SolidOfBody(body)), expected, 1e-7 * std::max(1.0, expected)) << run;
    Mesh back = MeshOf(SolidOfBody(body));
    EXPECT_TRUE(CGAL::is_closed(back)) << run;
  }
  // Guards against a run of cases where most cutters miss, which would prove little.
  EXPECT_GE(cutting, 30) << "the cases cut into their solids";
}

}  // namespace
}  // namespace planora::script
