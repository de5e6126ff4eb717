// Builders and geometry queries of element records: memo lists, polygon
// walls, openings and their names, storeys, zone texts, layers and pens,
// placements and elevations, wall detail outlines and the wall stretch.
#include <cmath>
#include <cstring>
#include <numbers>

#include "addon/elements/tests/element_fixture.h"

namespace {

using BuilderTest = ElementTest;

// Each opening that is set up takes a running number, even when its name comes from the text:
// "Front door" uses up 1, so the next made-up name ends in 2. A text without a brace is not kept
// as a name.
TEST_F(BuilderTest, OpeningNamesKeepTextBeforeABraceOrAreMadeUp) {
  ElemRec_SetType(records, 0, ElemType_Door);
  ElemRec_InitOpening(records, 0, "Front door{3}", 0, 1.0, 0.0, 0.0, 0.9, 2.1, false, 0, false, true, false);
  EXPECT_EQ(RecordView(host()).text(160, 16), "Front door");
  ElemRec_InitOpening(records, 0, "Back door", 0, 1.0, 0.0, 0.0, 0.9, 2.1, false, 0, false, true, false);
  EXPECT_EQ(RecordView(host()).text(160, 16), "IfcDoHo-2") << "the running opening number";
  // The fifth argument is the start along the wall and the eighth the width, so the stored centre
  // is 4.0 + 1.2 / 2 = 4.6; the 0.1 and 0.2 do not enter it.
  ElemRec_InitOpening(records, 0, nullptr, 2, 4.0, 0.1, 0.2, 1.2, 1.5, true, 0, true, false, true);
  const RecordView e(host());
  EXPECT_EQ(e.text(160, 16), "IfcWiHo-3");
  EXPECT_EQ(e.f64(216), 4.6) << "the centre along the wall";
  EXPECT_EQ(e.i16(30), 2);
  EXPECT_EQ(e.u8(244), 1);
  EXPECT_EQ(e.u8(245), 1) << "keep clear";
  EXPECT_EQ(e.u8(246), 0) << "set by keep, flipped back";
  char field[16];
  // A number of 0 counts as none given, so the name takes the counter's next value; the three
  // openings above have used 1 to 3.
  MakeOpeningName(field, "", true, 0);
  EXPECT_STREQ(field, "IfcWiHo-4") << "without a running number: the naming counter";
  // Despite its name the call adds 0.4 to the centre along the wall at E+216, taking 4.6 to 5.0.
  EXPECT_TRUE(ElemRec_OffsetOpeningHeight(records, 0, 0.4));
  EXPECT_EQ(RecordView(host()).f64(216), 5.0);
}

TEST_F(BuilderTest, StoreysZonesAndPolygonWalls) {
  EXPECT_EQ(ElemRec_InitStorey(records, 0, 6.0, "", 3), 15);
  EXPECT_EQ(RecordView(conv()).text(64, 688), "Ifc_Storey{#3}");
  EXPECT_EQ(ElemRec_GetType(records, 0), RecType_IfcStorey);
  EXPECT_EQ(ElemRec_StoreyLevel(records, 0), 6.0);

  ElemRec_Clear(records, 0);
  EXPECT_FALSE(ElemRec_SetZoneName(records, 0, "x")) << "not a zone";
  ElemRec_SetType(records, 0, ElemType_Zone);
  // The list is made and both entries defined before the setters run, so that they have parameters
  // to fill. The lower-case room_name is still found as ROOM_NAME below.
  ASSERT_EQ(ElemRec_NewParams(records, 0, 2), 0);
  ElemRec_DefineParam(records, 0, 0, "room_name", 12, "", "", 0, false, false);
  ElemRec_DefineParam(records, 0, 1, "ROOM_NUMBER", 12, "", "", 0, false, false);
  // The 30 characters are cut to 24, and the cut text goes to the host field and to the parameter
  // alike, so the two agree.
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  ASSERT_TRUE(ElemRec_SetZoneName(records, 0, thirty.c_str()));
  ASSERT_TRUE(ElemRec_SetZoneNumber(records, 0, "101"));
  EXPECT_STREQ(ElemRec_ZoneNameField(records, 0), thirty.substr(0, 24).c_str());
  EXPECT_EQ(RecordView(host()).text(88, 256), thirty.substr(0, 24));
  EXPECT_EQ(RecordView(host()).text(344, 32), "101");
  char text[64];
  ASSERT_TRUE(ElemRec_GetParamText(records, 0, "ROOM_NAME", 0, text, sizeof text));
  EXPECT_EQ(std::string(text), thirty.substr(0, 24));

  ElemRec_Clear(records, 1);
  ElemRec_SetType(records, 1, ElemType_Wall);
  // Three points become a count of 4, since a closing point that repeats the first is added.
  // Callers number points from 0, but the memo's entries start at 1: point 0 sits in entry 1 and
  // the closing point in entry 4, at byte 16 * 4. Setting point 0 therefore has to update both.
  ElemRec_InitPolyLine(records, 1, 2.5, 3);
  EXPECT_EQ(RecordView(host(1)).i32(240), 4);
  EXPECT_TRUE(ElemRec_SetPolyPoint(records, 1, 0, 1.0, 1.0));
  EXPECT_TRUE(ElemRec_SetPolyPoint(records, 1, 2, 3.0, 1.0)) << "count - 2: the last free point";
  EXPECT_FALSE(ElemRec_SetPolyPoint(records, 1, 3, 3.0, 1.0)) << "count - 1";
  const RecordView coords(hostapi::HandleAddress(*ElemRec_MemoCoords(records, 1)));
  EXPECT_EQ(coords.f64(16 * 4), 1.0) << "the closing point";
  EXPECT_EQ(RecordView(hostapi::HandleAddress(ElemRec_MemoEnds(records, 1))).i32(4), 4);
}

TEST_F(BuilderTest, PenColoursPackFullComponentsAs255AndFindTheNearestPen) {
  const int32_t wall = Add(Defaults(1));
  Load(1, wall);
  PutField<int16_t>(host(), 64, 8); // white: 1.0, 1.0, 1.0
  uint32_t colour = 0;
  ASSERT_TRUE(ElemRec_GetPenColor(records, 0, &colour));
  EXPECT_EQ(colour, 0xFFFFFFu) << "a component of 1.0 is 255, not 0";
  PutField<int16_t>(host(), 64, 2);
  ASSERT_TRUE(ElemRec_GetPenColor(records, 0, &colour));
  EXPECT_EQ(colour, 0x0000FFu) << "red";
  // Each component is multiplied by 256, so 0.5 gives 128 and 0.25 gives 64; 1.0 would give 256,
  // which does not fit a byte, and is held at 255. Red is in the lowest byte, then green.
  EXPECT_EQ(PackPenColor(0.5, 0.25, 0.0), 128u | 64u << 8);

  h.project().addPen("Dark red", 0.5, 0.0, 0.0);
  const int16_t darkRed = int16_t(h.project().last());
  // 0x70 is 112 of red. The added pen packs to 128, a squared distance of 256, while full red at
  // 255 is 143 away, or 20449.
  ASSERT_TRUE(ElemRec_SetPenByColor(records, 0, 0x000070u));
  EXPECT_EQ(RecordView(host()).i16(64), darkRed) << "nearest by squared distance";
  ASSERT_TRUE(ElemRec_SetPenByColor(records, 0, 0x00FF00u));
  EXPECT_EQ(RecordView(host()).i16(64), 3) << "an exact match: green";
  PutField<int16_t>(host(), 64, 0);
  EXPECT_FALSE(ElemRec_GetPenColor(records, 0, &colour));
  EXPECT_FALSE(ElemRec_SetPenByColor(records, 0, 0));
  ElemRec_SetType(records, 0, 19);
  EXPECT_FALSE(ElemRec_GetPenColor(records, 0, &colour)) << "lines have no pen place";
}

TEST_F(BuilderTest, LayersFoundByExactName) {
  h.project().addAttribute(2, "Walls");
  const int32_t wall = Add(Defaults(1));
  Load(1, wall);
  EXPECT_TRUE(ElemRec_SetLayerFromName(records, 0, "Walls"));
  EXPECT_EQ(ElemRec_GetLayer(records, 0), 2);
  // A failed search leaves the layer as it was, which the name read at the end confirms.
  EXPECT_FALSE(ElemRec_SetLayerFromName(records, 0, "walls")) << "with case";
  EXPECT_FALSE(ElemRec_SetLayerFromName(0, 0, "Walls"));
  char name[32];
  ElemRec_GetLayerName(records, 0, name);
  EXPECT_STREQ(name, "Walls");
}

TEST_F(BuilderTest, PlacementsByType) {
  ElemRec_SetType(records, 0, ElemType_Slab);
  ElemRec_NewPolygonMemo(records, 0, 3, 2, 0); // entry 0 and two points
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 1, 1.0, 1.0);
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 2, 1.0, 3.0);
  P3Vector origin, z, x;
  EXPECT_FALSE(ElemRec_GetPlacement(records, 0, &origin, &z, &x)) << "a slab with two points";
  ElemRec_FreeMemo(records, 0);
  // A size of 4 makes three points, the fewest a slab placement accepts. Entry 3 is not set, as
  // the origin and x axis come from entries 1 and 2: from (1, 1) towards (1, 3) the unit direction
  // is (0, 1, 0).
  ElemRec_NewPolygonMemo(records, 0, 4, 2, 0);
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 1, 1.0, 1.0);
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 2, 1.0, 3.0);
  PutField<double>(host(), 96, 0.5);
  ASSERT_TRUE(ElemRec_GetPlacement(records, 0, &origin, &z, &x));
  EXPECT_TRUE(origin.Equals(P3Vector(1, 1, 0.5)));
  EXPECT_TRUE(x.Equals(P3Vector(0, 1, 0)));

  ElemRec_Clear(records, 1);
  ElemRec_SetType(records, 1, ElemType_Wall);
  PutField<double>(host(1), 224, 2.0);
  EXPECT_TRUE(ElemRec_GetPlacement(records, 1, &origin, &z, &x));
  EXPECT_TRUE(z.Equals(P3Vector(0, 0, 1)));
  PutField<double>(host(1), 224, 0.0);
  x = P3Vector(7, 7, 7);
  EXPECT_FALSE(ElemRec_GetPlacement(records, 1, &origin, &z, &x)) << "a wall of no length";
  EXPECT_TRUE(x.Equals(P3Vector(7, 7, 7)));
  P3Vector b, e;
  double arc = 0;
  // A wall of no length still has a line to report, though no direction for a placement, so this
  // query succeeds where the one above fails.
  EXPECT_TRUE(ElemRec_GetWallLine(records, 1, &b, &e, &arc));
  PutField<int32_t>(host(1), 88, 2);
  EXPECT_FALSE(ElemRec_GetWallLine(records, 1, &b, &e, &arc)) << "a polygon wall";
}

TEST_F(BuilderTest, ElevationsMeasureFromTheCachedStoryAndObjectsTurn) {
  h.project().addStory(1, 3.0, "First");
  // The current story must be set first: elevations are stored relative to its level, so z = 4
  // over a story at 3.0 gives 1.0.
  ASSERT_EQ(SetCurrentStory(1, true), PlErr_None);
  ElemRec_SetType(records, 0, ElemType_Object);
  const P3Vector point(2, 3, 4), up(0, 0, 1);
  const P3Vector vertical(0, 0, 1), back(-1, 0, 0);
  EXPECT_TRUE(ElemRec_SetElevation(records, 0, &up, &vertical, &point, false));
  EXPECT_EQ(RecordView(host()).f64(88), 0.0) << "direction (0, 0, 1): no rotation";
  EXPECT_EQ(RecordView(host()).f64(96), 1.0);
  EXPECT_EQ(RecordView(host()).i16(28), 1);
  // The direction (0, -1, 0) has the angle -pi/2, and a full turn is added to bring it into range:
  // 1.5 pi.
  const P3Vector down(0, -1, 0);
  EXPECT_TRUE(ElemRec_SetElevation(records, 0, &up, &down, &point, true));
  EXPECT_DOUBLE_EQ(RecordView(host()).f64(88), 1.5 * std::numbers::pi) << "wrapped into 0 to 2 pi";
  const P3Vector tilted(0.5, 0, 1);
  EXPECT_TRUE(ElemRec_SetElevation(records, 0, &tilted, &back, &point, true));
  EXPECT_EQ(RecordView(host()).f64(88), 0.0) << "a tilted up vector turns nothing";
  ElemRec_SetType(records, 0, ElemType_Wall);
  // For a wall the call returns false yet still stores the elevation, at E+104 and not the
  // object's E+96, so false does not mean that nothing changed.
  EXPECT_FALSE(ElemRec_SetElevation(records, 0, &up, &back, &point, false));
  EXPECT_EQ(RecordView(host()).f64(104), 1.0);
}

TEST_F(BuilderTest, WallDetailsAndTheirHostPolygonOutlines) {
  planora::HostPolygon poly;
  // The host polygon counts from 1: its one contour ends at point 4, which repeats the first, and
  // the arc makes a quarter turn from point 2 to point 3.
  poly.points = {{0, 0}, {4, 0}, {4, 2}, {0, 0}};
  poly.ends = {4};
  poly.arcs = {{2, 3, std::numbers::pi / 2}};
  h.project().addPolygon(31, poly);
  ElemRec_SetType(records, 0, ElemType_Wall);
  ASSERT_TRUE(ElemRec_NewDetail88(records, 0, 2));
  const double d[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(ElemRec_SetDetail88(records, 0, 2, d));
  ASSERT_TRUE(ElemRec_SetDetail88(records, 0, 1, d));
  EXPECT_EQ(RecordView(conv()).i32(280), 2);
  // Each detail takes 88 bytes, so adding 88 reaches detail 1; its polygon number is at byte 68
  // there.
  PutField<int32_t>(static_cast<uint8_t*>(hostapi::HandleAddress(
                        RecordView(ElemRec_At(records, 0)->memo).get<PlHandle>(20))) + 88,
                    68, 31);
  CXPagedArray<P3Vector> points;
  double out[8];
  ASSERT_TRUE(ElemRec_GetPolygon(records, 0, 1, out, &points));
  EXPECT_EQ(out[7], 8.0);
  // Points 1 to 4, and after point 2 the interior points of the quarter arc.
  ASSERT_GE(points.Count(), 5);
  EXPECT_TRUE(points.Get(0)->Equals(P3Vector(0, 0, 0)));
  EXPECT_TRUE(points.Get(1)->Equals(P3Vector(4, 0, 0)));
  EXPECT_TRUE(points.Get(points.Count() - 2)->Equals(P3Vector(4, 2, 0)));
  EXPECT_EQ(points.Count(), 4 + 9) << "pi/2 in steps of pi/18: 9 + 1 segments";
  CXPagedArray<P3Vector> none;
  PutField<int32_t>(static_cast<uint8_t*>(hostapi::HandleAddress(
                        RecordView(ElemRec_At(records, 0)->memo).get<PlHandle>(20))),
                    68, 99);
  ASSERT_TRUE(ElemRec_GetPolygon(records, 0, 0, out, &none)) << "an unknown polygon";
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(BuilderTest, StretchMovesWallAndOpeningsAndAnswersTheHost) {
  h.project().addLibPart(planora::MakeLibPart(3, "Door"));
  planora::ElementBytes w = Defaults(1);
  PutField<double>(w.data(), 224, 4.0);
  const int32_t wall = Add(w);
  planora::ElementBytes d = Defaults(5);
  PutField<int32_t>(d.data(), 208, 1);
  PutField<double>(d.data(), 216, 1.0);
  // The chain is built from its tail: the second opening is added first because its id goes into
  // E+232 of the first, whose own id goes into E+296 of the wall. The wall is loaded only after
  // that, so that the record has the link.
  const int32_t second = Add(d);
  PutField<int32_t>(d.data(), 232, second);
  const int32_t first = Add(d);
  PutField<int32_t>(element(1, wall).bytes.data(), 296, first);
  Load(1, wall);
  ASSERT_TRUE(ElemRec_StretchWall(records, 0, 0.0, 0.0, 6.0, 0.0, 0.0));
  EXPECT_EQ(RecordView(element(1, wall).bytes).f64(224), 6.0) << "the end moved";
  EXPECT_EQ(RecordView(element(5, second).bytes).f64(216), 1.0) << "position 0 moves no opening";
  Load(1, wall);
  ASSERT_TRUE(ElemRec_StretchWall(records, 0, 0.0, 0.0, 7.0, 0.0, 2.5));
  EXPECT_EQ(RecordView(element(5, first).bytes).f64(216), 3.5) << "moved by the distance, keeping its place";
  EXPECT_EQ(RecordView(element(5, second).bytes).f64(216), 3.5) << "down the chain";
  EXPECT_FALSE(h.host().databaseFlag) << "'SECF' off again";

  Load(1, wall);
  // The table is installed again after the slot is emptied, so that later calls go by the changed
  // table.
  h.emptySlot(156);
  hostapi::InstallHostTable(&h.host().Table());
  EXPECT_FALSE(ElemRec_StretchWall(records, 0, 0.0, 0.0, 9.0, 0.0, 0.0))
      << "the host could not stretch the wall";
  ElemRec_SetType(records, 0, ElemType_Door);
  EXPECT_FALSE(ElemRec_StretchWall(records, 0, 0.0, 0.0, 9.0, 0.0, 0.0));
}

TEST_F(BuilderTest, CurvedWallsKeepTheirTurningSense) {
  planora::ElementBytes w = Defaults(1);
  PutField<double>(w.data(), 224, 2.0);
  PutField<double>(w.data(), 280, -std::numbers::pi / 2);
  const int32_t wall = Add(w);
  Load(1, wall);
  ASSERT_TRUE(ElemRec_StretchWall(records, 0, 0.0, 0.0, 4.0, 0.0, 0.0));
  const RecordView e(element(1, wall).bytes);
  EXPECT_EQ(e.f64(224), 4.0);
  // Only the sign is checked after the chord grows from 2.0 to 4.0; a lost sign would bow the wall
  // to the other side.
  EXPECT_LT(e.f64(280), 0.0) << "a clockwise arc stays clockwise";
}

} // namespace
