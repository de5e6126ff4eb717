// Faces written as curve-bounded planes: the plane at the face's frame in
// the target frame, one closed polyline per loop running the loop's way,
// and the written geometry read back by the curve readers onto the face's
// vertices in space.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/curve_bounded_plane.h"
#include "shapes/tests/shapes_fixture.h"
#include "step/file/tests/file_test_support.h"
#include "step/model/model.h"

namespace shapes {
namespace {

using namespace ifc;
using Points = std::vector<P3Vector>;

class CurveBoundedPlaneTest : public test::ShapesExportTest {
 protected:
  // The live instances of the entity written so far, in order.
  template <class H>
  std::vector<H> Written() {
    std::vector<H> out;
    for (IfcInstance* i : ifc::test::InstancesInOrder(file)) {
      if (IsLiveInstance(i) && i->HasEntity(H::kEntityIndex)) out.push_back(H(i));
    }
    return out;
  }
  size_t InstanceCount() { return ifc::test::InstancesInOrder(file).size(); }

  // Each composite curve's points, in model units (the factor divided out).
  std::vector<Points> Loops(double factor) {
    std::vector<Points> loops;
    for (const IfcD2CompositeCurve_Hnd& c : Written<IfcD2CompositeCurve_Hnd>()) {
      CurveEvaluator curve(kCurveOpen, factor);
      ReadCompositeCurve(curve, IfcCompositeCurve_Hnd(c.instance), 0);
      loops.push_back(curve.points);
    }
    return loops;
  }
};

void ExpectNear(const P3Vector& got, const P3Vector& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

CXFace3D Face(const Points& points, const std::vector<int32_t>& loops) { return CXFace3D(points, loops); }

TEST_F(CurveBoundedPlaneTest, AUnitSquareAtFactorAThousand) {
  const CXFace3D square = Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3, -2});
  IfcCurveBoundedPlane_Hnd plane;
  LocalTran identity;
  ASSERT_TRUE(WriteCurveBoundedPlane(square, context, identity, 1000, &plane));
  ASSERT_NE(plane.instance, nullptr);
  ASSERT_EQ(Written<IfcPlane_Hnd>().size(), 1u);
  P3Vector location, axis, reference;
  ASSERT_TRUE(ReadAxis2Placement3D(Written<IfcPlane_Hnd>()[0].GetPosition(), &location, &axis, &reference));
  ExpectNear(location, {0, 0, 0});
  ExpectNear(axis, {0, 0, 1});
  ExpectNear(reference, {1, 0, 0});
  const std::vector<IfcPolyline_Hnd> polylines = Written<IfcPolyline_Hnd>();
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0].GetPoints().Count(), 5u);
  const std::vector<Points> loops = Loops(1000);
  ASSERT_EQ(loops.size(), 1u);
  const Points want = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  ASSERT_EQ(loops[0].size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ExpectNear(loops[0][i], want[i]);
  const std::vector<IfcCompositeCurveSegment_Hnd> segments = Written<IfcCompositeCurveSegment_Hnd>();
  ASSERT_EQ(segments.size(), 1u);
  // Run the loop's own way: a segment against its polyline would make the
  // outer loop clockwise.
  EXPECT_EQ(segments[0].GetSameSense().Value(), IfcBool::kTrue);
  EXPECT_EQ(Written<IfcD2CompositeCurve_Hnd>()[0].GetSelfIntersect().Value(), IfcLogic::kUnknown);
  // The inner boundaries are a set, written "()" without holes: "$" would
  // make the plane invalid.
  const IfcSet<IfcCurve_Hnd>& inner = GetIfcCurveBoundedPlaneBlock(*plane.instance)->InnerBoundaries;
  EXPECT_TRUE(inner.IsSet());
  EXPECT_EQ(inner.Count(), 0u);
}

TEST_F(CurveBoundedPlaneTest, LoopsAndHolesInOrderAndDegenerateOnesLeftOut) {
  struct Case {
    const char* name;
    Points points;
    std::vector<int32_t> loops;
    std::vector<int32_t> polylinePoints;
  };
  const Points ring = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0},
                       {2, 1, 0}, {3, 3, 0}, {3, 3.5, 0}, {3.5, 3.5, 0}, {0, 0, 0}};
  const Case cases[] = {
      {"closing repeat", ring, {0, 1, 2, 3, 11, -2}, {5}},
      {"two holes in order", ring, {0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, -2}, {5, 5, 4}},
      {"a two-point hole left out", ring, {0, 1, 2, 3, -1, 4, 5, -1, 8, 9, 10, -2}, {5, 4}},
  };
  for (const Case& c : cases) {
    const size_t before = Written<IfcPolyline_Hnd>().size();
    IfcCurveBoundedPlane_Hnd plane;
    ASSERT_TRUE(WriteCurveBoundedPlane(Face(c.points, c.loops), context, LocalTran(), 1, &plane)) << c.name;
    const std::vector<IfcPolyline_Hnd> polylines = Written<IfcPolyline_Hnd>();
    std::vector<int32_t> counts;
    for (size_t i = before; i < polylines.size(); ++i) counts.push_back(static_cast<int32_t>(polylines[i].GetPoints().Count()));
    EXPECT_EQ(counts, c.polylinePoints) << c.name;
  }
}

TEST_F(CurveBoundedPlaneTest, NoPlaneWritesNothingAndNoVerticesLeavesTheHandle) {
  const size_t before = InstanceCount();
  IfcCurveBoundedPlane_Hnd plane;
  EXPECT_FALSE(WriteCurveBoundedPlane(CXFace3D(), context, LocalTran(), 1000, &plane));
  EXPECT_EQ(InstanceCount(), before);
  CXFace3D empty;
  empty.SetFromFace2D(CXFace2D());
  EXPECT_TRUE(WriteCurveBoundedPlane(empty, context, LocalTran(), 1000, &plane));
  EXPECT_EQ(plane.instance, nullptr);
  EXPECT_EQ(Written<IfcPlane_Hnd>().size(), 1u);
}

TEST_F(CurveBoundedPlaneTest, WrittenInATargetFrameItLiesOnTheFace) {
  // A tilted face with a hole, written into a space's frame turned and moved:
  // the plane's placement applied to each written vertex, then the space's
  // frame, gives the face's vertex back.
  const Points points = {{1, 2, 0}, {4, 2, 0}, {4, 4, 2}, {1, 4, 2}, {2, 2.5, 0.5}, {2, 3.5, 1.5}, {3, 3.5, 1.5}};
  const CXFace3D face = Face(points, {0, 1, 2, 3, -1, 4, 5, 6, -2});
  ASSERT_TRUE(face.planeValid);
  const LocalPlace spacePlace({10, -3, 2.5}, GlobalZAxis, P3Vector::Normalized({1, 1, 0}));
  const LocalTran space(&spacePlace);
  const double factor = 1000;
  IfcCurveBoundedPlane_Hnd plane;
  ASSERT_TRUE(WriteCurveBoundedPlane(face, context, space, factor, &plane));
  P3Vector location, axis, reference;
  ASSERT_TRUE(ReadAxis2Placement3D(Written<IfcPlane_Hnd>()[0].GetPosition(), &location, &axis, &reference));
  const LocalPlace planePlace(P3Vector::ScaleBy(location, 1 / factor), axis, reference);
  const LocalTran onPlane(&planePlace);
  const std::vector<Points> loops = Loops(factor);
  ASSERT_EQ(loops.size(), 2u);
  Points want, got;
  std::vector<int32_t> list;
  face.GetPolygon3D(want, list);
  for (const Points& loop : loops) {
    for (size_t i = 0; i + 1 < loop.size(); ++i) got.push_back(space.TransformPoint(onPlane.TransformPoint(loop[i])));
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ExpectNear(got[i], want[i]);
}

}  // namespace
}  // namespace shapes
