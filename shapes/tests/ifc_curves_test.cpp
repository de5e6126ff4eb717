// IFC curves: polylines, trimmed lines and circles, composite curves and
// their segments read into outlines, and outlines written back; random
// outlines with arcs of both signs, major arcs and full circles through every
// path and back.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;

// The second argument is the factor that readers divide the file's lengths by, so the default of 1
// keeps the records' numbers as they stand, while 1000 turns 1500 into 1.5.
CurveEvaluator Curve(int32_t kind = kCurveArea, double f = 1) { return CurveEvaluator(kind, f); }

class IfcCurvesTest : public ShapesTest {};

TEST_F(IfcCurvesTest, PolylinesJoinAtTheirCommonPoint) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.));\n#3=IFCCARTESIANPOINT((1.,1.));\n"
      "#4=IFCPOLYLINE((#1,#2,#3,#1));\n"
      "#5=IFCCARTESIANPOINT((1500.,0.));\n#6=IFCPOLYLINE((#5,#1));\n");
  CurveEvaluator c = Curve();
  ReadPolyline(c, Handle<IfcPolyline_Hnd>(4));
  // The record lists #1, #2, #3 and #1 again, and the closing repeat is kept: a closed outline
  // ends on a copy of its first point, which makes four points and not three.
  EXPECT_EQ(c.points.size(), 4u);
  EXPECT_TRUE(c.arcs.empty());
  CurveEvaluator joined = Curve();
  // The curve already ends at the origin, where the polyline begins. The shared point is taken
  // once, so the count is 1 + 4 - 1 = 4, and a fifth point would mean an edge of no length.
  joined.points.emplace_back(0, 0, 0);
  ReadPolyline(joined, Handle<IfcPolyline_Hnd>(4));
  EXPECT_EQ(joined.points.size(), 4u) << "the first point met the curve's last";
  CurveEvaluator unspecified;
  ReadPolyline(unspecified, Handle<IfcPolyline_Hnd>(4));
  EXPECT_TRUE(unspecified.points.empty()) << "kind 5 takes no points";
  CurveEvaluator mm = Curve(kCurveOpen, 1000);
  ReadPolyline(mm, Handle<IfcPolyline_Hnd>(6));
  ExpectVector(mm.points[0], {1.5, 0, 0}, 0, "millimetres to metres");
  // NaN needs a case of its own beside zero, since every ordering comparison with it is false and
  // a plain range test can let it through.
  for (double f : {0.0, std::nan("")}) {
    CurveEvaluator refused = Curve(kCurveArea, f);
    ReadPolyline(refused, Handle<IfcPolyline_Hnd>(6));
    EXPECT_TRUE(refused.points.empty()) << "a factor of " << f << " cannot divide";
  }
}

// A circle of radius 1 at the origin trimmed by 0 and 90 degrees, by
// parameters and by points, under every preference and sense.
std::string TrimmedCircle(const std::string& sense, const std::string& preference, const std::string& axis = "$") {
  // Only #10 takes the sense given. #11 holds points at 180 and 270 degrees beside parameters of 0
  // and 90, contradictory on purpose, so that a result shows which of the two was followed. #12
  // and #13 are full turns, #13 from 30 degrees and against the circle's sense. Passing "#3" as
  // the axis turns the circle's frame upside down.
  return "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((1.,0.,0.));\n#3=IFCDIRECTION((0.,0.,-1.));\n"
         "#4=IFCAXIS2PLACEMENT3D(#1," + axis + ",#2);\n#5=IFCCIRCLE(#4,1.);\n"
         "#6=IFCCARTESIANPOINT((-1.,0.));\n#7=IFCCARTESIANPOINT((0.,-1.));\n"
         "#10=IFCTRIMMEDCURVE(#5,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.))," + sense + "," + preference + ");\n"
         "#11=IFCTRIMMEDCURVE(#5,(#6,IFCPARAMETERVALUE(0.)),(#7,IFCPARAMETERVALUE(90.)),.T.," + preference + ");\n"
         "#12=IFCTRIMMEDCURVE(#5,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(360.)),.T.,.PARAMETER.);\n"
         "#13=IFCTRIMMEDCURVE(#5,(IFCPARAMETERVALUE(30.)),(IFCPARAMETERVALUE(390.)),.F.,.PARAMETER.);\n";
}

TEST_F(IfcCurvesTest, TrimmedCirclesBySenseAndPreference) {
  const struct {
    const char* what;
    const char* sense;
    const char* preference;
    // The signed turn from start to end, positive counter-clockwise. Both end points are the same
    // in every row, so only this value tells the senses apart: against the sense, the way from 0
    // to 90 degrees is 90 - 360 = -270.
    double sweep;
  } cases[] = {
      {"counter-clockwise", ".T.", ".PARAMETER.", kPi / 2},
      {"against the sense: the other arc, clockwise", ".F.", ".PARAMETER.", kPi / 2 - kTwoPi},
      {"an unset sense is false", "$", ".PARAMETER.", kPi / 2 - kTwoPi},
  };
  for (const auto& c : cases) {
    Read(TrimmedCircle(c.sense, c.preference));
    CurveEvaluator curve = Curve();
    ReadTrimmedCurve(curve, Handle<IfcTrimmedCurve_Hnd>(10), 0);
    ASSERT_EQ(curve.points.size(), 2u) << c.what;
    ExpectVector(curve.points[0], {1, 0, 0}, 1e-15, c.what);
    ExpectVector(curve.points[1], {0, 1, 0}, 1e-15, c.what);
    ASSERT_EQ(curve.arcs.size(), 1u) << c.what;
    EXPECT_EQ(curve.arcs[0].first, 0);
    EXPECT_EQ(curve.arcs[0].last, 1);
    EXPECT_NEAR(curve.arcs[0].angle, c.sweep, 1e-15) << c.what;
  }
  const struct {
    const char* preference;
    // Whether the trimming points win over the parameters in #11. An unset preference goes by the
    // points, while an explicit .UNSPECIFIED. goes by the parameters, so the two must not be
    // folded into one case.
    bool byPoints;
  } preferences[] = {{".CARTESIAN.", true}, {"$", true}, {".PARAMETER.", false}, {".UNSPECIFIED.", false}};
  for (const auto& p : preferences) {
    Read(TrimmedCircle(".T.", p.preference));
    P3Vector s, e;
    double a = 0;
    ASSERT_TRUE(TrimCurve(Handle<IfcTrimmedCurve_Hnd>(11), 1, &s, &e, &a)) << p.preference;
    ExpectVector(s, p.byPoints ? P3Vector(-1, 0, 0) : P3Vector(1, 0, 0), 1e-15, p.preference);
    ExpectVector(e, p.byPoints ? P3Vector(0, -1, 0) : P3Vector(0, 1, 0), 1e-15, p.preference);
  }
}

TEST_F(IfcCurvesTest, ACircleTurnsInItsOwnFrame) {
  // Seen from +Z, a circle whose axis points down runs clockwise: its
  // parameter 90 lies at (0, -1), reached by a quarter turn, not three.
  Read(TrimmedCircle(".T.", ".PARAMETER.", "#3"));
  CurveEvaluator curve = Curve();
  ReadTrimmedCurve(curve, Handle<IfcTrimmedCurve_Hnd>(10), 0);
  ASSERT_EQ(curve.points.size(), 2u);
  ExpectVector(curve.points[1], {0, -1, 0}, 1e-15, "parameter 90");
  ASSERT_EQ(curve.arcs.size(), 1u);
  EXPECT_NEAR(curve.arcs[0].angle, -kPi / 2, 1e-15);
  // In its own frame the circle now turns by 90 - 360 = -270 degrees. The downward axis flips the
  // sign once more, which gives +270 as seen from +Z.
  Read(TrimmedCircle(".F.", ".PARAMETER.", "#3"));
  CurveEvaluator against = Curve();
  ReadTrimmedCurve(against, Handle<IfcTrimmedCurve_Hnd>(10), 0);
  EXPECT_NEAR(against.arcs[0].angle, kTwoPi - kPi / 2, 1e-15) << "against its sense: the long way, counter-clockwise";
}

TEST_F(IfcCurvesTest, AFullTurnIsTwoHalfArcs) {
  Read(TrimmedCircle(".T.", ".PARAMETER."));
  const struct {
    uint32_t curve;
    P3Vector start, middle;
    // The turn of each half, negative when the circle is run against its sense. A full turn ends
    // where it starts, so a single arc would have a chord of no length and its circle could not be
    // found again from its ends; the opposite point in the middle gives both halves a proper
    // chord.
    double half;
  } cases[] = {
      {12, {1, 0, 0}, {-1, 0, 0}, kPi},
      {13, {std::cos(kPi / 6), 0.5, 0}, {-std::cos(kPi / 6), -0.5, 0}, -kPi},
  };
  for (const auto& c : cases) {
    CurveEvaluator curve = Curve();
    ReadTrimmedCurve(curve, Handle<IfcTrimmedCurve_Hnd>(c.curve), 0);
    ASSERT_EQ(curve.points.size(), 3u) << c.curve;
    ExpectVector(curve.points[0], c.start, 1e-15, "start");
    ExpectVector(curve.points[1], c.middle, 1e-15, "the opposite point");
    ExpectVector(curve.points[2], c.start, 1e-15, "back at the start");
    ASSERT_EQ(curve.arcs.size(), 2u);
    EXPECT_NEAR(curve.arcs[0].angle, c.half, 1e-15);
    EXPECT_NEAR(curve.arcs[1].angle, c.half, 1e-15);
    // The second result is the size of the box, not its upper corner: the circle runs from -1 to
    // 1, hence 2 by 2. The three points lie on one line, so for curve 12 they alone would give a
    // box 2 wide and 0 high; the rest has to come from the arcs.
    P3Vector lo, ext;
    ASSERT_TRUE(curve.GetExtent(&lo, &ext));
    ExpectVector(ext, {2, 2, 0}, 1e-12, "the whole circle's box");
  }
}

TEST_F(IfcCurvesTest, TrimmedLinesAndUnsupportedBases) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCDIRECTION((2.,0.));\n#3=IFCVECTOR(#2,3.);\n#4=IFCLINE(#1,#3);\n"
      "#5=IFCTRIMMEDCURVE(#4,(IFCPARAMETERVALUE(1.)),(IFCPARAMETERVALUE(2.)),.T.,.PARAMETER.);\n"
      "#6=IFCAXIS2PLACEMENT2D(#1,$);\n#7=IFCELLIPSE(#6,2.,1.);\n"
      "#8=IFCTRIMMEDCURVE(#7,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);\n"
      "#9=IFCVECTOR(#2,$);\n#10=IFCLINE(#1,#9);\n"
      "#11=IFCTRIMMEDCURVE(#10,(IFCPARAMETERVALUE(1.)),(IFCPARAMETERVALUE(2.)),.T.,.PARAMETER.);\n"
      "#12=IFCCARTESIANPOINT((9.,9.));\n"
      "#13=IFCTRIMMEDCURVE(#4,(IFCPARAMETERVALUE(1.)),(#12),.T.,.CARTESIAN.);\n");
  CurveEvaluator line = Curve();
  ReadTrimmedCurve(line, Handle<IfcTrimmedCurve_Hnd>(5), 0);
  ASSERT_EQ(line.points.size(), 2u);
  // The direction (2, 0) counts as a unit vector and the length comes from the vector's magnitude
  // alone: 1 * 3 = 3 and 2 * 3 = 6. Taking the direction's own length as well would give 6 and 12.
  ExpectVector(line.points[0], {3, 0, 0}, 0, "magnitude 3, parameter 1");
  ExpectVector(line.points[1], {6, 0, 0}, 0, "parameter 2");
  EXPECT_TRUE(line.arcs.empty());
  CurveEvaluator ellipse = Curve();
  ReadTrimmedCurve(ellipse, Handle<IfcTrimmedCurve_Hnd>(8), 0);
  EXPECT_TRUE(ellipse.points.empty()) << "an ellipse adds nothing";
  P3Vector s, e;
  double a = 0;
  EXPECT_FALSE(TrimCurve(Handle<IfcTrimmedCurve_Hnd>(11), 1, &s, &e, &a)) << "an unset magnitude cannot scale";
  // The same curve as read above without trouble, refused here only for its null start pointer.
  EXPECT_FALSE(TrimCurve(Handle<IfcTrimmedCurve_Hnd>(5), 1, nullptr, &e, &a));
  CurveEvaluator elsewhere = Curve();
  // With a point already in the curve, the trimmed line adds just its end. Its own start, (3, 0)
  // by parameter 1, is left out although it lies far from (100, 100), so the count is 1 + 1 = 2,
  // where the empty curve above took both ends.
  elsewhere.points.emplace_back(100, 100, 0);
  ReadTrimmedCurve(elsewhere, Handle<IfcTrimmedCurve_Hnd>(13), 0);
  ASSERT_EQ(elsewhere.points.size(), 2u) << "taken to start where the curve ends: only its end";
  ExpectVector(elsewhere.points[1], {9, 9, 0}, 0, "by its point");
}

// A composite of `levels` composites, each holding one segment over the next
// and one over a polyline of its own.
std::string NestedComposites(int levels) {
  // Level i owns the numbers from 10 + 10 * i: its end point, then +1 the polyline, +2 the segment
  // over it, +3 the segment by which the level above holds this one, and +4 the composite. The
  // outermost composite is therefore #14, the one a test has to read.
  std::string text = "#1=IFCCARTESIANPOINT((0.,0.));\n";
  for (int i = 0; i < levels; ++i) {
    const int base = 10 + 10 * i;
    text += "#" + std::to_string(base) + "=IFCCARTESIANPOINT((" + std::to_string(i + 1) + ".,0.));\n";
    text += "#" + std::to_string(base + 1) + "=IFCPOLYLINE((#1,#" + std::to_string(base) + "));\n";
    text += "#" + std::to_string(base + 2) + "=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#" + std::to_string(base + 1) +
            ");\n";
    // base + 13 is the next level's +3, a record written only in the next round, so these
    // references point forward in the text. The innermost level has no such segment.
    const std::string next = i + 1 < levels ? ",#" + std::to_string(base + 13) : "";
    text += "#" + std::to_string(base + 4) + "=IFCCOMPOSITECURVE((#" + std::to_string(base + 2) + next + "),.F.);\n";
    if (i > 0) {
      text += "#" + std::to_string(base + 3) + "=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#" +
              std::to_string(base + 4) + ");\n";
    }
  }
  return text;
}

TEST_F(IfcCurvesTest, CompositesNestTwentyLevelsDeep) {
  // More levels than the reader follows, so that the cut itself is seen. Polylines never join
  // here, since each starts at the origin while the one before ended at (level, 0).
  Read(NestedComposites(25));
  CurveEvaluator curve = Curve(kCurveOpen);
  ReadCompositeCurve(curve, Handle<IfcCompositeCurve_Hnd>(14), 0);
  // Each composite's polyline runs from the origin to (level, 0), so that
  // each level read adds the origin and its end: 20 levels, 40 points.
  ASSERT_EQ(curve.points.size(), 40u) << "the composites of depths 0 to 19";
  ExpectVector(curve.points.back(), {20, 0, 0}, 0, "the 20th level's end");
  // The five levels below the limit are dropped without a line in the report, and what was read
  // before them stays in the curve.
  EXPECT_TRUE(Lines().empty());
  // Depth counts from 0 for the outermost composite, so 19 is the last depth read and makes the
  // twentieth level.
  EXPECT_TRUE(CurveNestingTooDeep(20));
  EXPECT_FALSE(CurveNestingTooDeep(19));
}

TEST_F(IfcCurvesTest, ASegmentAgainstTheCompositesSenseIsReadReversed) {
  // A quarter arc from (1, 0) to (0, 1), then back along a polyline written
  // the other way round, then the arc the other way round again.
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCAXIS2PLACEMENT2D(#1,$);\n#3=IFCCIRCLE(#2,1.);\n"
      "#4=IFCTRIMMEDCURVE(#3,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);\n"
      "#5=IFCCARTESIANPOINT((1.,0.));\n#6=IFCCARTESIANPOINT((0.,1.));\n#7=IFCPOLYLINE((#5,#1,#6));\n"
      "#10=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#4);\n"
      "#11=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.F.,#7);\n"
      "#12=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.F.,#4);\n"
      "#13=IFCCOMPOSITECURVE((#10,#11),.F.);\n"
      "#14=IFCCOMPOSITECURVE((#12,#10),.F.);\n");
  CurveEvaluator closed = Curve();
  ReadCompositeCurve(closed, Handle<IfcCompositeCurve_Hnd>(13), 0);
  // The arc gives (1, 0) and (0, 1). The polyline, written from (1, 0) to (0, 1), is turned round
  // to start at (0, 1), where it joins: 2 + 3 - 1 = 4 points.
  ASSERT_EQ(closed.points.size(), 4u) << "the polyline joins at (0, 1) and ends at (1, 0)";
  ExpectVector(closed.points[2], {0, 0, 0}, 1e-15, "through the origin");
  ExpectVector(closed.points[3], {1, 0, 0}, 1e-15, "back at the start");
  ASSERT_EQ(closed.arcs.size(), 1u);
  CurveEvaluator there = Curve();
  ReadCompositeCurve(there, Handle<IfcCompositeCurve_Hnd>(14), 0);
  ASSERT_EQ(there.points.size(), 3u);
  ExpectVector(there.points[0], {0, 1, 0}, 1e-15, "the reversed arc starts at its end");
  ExpectVector(there.points[1], {1, 0, 0}, 1e-15, "");
  // Reversing a segment has to swap its points and negate its angle together; with one of them
  // alone the arc would bulge to the other side. The indices count points of the whole curve, so
  // the second arc starts at 1, the point shared with the first.
  ASSERT_EQ(there.arcs.size(), 2u);
  EXPECT_NEAR(there.arcs[0].angle, -kPi / 2, 1e-15) << "turning clockwise";
  EXPECT_EQ(there.arcs[1].first, 1);
  EXPECT_NEAR(there.arcs[1].angle, kPi / 2, 1e-15);
}

class IfcCurveExportTest : public ShapesExportTest {
 protected:
  // A unit square run counter-clockwise with its first point repeated at the end, so five points
  // make four edges. The arc replaces the right-hand edge, from point 1 to point 2; its quarter
  // turn bulges outward about the square's centre (0.5, 0.5).
  static CurveEvaluator Square(bool withArc, int32_t kind = kCurveArea) {
    CurveEvaluator c(kind, 1000);
    c.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    if (withArc) c.arcs.emplace_back(1, 2, kPi / 2);
    return c;
  }
};

TEST_F(IfcCurveExportTest, PolylinesSharePoints) {
  IfcCurve_Hnd out;
  ASSERT_TRUE(ExportBoundedCurve(Square(false), context, &out));
  ASSERT_TRUE(out.instance->HasEntity(IfcPolyline_Hnd::kEntityIndex));
  const IfcList<IfcCartesianPoint_Hnd> points = IfcPolyline_Hnd(out.instance).GetPoints();
  ASSERT_EQ(points.Count(), 5u);
  // The pointers are compared, not the coordinates: an equal but separate point at the end would
  // fail here.
  EXPECT_EQ(*points.At(0), *points.At(4)) << "the closing point is the first's instance";
  EXPECT_NE(*points.At(0), *points.At(1));
  ExpectVector(ReadCartesianPoint(IfcCartesianPoint_Hnd(*points.At(1))), {1000, 0, 0}, 0, "times the factor, 2D");
  EXPECT_EQ(IfcCartesianPoint_Hnd(*points.At(1)).GetCoordinates().Count(), 2u);
  CurveEvaluator one(kCurveArea, 1);
  one.points.emplace_back(0, 0, 0);
  EXPECT_FALSE(ExportBoundedCurve(one, context, &out)) << "one point makes no curve";
}

TEST_F(IfcCurveExportTest, ArcsMakeCompositesOfTrimmedLinesAndCircles) {
  IfcCurve_Hnd out;
  ASSERT_TRUE(ExportBoundedCurve(Square(true), context, &out));
  ASSERT_TRUE(out.instance->HasEntity(IfcD2CompositeCurve_Hnd::kEntityIndex)) << "a closed outline";
  const IfcList<IfcCompositeCurveSegment_Hnd> segments = IfcCompositeCurve_Hnd(out.instance).GetSegments();
  ASSERT_EQ(segments.Count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(IfcCompositeCurveSegment_Hnd(*segments.At(i)).GetTransition().Value(), 2) << "CONTINUOUS";
    EXPECT_EQ(IfcCompositeCurveSegment_Hnd(*segments.At(i)).GetSameSense().Value(), IfcBool::kTrue);
  }
  const IfcTrimmedCurve_Hnd arc(IfcCompositeCurveSegment_Hnd(*segments.At(1)).GetParentCurve().instance);
  const IfcCircle_Hnd circle(arc.GetBasisCurve().instance);
  ASSERT_TRUE(circle.instance->HasEntity(IfcCircle_Hnd::kEntityIndex));
  // The radius is half the chord over the sine of half the sweep, in the file's units: 0.5 /
  // sin(45 degrees) = 0.7071, times 1000 makes 707.1.
  EXPECT_NEAR(circle.GetRadius().Value(), std::sqrt(0.5) * 1000, 1e-9) << "the chord's half over sin(pi/4)";
  const IfcTrimmedCurve_Hnd line(IfcCompositeCurveSegment_Hnd(*segments.At(0)).GetParentCurve().instance);
  EXPECT_TRUE(line.GetBasisCurve().instance->HasEntity(IfcLine_Hnd::kEntityIndex));
  EXPECT_EQ(line.GetMasterRepresentation().Value(), 1) << "CARTESIAN";

  IfcCurve_Hnd open;
  ASSERT_TRUE(ExportBoundedCurve(Square(true, kCurveOpen), context, &open));
  EXPECT_TRUE(open.instance->HasEntity(IfcCompositeCurve_Hnd::kEntityIndex));
  // HasEntity also answers true for a supertype, so the check above would pass for either kind of
  // composite. This one proves that the plain kind was written: the choice follows the outline's
  // kind, not whether its points happen to close.
  EXPECT_FALSE(open.instance->HasEntity(IfcD2CompositeCurve_Hnd::kEntityIndex));
  const auto openSegments = IfcCompositeCurve_Hnd(open.instance).GetSegments();
  EXPECT_EQ(IfcCompositeCurveSegment_Hnd(*openSegments.At(3)).GetTransition().Value(), 2)
      << "an open kind that closes within 0.00001 is continuous throughout";
  // Without the repeated point the curve ends at (0, 1), a whole unit from its start, and only
  // three edges remain to be written.
  CurveEvaluator u = Square(true, kCurveOpen);
  u.points.pop_back();
  ASSERT_TRUE(ExportBoundedCurve(u, context, &open));
  const auto uSegments = IfcCompositeCurve_Hnd(open.instance).GetSegments();
  ASSERT_EQ(uSegments.Count(), 3u);
  EXPECT_EQ(IfcCompositeCurveSegment_Hnd(*uSegments.At(2)).GetTransition().Value(), 1) << "DISCONTINUOUS at its end";
}

TEST_F(IfcCurveExportTest, AClockwiseArcRunsAgainstTheCirclesParameterToWhereItsEndLies) {
  const auto a = context.NewCartesianPoint2D(1, 0), b = context.NewCartesianPoint2D(0, -1);
  const IfcTrimmedCurve_Hnd arc = CircleToTrimmedCurve(context, {1, 0, 0}, {0, -1, 0}, -kPi / 2, a, b);
  ASSERT_NE(arc.instance, nullptr);
  EXPECT_EQ(arc.GetSenseAgreement().Value(), IfcBool::kFalse);
  const IfcSet<IfcTrimmingSelect> trim2 = arc.GetTrim2();
  ASSERT_EQ(trim2.Count(), 2u);
  // Each trim holds the point first and the parameter second, where tag 1 marks a parameter. The
  // parameter is written in the file's angle unit, which is why the expected radians are
  // multiplied by AngleUnitFactor.
  const IfcSelectBox* parameter = *trim2.At(1);
  ASSERT_EQ(parameter->tag, 1);
  EXPECT_NEAR(parameter->value.real, 1.5 * kPi * AngleUnitFactor, 1e-9) << "270 degrees, not 90: the other arc";
  // Read back by its parameters it is the same quarter arc.
  const IfcTrimmedCurve_Hnd byParameter = CreateIfcTrimmedCurve(context.Factory(), arc.GetBasisCurve(), arc.GetTrim1(),
                                                                arc.GetTrim2(), arc.GetSenseAgreement(),
                                                                IfcTrimmingPreference(2));
  P3Vector s, e;
  double sweep = 0;
  // Run against the sense from 0 to 270 degrees, the turn is 270 - 360 = -90. Writing 90 as the
  // end parameter would have led to (0, 1) instead.
  ASSERT_TRUE(TrimCurve(byParameter, 1, &s, &e, &sweep));
  ExpectVector(e, {0, -1, 0}, 1e-12, "the end");
  EXPECT_NEAR(sweep, -kPi / 2, 1e-12);
  // For a sweep this small the result is a handle without an instance, which a caller has to check
  // before using it as a segment's curve.
  EXPECT_EQ(CircleToTrimmedCurve(context, {1, 0, 0}, {0, 1, 0}, 0.000001, a, b).instance, nullptr);
}

TEST_F(IfcCurveExportTest, AnArcTooSmallForACircleIsWrittenAsItsChord) {
  CurveEvaluator c = Square(false);
  // Over a chord of 1 this sweep would need a radius of about 0.5 / 0.0000005, a million units.
  // The edge must still be written, or the composite would have a gap and one segment too few.
  c.arcs.emplace_back(0, 1, 0.000001);
  IfcCurve_Hnd out;
  ASSERT_TRUE(ExportBoundedCurve(c, context, &out));
  const auto segments = IfcCompositeCurve_Hnd(out.instance).GetSegments();
  ASSERT_EQ(segments.Count(), 4u);
  const IfcCurve_Hnd parent = IfcCompositeCurveSegment_Hnd(*segments.At(0)).GetParentCurve();
  ASSERT_NE(parent.instance, nullptr) << "no segment without a curve";
  EXPECT_TRUE(IfcTrimmedCurve_Hnd(parent.instance).GetBasisCurve().instance->HasEntity(IfcLine_Hnd::kEntityIndex));
}

TEST_F(IfcCurveExportTest, OpenArcFreeCurvesArePlainPolylines) {
  CurveEvaluator c(kCurveOpen, 1000);
  // The curve returns to its start so that a shared closing point would show. This export takes
  // only open curves without arcs, and the two refusals below break one of those conditions each.
  c.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  IfcPolyline_Hnd out;
  ASSERT_TRUE(ExportPolyline2D(c, context, &out));
  const auto points = out.GetPoints();
  ASSERT_EQ(points.Count(), 3u);
  EXPECT_NE(*points.At(0), *points.At(2)) << "no shared points";
  c.kind = kCurveArea;
  EXPECT_FALSE(ExportPolyline2D(c, context, &out));
  c.kind = kCurveOpen;
  c.arcs.emplace_back(0, 1, 1.0);
  EXPECT_FALSE(ExportPolyline2D(c, context, &out));
}

// --- Round trips of random outlines through every curve path ---------------

// An outline of kind 1 (closed, the first point repeated) or kind 3 (open)
// with straight edges, arcs of either sign up to nearly a full turn, half
// turns, and full circles as two half arcs.
CurveEvaluator RandomOutline(geomtest::Shapes& s, double f, bool arcs) {
  CurveEvaluator c(s.Coin() ? kCurveArea : kCurveOpen, f);
  if (arcs && s.Int(0, 5) == 0) {
    const P3Vector centre = s.PlanPoint(20), start = P3Vector::Add(centre, {s.Uniform(0.5, 3), 0, 0});
    const double half = s.Coin() ? kPi : -kPi;
    // The drawn kind is overridden because a full circle ends where it starts. Its middle point is
    // the start mirrored through the centre, twice the centre less the start.
    c.kind = kCurveArea;
    c.points = {start, P3Vector::Subtract(P3Vector::ScaleBy(centre, 2), start), start};
    c.arcs = {{0, 1, half}, {1, 2, half}};
    return c;
  }
  const int32_t n = s.Int(2, 9);
  for (int32_t i = 0; i < n; ++i) {
    // A point too near the one before is drawn again: reading welds coinciding neighbours, which
    // would change the count of points, and an arc needs a chord of some length to have a radius.
    P3Vector p;
    do {
      p = s.PlanPoint(20);
    } while (!c.points.empty() && P3Vector::Length(P3Vector::Subtract(p, c.points.back())) < 0.1);
    c.points.push_back(p);
  }
  if (c.kind == kCurveArea) c.points.push_back(c.points.front());
  for (int32_t i = 0; arcs && i + 1 < static_cast<int32_t>(c.points.size()); ++i) {
    const int32_t pick = s.Int(0, 4);
    if (pick == 0) continue;
    // An exact half turn gets a case of its own, since its centre lies on the chord itself and a
    // random sweep would hardly ever hit it. Other sweeps stay 0.01 clear of zero and of a full
    // turn, where the radius, half the chord over sin(sweep / 2), grows without bound.
    const double sweep = pick == 1 ? kPi : s.Uniform(0.01, kTwoPi - 0.01);
    c.arcs.emplace_back(i, i + 1, s.Coin() ? sweep : -sweep);
  }
  return c;
}

// Reads a written curve back into a curve like the original.
CurveEvaluator ReadBack(const IfcCurve_Hnd& written, const CurveEvaluator& like) {
  // Only the kind and the factor are taken over, as a reader needs both: without a proper kind it
  // takes no points, and the factor has to undo the one used in writing. Points and arcs come from
  // the records alone.
  CurveEvaluator back(like.kind, like.lengthFactor);
  ReadBoundedCurve(back, written);
  return back;
}

// The composite again with each trimmed curve under another preference,
// optionally with the points of its trims left out.
IfcCurve_Hnd WithPreference(exchange::ExportContext& context, const IfcCurve_Hnd& written, int32_t preference,
                            bool parametersOnly) {
  // An outline without arcs is written as a polyline, which has no trims to vary. Past this line
  // every segment's parent is taken to be a trimmed curve, which holds for the composites
  // ExportBoundedCurve writes, straight edges included.
  if (!written.instance->HasEntity(IfcCompositeCurve_Hnd::kEntityIndex)) return written;
  IfcInstanceFactory& factory = context.Factory();
  IfcList<IfcCompositeCurveSegment_Hnd> segments;
  const auto old = IfcCompositeCurve_Hnd(written.instance).GetSegments();
  for (uint32_t i = 0; i < old.Count(); ++i) {
    const IfcCompositeCurveSegment_Hnd segment(*old.At(i));
    const IfcTrimmedCurve_Hnd t(segment.GetParentCurve().instance);
    IfcSet<IfcTrimmingSelect> trim1, trim2;
    auto copy = [&](const IfcSet<IfcTrimmingSelect>& from, IfcSet<IfcTrimmingSelect>& to) {
      for (uint32_t k = 0; k < from.Count(); ++k) {
        IfcSelectBox* box = *from.At(k);
        // Tag 1 is a parameter, so points are skipped when only parameters are wanted. The boxes
        // themselves are shared with the written curve, not copied, and must not be changed here.
        if (!parametersOnly || box->tag == 1) to.Add(box);
      }
    };
    copy(t.GetTrim1(), trim1);
    copy(t.GetTrim2(), trim2);
    const auto parent = CreateIfcTrimmedCurve(factory, t.GetBasisCurve(), trim1, trim2, t.GetSenseAgreement(),
                                              IfcTrimmingPreference(preference));
    segments.Add(CreateIfcCompositeCurveSegment(factory, segment.GetTransition(), segment.GetSameSense(), parent).instance);
  }
  if (written.instance->HasEntity(IfcD2CompositeCurve_Hnd::kEntityIndex)) {
    return CreateIfcD2CompositeCurve(factory, segments, IfcLogic::Of(false));
  }
  return CreateIfcCompositeCurve(factory, segments, IfcLogic::Of(false));
}

// The composite with its segments in the opposite order, each against its
// sense: the same curve run backwards.
IfcCurve_Hnd Backwards(exchange::ExportContext& context, const IfcCurve_Hnd& written) {
  // This needs a composite, so outlines without arcs must not come here. Setting every sense to
  // false reverses the segments only because the export writes them all as true.
  IfcList<IfcCompositeCurveSegment_Hnd> segments;
  const auto old = IfcCompositeCurve_Hnd(written.instance).GetSegments();
  // The test comes before the decrement, so i runs from Count() - 1 down to 0 and an empty list is
  // passed over without the unsigned index wrapping round.
  for (uint32_t i = old.Count(); i-- > 0;) {
    const IfcCompositeCurveSegment_Hnd segment(*old.At(i));
    segments.Add(CreateIfcCompositeCurveSegment(context.Factory(), segment.GetTransition(), IfcBool::Of(false),
                                                segment.GetParentCurve())
                     .instance);
  }
  return CreateIfcCompositeCurve(context.Factory(), segments, IfcLogic::Of(false));
}

// Points within 1e-9 in model units (1e-9 f in the file's), arcs within 1e-9.
bool SameOutline(const CurveEvaluator& a, const CurveEvaluator& b, std::string* why) {
  if (a.points.size() != b.points.size() || a.arcs.size() != b.arcs.size()) {
    *why = "points " + std::to_string(a.points.size()) + " / " + std::to_string(b.points.size()) + ", arcs " +
           std::to_string(a.arcs.size()) + " / " + std::to_string(b.arcs.size());
    return false;
  }
  for (size_t i = 0; i < a.points.size(); ++i) {
    const double d = P3Vector::Length(P3Vector::Subtract(a.points[i], b.points[i]));
    // The allowance grows with the distance from the origin: a point 20 units away may be off by
    // 21e-9. The comma expression stores the reason and then returns false.
    if (d > 1e-9 * (1 + P3Vector::Length(a.points[i]))) return *why = "point " + std::to_string(i), false;
  }
  for (size_t i = 0; i < a.arcs.size(); ++i) {
    // Angles are compared as they stand, not modulo a full turn: a quarter turn and -270 degrees
    // join the same two points but are different arcs.
    if (a.arcs[i].first != b.arcs[i].first || a.arcs[i].last != b.arcs[i].last ||
        std::fabs(a.arcs[i].angle - b.arcs[i].angle) > 1e-9) {
      return *why = "arc " + std::to_string(i) + ": " + std::to_string(a.arcs[i].angle) + " / " +
                    std::to_string(b.arcs[i].angle),
             false;
    }
  }
  return true;
}

CurveEvaluator Reversed(const CurveEvaluator& c) {
  CurveEvaluator r(c);
  const auto n = static_cast<int32_t>(c.points.size());
  std::reverse(r.points.begin(), r.points.end());
  r.arcs.clear();
  // Point i becomes n - 1 - i, so first and last change places: with five points the arc from 1 to
  // 2 becomes the one from 2 to 3. Walking the arcs from the back keeps them in rising order, as
  // SameOutline compares them by position.
  for (auto it = c.arcs.rbegin(); it != c.arcs.rend(); ++it) r.arcs.emplace_back(n - 1 - it->last, n - 1 - it->first, -it->angle);
  return r;
}

TEST_F(IfcCurveExportTest, RandomOutlinesKeepTheirPointsAndArcsThroughEveryCurvePath) {
  geomtest::CheckProperty(
      [this](uint64_t seed) {
        geomtest::Shapes s(seed);
        const double f = s.Coin() ? 1000 : 1;
        // This setting outlives the lambda, so each seed has to choose it before anything is
        // written, and writing and reading must see the same value.
        AngleUnitFactor = s.Coin() ? kDegreeFactor : kRadianFactor;
        const CurveEvaluator outline = RandomOutline(s, f, s.Int(0, 3) > 0);
        IfcCurve_Hnd written;
        RC_ASSERT(ExportBoundedCurve(outline, context, &written));
        std::string why;
        const CurveEvaluator back = ReadBack(written, outline);
        if (!SameOutline(outline, back, &why)) RC_FAIL("as written: " + why);
        if (outline.arcs.empty()) return;
        // Every trim preference, unset included, and parameters alone.
        for (int32_t preference : {0, 1, 2, 3}) {
          // With the points left out, even a preference for points has to read correctly from the
          // parameters, the only trims there are.
          for (bool parametersOnly : {false, true}) {
            const IfcCurve_Hnd other = WithPreference(context, written, preference, parametersOnly);
            if (!SameOutline(outline, ReadBack(other, outline), &why)) {
              RC_FAIL("preference " + std::to_string(preference) + (parametersOnly ? " by parameters: " : ": ") + why);
            }
          }
        }
        // The other sense of every segment.
        CurveEvaluator backwards(kCurveOpen, f);
        ReadBoundedCurve(backwards, Backwards(context, written));
        if (!SameOutline(Reversed(outline), backwards, &why)) RC_FAIL("backwards: " + why);
      },
      0xbb67ae8584caa73bu, 400);
  // The last seed may have left radians behind; tests that run later in this process count on
  // degrees.
  AngleUnitFactor = kDegreeFactor;
}

}  // namespace
}  // namespace shapes::test
