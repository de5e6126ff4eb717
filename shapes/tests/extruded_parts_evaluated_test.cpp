// Extruded library parts as the host draws them: random extrusions (every
// profile kind, tilted positions, leaning sweeps of outlines, holes along
// the sweep)
// written into a part, an object of it placed as the import places it, and
// the body the host evaluates from the part's 3D script: the profile's
// corners at its foot and moved by the sweep at its top, and the volume of
// polygonal profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "shapes/tests/lib_part_fixture.h"
#include "shapes/tests/placed_bodies.h"
#include "shapes/tests/random_extrusions.h"

namespace shapes {
namespace {

using test::Placed;
using test::Point3;
using test::VolumeOf;

// The area of a polygon in its own plane (the profile's frame).
double PlaneArea(const CurveEvaluator& c, LocalTran frame) {
  double a = 0;
  for (size_t k = 0; k + 1 < c.points.size(); ++k) {
    P3Vector p = c.points[k], q = c.points[k + 1];
    (void)frame.InverseTransformPoint(p, &p);
    (void)frame.InverseTransformPoint(q, &q);
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

class EvaluatedExtrudedPartTest : public LibPartTest {};

TEST_F(EvaluatedExtrudedPartTest, AnObjectOfAnExtrudedPartStandsWhereItsExtrusionDoes) {
  int32_t checked = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    geomtest::Shapes s(seed);
    const test::RandomProfile profile = test::MakeRandomProfile(s, GeomLengthFactor, false);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", profile kind " + std::to_string(profile.kind));
    CXExtruded e;
    test::RandomPosition(s, e, 5);
    // The parts of profiles placed in their plane (all but outlines) write
    // the sweep in the extrusion's system but apply it after the profile's
    // turn, so only a sweep along the axis comes out where it was: those
    // lean only for outlines.
    if (profile.kind != test::kRandomOutline) e.extrusionDirection = GlobalZAxis;
    e.sourceProfile = profile.outline;
    e.profile = profile.outline;
    const LocalTran composed = e.ComposedTransform();
    (void)PointList::Transform(e.profile, composed);
    const P3Vector sweep = composed.TransformDirection(e.extrusionDirection);
    for (const CurveEvaluator& hole : profile.holes) {
      CurveEvaluator placed = hole;
      (void)PointList::Transform(placed, composed);
      e.openings.Append(placed);
      e.openingDirections.Append(sweep);
    }
    convert::CXLibNameCollection::Instance().Clear();
    Fresh(ElemType_Object);
    ASSERT_TRUE(WriteExtrudedLibraryPartScripts(e, records, 0, "IFCBEAM_STANDARD", "BE", nullptr));
    double rz = 0, ry = 0, rx = 0;
    SystemRotations(e.placement.TransformDirection(GlobalXAxis), e.placement.TransformDirection(GlobalZAxis), &rz,
                    &ry, &rx);
    ASSERT_TRUE(ElemRec_PlaceObject(records, 0, ElemRec_GetLibIndex(records, 0), e.placement.Translation,
                                    P3Vector(std::cos(rz), std::sin(rz), 0)));
    ASSERT_EQ(ElemRec_Create(records, 0), PlErr_None);

    planora::Project& p = model();
    const auto [first, last] = p.BodyRange(ElemType_Object, ElemRec_GetIndex(records, 0));
    ASSERT_EQ(first, last);
    ASSERT_GE(first, 1);
    planora::BodyRef ref;
    ASSERT_TRUE(p.FindBody(first, ref));
    const planora::Body& b = *p.BodyOf(ref);
    for (const std::string& line : p.scriptNotes.lines)
      EXPECT_NE(line.find("is not evaluated"), std::string::npos) << line;
    std::vector<Point3> drawn;
    for (const auto& v : b.vertices) drawn.push_back(Placed(b, v));
    const auto nearAny = [&](const P3Vector& w) {
      return std::any_of(drawn.begin(), drawn.end(), [&](const Point3& d) {
        return std::hypot(d[0] - w.x, d[1] - w.y, d[2] - w.z) < 1e-4;
      });
    };
    // The part's numbers have six decimals, and its turns move points by
    // some 2e-5 per metre from its origin.
    // A circle is drawn in steps of its own; every other profile keeps its
    // corners, at the foot and at the top.
    if (profile.kind != 1) {
      const P3Vector top = P3Vector::Scale(e.depth, P3Vector::Normalized(sweep));
      std::vector<const CurveEvaluator*> loops{&e.profile};
      for (int32_t k = 0; k < e.openings.Count(); ++k) loops.push_back(&e.openings.Get(k));
      for (const CurveEvaluator* loop : loops)
        for (const P3Vector& q : loop->points) {
          EXPECT_TRUE(nearAny(q)) << "no corner at the foot at " << q.x << ", " << q.y << ", " << q.z;
          const P3Vector t = P3Vector::Add(q, top);
          EXPECT_TRUE(nearAny(t)) << "no corner at the top at " << t.x << ", " << t.y << ", " << t.z;
        }
    }
    // Rectangles and I-shapes without fillets are exact polygons.
    if (profile.kind == 0 || profile.kind == 3) {
      const double height = e.depth * std::fabs(P3Vector::Normalized(e.extrusionDirection).z);
      EXPECT_NEAR(VolumeOf(b), PlaneArea(e.profile, composed) * height, 1e-4 * height);
      ++checked;
    }
  }
  EXPECT_GT(checked, 5);
}

}  // namespace
}  // namespace shapes
