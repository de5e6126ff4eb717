// Extrusions and host elements: outlines read from host polygons and
// sections, polygons written back, extrusions built from columns, beams,
// slabs, roofs and zones, and host elements made from extrusions, with
// their cut records and roof edge angles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "addon/elements/tests/element_fixture.h"
#include "geometry/tests/geometry_test_support.h"
#include "shapes/shapes.h"

namespace shapes {
namespace {

using geomtest::ExpectVector;
using geomtest::Frame;
using geomtest::Outline;

// Works on the fixture's element records in both directions. A test readies an entry with Fresh,
// then either fills it with the helpers here and reads it as an extrusion, or writes an extrusion
// into it and checks the record's fields.
class ExtrusionHostTest : public ElementTest {
 protected:
  // Entry i becomes a default element of the type.
  void Fresh(int32_t type, int32_t i = 0) {
    ElemRec_FreeMemo(records, i);
    ElemRec_Clear(records, i);
    ASSERT_TRUE(ElemRec_LoadDefaults(records, i, type, false));
  }
  // A host polygon of contours (each closed by the caller) and arcs with
  // global point indices, written with the host's own calls.
  void Polygon(const std::vector<std::vector<P3Vector>>& contours, const std::vector<PolyArc>& arcs = {},
               int32_t i = 0) {
    // Slot 0 of the points and of the contour ends is a placeholder, so both arrays are one longer
    // than their contents. A square of five points and a hole of four take slots 1 to 5 and 6 to
    // 9, with the ends 0, 5 and 9.
    int32_t points = 1;
    for (const auto& c : contours) points += int32_t(c.size());
    ElemRec_NewPolygonMemo(records, i, points, int32_t(contours.size()) + 1, int32_t(arcs.size()));
    const PlHandle coords = *ElemRec_MemoCoords(records, i);
    int32_t k = 0;
    SetMemoCoord(coords, k++, 0, 0);
    ElemRec_SetPolyEnd(records, i, 0, 0);
    for (size_t c = 0; c < contours.size(); ++c) {
      for (const P3Vector& p : contours[c]) SetMemoCoord(coords, k++, p.x, p.y);
      // k already stands on the next free slot, so the contour's last point is k - 1. The end is
      // inclusive.
      ElemRec_SetPolyEnd(records, i, int32_t(c) + 1, k - 1);
    }
    for (size_t a = 0; a < arcs.size(); ++a)
      SetMemoArc(*ElemRec_MemoArcs(records, i), int32_t(a), arcs[a].first, arcs[a].last, arcs[a].angle);
    // The counts leave the placeholders out, unlike the sizes the memo was made with: 9 points and
    // 2 contours in the example of five and four points.
    ASSERT_TRUE(ElemRec_SetPolygonCounts(records, i, points - 1, int32_t(contours.size()), int32_t(arcs.size())));
  }
  // Cut records of eight doubles on entry i.
  void CutRecords(const std::vector<std::vector<double>>& cuts, int32_t i = 0) {
    // Makes room for the records before they are set one by one. Each cut must hold eight values:
    // the plane's normal and offset, the strip's low and high limit, and the strip's direction in
    // x and y.
    ASSERT_TRUE(ElemRec_NewDetail88(records, i, int32_t(cuts.size())));
    for (size_t k = 0; k < cuts.size(); ++k) {
      double d[8];
      std::copy(cuts[k].begin(), cuts[k].end(), d);
      ASSERT_TRUE(ElemRec_SetDetail88(records, i, int32_t(k), d));
    }
  }
  // Reads the stored cut records back in the same order of eight values that CutRecords takes, so
  // what ToHostElement wrote can be compared number by number.
  std::vector<std::vector<double>> Records(int32_t i = 0) {
    std::vector<std::vector<double>> out;
    for (int32_t k = 0; k < ElemRec_WallDetailCount(records, i); ++k) {
      double d[8];
      EXPECT_TRUE(ElemRec_GetPolygon(records, i, k, d, nullptr));
      out.emplace_back(d, d + 8);
    }
    return out;
  }
  PLElemRecord& Rec(int32_t i = 0) { return *ElemRec_At(records, i); }
};

// A square 4 x 4 with a 1 x 1 hole, closed contours.
const std::vector<P3Vector> kSquare = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
// The holes run the same way round as the square. What makes them holes is their place in the
// polygon: the first contour is the outline and the later ones are openings.
const std::vector<P3Vector> kHole = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}};
const std::vector<P3Vector> kHole2 = {{3, 3, 0}, {3.5, 3, 0}, {3.5, 3.5, 0}, {3, 3.5, 0}, {3, 3, 0}};

TEST_F(ExtrusionHostTest, ContoursOfAPolygonComeWithTheirArcsCountedFromTheirStart) {
  Fresh(ElemType_Slab);
  // The second contour holds host points 6 to 9, an arc from point 7 to 8.
  Polygon({{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}, {0, 0, 0}}, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 0}}},
          {PolyArc(7, 8, 0.5)});
  // Contours are numbered from 1. The second one starts at host point 6, so the arc from 7 to 8
  // must come back as 1 to 2, counted within the contour's own points.
  CurveEvaluator c(kCurveArea, 1);
  ASSERT_TRUE(HostElementOutline(c, records, 0, 2));
  ASSERT_EQ(c.points.size(), 4u);
  ExpectVector(c.points[1], {2, 1, 0}, 0, "second point");
  ASSERT_EQ(c.arcs.size(), 1u);
  EXPECT_EQ(c.arcs[0].first, 1);
  EXPECT_EQ(c.arcs[0].last, 2);
  EXPECT_EQ(c.arcs[0].angle, 0.5);
  CurveEvaluator outline(kCurveArea, 1);
  ASSERT_TRUE(HostElementOutline(outline, records, 0, 1));
  EXPECT_EQ(outline.points.size(), 5u);
  EXPECT_TRUE(outline.arcs.empty());
  CurveEvaluator none(kCurveArea, 1);
  // The polygon has two contours, so 3 lies past the end, and 0 is the placeholder. Both are
  // refused without adding points to the evaluator.
  EXPECT_FALSE(HostElementOutline(none, records, 0, 3));
  EXPECT_FALSE(HostElementOutline(none, records, 0, 0));
  EXPECT_TRUE(none.points.empty());
}

TEST_F(ExtrusionHostTest, SectionsOfColumnsAndBeams) {
  Fresh(ElemType_Column);
  // The rectangle read back is 0.4 + 2 x 0.05 = 0.5 by 0.3 + 2 x 0.05 = 0.4, since field112 is
  // added on each side.
  Rec().host.column.field96 = 0.4;
  Rec().host.column.field104 = 0.3;
  Rec().host.column.field112 = 0.05;
  CurveEvaluator c(kCurveArea, 1);
  ASSERT_TRUE(HostElementOutline(c, records, 0, 1));
  double w = 0, d = 0;
  ASSERT_TRUE(RectangleProfileFromPoints(c, &w, &d, nullptr, nullptr, nullptr));
  EXPECT_NEAR(w, 0.5, 1e-15) << "the veneer on both sides";
  EXPECT_NEAR(d, 0.4, 1e-15);
  // A section is a single contour, so asking for a second one fails, for columns as for beams.
  EXPECT_FALSE(HostElementOutline(c, records, 0, 2));
  // Makes the same column round. The outline goes into the evaluator that still held the
  // rectangle, so reading has to replace the old points: corners left over would keep it from
  // being recognised as a circle.
  Rec().host.column.field85 = 1;
  ASSERT_TRUE(HostElementOutline(c, records, 0, 1));
  ASSERT_TRUE(CircleProfileFromPoints(c, &d, nullptr, nullptr, nullptr));
  EXPECT_NEAR(d, 0.4, 1e-15);

  Fresh(ElemType_Beam);
  Rec().host.beam.field136 = 0.1;  // offset
  Rec().host.beam.field144 = 0.2;  // width
  Rec().host.beam.field152 = 0.5;  // height
  CurveEvaluator b(kCurveArea, 1);
  ASSERT_TRUE(HostElementOutline(b, records, 0, 1));
  P3Vector lo, ext;
  ASSERT_TRUE(b.GetExtent(&lo, &ext));
  // The height of 0.5 lies along x from -0.5 to 0. The width of 0.2 is centred on y = -0.1, the
  // offset with its sign turned, and so spans -0.2 to 0. The section's placement is the middle of
  // that box, (-0.25, -0.1).
  ExpectVector(lo, {-0.5, -0.2, 0}, 1e-15, "below the reference line, shifted by the offset");
  ExpectVector(ext, {0.5, 0.2, 0}, 1e-15, "height across x, width across y");
  ExpectVector(b.transform.Translation, {-0.25, -0.1, 0}, 1e-15, "section placement");
  EXPECT_FALSE(HostElementOutline(b, records, 0, 2));
  Fresh(ElemType_Wall);
  EXPECT_FALSE(HostElementOutline(b, records, 0, 1));
}

TEST_F(ExtrusionHostTest, APolygonIsWrittenBehindItsPlaceholderContourByContour) {
  CXAPICurve curve;
  ASSERT_TRUE(curve.AppendContour(Outline({{0, 0, 7}, {1, 0, 7}, {1, 1, 7}, {0, 0, 7}})));
  // Four points behind the placeholder, which is also why the list of ends begins with 0.
  EXPECT_EQ(curve.points.size(), 5u);
  EXPECT_EQ(curve.contourEnds, (std::vector<int32_t>{0, 4}));
  // The arc between the second contour's points 0 and 1, and one naming a
  // point beyond it.
  ASSERT_TRUE(curve.AppendContour(
      Outline({{2, 2, 7}, {3, 2, 7}, {3, 3, 7}, {2, 2, 7}}, {PolyArc(0, 1, 0.25), PolyArc(3, 4, 1)})));
  EXPECT_EQ(curve.contourEnds, (std::vector<int32_t>{0, 4, 8}));
  // The second contour begins at slot 5, so its arc from 0 to 1 is stored as 5 to 6. The other arc
  // ends at point 4 of a contour whose points are 0 to 3, and is dropped while the contour itself
  // is kept.
  ASSERT_EQ(curve.arcs.size(), 1u);
  EXPECT_EQ(curve.arcs[0].first, 5);
  EXPECT_EQ(curve.arcs[0].last, 6);
  EXPECT_FALSE(curve.AppendContour(CurveEvaluator(kCurveArea, 1)));

  Fresh(ElemType_Zone);
  ASSERT_TRUE(curve.ToHostPolygon(records, 0));
  int32_t points = 0, contours = 0, arcs = 0;
  ASSERT_TRUE(ElemRec_GetZonePolyCounts(records, 0, &points, &contours, &arcs));
  // The curve holds nine points, but the host's count leaves out the placeholder.
  EXPECT_EQ(points, 8);
  EXPECT_EQ(contours, 2);
  EXPECT_EQ(arcs, 1);
  // Read back, the z of the points never reached the host.
  CurveEvaluator second(kCurveArea, 1);
  ASSERT_TRUE(HostElementOutline(second, records, 0, 2));
  ExpectVector(second.points[1], {3, 2, 0}, 0, "no z");
  ASSERT_EQ(second.arcs.size(), 1u);
  // The round trip undoes the shift: stored as 5, the arc's start is 0 again once it is counted
  // from its contour's start.
  EXPECT_EQ(second.arcs[0].first, 0);
  EXPECT_EQ(second.arcs[0].angle, 0.25);
}

TEST_F(ExtrusionHostTest, ATriangleNeedsAnArcToBeAPolygon) {
  CXAPICurve plain, bulged;
  ASSERT_TRUE(plain.AppendContour(Outline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})));
  ASSERT_TRUE(bulged.AppendContour(Outline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {PolyArc(1, 2, 0.5)})));
  Fresh(ElemType_Slab);
  // Three points with straight edges are refused before a memo is made, so the coordinate handle
  // stays 0. The same three points pass once an arc bends one of the edges.
  EXPECT_FALSE(plain.ToHostPolygon(records, 0));
  EXPECT_EQ(*ElemRec_MemoCoords(records, 0), 0u) << "nothing written";
  EXPECT_TRUE(bulged.ToHostPolygon(records, 0));
}

TEST_F(ExtrusionHostTest, ZonesAndSlabsGiveTheirOutlinesInTheirOwnSystem) {
  Fresh(ElemType_Zone);
  Polygon({{{10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}, {10, 0, 0}}});
  // field376 becomes the height of the placement and field384 the depth of the extrusion. The
  // outline is moved to its first point, so the corner (14, 4) turns into (4, 4) in the zone's
  // system.
  Rec().host.zone.field376 = 0.5;
  Rec().host.zone.field384 = 2.8;
  CXExtruded zone;
  ASSERT_TRUE(zone.FromHostElement(records, 0));
  EXPECT_EQ(zone.openings.Count(), 0);
  EXPECT_EQ(zone.depth, 2.8);
  ExpectVector(zone.placement.Translation, {10, 0, 0.5}, 0, "placed at the first point");
  ExpectVector(zone.profile.points[2], {4, 4, 0}, 1e-15, "local profile in the plane z = 0");
  EXPECT_FALSE(zone.cuts.HasEntries());
  EXPECT_EQ(zone.profile.lengthFactor, GeomLengthFactor);

  Fresh(ElemType_Slab);
  Polygon({kSquare, kHole, kHole2});
  // The slab's elevation is its top, while the extrusion starts at the bottom: 3 - 0.25 = 2.75.
  Rec().host.slab.elevation = 3;
  Rec().host.slab.thickness = 0.25;
  CXExtruded slab;
  ASSERT_TRUE(slab.FromHostElement(records, 0));
  EXPECT_EQ(slab.openings.Count(), 2);
  // The slab's openings come without directions of their own, in contrast to a roof, where each
  // opening needs one.
  EXPECT_EQ(slab.openingDirections.Count(), 0);
  ExpectVector(slab.placement.Translation, {0, 0, 2.75}, 1e-15, "at the slab's bottom");
  EXPECT_EQ(slab.depth, 0.25);
}

TEST_F(ExtrusionHostTest, ABeamsSystemRunsAlongItWithItsCutsMovedIntoIt) {
  Fresh(ElemType_Beam);
  Rec().host.beam.endX = 5;
  Rec().host.beam.field144 = 0.2;
  Rec().host.beam.field152 = 0.4;
  // An end cut x = 4.5 in the beam's record, limited to x in [4, 5].
  CutRecords({{1, 0, 0, 4.5, 4, 5, 1, 0}});
  CXExtruded beam;
  ASSERT_TRUE(beam.FromHostElement(records, 0));
  ExpectVector(beam.placement.Translation, GlobalOrigin, 0, "origin");
  ExpectVector(beam.placement.TransformDirection(GlobalZAxis), GlobalZAxis, 1e-15, "z axis");
  // Local z stays upright and local x points to world -y, which leaves local y along the beam.
  // That is why the end cut's normal, world x, turns up as (0, 1, 0) with its offset of 4.5
  // unchanged.
  ExpectVector(beam.placement.TransformDirection(GlobalXAxis), {0, -1, 0}, 1e-15, "x axis");
  EXPECT_NEAR(beam.depth, 5, 1e-15);
  ASSERT_EQ(beam.cuts.used, 1);
  const CutParams& cut = beam.cuts.items[0];
  ExpectVector(cut.normal, {0, 1, 0}, 1e-15, "the end cut runs along local y");
  EXPECT_NEAR(cut.offset, 4.5, 1e-12);
  // The strip from 4 to 5 is completed across the beam to a closed rectangle, five points with the
  // first repeated, at half the width of 0.2 on either side.
  ASSERT_EQ(cut.polygon.points.size(), 5u);
  for (const P3Vector& p : cut.polygon.points) {
    // The cut plane is upright, so no height over a point can be solved from its equation.
    // Dividing by the normal's z of 0 would give infinite values here.
    EXPECT_TRUE(std::isfinite(p.z));
    EXPECT_NEAR(std::fabs(p.x), 0.1, 1e-12) << "across the beam's width";
  }
}

TEST_F(ExtrusionHostTest, ElementsWithoutCutRecordsKeepTheirCuts) {
  Fresh(ElemType_Column);
  CXExtruded column;
  (void)column.cuts.Allocate(1);
  CutParams kept;
  kept.normal = GlobalZAxis;
  kept.offset = 9;
  (void)column.cuts.Append(kept);
  // Without cut records on the element, reading leaves the list alone instead of emptying it. An
  // extrusion used for a second element therefore still carries the cuts it had.
  ASSERT_TRUE(column.FromHostElement(records, 0));
  ASSERT_EQ(column.cuts.used, 1);
  EXPECT_EQ(column.cuts.items[0].offset, 9);
}

TEST_F(ExtrusionHostTest, ACutThatCannotBeCompletedKeepsItsPlaneWithoutStrip) {
  Fresh(ElemType_Zone);
  Polygon({kSquare});
  // The first strip runs across y, which a zone's profile polygon takes;
  // for a beam a strip without an x component cannot be completed.
  CutRecords({{0, 0, 1, 2, 1, 2, 0, 1}, {0, 0, 1, 3, 0, 0, 0, 0}});
  CXCutParams cuts;
  const CurveEvaluator profile = Outline(kSquare);
  ASSERT_TRUE(FromHostCuts(records, 0, &cuts, &profile));
  EXPECT_EQ(cuts.used, 2);
  // The second record has a plane but no strip, and that counts as complete too.
  EXPECT_TRUE(cuts.complete);
  EXPECT_EQ(cuts.items[0].polygon.points.size(), 5u);
  EXPECT_TRUE(cuts.items[0].HasStrip());
  Fresh(ElemType_Beam);
  Rec().host.beam.endX = 5;
  CutRecords({{0, 0, 1, 2, 1, 2, 0, 1}, {1, 0, 0, 4, 3, 5, 1, 0}});
  // Reads into the list that still holds the zone's two cuts. The count is 2 again and not 4, so
  // the old cuts are replaced.
  ASSERT_TRUE(FromHostCuts(records, 0, &cuts, nullptr));
  EXPECT_EQ(cuts.used, 2);
  EXPECT_FALSE(cuts.items[0].HasStrip());
  // The limits 1 and 2 of the strip that failed are reset to 0 along with it. The plane z = 2
  // stays, and the call as a whole still succeeds.
  EXPECT_EQ(cuts.items[0].rangeLow, 0);
  EXPECT_EQ(cuts.items[0].rangeHigh, 0);
  EXPECT_NEAR(cuts.items[0].offset, 2, 1e-15);
  EXPECT_TRUE(cuts.items[1].HasStrip());
  // A call without a list to fill is refused.
  EXPECT_FALSE(FromHostCuts(records, 0, nullptr, nullptr));
}

// A flat roof of kind 3 whose edges lean so that every edge plane holds the
// direction (sin 60, 0, cos 60): the edges along x stand upright, those
// along y lean by 30 degrees one way and the other.
TEST_F(ExtrusionHostTest, ARoofSweptAtSixtyDegreesToItsNormalHasItsDepthDoubled) {
  Fresh(ElemType_Roof);
  Polygon({kSquare});
  RoofElement& roof = Rec().host.roof;
  roof.kind = 3;
  roof.slopeAngle = 0;
  roof.thickness = 0.3;
  roof.lineEndX = 1;
  roof.field216 = 1;
  // One entry per polygon point behind the placeholder: 1 + 5. The loop below sets the four real
  // edges, 1 to 4, and leaves the entry of the closing point alone.
  ElemRec_NewMemoList16(records, 0, 6);
  const PlHandle edges = *ElemRec_MemoList16(records, 0);
  const double angles[4] = {kHalfPi, kPi / 6, kHalfPi, 5 * kPi / 6};
  for (int32_t k = 1; k <= 4; ++k) SetMemoList16Entry(edges, k, 3, angles[k - 1]);
  P3Vector sweep;
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &sweep));
  const double angle = P3Vector::AngleTo(sweep, GlobalZAxis);
  // The host may give the direction pointing up or down, so the smaller of the angle and its
  // supplement is compared.
  ASSERT_NEAR(std::min(angle, kPi - angle), kPi / 3, 1e-12) << "the host's direction is 60 degrees off";
  CXExtruded e;
  ASSERT_TRUE(e.FromHostElement(records, 0));
  // The thickness of 0.3 is measured along the normal and the depth along the sweep: 0.3 / cos 60°
  // = 0.6. The sweep is also turned to point upwards, whichever way the host gave it.
  EXPECT_NEAR(e.depth, 0.6, 1e-12);
  EXPECT_GT(e.extrusionDirection.z, 0);
}

TEST_F(ExtrusionHostTest, RoofsFailWithoutADirectionForEveryContourOrWithAHorizontalSweep) {
  Fresh(ElemType_Roof);
  // A hole of three points gives the host no edge geometry of kind 3.
  Polygon({kSquare, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}});
  Rec().host.roof.kind = 3;
  Rec().host.roof.lineEndX = 1;
  Rec().host.roof.field216 = 1;
  ElemRec_NewMemoList16(records, 0, 9);
  CXExtruded e;
  EXPECT_FALSE(e.FromHostElement(records, 0));
  // The failure comes after the contours were read: the opening is already there but its direction
  // is not. After a false result the extrusion is partly filled and should not be used.
  EXPECT_EQ(e.openings.Count(), 1);
  EXPECT_EQ(e.openingDirections.Count(), 0);

  // Edge planes that all hold the x axis: a sweep within the roof's plane.
  Fresh(ElemType_Roof);
  Polygon({kSquare});
  Rec().host.roof.kind = 3;
  Rec().host.roof.slopeAngle = 0;
  Rec().host.roof.lineEndX = 1;
  Rec().host.roof.field216 = 1;
  ElemRec_NewMemoList16(records, 0, 6);
  // The edges along x stand upright and those along y lie flat, so the one direction common to all
  // four planes is the x axis.
  const double angles[4] = {kHalfPi, 0, kHalfPi, 0};
  for (int32_t k = 1; k <= 4; ++k) SetMemoList16Entry(*ElemRec_MemoList16(records, 0), k, 3, angles[k - 1]);
  P3Vector sweep;
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &sweep));
  // Makes sure the host does deliver a horizontal direction, so that the refusal below comes from
  // the sweep and not from missing edge geometry. With a z of 0 no finite depth along it spans the
  // thickness.
  ASSERT_NEAR(sweep.z, 0, 1e-15);
  CXExtruded steep;
  EXPECT_FALSE(steep.FromHostElement(records, 0)) << "a horizontal sweep";
}

TEST_F(ExtrusionHostTest, BeamsFromRectangularSections) {
  struct Case {
    const char* what;
    std::vector<P3Vector> section;  // in the plane x = 0, the beam running along +x
    P3Vector origin;
    bool accepted;
    double width, height, offset;
  };
  const Case cases[] = {
      {"first edge vertical", {{0, -0.1, 0}, {0, -0.1, 0.5}, {0, 0.1, 0.5}, {0, 0.1, 0}, {0, -0.1, 0}}, {0, 0, 0.5},
       true, 0.2, 0.5, 0},
      {"first edge horizontal: sizes swapped",
       {{0, -0.1, 0}, {0, 0.1, 0}, {0, 0.1, 0.5}, {0, -0.1, 0.5}, {0, -0.1, 0}},
       {0, 0, 0.5},
       true,
       0.2,
       0.5,
       0},
      {"origin 0.2 to the side", {{0, -0.1, 0}, {0, 0.1, 0}, {0, 0.1, 0.5}, {0, -0.1, 0.5}, {0, -0.1, 0}},
       {0, 0.2, 0.5}, true, 0.2, 0.5, 0.2},
      {"section turned about the beam's axis",
       {{0, 0, 0}, {0, 0.3, 0.3}, {0, 0, 0.6}, {0, -0.3, 0.3}, {0, 0, 0}},
       {0, 0, 0.5},
       false,
       0,
       0,
       0},
  };
  for (const Case& k : cases) {
    Fresh(ElemType_Beam);
    CXExtruded e;
    e.profile = Outline(k.section);
    // The placement's z axis runs along world x, the beam's direction, and its x axis along world
    // y. The profile is given in world coordinates and is not moved by it.
    e.placement = Frame(k.origin, GlobalXAxis, GlobalYAxis);
    e.depth = 5;
    EXPECT_EQ(e.ToHostMember(records, 0), k.accepted) << k.what;
    // A refused section has no expected sizes; its zeros in the table are fillers.
    if (!k.accepted) continue;
    const BeamElement& b = Rec().host.beam;
    EXPECT_NEAR(b.field144, k.width, 1e-12) << k.what;
    EXPECT_NEAR(b.field152, k.height, 1e-12) << k.what;
    // Compared without its sign: the table gives just the distance of the section's middle from
    // the placement's line, 0.2 where the origin lies at y = 0.2 and the section is centred on 0.
    EXPECT_NEAR(std::fabs(b.field136), k.offset, 1e-12) << k.what;
    EXPECT_NEAR(b.elevation, 0.5, 1e-12) << k.what << ": the top of the section";
    EXPECT_NEAR(std::hypot(b.endX - b.beginX, b.endY - b.beginY), 5, 1e-12) << k.what;
    // The beam's line stays on the placement and the offset moves the section sideways. Putting
    // the line through the section's middle instead would give y = 0 in the third case.
    EXPECT_NEAR(b.beginY, k.origin.y, 1e-12) << k.what << ": on the placement's line";
  }
  Fresh(ElemType_Beam);
  CXExtruded round;
  CircleProfilePoints(round.profile, 0.3);
  round.depth = 3;
  EXPECT_FALSE(round.ToHostMember(records, 0)) << "a round beam";
  Fresh(ElemType_Slab);
  EXPECT_FALSE(round.ToHostMember(records, 0)) << "not a member";
}

TEST_F(ExtrusionHostTest, ColumnsFromRectanglesAndCircles) {
  Fresh(ElemType_Column);
  CXExtruded round;
  CircleProfilePoints(round.profile, 0.3);
  (void)PointList::Transform(round.profile, Frame({2, 3, 1}, GlobalZAxis, GlobalXAxis));
  round.depth = 3;
  // The placement is left at its default, so the column's position of (2, 3) and its bottom at 1
  // have to come from the profile's points themselves.
  ASSERT_TRUE(round.ToHostMember(records, 0));
  const ColumnElement& c = Rec().host.column;
  EXPECT_EQ(c.angle, 0);
  EXPECT_EQ(c.field85, 1);
  EXPECT_NEAR(c.field96, 0.3, 1e-12);
  EXPECT_NEAR(c.field104, 0.3, 1e-12);
  EXPECT_NEAR(c.originX, 2, 1e-12);
  EXPECT_NEAR(c.originY, 3, 1e-12);
  EXPECT_NEAR(c.bottomElevation, 1, 1e-12);
  EXPECT_EQ(c.field120, 3);
  EXPECT_EQ(c.field112, 0);

  Fresh(ElemType_Column);
  CXExtruded square;
  RectangleProfilePoints(square.profile, 0.6, 0.4);
  (void)PointList::Transform(square.profile, Frame({0, 0, 0}, GlobalZAxis, {0, 1, 0}));
  square.depth = 2;
  ASSERT_TRUE(square.ToHostMember(records, 0));
  // The rectangle's first side points along world y. The quarter turn goes into the angle, and the
  // sizes stay 0.6 by 0.4 instead of being swapped.
  EXPECT_NEAR(Rec().host.column.angle, kHalfPi, 1e-12);
  EXPECT_NEAR(Rec().host.column.field96, 0.6, 1e-12);
  EXPECT_NEAR(Rec().host.column.field104, 0.4, 1e-12);
  EXPECT_EQ(Rec().host.column.field85, 0);
  // A sweep halfway between y and z cannot become a column, though the same section swept upright
  // was accepted just before.
  square.extrusionDirection = P3Vector::Normalized({0, 1, 1});
  EXPECT_FALSE(square.ToHostMember(records, 0)) << "an oblique sweep";
}

TEST_F(ExtrusionHostTest, RoofsFromExtrusions) {
  // Flat: slope 0, the pivot line from the origin one metre along x.
  Fresh(ElemType_Roof);
  CXExtruded flat;
  flat.profile = Outline(kSquare);
  flat.placement = Frame({0, 0, 3}, GlobalZAxis, GlobalXAxis);
  (void)PointList::Transform(flat.profile, flat.placement);
  flat.depth = 0.2;
  ASSERT_TRUE(flat.ToHostElement(records, 0));
  const RoofElement& r = Rec().host.roof;
  EXPECT_EQ(r.slopeAngle, 0);
  EXPECT_EQ(r.kind, 1);
  // The pivot line starts at the placement's origin and runs one metre along its x axis, the line
  // about which the sloped cases below are tilted.
  ExpectVector({r.lineBeginX, r.lineBeginY, 0}, {0, 0, 0}, 0, "pivot begin");
  ExpectVector({r.lineEndX, r.lineEndY, 0}, {1, 0, 0}, 0, "pivot end");
  EXPECT_NEAR(r.thickness, 0.2, 1e-15);
  EXPECT_EQ(r.elevation, 3);

  Fresh(ElemType_Roof);
  CXExtruded steep(flat);
  // Half a degree short of vertical. The thickness written is the depth divided by the cosine of
  // the slope, which grows without bound towards 90 degrees.
  const double a = 89.5 * kRadiansPerDegree;
  steep.placement = Frame({0, 0, 3}, {0, -std::sin(a), std::cos(a)}, GlobalXAxis);
  EXPECT_FALSE(steep.ToHostElement(records, 0)) << "within a degree of vertical";
  const double b = 30 * kRadiansPerDegree;
  CXExtruded sloped(flat);
  sloped.placement = Frame({0, 0, 3}, {0, -std::sin(b), std::cos(b)}, GlobalXAxis);
  ASSERT_TRUE(sloped.ToHostElement(records, 0));
  EXPECT_NEAR(Rec().host.roof.slopeAngle, b, 1e-12);
  // The extrusion is 0.2 deep along the normal, and the record takes the thickness measured
  // upright: 0.2 / cos 30°, about 0.231.
  EXPECT_NEAR(Rec().host.roof.thickness, 0.2 / std::cos(b), 1e-12);
}

TEST_F(ExtrusionHostTest, ARoofWithContoursSweptApartGetsAnEdgeAngleForEveryVertex) {
  // The outline swept along the roof's normal, its one opening vertically:
  // kind 3 with per-edge angles, five points each, eleven entries.
  Fresh(ElemType_Roof);
  const double b = 30 * kRadiansPerDegree;
  CXExtruded roof;
  roof.placement = Frame({0, 0, 3}, {0, -std::sin(b), std::cos(b)}, GlobalXAxis);
  roof.profile = Outline(kSquare);
  (void)PointList::Transform(roof.profile, roof.placement);
  roof.openings.Append(Outline(kHole));
  (void)PointList::Transform(roof.openings.At(0), roof.placement);
  // Each opening needs its own direction, in the order of the openings. Being vertical, this one
  // differs from the outline's sweep along the tilted normal, so a single setting for the whole
  // roof no longer fits.
  roof.openingDirections.Append(GlobalZAxis);
  roof.depth = 0.2;
  ASSERT_TRUE(roof.ToHostElement(records, 0));
  EXPECT_EQ(Rec().host.roof.kind, 3);
  const PlHandle edges = *ElemRec_MemoList16(records, 0);
  ASSERT_NE(edges, 0u);
  // The placeholder, five points of the outline and five of the opening, at 16 bytes each. An
  // entry holds its kind as an integer at byte 4 and its angle as a double at byte 8.
  ASSERT_EQ(hostapi::HandleSize(edges), 11 * 16);
  const auto* e = static_cast<const uint8_t*>(hostapi::HandleAddress(edges));
  const auto kind = [&](int32_t j) {
    int32_t k;
    std::memcpy(&k, e + 16 * j + 4, 4);
    return k;
  };
  const auto angle = [&](int32_t j) {
    double v;
    std::memcpy(&v, e + 16 * j + 8, 8);
    return v;
  };
  // Entries 5 and 10 belong to the repeated closing points, where no edge starts. They get kind 3
  // with a right angle, whatever the kind of their contour's real edges.
  for (int32_t j : {5, 10}) {
    EXPECT_EQ(kind(j), 3) << j;
    EXPECT_EQ(angle(j), kHalfPi) << j;
  }
  // Kind 1 marks edges cut along the roof's normal, as the outline is swept, and kind 0 the
  // vertical ones of the opening. Neither needs an angle of its own.
  for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(kind(j), 1) << "outline edge " << j;
  for (int32_t j = 6; j <= 9; ++j) EXPECT_EQ(kind(j), 0) << "opening edge " << j;

  // Opening directions that lean: their edges get the angle of their plane.
  Fresh(ElemType_Roof);
  CXExtruded leaning(roof);
  leaning.openingDirections.At(0) = P3Vector::Normalized({1, 0, 2});
  ASSERT_TRUE(leaning.ToHostElement(records, 0));
  // The address is taken anew, because Fresh has freed the memo that e points into.
  const auto* f = static_cast<const uint8_t*>(hostapi::HandleAddress(*ElemRec_MemoList16(records, 0)));
  int32_t k6;
  std::memcpy(&k6, f + 16 * 6 + 4, 4);
  EXPECT_EQ(k6, 3);
  // One opening and no direction: the writer of the edge angles refuses the mismatch, and the
  // whole conversion fails with it.
  CXExtruded mismatched(roof);
  mismatched.openingDirections.Clear();
  EXPECT_FALSE(mismatched.WriteRoofEdgeAngles(records, 0));
  EXPECT_FALSE(mismatched.ToHostElement(records, 0));
}

TEST_F(ExtrusionHostTest, SlabsAndZonesFromExtrusions) {
  ASSERT_EQ(SetCurrentStory(0, false), PlErr_None);
  Fresh(ElemType_Slab);
  CXExtruded slab;
  slab.placement = Frame({0, 0, 2.75}, GlobalZAxis, GlobalXAxis);
  slab.profile = Outline(kSquare);
  (void)PointList::Transform(slab.profile, slab.placement);
  slab.openings.Append(Outline(kHole));
  slab.openingDirections.Append(GlobalZAxis);
  slab.depth = 0.25;
  ASSERT_TRUE(slab.ToHostElement(records, 0));
  // The placement is at the bottom, and the record wants the top: 2.75 + 0.25. This is the reverse
  // of reading a slab, which subtracts the thickness.
  EXPECT_NEAR(Rec().host.slab.elevation, 3, 1e-15) << "the top";
  EXPECT_EQ(Rec().host.slab.thickness, 0.25);
  int32_t points = 0, contours = 0;
  ASSERT_TRUE(ElemRec_GetSlabPolyCounts(records, 0, &points, &contours, nullptr));
  EXPECT_EQ(points, 10);
  EXPECT_EQ(contours, 2);

  struct Case {
    const char* what;
    std::vector<P3Vector> outline;
    // Where the zone's label is expected. In the second case the first four corners give
    // ((0+4+4+0)/4, (0+0+2+2)/4) = (2, 1), and the fifth corner at x = -1 does not pull it aside.
    P3Vector label;
  };
  const Case cases[] = {
      {"three points: their mean", {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {1, 1, 0}},
      {"six points: the mean of the first four",
       {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {-1, 1, 0}, {0, 0, 0}},
       {2, 1, 0}},
  };
  for (const Case& k : cases) {
    Fresh(ElemType_Zone);
    CXExtruded zone;
    zone.profile = Outline(k.outline);
    zone.placement = Frame({0, 0, 0.5}, GlobalZAxis, GlobalXAxis);
    zone.depth = 2.8;
    ASSERT_TRUE(zone.ToHostElement(records, 0)) << k.what;
    const ZoneElement& z = Rec().host.zone;
    EXPECT_NEAR(z.field464, k.label.x, 1e-15) << k.what;
    EXPECT_NEAR(z.field472, k.label.y, 1e-15) << k.what;
    // The outline lies at z = 0, so the level of 0.5 can come from the placement alone.
    EXPECT_EQ(z.field376, 0.5) << k.what;
    EXPECT_EQ(z.field384, 2.8) << k.what;
  }
}

TEST_F(ExtrusionHostTest, AnLZoneGetsItsLabelInsideIt) {
  Fresh(ElemType_Zone);
  CXExtruded zone;
  // The mean of the first four corners, (3.5, 2), lies in the L's notch.
  zone.profile = Outline({{6, 0, 0}, {6, 1, 0}, {1, 1, 0}, {1, 6, 0}, {0, 6, 0}, {0, 0, 0}, {6, 0, 0}});
  zone.depth = 2.5;
  ASSERT_TRUE(zone.ToHostElement(records, 0));
  const P3Vector label(Rec().host.zone.field464, Rec().host.zone.field472, 0);
  // Checks that the label is inside without fixing where, so another way of finding an inner point
  // would pass as well.
  EXPECT_TRUE(PointInArea(zone.profile, zone.openings, label)) << label.x << ", " << label.y;
}

TEST_F(ExtrusionHostTest, CutsReachTheHostInTheElementsSystemWithoutEmptySlots) {
  Fresh(ElemType_Zone);
  CXExtruded zone;
  zone.placement = Frame({10, 0, 1}, GlobalZAxis, GlobalXAxis);
  zone.profile = Outline(kSquare);
  (void)PointList::Transform(zone.profile, zone.placement);
  zone.depth = 3;
  (void)zone.cuts.Allocate(2);
  // Added before the real cut, so the test also shows that the cuts after an empty slot move up:
  // the record at index 0 must be the plane of top.
  CutParams slot;  // a half-space that could not be read
  (void)zone.cuts.Append(slot);
  CutParams top;
  top.normal = GlobalZAxis;
  top.offset = 3.5;  // z = 3.5 in the world, 2.5 in the zone's system
  (void)zone.cuts.Append(top);
  // A sample from another part of the record, taken before the write and compared afterwards, to
  // show that storing the cuts leaves it alone.
  const double name = Rec().conv[offsetof(ZoneConv, name) + 160];
  ASSERT_TRUE(zone.ToHostElement(records, 0));
  const auto stored = Records();
  ASSERT_EQ(stored.size(), 1u) << "the empty slot is left out";
  EXPECT_NEAR(stored[0][2], 1, 1e-15);
  // The zone's system starts at z = 1, so the plane's offset drops from 3.5 to 2.5 while its
  // normal stays the same.
  EXPECT_NEAR(stored[0][3], 2.5, 1e-12);
  for (double v : stored[0]) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(Rec().conv[offsetof(ZoneConv, name) + 160], name) << "the record's own fields kept";
  // Room was made for one cut but none was added, so the list is not complete. It is refused, and
  // so is a list that never had room made.
  CXCutParams incomplete;
  (void)incomplete.Allocate(1);
  EXPECT_FALSE(ToHostCuts(incomplete, records, 0, LocalTran()));
  EXPECT_FALSE(ToHostCuts(CXCutParams(), records, 0, LocalTran()));
}

}  // namespace
}  // namespace shapes
