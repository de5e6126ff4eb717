// IFC profile definitions: read into outlines placed by their Position,
// recognised, written, and read again.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;

// The tests read IFC profile definitions into the points and arcs of a CurveEvaluator, dividing
// lengths by its factor, and compare the outline with numbers worked out by hand. The exporters go
// the other way: they recognise a shape from its points alone, refuse one that does not fit, and
// write a definition in file units. A property test joins both directions for random rectangles,
// circles and I-shapes. The last test covers profiles given by arbitrary curves, with their inner
// curves returned separately.
class IfcProfilesTest : public ShapesExportTest {};

TEST_F(IfcProfilesTest, RectanglesArePlacedByTheirPosition) {
  Read(
      "#1=IFCCARTESIANPOINT((1000.,0.));\n#2=IFCAXIS2PLACEMENT2D(#1,$);\n"
      "#3=IFCRECTANGLEPROFILEDEF(.AREA.,$,#2,300.,500.);\n"
      "#4=IFCRECTANGLEPROFILEDEF(.AREA.,$,#2,$,500.);\n");
  CurveEvaluator c(kCurveArea, 1000);
  ReadRectangleProfileDef(c, Handle<IfcRectangleProfileDef_Hnd>(3), 0);
  ASSERT_EQ(c.points.size(), 5u);
  // The rectangle is centred on its position: x = 1 - 0.3 / 2 = 0.85 and y = -0.5 / 2 = -0.25.
  // Points 0 and 2 are opposite corners.
  ExpectVector(c.points[0], {0.85, -0.25, 0}, 1e-15, "the lowest corner");
  ExpectVector(c.points[2], {1.15, 0.25, 0}, 1e-15, "the highest");
  // The points above already include this shift, so applying the transform to them again would
  // move the outline twice.
  ExpectVector(c.transform.Translation, {1, 0, 0}, 0, "the profile's own placement");
  CurveEvaluator unset(kCurveArea, 1000);
  ReadRectangleProfileDef(unset, Handle<IfcRectangleProfileDef_Hnd>(4), 0);
  EXPECT_TRUE(unset.points.empty()) << "an unset dimension reads nothing";
  CurveEvaluator deep(kCurveArea, 1000);
  // The last argument is the nesting depth. The same record that was read at depth 0 gives no
  // points at 20, which bounds profiles that refer to one another.
  ReadRectangleProfileDef(deep, Handle<IfcRectangleProfileDef_Hnd>(3), 20);
  EXPECT_TRUE(deep.points.empty()) << "nested 20 deep";
}

TEST_F(IfcProfilesTest, IShapesReadWithAndWithoutFillet) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCAXIS2PLACEMENT2D(#1,$);\n"
      "#3=IFCISHAPEPROFILEDEF(.AREA.,$,#2,200.,400.,10.,20.,15.);\n"
      "#4=IFCISHAPEPROFILEDEF(.AREA.,$,#2,200.,400.,10.,20.,$);\n");
  CurveEvaluator c(kCurveArea, 1000);
  ReadIShapeProfileDef(c, Handle<IfcIShapeProfileDef_Hnd>(3), 0);
  // Without fillets the outline has 13 points. Each of the four fillets puts the start and the end
  // of an arc in place of one corner, which adds one point: 13 + 4 = 17.
  ASSERT_EQ(c.points.size(), 17u);
  ExpectVector(c.points[0], {0.1, -0.2, 0}, 1e-15, "first");
  ASSERT_EQ(c.arcs.size(), 4u);
  for (const PolyArc& a : c.arcs) EXPECT_EQ(a.angle, -kHalfPi);
  double r = 0;
  // Null is accepted for the outputs that are not wanted; only the radius is asked for, and 15 /
  // 1000 = 0.015.
  ASSERT_TRUE(IShapeProfileFromPoints(c, nullptr, nullptr, nullptr, nullptr, &r, nullptr));
  EXPECT_NEAR(r, 0.015, 1e-15);
  IfcIShapeProfileDef_Hnd out;
  ASSERT_TRUE(ExportIShapeProfileDef(c, context, &out));
  EXPECT_NEAR(out.GetOverallWidth().Value(), 200, 1e-9);
  EXPECT_NEAR(out.GetOverallDepth().Value(), 400, 1e-9);
  EXPECT_NEAR(out.GetWebThickness().Value(), 10, 1e-9);
  EXPECT_NEAR(out.GetFlangeThickness().Value(), 20, 1e-9);
  EXPECT_NEAR(out.GetFilletRadius().Value(), 15, 1e-9);
  CurveEvaluator plain(kCurveArea, 1000);
  ReadIShapeProfileDef(plain, Handle<IfcIShapeProfileDef_Hnd>(4), 0);
  ASSERT_EQ(plain.points.size(), 13u);
  EXPECT_TRUE(plain.arcs.empty());
  // The handle out still refers to the profile with a radius of 15, so the check below also shows
  // that the export replaced it.
  ASSERT_TRUE(ExportIShapeProfileDef(plain, context, &out));
  EXPECT_FALSE(out.GetFilletRadius().IsSet()) << "written without FilletRadius";
}

TEST_F(IfcProfilesTest, CirclesWriteTheirRadiusAndAHorizontalDirection) {
  CurveEvaluator c(kCurveArea, 1000);
  // The size given is the diameter: 2 makes a radius of 1, written as 1000 in file units.
  CircleProfilePoints(c, 2);
  IfcCircleProfileDef_Hnd out;
  ASSERT_TRUE(ExportCircleProfileDef(c, context, &out));
  EXPECT_EQ(out.GetRadius().Value(), 1000.0);
  P3Vector location, axis, ref;
  ReadAxis2Placement(IfcAxis2Placement(out.GetPosition()), &location, &axis, &ref, nullptr);
  ExpectVector(ref, {1, 0, 0}, 0, "Z x Z has no length: the X axis");
  CurveEvaluator sixteen(kCurveArea, 1000);
  // Seventeen points on a circle of radius 1 around (3, 0). The last repeats the first, up to
  // rounding, to close the polygon.
  for (int i = 0; i <= 16; ++i) sixteen.points.emplace_back(3 + std::cos(kTwoPi * i / 16), std::sin(kTwoPi * i / 16), 0);
  ASSERT_TRUE(ExportCircleProfileDef(sixteen, context, &out)) << "fitted from a polygon";
  EXPECT_NEAR(out.GetRadius().Value(), 1000, 1e-6);
  CurveEvaluator square(kCurveArea, 1000);
  RectangleProfilePoints(square, 1, 1);
  // The corners of a square are all equally far from its centre, so equal distance alone must not
  // be enough to recognise a circle.
  EXPECT_FALSE(ExportCircleProfileDef(square, context, &out));
  IfcRectangleProfileDef_Hnd rect;
  EXPECT_FALSE(ExportRectangleProfileDef(c, context, &rect)) << "a circle is no rectangle";
}

TEST_F(IfcProfilesTest, ProfilesSurviveReadRecogniseWriteRead) {
  geomtest::CheckProperty(
      [this](uint64_t seed) {
        geomtest::Shapes s(seed);
        // Lengths in the file are either thousandths of the outline's unit or the same unit.
        // Positions and dimensions are multiplied by f here and divided by it again on reading.
        const double f = s.Coin() ? 1000 : 1;
        const P3Vector at = s.PlanPoint(10);
        const double angle = s.Uniform(-kPi, kPi);
        const int32_t kind = s.Int(0, 2);
        CurveEvaluator first(kCurveArea, f);
        // A profile definition of random dimensions and placement, as a file
        // would hold it.
        const double position[2] = {at.x * f, at.y * f}, direction[2] = {std::cos(angle), std::sin(angle)};
        const IfcAxis2Placement2D_Hnd placed = context.NewAxis2Placement2D(position, direction);
        const double a = s.Uniform(0.05, 2) * f, b = s.Uniform(0.05, 2) * f;
        if (kind == 0) {
          ReadRectangleProfileDef(first, CreateIfcRectangleProfileDef(context.Factory(), IfcProfileTypeEnum(2),
                                                                      IfcString(), placed, a, b), 0);
        } else if (kind == 1) {
          ReadCircleProfileDef(first, CreateIfcCircleProfileDef(context.Factory(), IfcProfileTypeEnum(2),
                                                                IfcString(), placed, a), 0);
        } else {
          // The parts are fractions of the whole so that they fit for every draw: the web and two
          // fillets take at most a fifth of the width, two flanges and two fillets at most 0.3 of
          // the depth. Half of the draws leave the fillet unset.
          const double web = a / 10, flange = b / 10, fillet = s.Coin() ? std::fmin(a, b) / 20 : IfcReal::kUnset;
          ReadIShapeProfileDef(first, CreateIfcIShapeProfileDef(context.Factory(), IfcProfileTypeEnum(2), IfcString(),
                                                                placed, a, b, web, flange, fillet), 0);
        }
        // Two empty outlines would agree with each other, so a first read that gave nothing has to
        // fail here.
        RC_ASSERT(!first.points.empty());
        CurveEvaluator second(kCurveArea, f);
        if (kind == 0) {
          IfcRectangleProfileDef_Hnd out;
          RC_ASSERT(ExportRectangleProfileDef(first, context, &out));
          ReadRectangleProfileDef(second, out, 0);
        } else if (kind == 1) {
          IfcCircleProfileDef_Hnd out;
          RC_ASSERT(ExportCircleProfileDef(first, context, &out));
          ReadCircleProfileDef(second, out, 0);
        } else {
          IfcIShapeProfileDef_Hnd out;
          RC_ASSERT(ExportIShapeProfileDef(first, context, &out));
          ReadIShapeProfileDef(second, out, 0);
        }
        RC_ASSERT(second.points.size() == first.points.size());
        RC_ASSERT(second.arcs.size() == first.arcs.size());
        if (kind == 1) {
          // A circle is written from its own direction, the X axis: the same
          // circle through other points.
          double d1 = 0, d2 = 0;
          P3Vector c1, c2;
          RC_ASSERT(CircleProfileFromPoints(first, &d1, &c1, nullptr, nullptr));
          RC_ASSERT(CircleProfileFromPoints(second, &d2, &c2, nullptr, nullptr));
          // The tolerance grows with the distance from the origin, as rounding does: for a profile
          // 10 away it is 1.1e-8.
          RC_ASSERT(std::fabs(d1 - d2) <= 1e-9 && P3Vector::Length(P3Vector::Subtract(c1, c2)) <= 1e-9 * (1 + P3Vector::Length(at)));
          return;
        }
        // Points are compared by index, so the starting corner and the direction round the outline
        // have to survive as well, not just the shape.
        for (size_t i = 0; i < first.points.size(); ++i) {
          RC_ASSERT(P3Vector::Length(P3Vector::Subtract(first.points[i], second.points[i])) <=
                    1e-9 * (1 + P3Vector::Length(at)));
        }
      },
      0x3c6ef372fe94f82au, 300);
}

TEST_F(IfcProfilesTest, ArbitraryProfilesGiveTheirOuterAndInnerCurves) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((4000.,0.));\n#3=IFCCARTESIANPOINT((4000.,4000.));\n"
      "#4=IFCPOLYLINE((#1,#2,#3,#1));\n"
      "#5=IFCCARTESIANPOINT((1000.,1000.));\n#6=IFCCARTESIANPOINT((2000.,1000.));\n#7=IFCCARTESIANPOINT((2000.,1500.));\n"
      "#8=IFCPOLYLINE((#5,#6,#7,#5));\n"
      "#9=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#4,(#8));\n"
      "#10=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#4);\n"
      "#11=IFCTRIMMEDCURVE(#4,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(1.)),.T.,.PARAMETER.);\n"
      "#12=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#11);\n");
  CurveEvaluator outer(kCurveArea, 1000);
  std::vector<CurveEvaluator> inner;
  ASSERT_TRUE(ReadProfileOutline(outer, &inner, Handle<IfcProfileDef_Hnd>(9)));
  // The triangle's polyline names #1 at both ends, and the repeated point is kept: three corners
  // give four points.
  EXPECT_EQ(outer.points.size(), 4u);
  ASSERT_EQ(inner.size(), 1u);
  ExpectVector(inner[0].points[1], {2, 1, 0}, 0, "in metres");
  EXPECT_EQ(inner[0].kind, kCurveArea);
  CurveEvaluator other(kCurveArea, 1000);
  // The result is true although no outer curve was read, so a caller has to look at the points as
  // well. Only the absent handle below gives false.
  ASSERT_TRUE(ReadProfileOutline(other, &inner, Handle<IfcProfileDef_Hnd>(12)));
  EXPECT_TRUE(other.points.empty()) << "a trimmed curve is no outer curve";
  EXPECT_FALSE(ReadProfileOutline(other, &inner, IfcProfileDef_Hnd()));
}

}  // namespace
}  // namespace shapes::test
