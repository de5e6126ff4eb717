// Random extrusions for the shape tests, from a seed: a profile of one of
// five kinds (a rectangle, a circle, an I-shape with or without fillet, or
// an outline with arcs of both signs and square holes), a tilted position
// with its sweep, a depth and placement, and cuts with and without strips.
#pragma once

#include <cmath>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace shapes::test {

inline constexpr int32_t kRandomKinds = 5;
inline constexpr int32_t kRandomOutline = 4;

struct RandomProfile {
  int32_t kind = 0;
  CurveEvaluator outline;
  std::vector<CurveEvaluator> holes;
};

// The profile in its own plane, turned and moved there (its transform says
// how) unless it is an outline; curves of the given length factor. The
// outline is never a rectangle or a polygon a circle could be fitted to.
inline RandomProfile MakeRandomProfile(geomtest::Shapes& s, double lengthFactor, bool arcsOnHoles) {
  RandomProfile r;
  r.outline = CurveEvaluator(kCurveArea, lengthFactor);
  r.kind = s.Int(0, kRandomKinds - 1);
  const double w = s.Uniform(0.5, 3), d = s.Uniform(0.5, 3);
  switch (r.kind) {
    case 0: RectangleProfilePoints(r.outline, w, d); break;
    case 1: CircleProfilePoints(r.outline, w); break;
    case 2:
    case 3: IShapeProfilePoints(r.outline, w, d, w / 8, d / 10, r.kind == 2 ? w / 20 : 0); break;
    default: {
      const int32_t n = s.Int(5, 8);
      for (int32_t i = 0; i <= n; ++i) {
        const double a = kTwoPi * (i % n) / n;
        r.outline.points.push_back({3 * std::cos(a), 3 * std::sin(a), 0});
      }
      for (int32_t i = 0; i < n; ++i)
        if (s.Coin()) r.outline.arcs.emplace_back(i, i + 1, s.Coin() ? s.Uniform(0.1, 1.0) : -s.Uniform(0.1, 0.5));
      const int32_t holes = s.Int(0, 2);
      for (int32_t k = 0; k < holes; ++k) {
        const double x = k == 0 ? s.Uniform(-1.2, -0.5) : s.Uniform(0.2, 0.8), y = s.Uniform(-0.4, 0.1);
        CurveEvaluator h =
            geomtest::Outline({{x, y, 0}, {x + 0.3, y, 0}, {x + 0.3, y + 0.3, 0}, {x, y + 0.3, 0}, {x, y, 0}});
        if (arcsOnHoles && s.Coin()) h.arcs.emplace_back(1, 2, s.Coin() ? 0.5 : -0.5);
        h.lengthFactor = lengthFactor;
        r.holes.push_back(h);
      }
      return r;
    }
  }
  const double turn = s.Uniform(-kPi, kPi);
  const LocalTran inPlane = geomtest::Frame(s.PlanPoint(1), GlobalZAxis, {std::cos(turn), std::sin(turn), 0});
  (void)PointList::Transform(r.outline, inPlane);
  r.outline.transform = inPlane;
  return r;
}

// A tilted position, a sweep leaning at most half way off its axis, a depth
// and a placement within `reach` of the origin.
inline void RandomPosition(geomtest::Shapes& s, CXExtrudedModel& e, double reach) {
  e.positionOrigin = s.Vector(5);
  e.positionAxis = P3Vector::Normalized(s.Direction());
  e.positionRefDirection = P3Vector::Normalized(P3Vector::Cross(e.positionAxis, s.Direction()));
  e.extrusionDirection = P3Vector::Normalized(P3Vector::Add(GlobalZAxis, P3Vector::Scale(0.5, s.Vector(1))));
  e.depth = s.Uniform(0.1, 10);
  e.placement =
      geomtest::Frame(s.Vector(reach), P3Vector::Normalized(s.Direction()), P3Vector::Normalized(s.Direction()));
}

// Up to three cuts through points near `around`, half of them with a
// strip across x and its polygon around the profile.
inline void RandomCuts(geomtest::Shapes& s, CXExtrudedModel& e, const P3Vector& around) {
  const int32_t cuts = s.Int(0, 3);
  if (cuts == 0) return;
  (void)e.cuts.Allocate(cuts);
  for (int32_t k = 0; k < cuts; ++k) {
    CutParams c;
    c.SetPlane(P3Vector::Add(around, s.Vector(5)), s.Direction(), s.Coin());
    if (s.Coin()) {
      c.rangeLow = -1;
      c.rangeHigh = 1;
      c.direction[0] = 1;
      (void)c.ProfilePolygon(e.profile);
    }
    (void)e.cuts.Append(c);
  }
}

}  // namespace shapes::test
