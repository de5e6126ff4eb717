// The plan boundary of a point set: the cases of its rules, the same
// contours as comparing every pair and scanning every point at every step,
// and GEOS's convex hull for the first contour.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <random>

#include "geometry/local_tran.h"
#include "geometry/plan_boundary.h"

namespace {

using List = std::vector<int32_t>;

// The walk as first written: every pair for stacked points, every point at every step.
bool Literal(const std::vector<P3Vector>& p, List& loops, List& starts, List& ends, const List& lines) {
  const auto n = int32_t(p.size());
  // An empty set is refused before anything is written to the lists.
  if (!n) return false;
  std::vector<char> used(p.size(), 0);
  for (int32_t i = 0; i < n; ++i) {
    if (used[size_t(i)]) continue;
    // Of two points closer than 0.00001 in plan the lower is dropped, and at equal heights the
    // later one. The inner loop goes on after i itself is dropped, so i can still drop others.
    for (int32_t j = i + 1; j < n; ++j)
      if (std::hypot(p[size_t(i)].x - p[size_t(j)].x, p[size_t(i)].y - p[size_t(j)].y) < 0.00001)
        used[size_t(p[size_t(i)].z >= p[size_t(j)].z ? j : i)] = 1;
  }
  for (int32_t pass = 0; pass < n; ++pass) {
    // Points on level lines are left out only once a contour exists, so the first contour may
    // still run through them. Negative entries are separators.
    if (!loops.empty())
      for (int32_t v : lines)
        if (v >= 0) used[size_t(v)] = 1;
    int32_t k = -1;
    // The strict comparison lets the lowest index win among equally far left points: in the
    // square, point 0 starts and not point 3, though both have x = 0.
    for (int32_t i = 0; i < n; ++i)
      if (!used[size_t(i)] && (k < 0 || p[size_t(i)].x < p[size_t(k)].x)) k = i;
    if (k < 0) break;
    starts.push_back(int32_t(loops.size()));
    loops.push_back(k);
    used[size_t(k)] = 1;
    // The first step looks along +y with x to the right. Nothing lies to the left of the leftmost
    // point, so this begins a clockwise walk.
    LocalTran f(GlobalXAxis, GlobalYAxis, GlobalZAxis, p[size_t(k)]);
    int32_t prev = k;
    for (int32_t step = 0; step < n - 1; ++step) {
      int32_t a = -1, r = -1, b = -1;
      double ay = 0, s = 0, by = 0;
      // From the second step on, -1 stands for the start point k. It is already marked as used, so
      // without this extra candidate the walk could not close.
      for (int32_t i = step > 0 ? -1 : 0; i < n; ++i) {
        const int32_t c = i < 0 ? k : i;
        if (i >= 0 && used[size_t(i)]) continue;
        P3Vector l;
        f.InverseTransformPoint(p[size_t(c)], &l);
        // Candidates fall into three groups: level with or left of the heading and not behind,
        // where the nearest along it wins; to the right, where the steepest slope wins; and the
        // rest, behind, used only when the first two are empty.
        if (l.x < 0.00001 && l.y >= 0) {
          if (a < 0 || l.y < ay) a = c, ay = l.y;
        } else if (l.x >= 0.00001) {
          if (r < 0 || l.y / l.x > s) r = c, s = l.y / l.x;
        } else if (a < 0 && r < 0 && (b < 0 || l.y > by)) {
          b = c, by = l.y;
        }
      }
      const int32_t chosen = a >= 0 ? a : r >= 0 ? r : b;
      if (chosen < 0 || chosen == k) break;
      loops.push_back(chosen);
      used[size_t(chosen)] = 1;
      P3Vector d(p[size_t(chosen)].x - p[size_t(prev)].x, p[size_t(chosen)].y - p[size_t(prev)].y, 0);
      if (P3Vector::Length(d) > 0.00001) {
        d = P3Vector::Normalized(d);
        // The new x axis is the right-hand side of the step just taken: for d = (0, 1, 0) the
        // cross product with z is (1, 0, 0), which matches the starting frame. A step of at most
        // 0.00001 keeps the previous frame.
        const LocalPlace place(P3Vector(p[size_t(chosen)].x, p[size_t(chosen)].y, 0), GlobalZAxis,
                               P3Vector::Cross(d, GlobalZAxis));
        f = LocalTran(&place);
      }
      prev = chosen;
    }
    loops.push_back(-2);
  }
  loops.push_back(-3);
  // The end is stored after -3 is appended, so it is one past that terminator: 8 for the square's
  // eight entries.
  ends.push_back(int32_t(loops.size()));
  return true;
}

struct Result {
  List loops, starts, ends;
  bool ok;
};

Result Boundary(const std::vector<P3Vector>& p, const List& lines = {}) {
  Result r;
  std::string report;
  r.ok = PlanBoundaryContours(p, r.loops, r.starts, r.ends, lines, &report);
  return r;
}

TEST(PlanBoundary, TheCasesOfItsRules) {
  const std::vector<P3Vector> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}};
  Result r = Boundary(square);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.loops, (List{0, 3, 2, 1, -2, 4, -2, -3})) << "clockwise from (0, 0), then the middle alone";
  // The second contour starts at 5, after the four corners and their closing -2.
  EXPECT_EQ(r.starts, (List{0, 5}));
  EXPECT_EQ(r.ends, (List{8}));
  EXPECT_EQ(Boundary(square, {4, -1}).loops, (List{0, 3, 2, 1, -2, -3})) << "the middle is on a level line";
  EXPECT_EQ(Boundary({{0, 0, 0}, {0, 5, 0}, {0, 10, 0}, {10, 5, 0}}).loops, (List{0, 1, 2, 3, -2, -3}))
      << "collinear points on the left edge, nearest first";
  // Points 0 and 1 share a plan position at heights 1 and 2, so index 0 must not appear in the
  // result.
  const Result stacked = Boundary({{0, 0, 1}, {0, 0, 2}, {5, 0, 0}, {0, 5, 0}});
  EXPECT_EQ(std::count(stacked.loops.begin(), stacked.loops.end(), 0), 0) << "the lower of two stacked points";
  EXPECT_FALSE(Boundary({}).ok);
}

double HullArea(GEOSContextHandle_t g, const std::vector<P3Vector>& p) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, unsigned(p.size()), 2);
  for (size_t k = 0; k < p.size(); ++k) GEOSCoordSeq_setXY_r(g, seq, unsigned(k), p[k].x, p[k].y);
  // The hull depends only on the positions, so an arbitrary line through the points will do. The
  // line takes ownership of the sequence, which is why only the two geometries are destroyed
  // below.
  GEOSGeometry* cloud = GEOSGeom_createLineString_r(g, seq);
  GEOSGeometry* hull = GEOSConvexHull_r(g, cloud);
  double area = 0;
  GEOSArea_r(g, hull, &area);
  GEOSGeom_destroy_r(g, hull);
  GEOSGeom_destroy_r(g, cloud);
  return area;
}

TEST(PlanBoundary, TheSameAsScanningEveryPointAndTheFirstContourIsTheHull) {
  GEOSContextHandle_t g = GEOS_init_r();
  std::mt19937_64 rng(2105);
  std::uniform_real_distribution<double> u(0, 100);
  for (int run = 0; run < 30; ++run) {
    std::vector<P3Vector> p;
    const int count = 10 + run * 7;
    for (int k = 0; k < count; ++k) {
      // Some points on a grid, so that collinear and stacked points occur.
      if (k % 3 == 0) p.push_back({std::floor(u(rng) / 10) * 10, std::floor(u(rng) / 10) * 10, u(rng)});
      else p.push_back({u(rng), u(rng), u(rng)});
    }
    List lines;
    for (int k = 0; k < count; k += 4) lines.push_back(k);
    lines.push_back(-1);
    // Odd runs pass every fourth point as a level line and even runs pass none, so both forms of
    // the later contours are compared.
    const Result got = Boundary(p, run % 2 ? lines : List{});
    Result want;
    want.ok = Literal(p, want.loops, want.starts, want.ends, run % 2 ? lines : List{});
    ASSERT_EQ(got.ok, want.ok);
    EXPECT_EQ(got.loops, want.loops) << run;
    EXPECT_EQ(got.starts, want.starts) << run;
    // The first contour encloses GEOS's hull of all points.
    double twice = 0;
    const size_t end = size_t(std::find(got.loops.begin(), got.loops.end(), -2) - got.loops.begin());
    for (size_t k = 0; k < end; ++k) {
      const P3Vector& a = p[size_t(got.loops[k])];
      const P3Vector& b = p[size_t(got.loops[(k + 1) % end])];
      // The shoelace sum gives twice the area and is negative for a clockwise contour: a 10 by 10
      // square gives -200, hence -twice / 2 below. Collinear points on an edge do not change it.
      twice += a.x * b.y - b.x * a.y;
    }
    EXPECT_NEAR(-twice / 2, HullArea(g, p), 1e-9 * HullArea(g, p)) << "clockwise, run " << run;
  }
  GEOS_finish_r(g);
}

}  // namespace
