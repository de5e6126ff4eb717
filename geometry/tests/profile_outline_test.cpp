// The outline of a prism's section within a rectangle: a hole inside it, a
// door cut by its bottom and bridged along it, a hole cut at a corner, a
// solid box, end caps ignored, near points merged, and the refusals; on
// random holes placed anywhere in space, the outline is the part of the
// hole inside the rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using Points = std::vector<P3Vector>;

// The sides of an axis-aligned box x0..x1, y0..y1, z0..z1, facing into it
// (a hole) or out of it, and its two end caps when asked; each face a
// rectangle along z.
CXBrepModel Prism(double x0, double x1, double y0, double y1, bool hole, bool caps = false) {
  const double z0 = -0.2, z1 = 0.2;
  const P3Vector c[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  CXBrepModel body;
  int32_t index = -1;
  for (int k = 0; k < 4; ++k) {
    P3Vector a = c[k], b = c[(k + 1) % 4];
    // Out of the box the sides run counter-clockwise seen from +z; into it
    // the other way.
    if (hole) std::swap(a, b);
    body.AddPolygon({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}}, &index);
  }
  if (caps) {
    body.AddPolygon({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, &index);
    body.AddPolygon({{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, &index);
  }
  return body;
}

double SignedArea(const Points& outline) {
  double a = 0;
  for (size_t i = 0; i + 1 < outline.size(); ++i)
    a += outline[i].x * outline[i + 1].y - outline[i + 1].x * outline[i].y;
  return a / 2;
}

void ExpectOutline(const Points& got, const Points& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) geomtest::ExpectVector(got[i], want[i], 1e-9, name);
}

TEST(ProfileOutline, SectionsWithinTheRectangle) {
  struct Case {
    const char* name;
    CXBrepModel body;
    Points outline;
  };
  const Case cases[] = {
      {"a hole inside: its corners counter-clockwise from the end of the first face's segment",
       Prism(-0.5, 0.5, -1, 1, true),
       {{-0.5, -1, 0}, {0.5, -1, 0}, {0.5, 1, 0}, {-0.5, 1, 0}, {-0.5, -1, 0}}},
      {"a door through the bottom, whose first face is the right one: bridged along the bottom",
       Prism(-0.5, 0.5, -3, 1, true), {{0.5, -2, 0}, {0.5, 1, 0}, {-0.5, 1, 0}, {-0.5, -2, 0}, {0.5, -2, 0}}},
      {"a hole through a corner: bridged round it", Prism(-3, 0.5, -3, 1, true),
       {{0.5, -2, 0}, {0.5, 1, 0}, {-2, 1, 0}, {-2, -2, 0}, {0.5, -2, 0}}},
      {"a solid box: its square clockwise, the caps ignored", Prism(-1, 1, -1, 1, false, true),
       {{-1, -1, 0}, {1, -1, 0}, {-1, -1, 0}}},
  };
  for (const Case& c : cases) {
    Points outline;
    const bool found = BrepProfileOutline(c.body, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 4, 4, outline);
    if (c.outline.size() == 3) {
      // The box's square: clockwise, closed, its four corners.
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(outline.size(), 5u) << c.name;
      EXPECT_NEAR(SignedArea(outline), -4, 1e-9) << c.name;
      geomtest::ExpectVector(outline.front(), outline.back(), 1e-12, c.name);
      continue;
    }
    ASSERT_TRUE(found) << c.name;
    ExpectOutline(outline, c.outline, c.name);
  }
}

TEST(ProfileOutline, NearPointsMergeAndRefusals) {
  // A chamfer of 1.5e-5 at the hole's top right corner: its segment's start
  // lies within 0.00002 of the point before, so it gives no point of its own.
  CXBrepModel chamfered = Prism(-0.5, 0.5, -1, 1, true);
  {
    CXBrepModel body;
    const double c = 1.5e-5 / std::sqrt(2.0);
    const Points corners = {{-0.5, -1, 0}, {-0.5, 1, 0}, {0.5 - c, 1, 0}, {0.5, 1 - c, 0}, {0.5, -1, 0}};
    int32_t index = -1;
    for (size_t k = 0; k < corners.size(); ++k) {
      const P3Vector a = corners[k], b = corners[(k + 1) % corners.size()];
      body.AddPolygon({{a.x, a.y, -0.2}, {b.x, b.y, -0.2}, {b.x, b.y, 0.2}, {a.x, a.y, 0.2}}, &index);
    }
    chamfered = body;
  }
  Points outline;
  ASSERT_TRUE(BrepProfileOutline(chamfered, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 4, 4, outline));
  EXPECT_EQ(outline.size(), 5u) << "the chamfer gives no point of its own";

  // A prism with a hole through it: two loops of segments.
  CXBrepModel ring = Prism(-1.5, 1.5, -1.5, 1.5, false);
  const CXBrepModel inner = Prism(-0.5, 0.5, -0.5, 0.5, true);
  for (size_t f = 0; f < inner.faceStarts.size(); ++f) {
    std::vector<P3Vector> pts;
    std::vector<int32_t> loops;
    ASSERT_TRUE(inner.GetFacePolygon(int32_t(f), pts, loops));
    int32_t index = -1;
    ring.AddFace(pts, loops, &index);
  }
  outline = {{9, 9, 9}};
  EXPECT_FALSE(BrepProfileOutline(ring, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 4, 4, outline)) << "two loops";
  EXPECT_TRUE(outline.empty()) << "the final check empties the outline";

  outline = {{9, 9, 9}};
  EXPECT_FALSE(BrepProfileOutline(Prism(-0.5, 0.5, -1, 1, true), {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, 4, 4, outline))
      << "direction along the reference";
  EXPECT_EQ(outline.size(), 1u) << "left untouched";
  EXPECT_FALSE(BrepProfileOutline(Prism(3, 4, 3, 4, true), {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 4, 4, outline))
      << "no face reaches the rectangle";
}

TEST(ProfileOutline, RandomHolesAnywhereGiveTheirPartInsideTheRectangle) {
  // A rectangular hole through a slab, moved and turned at random with the
  // plane: in the plane's coordinates the outline is the hole clipped by
  // the rectangle, counter-clockwise, closed.
  geomtest::Shapes shapes(91250);
  for (int run = 0; run < 300; ++run) {
    const double a = shapes.Uniform(1, 3), b = shapes.Uniform(1, 3);
    // Each side of the hole inside the rectangle or beyond it, never on it.
    const auto side = [&](double half, double sign) {
      return shapes.Coin() ? sign * shapes.Uniform(0.1, half - 0.1) : sign * shapes.Uniform(half + 0.1, half + 2);
    };
    double x0 = side(a, -1), x1 = side(a, 1), y0 = side(b, -1), y1 = side(b, 1);
    // At most two adjacent sides beyond the rectangle: opposite ones would
    // cut the section in two.
    if (x0 < -a && x1 > a) x1 = a / 2;
    if (y0 < -b && y1 > b) y1 = b / 2;
    CXBrepModel body = Prism(x0, x1, y0, y1, true);
    const P3Vector origin = shapes.Vector(20);
    const P3Vector axis = P3Vector::Normalized(shapes.Direction());
    const P3Vector ref = P3Vector::Normalized(P3Vector::Cross(axis, shapes.Direction()));
    const LocalTran frame = geomtest::Frame(origin, axis, P3Vector::Cross(ref, axis));
    ASSERT_TRUE(body.TransformPoints(frame));
    Points outline;
    // The reference need not be across the direction: only its part across
    // counts.
    const P3Vector reference = P3Vector::Add(frame.TransformDirection({1, 0, 0}), P3Vector::ScaleBy(axis, 0.7));
    ASSERT_TRUE(BrepProfileOutline(body, origin, axis, reference, 2 * a, 2 * b, outline)) << "run " << run;
    const double w = std::min(x1, a) - std::max(x0, -a), h = std::min(y1, b) - std::max(y0, -b);
    EXPECT_NEAR(SignedArea(outline), w * h, 1e-9) << "run " << run;
    geomtest::ExpectVector(outline.front(), outline.back(), 1e-9, "closed");
    for (const P3Vector& p : outline) {
      EXPECT_LE(std::fabs(p.x), a + 1e-9) << "run " << run;
      EXPECT_LE(std::fabs(p.y), b + 1e-9) << "run " << run;
      EXPECT_NEAR(p.z, 0, 1e-12);
    }
  }
}

}  // namespace
