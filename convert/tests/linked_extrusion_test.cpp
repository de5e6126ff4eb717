// Whether a slab, roof or zone the file holds is kept, moved or written
// anew: the host's body (its profile in its own system) against the body
// read from the file (in the world), taken as the solids they are.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "convert/slabs/linked_extrusion.h"

namespace {

using convert::CompareWithLinked;
using shapes::CXExtruded;

LocalTran Frame(const P3Vector& origin, double angle) {
  const LocalPlace place(origin, GlobalZAxis, P3Vector(std::cos(angle), std::sin(angle), 0));
  return LocalTran(&place);
}

CurveEvaluator Outline(const std::vector<P3Vector>& points) {
  CurveEvaluator c;
  c.points = points;
  return c;
}

// The host's slab: an L of 4 by 3 with a hole, 0.3 thick, placed at
// (10, 5, 0) turned by 0.3.
CXExtruded HostSlab() {
  CXExtruded e;
  e.placement = Frame({10, 5, 0}, 0.3);
  e.profile = Outline({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}, {0, 0, 0}});
  e.openings.Append(Outline({{0.2, 0.2, 0}, {0.6, 0.2, 0}, {0.6, 0.6, 0}, {0.2, 0.2, 0}}));
  e.openingDirections.Append(GlobalZAxis);
  e.depth = 0.3;
  return e;
}

// The same solid as a reader gives it from a file of another writer: the
// profile in the world, `storyLevel` up, drawn from its top down, starting
// at another corner and running the other way round.
CXExtruded ReadBack(const CXExtruded& host, double storyLevel) {
  CXExtruded read;
  read.placement = host.placement;
  read.placement.Translation.z += storyLevel;
  const LocalTran world = read.placement;
  std::vector<P3Vector> points;
  for (size_t k = host.profile.points.size() - 1; k-- > 0;)
    points.push_back(world.TransformPoint(P3Vector::Add(host.profile.points[k], P3Vector(0, 0, host.depth))));
  std::rotate(points.begin(), points.begin() + 2, points.end());
  points.push_back(points.front());
  read.profile = Outline(points);
  for (const CurveEvaluator& o : host.openings) {
    std::vector<P3Vector> q;
    for (const P3Vector& p : o.points) q.push_back(world.TransformPoint(P3Vector::Add(p, P3Vector(0, 0, -1))));
    read.openings.Append(Outline(q));
  }
  read.positionAxis = P3Vector(0, 0, -1);
  read.positionRefDirection = GlobalXAxis;
  read.positionOrigin = P3Vector(0, 0, host.depth);
  // Along the position's Z, which points down.
  read.extrusionDirection = GlobalZAxis;
  read.depth = host.depth;
  return read;
}

TEST(LinkedExtrusion, TellsWhetherTheBodyIsKeptMovedOrWrittenAnew) {
  constexpr double kLevel = 3.1;
  const struct {
    const char* name;
    std::function<void(CXExtruded&)> change;
    int32_t expected;
  } cases[] = {
      {"unchanged", [](CXExtruded&) {}, kSameShape},
      {"within the tolerance", [](CXExtruded& e) { e.profile.points[1].x += 0.000005; }, kSameShape},
      {"moved 1 m", [](CXExtruded& e) { e.placement.Translation.x += 1; }, kMovedShape},
      {"raised", [](CXExtruded& e) { e.placement.Translation.z += 0.5; }, kMovedShape},
      {"turned about the vertical", [](CXExtruded& e) { e.placement = Frame({10, 5, 0}, 1.3); }, kMovedShape},
      {"thicker", [](CXExtruded& e) { e.depth = 0.35; }, kOtherShape},
      {"a corner moved", [](CXExtruded& e) { e.profile.points[2].x += 0.1; }, kOtherShape},
      {"a corner more",
       [](CXExtruded& e) { e.profile.points.insert(e.profile.points.begin() + 1, P3Vector(2, 0, 0)); }, kOtherShape},
      {"the hole moved", [](CXExtruded& e) { e.openings.At(0).points[1].x += 0.1; }, kOtherShape},
      {"no hole",
       [](CXExtruded& e) {
         e.openings.Clear();
         e.openingDirections.Clear();
       },
       kOtherShape},
      {"a cut", [](CXExtruded& e) { e.cuts.count = 1; }, kOtherShape},
  };
  const CXExtruded linked = ReadBack(HostSlab(), kLevel);
  for (const auto& c : cases) {
    CXExtruded host = HostSlab();
    c.change(host);
    LocalTran motion;
    EXPECT_EQ(CompareWithLinked(host, linked, kLevel, &motion), c.expected) << c.name;
  }
}

TEST(LinkedExtrusion, AMovedBodysMotionCarriesTheFilesBodyOntoTheHosts) {
  const CXExtruded linked = ReadBack(HostSlab(), 0.0);
  CXExtruded host = HostSlab();
  host.placement = Frame({12, 4, 0.5}, 1.0);
  LocalTran motion;
  ASSERT_EQ(CompareWithLinked(host, linked, 0.0, &motion), kMovedShape);
  const LocalTran before = HostSlab().placement, after = host.placement;
  for (const P3Vector& p : HostSlab().profile.points) {
    const P3Vector was = before.TransformPoint(p), now = after.TransformPoint(p), moved = motion.TransformPoint(was);
    EXPECT_NEAR(moved.x, now.x, 1e-9);
    EXPECT_NEAR(moved.y, now.y, 1e-9);
    EXPECT_NEAR(moved.z, now.z, 1e-9);
  }
}

}  // namespace
