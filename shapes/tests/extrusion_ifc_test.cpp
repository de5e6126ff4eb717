// Extrusions in IFC: half-spaces read into cuts and written from them,
// extruded area solids and clipping chains read into extrusions, bodies and
// opening elements written; the cases of the Parts and random extrusions
// written and read back, their areas checked by GEOS.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/geos_oracle.h"
#include "shapes/tests/random_extrusions.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;
using geomtest::Frame;

// An outline in model units as the exporters write it: lengths times the
// file's factor.
CurveEvaluator Outline(std::vector<P3Vector> points, std::vector<PolyArc> arcs = {}) {
  // The qualified name calls the support header's builder; without it the call would find this
  // function again and recurse.
  CurveEvaluator c = geomtest::Outline(std::move(points), std::move(arcs));
  c.lengthFactor = GeomLengthFactor;
  return c;
}

// Report lines pile up over a whole test, so a test that reads several data sets notes
// Lines().size() before each one and passes it to Count as the starting line. Text that no line
// end has closed yet is not among Lines(), hence EndReport before counting or searching.
class ExtrusionIfcTest : public ShapesExportTest {
 protected:
  // How often the text stands in the report's lines from line `from` on.
  size_t Count(const std::string& text, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < Lines().size(); ++i) {
      const std::string& line = Lines()[i];
      // The search resumes one character after each hit, so several messages within one line are
      // each counted, and overlapping hits count too: "aa" stands twice in "aaa".
      for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) ++n;
    }
    return n;
  }
  // The report's pending rest ended, so that its text is a line.
  void EndReport() { ReportStream().Put("\n"); }
};

// A representation of one item, the solid #9 of the rectangle #4.
const char* const kRectangleSolid =
    "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCAXIS2PLACEMENT2D(#1,$);\n"
    "#4=IFCRECTANGLEPROFILEDEF(.AREA.,$,#2,300.,500.);\n"
    "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCDIRECTION((0.,0.,1.));\n#7=IFCDIRECTION((1.,0.,0.));\n"
    "#8=IFCAXIS2PLACEMENT3D(#5,#6,#7);\n#9=IFCEXTRUDEDAREASOLID(#4,#8,#6,3000.);\n";

// File lengths come in divided by 1000, and the rectangle lies centred on its placement: 300 by
// 500 gives a lowest corner of (-0.15, -0.25) and an extent of (0.3, 0.5), and the depth 3000
// becomes 3. The four corners make five points because the closing point is kept.
TEST_F(ExtrusionIfcTest, TheRectangleOfThreeHundredByFiveHundred) {
  Read(std::string(kRectangleSolid) + "#10=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#9));\n");
  CXExtruded e;
  ASSERT_TRUE(e.ReadRepresentationItem(Handle<IfcRepresentation_Hnd>(10), LocalTran()));
  ASSERT_EQ(e.profile.points.size(), 5u);
  P3Vector lo, ext;
  ASSERT_TRUE(e.profile.GetExtent(&lo, &ext));
  ExpectVector(lo, {-0.15, -0.25, 0}, 1e-15, "lowest corner");
  ExpectVector(ext, {0.3, 0.5, 0}, 1e-15, "extent");
  EXPECT_EQ(e.depth, 3);
  ExpectVector(e.extrusionDirection, GlobalZAxis, 0, "direction");
  EXPECT_EQ(e.openings.Count(), 0);
  EXPECT_FALSE(e.cuts.HasEntries());
  // The handle remembered is that of the representation #10 that was passed in, not that of the
  // solid #9 inside it.
  EXPECT_EQ(e.bodyHandle.instance, At(10));
  // With the identity as parent and the solid placed at the origin, the profile as read and the
  // placed one coincide; under another placement they need not.
  EXPECT_TRUE(e.sourceProfile.Equals(e.profile));
  EXPECT_TRUE(Lines().empty());
}

// Two results of one read live in different systems: the openings and their directions are in the
// parent's world, while the extrusion direction stays as the file gives it, relative to the
// solid's position. Code that combines them has to transform one of the two first.
TEST_F(ExtrusionIfcTest, InnerCurvesBecomeOpeningsSweptLikeTheSolid) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.));#2=IFCCARTESIANPOINT((4000.,0.));#3=IFCCARTESIANPOINT((4000.,4000.));"
      "#11=IFCCARTESIANPOINT((0.,4000.));#12=IFCPOLYLINE((#1,#2,#3,#11,#1));\n"
      "#13=IFCCARTESIANPOINT((1000.,1000.));#14=IFCCARTESIANPOINT((2000.,1000.));#15=IFCCARTESIANPOINT((2000.,2000.));"
      "#16=IFCPOLYLINE((#13,#14,#15,#13));\n"
      "#17=IFCCARTESIANPOINT((3000.,3000.));#18=IFCCARTESIANPOINT((3500.,3000.));#19=IFCCARTESIANPOINT((3500.,3500.));"
      "#20=IFCPOLYLINE((#17,#18,#19,#17));\n"
      "#21=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#12,(#16,#20));\n"
      "#5=IFCCARTESIANPOINT((0.,0.,0.));#6=IFCDIRECTION((0.,0.,1.));#7=IFCDIRECTION((1.,0.,0.));"
      "#8=IFCAXIS2PLACEMENT3D(#5,#6,#7);#22=IFCDIRECTION((0.,1.,1.));\n"
      "#9=IFCEXTRUDEDAREASOLID(#21,#8,#22,200.);\n#10=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#9));\n");
  CXExtruded e;
  // The parent's x axis is the world's y, which makes its y axis the world's -x. A swapped or
  // forgotten axis therefore shows in the expected values, which the identity would hide.
  const LocalTran turned = Frame({10, 0, 0}, GlobalZAxis, GlobalYAxis);
  ASSERT_TRUE(e.ReadRepresentationItem(Handle<IfcRepresentation_Hnd>(10), turned));
  ASSERT_EQ(e.openings.Count(), 2);
  ASSERT_EQ(e.openingDirections.Count(), 2);
  // The file's sweep (0, 1, 1) turns into (-1, 0, 1) in the world. Both sides are normalised
  // before they are compared, so the length of a stored opening direction is left open.
  const P3Vector world = P3Vector::Normalized(turned.TransformDirection({0, 1, 1}));
  for (int32_t i = 0; i < 2; ++i)
    ExpectVector(P3Vector::Normalized(e.openingDirections.Get(i)), world, 1e-15, "the solid's world sweep");
  // Point #14 is (2000, 1000), or (2, 1) in model units. Two along the world's y and one along its
  // -x, from (10, 0, 0), gives (9, 2, 0).
  ExpectVector(e.openings.Get(0).points[1], {9, 2, 0}, 1e-12, "placed under the parent");
  // The tolerance of 0 also fixes the length: the direction is kept as (0, 1, 1) and not
  // normalised.
  ExpectVector(e.extrusionDirection, {0, 1, 1}, 0, "the sweep stays in the position's system");
}

// A chain of clippings over the rectangle's solid: #100 + k clips #99 + k.
std::string Chain(int32_t levels, const char* firstOperator = "DIFFERENCE") {
  // The clippings build on the plain rectangle data and reuse its directions #6 and #7 for both
  // planes, so the text depends on the instance numbers in kRectangleSolid.
  std::string data = kRectangleSolid;
  data += "#30=IFCCARTESIANPOINT((0.,0.,2000.));#31=IFCAXIS2PLACEMENT3D(#30,#6,#7);#32=IFCPLANE(#31);\n"
          "#33=IFCHALFSPACESOLID(#32,.F.);\n"
          "#40=IFCCARTESIANPOINT((0.,0.,2500.));#41=IFCAXIS2PLACEMENT3D(#40,#6,#7);#42=IFCPLANE(#41);\n"
          "#43=IFCHALFSPACESOLID(#42,.T.);\n";
  for (int32_t k = 1; k <= levels; ++k) {
    const std::string under = k == 1 ? "#9" : "#" + std::to_string(99 + k);
    // The operator passed in goes to the outermost clipping, the one the representation names and
    // the reader meets first. All those beneath stay DIFFERENCE.
    const std::string op = k == levels ? firstOperator : "DIFFERENCE";
    // Odd levels clip with #33 (plane at 2000, .F.) and even ones with #43 (plane at 2500, .T.),
    // so neighbouring cuts differ in side and offset and their order can be told from the result.
    data += "#" + std::to_string(100 + k) + "=IFCBOOLEANCLIPPINGRESULT(." + op + ".," + under + "," +
            (k % 2 ? "#33" : "#43") + ");\n";
  }
  // The representation holds just the outermost clipping; the solid #9 is reached only by
  // following the first operands down the chain.
  data += "#10=IFCSHAPEREPRESENTATION($,'Body','Clipping',(#" + std::to_string(100 + levels) + "));\n";
  return data;
}

TEST_F(ExtrusionIfcTest, AChainOfTwoGivesTwoCutsTheOuterFirst) {
  Read(Chain(2));
  CXExtruded e;
  ASSERT_TRUE(e.ReadRepresentationItem(Handle<IfcRepresentation_Hnd>(10), Frame({0, 0, 1}, GlobalZAxis, GlobalXAxis)));
  ASSERT_EQ(e.cuts.count, 2);
  EXPECT_TRUE(e.cuts.complete);
  // The outer clipping is #102 with #43 (.T.): the normal turned round.
  ExpectVector(e.cuts.items[0].normal, {0, 0, -1}, 0, "outer");
  // The offset is the plane's point measured along the normal. The plane at 2.5 is raised by the
  // parent to 3.5, and along (0, 0, -1) that is -3.5; the inner plane at 2 goes to 3 along the
  // upward normal.
  EXPECT_NEAR(e.cuts.items[0].offset, -3.5, 1e-12) << "moved into the parent's system";
  ExpectVector(e.cuts.items[1].normal, {0, 0, 1}, 0, "inner");
  EXPECT_NEAR(e.cuts.items[1].offset, 3, 1e-12);
  // One operator other than DIFFERENCE is enough for the whole read to fail, although the clipping
  // below it could be read by itself.
  Read(Chain(2, "UNION"));
  CXExtruded none;
  EXPECT_FALSE(none.ReadRepresentationItem(Handle<IfcRepresentation_Hnd>(10), LocalTran()));
}

TEST_F(ExtrusionIfcTest, ChainsDeeperThanTheLimitAreReported) {
  struct Case {
    int32_t levels;
    bool read;
    size_t reports;
  };
  // Exactly 200 levels is the border case: the chain is still read with its cuts, yet the message
  // appears twice. At 199 there is none, and at 250 the read fails with a single message.
  const Case cases[] = {{199, true, 0}, {200, true, 2}, {250, false, 1}};
  for (const Case& k : cases) {
    // Taken before the read, so that messages from the preceding cases are not counted again.
    const size_t from = Lines().size();
    Read(Chain(k.levels));
    CXExtruded e;
    EXPECT_EQ(e.ReadRepresentationItem(Handle<IfcRepresentation_Hnd>(10), LocalTran()), k.read) << k.levels;
    // The message may still be pending without a line end, and Count looks at finished lines only.
    EndReport();
    EXPECT_EQ(Count("BooleanClippingResult more then 200", from), k.reports) << k.levels;
    if (k.read) {
      EXPECT_EQ(e.cuts.count, std::min(k.levels, kMaxClippingDepth)) << k.levels;
    }
  }
}

// Each kind of half-space takes one slot in the order given, also when its surface cannot be used,
// so slot k always answers to handle k. What cannot be represented is reported, and the call as a
// whole still succeeds.
TEST_F(ExtrusionIfcTest, HalfSpacesOfEveryKind) {
  Read(
      "#5=IFCCARTESIANPOINT((0.,0.,3000.));#6=IFCDIRECTION((0.,0.,2.));#7=IFCDIRECTION((1.,0.,0.));"
      "#8=IFCAXIS2PLACEMENT3D(#5,#6,#7);#9=IFCPLANE(#8);\n"
      "#10=IFCHALFSPACESOLID(#9,.T.);#11=IFCHALFSPACESOLID(#9,.F.);\n"
      "#12=IFCCARTESIANPOINT((0.,0.,0.));#13=IFCAXIS2PLACEMENT3D(#12,$,$);"
      "#14=IFCCYLINDRICALSURFACE(#13,5.);#15=IFCHALFSPACESOLID(#14,.F.);\n"
      "#16=IFCBOUNDINGBOX(#12,1.,1.,1.);#17=IFCBOXEDHALFSPACE(#9,.F.,#16);\n"
      "#20=IFCCARTESIANPOINT((0.,0.));#21=IFCCARTESIANPOINT((1000.,0.));#22=IFCCARTESIANPOINT((1000.,500.));"
      "#23=IFCPOLYLINE((#20,#21,#22,#20));#24=IFCCARTESIANPOINT((2000.,0.,0.));"
      "#25=IFCAXIS2PLACEMENT3D(#24,$,$);#26=IFCPOLYGONALBOUNDEDHALFSPACE(#9,.T.,#25,#23);\n");
  CXCutParams cuts;
  ASSERT_TRUE(FromHalfSpaces(cuts,
                             {Handle<IfcHalfSpaceSolid_Hnd>(10), Handle<IfcHalfSpaceSolid_Hnd>(11),
                              Handle<IfcHalfSpaceSolid_Hnd>(15), Handle<IfcHalfSpaceSolid_Hnd>(17),
                              Handle<IfcHalfSpaceSolid_Hnd>(26)},
                             1000));
  // The slot of the cylinder counts as used, which is what keeps the list complete; a reader of
  // the list has to ask HasPlane before using an entry.
  ASSERT_EQ(cuts.used, 5);
  EXPECT_TRUE(cuts.complete);
  ExpectVector(cuts.items[0].normal, {0, 0, -1}, 0, "TRUE turns the axis round");
  // Turning the normal round turns the sign of the offset with it: the plane at z = 3 lies at -3
  // along (0, 0, -1). Changing one without the other would move the plane to the other side of the
  // origin.
  EXPECT_NEAR(cuts.items[0].offset, -3, 1e-15);
  ExpectVector(cuts.items[1].normal, {0, 0, 1}, 0, "FALSE keeps it, normalised");
  EXPECT_NEAR(cuts.items[1].offset, 3, 1e-15);
  EXPECT_FALSE(cuts.items[2].HasPlane()) << "a cylinder: the slot stays cleared";
  ExpectVector(cuts.items[3].normal, {0, 0, 1}, 0, "a boxed half-space by its plane");
  ASSERT_EQ(cuts.items[4].polygon.points.size(), 4u);
  // The boundary point (1000, 500) is (1, 0.5) in model units, and the half-space's own position
  // moves it by 2 in x to (3, 0.5, 0). The position of the plane #9 plays no part in this.
  ExpectVector(cuts.items[4].polygon.points[2], {3, 0.5, 0}, 1e-15, "placed by the half-space's position");
  // The position has already been applied to the boundary's points, so the frame stays the
  // identity; a frame holding it as well would place them twice.
  EXPECT_TRUE(cuts.items[4].frame == LocalTran());
  EndReport();
  EXPECT_TRUE(HasLine("Error:   It's not elementary surface in the IfcHalfSpaceSolid object! Only elementary surface "
                      "can be handled. InstNum: 15.\r"))
      << (Lines().empty() ? "" : Lines()[0]);
  EXPECT_TRUE(HasLine("Error:   Cannot handle boxed half space! Only it's plain will be considered, the limitations "
                      "not. InstNum: 17.\r"));
  // An empty list of half-spaces counts as a failure and not as a success without cuts.
  CXCutParams none;
  EXPECT_FALSE(FromHalfSpaces(none, {}, 1000));
}

// The side of a cut is carried by its normal alone. Export writes that normal with the agreement
// flag FALSE, and import keeps the axis for FALSE, so the side survives the round trip even for a
// cut first read with .T., where the normal had been turned round.
TEST_F(ExtrusionIfcTest, ExportedCutsKeepTheirSideAndLeaveEmptySlotsOut) {
  CXCutParams cuts;
  // The number allocated is a promise: as many cuts must be appended, cleared ones included, or
  // the list counts as incomplete and export refuses it, as the two-slot list further down shows.
  ASSERT_TRUE(cuts.Allocate(3));
  CutParams top;
  top.SetPlane({0, 0, 3}, {0, 0, 1}, true);  // a half-space read .T.
  (void)cuts.Append(top);
  (void)cuts.Append(CutParams());  // a slot left cleared
  // The same plane with a closed triangle as boundary; the polygon is what makes export choose the
  // bounded kind of half-space.
  CutParams strip = top;
  strip.polygon.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  (void)cuts.Append(strip);
  std::vector<IfcHalfSpaceSolid_Hnd> written;
  ASSERT_TRUE(ExportCuts(cuts, context, 1000, &written));
  ASSERT_EQ(written.size(), 2u) << "the empty slot is left out";
  EXPECT_FALSE(written[0].instance->HasEntity(IfcPolygonalBoundedHalfSpace_Hnd::kEntityIndex));
  EXPECT_TRUE(written[1].instance->HasEntity(IfcPolygonalBoundedHalfSpace_Hnd::kEntityIndex));
  for (const auto& w : written) EXPECT_EQ(w.GetAgreementFlag().Value(), IfcBool::kFalse);
  CXCutParams back;
  ASSERT_TRUE(FromHalfSpaces(back, written, 1000));
  // The cleared slot left no trace in the written list, so the entries read back stand at 0 and 1
  // although they came from slots 0 and 2.
  for (int32_t k = 0; k < 2; ++k) {
    ExpectVector(back.items[size_t(k)].normal, top.normal, 1e-15, "the same side");
    EXPECT_NEAR(back.items[size_t(k)].offset, top.offset, 1e-12);
  }
  ASSERT_EQ(back.items[1].polygon.points.size(), 4u);
  ExpectVector(back.items[1].polygon.points[2], {1, 1, 0}, 1e-12, "boundary");

  // Two slots allocated and one filled: export fails instead of writing the one cut it has.
  CXCutParams incomplete;
  ASSERT_TRUE(incomplete.Allocate(2));
  (void)incomplete.Append(top);
  std::vector<IfcHalfSpaceSolid_Hnd> nothing;
  EXPECT_FALSE(ExportCuts(incomplete, context, 1000, &nothing));
  EXPECT_TRUE(ExportCuts(CXCutParams(), context, 1000, &nothing));
  EXPECT_TRUE(nothing.empty());
  // Two empty lists behave differently. A newly constructed one exports successfully and writes
  // nothing, but one that has been assigned an empty list is refused, so emptiness alone does not
  // tell what export will return.
  CXCutParams assignedEmpty;
  assignedEmpty.Assign(CXCutParams());
  EXPECT_FALSE(ExportCuts(assignedEmpty, context, 1000, &nothing));
}

// A circular profile swept by 3, with a small triangular opening inside it on request. The opening
// gets no direction of its own, so it can be written as a void of the profile.
CXExtruded Column(bool withOpening) {
  CXExtruded e;
  CircleProfilePoints(e.profile, 0.4);
  e.depth = 3;
  if (withOpening) e.openings.Append(Outline({{-0.05, -0.05, 0}, {0.05, -0.05, 0}, {0.05, 0.05, 0}, {-0.05, -0.05, 0}}));
  return e;
}

// Gives the body's single item, or null when there are none or several. For a clipped body this is
// the outermost clipping and not the extruded solid, which lies at the end of the first operands.
IfcInstance* SolidOf(const IfcRepresentation_Hnd& body) {
  const IfcSet<IfcRepresentationItem_Hnd> items = body.GetItems();
  return items.Count() == 1 ? IfcSet<IfcRepresentationItem_Hnd>::ValueOf(items.First()) : nullptr;
}

TEST_F(ExtrusionIfcTest, ParametricProfilesWhereRecognisedAndVoidsOtherwise) {
  CXExtruded round = Column(false);
  IfcRepresentation_Hnd body;
  LocalTran placement;
  P3Vector point;
  // The offset is handed back through the last output argument, as the point (0, 0, 0.25), and the
  // caller has to apply it when placing the body.
  round.baseOffset = 0.25;
  ASSERT_TRUE(ExportBodyWithCuts(round, context, true, &body, &placement, &point));
  ExpectVector(point, {0, 0, 0.25}, 0, "the base offset beside the body");
  IfcExtrudedAreaSolid_Hnd solid(SolidOf(body));
  ASSERT_TRUE(solid.instance->HasEntity(IfcExtrudedAreaSolid_Hnd::kEntityIndex));
  EXPECT_TRUE(IfcSweptAreaSolid_Hnd(solid.instance).GetSweptArea().instance->HasEntity(IfcCircleProfileDef_Hnd::kEntityIndex));
  EXPECT_EQ(std::string(IfcShapeRepresentation_Hnd(body.instance).GetRepresentationType().Text()), "SweptSolid");
  EXPECT_EQ(std::string(IfcShapeRepresentation_Hnd(body.instance).GetRepresentationIdentifier().Text()), "Body");

  // Parametric output is asked for again, but a circle profile has no place for a hole, so the
  // opening takes precedence and the profile is written as an arbitrary one with one inner curve.
  // The unwanted outputs may be null.
  CXExtruded holed = Column(true);
  ASSERT_TRUE(ExportBodyWithCuts(holed, context, true, &body, nullptr, nullptr));
  const IfcProfileDef_Hnd area = IfcSweptAreaSolid_Hnd(SolidOf(body)).GetSweptArea();
  ASSERT_TRUE(area.instance->HasEntity(IfcArbitraryProfileDefWithVoids_Hnd::kEntityIndex));
  EXPECT_EQ(IfcArbitraryProfileDefWithVoids_Hnd(area.instance).GetInnerCurves().Count(), 1u);
  // Once the openings are marked as separate they disappear from the profile, which then has only
  // its outer curve; ExportOpeningElements is what writes them in that case.
  holed.SetSeparateOpenings();
  ASSERT_TRUE(ExportBodyWithCuts(holed, context, false, &body, nullptr, nullptr));
  const IfcProfileDef_Hnd plain = IfcSweptAreaSolid_Hnd(SolidOf(body)).GetSweptArea();
  EXPECT_FALSE(plain.instance->HasEntity(IfcArbitraryProfileDefWithVoids_Hnd::kEntityIndex));
  EXPECT_TRUE(plain.instance->HasEntity(IfcArbitraryClosedProfileDef_Hnd::kEntityIndex));
}

// A closed profile's curve ends where it begins, also when its outline
// comes without the closing point (as a host wall's does): the polyline
// and the composite curve of arcs gain the closing side, by the first
// point's own instance; an outline that closes itself is written as it is.
TEST_F(ExtrusionIfcTest, AClosedProfilesCurveEndsWhereItBegins) {
  // The L has six corners and is written with seven points whether or not the seventh was given.
  // The band's four points give four segments: the outer quarter arc, the straight end, the inner
  // arc running back, and the closing side from (1.7, 0) to (2, 0).
  const struct {
    const char* what;
    CurveEvaluator outline;
    size_t written;  // points of the polyline, or segments of the composite curve
  } cases[] = {
      {"an L without its closing point", Outline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}), 7},
      {"an L closed", Outline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}}), 7},
      {"a curved band without its closing point",
       Outline({{2, 0, 0}, {0, 2, 0}, {0, 1.7, 0}, {1.7, 0, 0}}, {{0, 1, kHalfPi}, {2, 3, -kHalfPi}}), 4},
  };
  for (const auto& c : cases) {
    ExtrudedBodyDescription d;
    d.axis = GlobalZAxis;
    d.refDirection = GlobalXAxis;
    d.direction = GlobalZAxis;
    d.depth = 3;
    // The description only points to the outline, which must therefore outlive the export call.
    d.profile = &c.outline;
    IfcShapeRepresentation_Hnd body;
    ASSERT_TRUE(ExportExtrudedBody(context, d, &body)) << c.what;
    const IfcArbitraryClosedProfileDef_Hnd area(
        IfcSweptAreaSolid_Hnd(SolidOf(IfcRepresentation_Hnd(body.instance))).GetSweptArea().instance);
    ASSERT_TRUE(area.instance->HasEntity(IfcArbitraryClosedProfileDef_Hnd::kEntityIndex)) << c.what;
    // Outlines with arcs come out as a composite curve and the others as a polyline, so what
    // `written` counts depends on the kind of curve found.
    IfcInstance* curve = area.GetOuterCurve().instance;
    if (curve->HasEntity(IfcPolyline_Hnd::kEntityIndex)) {
      const IfcList<IfcCartesianPoint_Hnd> points = IfcPolyline_Hnd(curve).GetPoints();
      ASSERT_EQ(points.Count(), c.written) << c.what;
      EXPECT_EQ(*points.At(0), *points.At(points.Count() - 1)) << c.what;
    } else {
      ASSERT_TRUE(curve->HasEntity(IfcCompositeCurve_Hnd::kEntityIndex)) << c.what;
      EXPECT_EQ(IfcCompositeCurve_Hnd(curve).GetSegments().Count(), c.written) << c.what;
    }
  }
}

// The report gives the depth in model units, while the solid holds it times 1000: a depth of 0 is
// raised to 1e-05 and stands as 0.01 in the file. The export succeeds in either case, so the
// report line is the only sign of the correction.
TEST_F(ExtrusionIfcTest, DepthsOutsideTheLimitsAreReported) {
  struct Case {
    double depth;
    const char* line;
    double written;
  };
  const Case cases[] = {
      {0, "Warning: The extrusion depth value is 0! Correction has been made. The corrected depth is: 1e-05\r", 0.01},
      {2e20, "Warning: The extrusion depth value is 2e+20! Correction has been made. The corrected depth is: 2e+20\r",
       2e23},
  };
  for (const Case& k : cases) {
    CXExtruded e = Column(false);
    e.depth = k.depth;
    IfcRepresentation_Hnd body;
    ASSERT_TRUE(ExportBodyWithCuts(e, context, false, &body, nullptr, nullptr));
    EXPECT_TRUE(HasLine(k.line)) << (Lines().empty() ? "no line" : Lines()[0]);
    EXPECT_DOUBLE_EQ(IfcExtrudedAreaSolid_Hnd(SolidOf(body)).GetDepth().Value(), k.written);
  }
}

// Each cut wraps the item made so far: the solid is clipped once, and that result is clipped
// again. Two cuts thus give a clipping whose first operand is a clipping whose first operand is
// the solid.
TEST_F(ExtrusionIfcTest, CutsMakeAClippingChainOverTheSolid) {
  CXExtruded e = Column(false);
  ASSERT_TRUE(e.cuts.Allocate(2));
  CutParams a, b;
  a.SetPlane({0, 0, 2}, {0, 0, 1}, false);
  b.SetPlane({0, 0, 1}, {1, 0, 1}, false);
  (void)e.cuts.Append(a);
  (void)e.cuts.Append(b);
  IfcRepresentation_Hnd body;
  ASSERT_TRUE(ExportBodyWithCuts(e, context, false, &body, nullptr, nullptr));
  EXPECT_EQ(std::string(IfcShapeRepresentation_Hnd(body.instance).GetRepresentationType().Text()), "Clipping");
  const IfcBooleanClippingResult_Hnd outer(SolidOf(body));
  ASSERT_TRUE(outer.instance->HasEntity(IfcBooleanClippingResult_Hnd::kEntityIndex));
  const IfcBooleanResult_Hnd inner(IfcBooleanResult_Hnd(outer.instance).GetFirstOperand().Instance());
  ASSERT_TRUE(inner.instance->HasEntity(IfcBooleanClippingResult_Hnd::kEntityIndex));
  EXPECT_TRUE(inner.GetFirstOperand().Instance()->HasEntity(IfcExtrudedAreaSolid_Hnd::kEntityIndex));
  EXPECT_EQ(inner.GetOperator().Value(), 3);

  // Here an incomplete list does not fail the export, unlike in ExportCuts called directly. The
  // solid is written without any clipping, though the representation is still typed Clipping.
  CXExtruded incomplete = Column(false);
  ASSERT_TRUE(incomplete.cuts.Allocate(2));
  (void)incomplete.cuts.Append(a);
  ASSERT_TRUE(ExportBodyWithCuts(incomplete, context, false, &body, nullptr, nullptr));
  EXPECT_EQ(std::string(IfcShapeRepresentation_Hnd(body.instance).GetRepresentationType().Text()), "Clipping");
  EXPECT_TRUE(SolidOf(body)->HasEntity(IfcExtrudedAreaSolid_Hnd::kEntityIndex)) << "over the bare solid";
}

// An opening must reach through the slab along its own direction, so its depth is the thickness
// divided by the cosine of the slope: 300 for the vertical one, and 300 / 0.5 = 600 at 60 degrees.
// A direction in the plan would never get through, and its opening is skipped without failing the
// call.
TEST_F(ExtrusionIfcTest, OpeningElementsCutThroughTheWholeThickness) {
  const IfcBuildingElementProxy_Hnd slabElement = CreateIfcBuildingElementProxy(
      context.Factory(), IfcString("0"), context.ownerHistory, IfcString(), IfcString(), IfcString(),
      IfcObjectPlacement_Hnd(context.NewPlacementFromTran(nullptr, LocalTran(), 1000).instance),
      IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum());
  CXExtruded slab;
  RectangleProfilePoints(slab.profile, 4, 4);
  slab.depth = 0.3;
  slab.SetSeparateOpenings();
  const CurveEvaluator hole = Outline({{0, 0, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0}});
  // Openings and directions are matched by index, so the same outline three times goes with the
  // three directions appended below and only the directions make a difference.
  for (int i = 0; i < 3; ++i) slab.openings.Append(hole);
  const double sixty = kPi / 3;
  slab.openingDirections.Append(GlobalZAxis);
  slab.openingDirections.Append({std::sin(sixty), 0, std::cos(sixty)});
  slab.openingDirections.Append(GlobalXAxis);  // in the plan: no opening element
  const IfcElement_Hnd element(slabElement.instance);
  ASSERT_TRUE(ExportOpeningElements(slab, context, element));
  const IfcSet<IfcRelVoidsElement_Hnd> voids = GetElementOpenings(element);
  ASSERT_EQ(voids.Count(), 2u);
  std::vector<double> depths;
  for (const IfcAggrNode* n = voids.First(); n; n = voids.Next(n)) {
    const IfcRelVoidsElement_Hnd rel(IfcSet<IfcRelVoidsElement_Hnd>::ValueOf(n));
    const IfcProduct_Hnd opening(rel.GetRelatedOpeningElement().instance);
    const IfcList<IfcRepresentation_Hnd> reps = IfcProductRepresentation_Hnd(opening.GetRepresentation().instance)
                                                    .GetRepresentations();
    // The order counts: the swept body comes first and the bounding box second, and the two are
    // fetched by index below.
    ASSERT_EQ(reps.Count(), 2u) << "the body and its box";
    depths.push_back(IfcExtrudedAreaSolid_Hnd(SolidOf(IfcRepresentation_Hnd(*reps.At(0)))).GetDepth().Value());
    EXPECT_TRUE(SolidOf(IfcRepresentation_Hnd(*reps.At(1)))->HasEntity(IfcBoundingBox_Hnd::kEntityIndex));
  }
  // Sorting frees the check from the order in which the set hands out its relations.
  std::sort(depths.begin(), depths.end());
  EXPECT_NEAR(depths[0], 300, 1e-9);
  EXPECT_NEAR(depths[1], 600, 1e-9) << "sloped at 60 degrees";

  // Read back as the import reads a slab's openings; an opening without a
  // representation adds nothing and fails nothing.
  (void)CreateIfcRelVoidsElement(
      context.Factory(), IfcString("1"), context.ownerHistory, IfcString(), IfcString(), element,
      IfcFeatureElementSubtraction_Hnd(CreateIfcOpeningElement(context.Factory(), IfcString("2"), context.ownerHistory,
                                                               IfcString(), IfcString(), IfcString(),
                                                               IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(),
                                                               IfcString())
                                           .instance));
  // The element now has three relations but only two with a body. Each opening read brings its
  // direction along, so the two lists keep the same length.
  CXExtruded read;
  EXPECT_TRUE(read.ReadOpeningBodies(element));
  ASSERT_EQ(read.openings.Count(), 2);
  ASSERT_EQ(read.openingDirections.Count(), 2);
  EXPECT_NEAR(read.openings.Get(0).points[2].x, 0.5, 1e-12);
  EXPECT_FALSE(ExportOpeningElements(CXExtruded(), context, element)) << "no openings";
}

// A random extrusion as the exporters make it: its profile in the
// extrusion's local system.
CXExtruded RandomExtrusion(geomtest::Shapes& s, int32_t* kind) {
  // Every draw comes from the same generator, so a seed gives the same extrusion again only as
  // long as profile, position and cuts are drawn in this order.
  CXExtruded e;
  const RandomProfile p = MakeRandomProfile(s, GeomLengthFactor, false);
  *kind = p.kind;
  e.profile = p.outline;
  for (const CurveEvaluator& h : p.holes) e.openings.Append(h);
  RandomPosition(s, e, 50);
  RandomCuts(s, e, GlobalOrigin);
  return e;
}

// The outline in its own plane: the points through the inverse of a
// transform, as GEOS's rings; every arc by the same number of points, so
// that an angle read a little off changes the area only a little.
std::vector<P3Vector> LocalRing(const CurveEvaluator& c, const LocalTran& t) {
  // The transform works in place, so the caller's outline is copied first.
  CurveEvaluator local(c);
  (void)PointList::InverseTransform(local, t);
  std::vector<P3Vector> ring;
  for (size_t i = 0; i < local.points.size(); ++i) {
    ring.push_back(local.points[i]);
    // Points along an arc go between its two end points; the end itself is pushed by the next
    // round of the outer loop. The step is a hair more than a 64th of the angle, so that rounding
    // cannot add one more point to some arcs and not to others. An arc starting at the last point
    // has no successor and is passed over.
    for (const PolyArc& a : local.arcs)
      if (a.first == int32_t(i) && i + 1 < local.points.size())
        (void)AppendArcPoints(local.points[i], local.points[i + 1], a.angle, std::fabs(a.angle) / 64 * (1 + 1e-9),
                              &ring, false);
  }
  return ring;
}

// The volume of the body: the profile less its openings in its plane, times
// the depth along the plane's normal.
double Volume(const geomtest::Geos& geos, const CXExtrudedModel& e, const LocalTran& planeOf) {
  // The outline goes first and the openings follow as its holes. All of them must be in the same
  // coordinates as the given transform, or the inverse would not bring them into the plane.
  std::vector<std::vector<P3Vector>> rings{LocalRing(e.profile, planeOf)};
  for (const CurveEvaluator& o : e.openings) rings.push_back(LocalRing(o, planeOf));
  const auto area = geos.Polygon(rings);
  // The depth runs along the sweep, and only its part along the normal counts: an area of 2 swept
  // by 3 at 60 degrees from the normal holds 2 * 3 * 0.5 = 3. The absolute value covers sweeps
  // that point below the plane.
  return geos.Area(area) * e.depth * std::fabs(P3Vector::Normalized(e.extrusionDirection).z);
}

// What has to agree depends on how the profile was written. An outline must return point by point,
// whereas a recognised shape is generated anew from its dimensions and is compared by kind and by
// volume. Depth, position and cuts are compared in both cases.
TEST_F(ExtrusionIfcTest, RandomExtrusionsReadBackAsWritten) {
  const geomtest::Geos geos;
  geomtest::CheckProperty(
      [&] {
        geomtest::Shapes s(*rc::gen::arbitrary<uint32_t>());
        int32_t kind = 0;
        CXExtruded written = RandomExtrusion(s, &kind);
        const bool parametric = s.Coin();
        IfcRepresentation_Hnd body;
        RC_ASSERT(ExportBodyWithCuts(written, context, parametric, &body, nullptr, nullptr));
        CXExtruded read;
        // The body is written without the element's placement, so the same placement is passed in
        // as the parent to get world coordinates back.
        RC_ASSERT(read.ReadRepresentationItem(body, written.placement));
        // The written extrusion as the reader gives it: in world coordinates.
        CXExtruded world(written);
        // Only the copy is moved into the world. The written extrusion stays local, because its
        // cuts and their boundaries are transformed one by one further down.
        world.TransformProfile();
        RC_ASSERT(std::fabs(read.depth - written.depth) < 1e-9);
        // No transform is needed here, as both directions are relative to the extrusion's own
        // position.
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(read.extrusionDirection, written.extrusionDirection)) < 1e-12);
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(read.positionOrigin, written.positionOrigin)) < 1e-9);
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(read.positionAxis, written.positionAxis)) < 1e-12);
        RC_ASSERT(read.openings.Count() == written.openings.Count());
        // A random outline has no parametric form, so it is compared point by point even when
        // parametric output was asked for.
        if (!parametric || kind == kRandomOutline) {
          RC_ASSERT(read.profile.points.size() == world.profile.points.size());
          for (size_t i = 0; i < read.profile.points.size(); ++i)
            RC_ASSERT(P3Vector::Length(P3Vector::Subtract(read.profile.points[i], world.profile.points[i])) < 1e-9);
          RC_ASSERT(read.profile.arcs.size() == world.profile.arcs.size());
          for (size_t i = 0; i < read.profile.arcs.size(); ++i)
            RC_ASSERT(std::fabs(read.profile.arcs[i].angle - world.profile.arcs[i].angle) < 1e-9);
        } else {
          // A parametric profile comes back as its shape.
          double a = 0, b = 0;
          // The recognisers only settle that the shape is of the right kind; the dimensions they
          // return are not compared, and a wrong size is caught by the volume below.
          if (kind == 0) RC_ASSERT(RectangleProfileFromPoints(read.sourceProfile, &a, &b, nullptr, nullptr, nullptr));
          if (kind == 1) RC_ASSERT(CircleProfileFromPoints(read.sourceProfile, &a, nullptr, nullptr, nullptr));
          if (kind >= 2)
            RC_ASSERT(IShapeProfileFromPoints(read.sourceProfile, &a, &b, nullptr, nullptr, nullptr, nullptr));
        }
        // Each profile is flattened by its own transform, so a fault in reading the position
        // cannot hide behind the written one.
        const LocalTran readPlane = read.ComposedTransform(), writtenPlane = world.ComposedTransform();
        const double v0 = Volume(geos, world, writtenPlane), v1 = Volume(geos, read, readPlane);
        // Without this, two empty polygons would agree at a volume of 0 and the comparison would
        // prove nothing.
        RC_ASSERT(v0 > 0);
        // The tolerance is absolute up to a volume of 1 and relative above it: 1e-9 for 0.2, but
        // 5e-7 for 500.
        RC_ASSERT(std::fabs(v1 - v0) < 1e-9 * std::max(1.0, v0));
        // The cuts: the same planes, on the same side, in world coordinates;
        // the chain is read from its outermost clipping, the last written.
        int32_t withPlane = 0;
        // Cuts without a plane are not exported, so only those with one can be expected back.
        for (const CutParams& c : written.cuts.items) withPlane += c.HasPlane() ? 1 : 0;
        RC_ASSERT(read.cuts.used == withPlane);
        for (int32_t k = 0; k < read.cuts.used; ++k) {
          // Export wraps the last cut outermost and the reader starts there, so the order is
          // reversed: of three written cuts, the first read is number 2 and the last is number 0.
          const size_t from = size_t(written.cuts.used - 1 - k);
          CutParams want(written.cuts.items[from]);
          // The cut is stored in the element's system and the one read is in the world, so a copy
          // is moved before normal and offset are compared.
          want.Transform(written.placement);
          const CutParams& got = read.cuts.items[size_t(k)];
          RC_ASSERT(P3Vector::Length(P3Vector::Subtract(got.normal, want.normal)) < 1e-12);
          RC_ASSERT(std::fabs(got.offset - want.offset) < 1e-9);
          // The boundary keeps x and y in the element's system; read, it has
          // no strip, so a tilted placement keeps it too.
          CurveEvaluator boundary(written.cuts.items[from].polygon);
          for (P3Vector& p : boundary.points) p.z = 0;
          (void)PointList::Transform(boundary, written.placement);
          // The count is checked before the points, since the loop indexes both lists by the
          // length of the one read.
          RC_ASSERT(got.polygon.points.size() == boundary.points.size());
          for (size_t i = 0; i < got.polygon.points.size(); ++i)
            RC_ASSERT(P3Vector::Length(P3Vector::Subtract(got.polygon.points[i], boundary.points[i])) < 1e-9);
        }
      },
      22011, 150);
}

}  // namespace
}  // namespace shapes::test
