// Write-backs of the conversion block, extrusion frames and the direction
// of roof contours.
#include <cmath>
#include <cstring>
#include <numbers>

#include "addon/elements/tests/element_fixture.h"

namespace {

// Checks how values move from a record's conversion block into its host element, and what geometry
// is derived from the element and its memo: extrusion frames and the direction of a roof contour.
// Inputs are planted at raw byte offsets and results read the same way. Those offsets mean
// something only for one element type, so each test sets the type first, and calls for another
// type must be refused. The story at level 3.0 is made current before any store, because wall
// heights are written relative to it.
class WriteBackTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    h.project().addStory(1, 3.0, "First");
    ASSERT_EQ(SetCurrentStory(1, true), PlErr_None);
  }
};

TEST_F(WriteBackTest, WallsAreWrittenOnTheCachedStoryAndOnlyIntoWalls) {
  ElemRec_SetType(records, 0, ElemType_Wall);
  PutField<int32_t>(conv(), 104, 4);
  // With the story at 3.0 this height is stored as 3.5 - 3.0 = 0.5.
  PutField<double>(conv(), 112, 3.5);
  PutField<double>(conv(), 136, 1.0);
  PutField<double>(conv(), 176, 0.1);
  ASSERT_TRUE(ElemRec_StoreWall(records, 0));
  const RecordView e(host());
  EXPECT_EQ(e.i32(88), 1) << "a trapezoid";
  EXPECT_EQ(e.f64(104), 0.5) << "minus the cached story level";
  EXPECT_EQ(e.i16(28), 1);
  EXPECT_EQ(e.f64(208), 1.0);
  EXPECT_EQ(e.f64(128), -0.1);
  PutField<int16_t>(conv(), 274, -2);
  // Field 108 switches the source of the stored offset. At 0, element byte 128 received -0.1, the
  // negative of field 176; at 1 it receives the 0.2 of field 168 as it is.
  PutField<int32_t>(conv(), 108, 1);
  PutField<double>(conv(), 168, 0.2);
  ASSERT_TRUE(ElemRec_StoreWall(records, 0));
  EXPECT_EQ(RecordView(host()).i16(74), -2);
  EXPECT_EQ(RecordView(host()).f64(128), 0.2);
  EXPECT_EQ(RecordView(host()).i32(92), 2);

  ElemRec_SetType(records, 1, ElemType_Door);
  // Fills bytes 100 to 299 with a pattern, so that a refused store that still wrote something
  // would show at byte 208.
  std::memset(host(1) + 100, 0x11, 200);
  EXPECT_FALSE(ElemRec_StoreWall(records, 1)) << "a door record is no wall";
  EXPECT_EQ(host(1)[208], 0x11) << "and keeps its fields";
  EXPECT_FALSE(ElemRec_StoreWall(0, 0));
}

TEST_F(WriteBackTest, EveryTypeToItsFields) {
  ElemRec_SetType(records, 0, ElemType_Slab);
  // A thickness of 0 is not stored as such; it is raised to a minimum of 1e-5.
  PutField<double>(conv(), 112, 0.0);
  ASSERT_TRUE(ElemRec_StoreSlab(records, 0));
  EXPECT_EQ(RecordView(host()).f64(88), 1e-5);
  ElemRec_SetType(records, 0, ElemType_Roof);
  const struct {
    int32_t kind;
    int32_t stored;
  } kinds[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {7, 99}};
  // Kinds 2 and 3 both become 3. An unknown kind such as 7 leaves the field alone, which the 99
  // planted before each store makes visible, and the store still succeeds.
  for (const auto& k : kinds) {
    PutField<int32_t>(host(), 88, 99);
    PutField<int32_t>(conv(), 292, k.kind);
    ASSERT_TRUE(ElemRec_StoreRoof(records, 0));
    EXPECT_EQ(RecordView(host()).i32(88), k.stored) << k.kind;
  }
  EXPECT_EQ(host()[216], 1);
  ElemRec_SetType(records, 0, ElemType_Door);
  // The two flags differ on purpose: 0, 1 must arrive as 1, 0, so a plain copy would fail.
  conv()[160] = 0;
  conv()[161] = 1;
  ASSERT_TRUE(ElemRec_StoreDoor(records, 0));
  EXPECT_EQ(host()[244], 1);
  EXPECT_EQ(host()[245], 0);
  ElemRec_SetType(records, 0, ElemType_Zone);
  PutField<double>(conv(), 528, 2.5);
  ASSERT_TRUE(ElemRec_StoreZone(records, 0));
  EXPECT_EQ(RecordView(host()).f64(464), 2.5);
  EXPECT_EQ(host()[69], 1);
  EXPECT_TRUE(ElemRec_SetPolygonCounts(records, 0, 5, 1, 0));
  EXPECT_EQ(RecordView(host()).i32(448), 5);
  ElemRec_SetType(records, 0, ElemType_Column);
  // An old value is planted to show that the store overwrites it.
  PutField<double>(host(), 112, 4.0);
  ASSERT_TRUE(ElemRec_StoreColumn(records, 0));
  EXPECT_EQ(RecordView(host()).f64(112), 0.0);
  // The record is still a column, so both the beam store and the polygon counts must refuse it.
  EXPECT_FALSE(ElemRec_StoreBeam(records, 0));
  EXPECT_FALSE(ElemRec_SetPolygonCounts(records, 0, 5, 1, 0));
}

TEST_F(WriteBackTest, ObjectsArePlacedAndMirrorsRead) {
  ElemRec_SetType(records, 0, ElemType_Object);
  ASSERT_TRUE(ElemRec_PlaceObject(records, 0, 3, P3Vector(1, 2, 4), P3Vector(0, 0, 1)));
  const RecordView e(host());
  EXPECT_EQ(e.f64(88), 0.0) << "direction (0, 0): angle 0";
  EXPECT_EQ(e.f64(96), 1.0);
  EXPECT_EQ(e.i32(208), 3);
  // The direction becomes an angle in the plane: (-1, 0) points backwards along x, which is pi.
  ASSERT_TRUE(ElemRec_PlaceObject(records, 0, 3, P3Vector(1, 2, 4), P3Vector(-1, 0, 0)));
  EXPECT_DOUBLE_EQ(RecordView(host()).f64(88), std::numbers::pi);
  host()[83] = 1;
  EXPECT_TRUE(ElemRec_IsMirroredObject(records, 0));
  EXPECT_FALSE(ElemRec_IsMirroredDoor(records, 0));
  ElemRec_SetType(records, 0, ElemType_Lamp);
  EXPECT_FALSE(ElemRec_PlaceObject(records, 0, 3, P3Vector(), P3Vector()));
}

TEST_F(WriteBackTest, ExtrusionFramesByType) {
  ExtrusionFrame f;
  ElemRec_SetType(records, 0, ElemType_Beam);
  // The two lengths combine to the depth: sqrt(3 * 3 + 4 * 4) = 5.
  PutField<double>(host(), 232, 3.0);
  PutField<double>(host(), 240, 4.0);
  PutField<double>(host(), 136, 0.2);
  ASSERT_TRUE(ElemRec_PlaceProfileObject(records, 0, &f));
  EXPECT_EQ(f.depth, 5.0);
  EXPECT_EQ(f.value, -0.2);
  EXPECT_TRUE(f.direction.Equals(P3Vector(0, 1, 0)));
  ElemRec_SetType(records, 0, ElemType_Slab);
  // Memo coordinates count from 1, so three entries hold two points and entry 0 stays unused.
  ElemRec_NewPolygonMemo(records, 0, 3, 2, 0);
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 1, 1, 1);
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 2, 2, 1);
  PutField<double>(host(), 96, 1.0);
  // The frame lies at the slab's underside: level 1.0 minus thickness 0.25 gives z = 0.75.
  PutField<double>(host(), 88, 0.25);
  ASSERT_TRUE(ElemRec_PlaceProfileObject(records, 0, &f));
  EXPECT_TRUE(f.origin.Equals(P3Vector(1, 1, 0.75)));
  EXPECT_TRUE(f.secondPoint.Equals(P3Vector(2, 1, 0.75)));
  ElemRec_SetType(records, 0, ElemType_Roof);
  // With a roof angle of 0 the extrusion runs straight up. The contour is still the one built for
  // the slab.
  PutField<double>(host(), 112, 0.0);
  PutField<double>(host(), 104, 0.3);
  ASSERT_TRUE(ElemRec_PlaceProfileObject(records, 0, &f));
  EXPECT_TRUE(f.direction.Equals(P3Vector(0, 0, 1)));
  EXPECT_EQ(f.depth, 0.3);
  ElemRec_SetType(records, 0, ElemType_Wall);
  EXPECT_FALSE(ElemRec_PlaceProfileObject(records, 0, &f));
  EXPECT_FALSE(ElemRec_PlaceProfileObject(records, 0, nullptr));
}

class RoofEdgeTest : public ElementTest {
 protected:
  // A roof of kind 3 over a square contour, its pivot line along x.
  void Roof(bool counterClockwise) {
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, ElemType_Roof);
    uint8_t* e = host();
    PutField<int32_t>(e, 88, 3);
    // One contour, which makes index 0 the only valid one in the calls below.
    PutField<int32_t>(e, 172, 1);
    PutField<double>(e, 200, 1.0);
    PutField<double>(e, 112, 0.4);
    e[216] = 1;
    // Six entries: the unused entry 0, four corners and the closing point that repeats the first.
    // The two ends are likewise an unused 0 and contour 1.
    ElemRec_NewPolygonMemo(records, 0, 6, 2, 0);
    const double ccw[5][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    for (int k = 0; k < 5; ++k) {
      // Reading the same corners backwards, 4 - k, gives the clockwise square.
      const int at = counterClockwise ? k : 4 - k;
      SetMemoCoord(*ElemRec_MemoCoords(records, 0), k + 1, ccw[at][0], ccw[at][1]);
    }
    // Contour 1 ends at coordinate 5, the closing point.
    ElemRec_SetPolyEnd(records, 0, 1, 5);
    ElemRec_NewMemoList16(records, 0, 6);
  }
};

TEST_F(RoofEdgeTest, VerticalEdgesGiveTheZAxisByOrientation) {
  P3Vector d;
  Roof(true);
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &d));
  EXPECT_TRUE(d.Equals(P3Vector(0, 0, 1))) << d.x << " " << d.y << " " << d.z;
  EXPECT_FALSE(ElemRec_GetRoofEdgeGeometry(records, 0, 1, &d)) << "contour 1 of a roof with one";
  // The first roof's lists are freed before Roof() clears the record and builds new ones.
  ElemRec_FreeMemo(records, 0);
  Roof(false);
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &d));
  EXPECT_TRUE(d.Equals(P3Vector(0, 0, -1))) << d.x << " " << d.y << " " << d.z;
  // The contour is still clockwise, so a result of +1 shows that kind 0 ignores the orientation.
  PutField<int32_t>(host(), 88, 0);
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &d));
  EXPECT_TRUE(d.Equals(P3Vector(0, 0, 1))) << "kind 0: the Z axis";
  PutField<int32_t>(host(), 88, 1);
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &d));
  // The normal of a plane tilted by 0.4 has the z part cos(0.4), about 0.921.
  EXPECT_NEAR(d.z, std::cos(0.4), 1e-12) << "kind 1: the roof's normal";
  EXPECT_FALSE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, nullptr));
}

TEST_F(RoofEdgeTest, SlopedEdgesAgreeOnOneDirection) {
  P3Vector d;
  Roof(true);
  // Edge kind 1 everywhere: every face lies in the roof plane's normal fan.
  for (int k = 1; k <= 5; ++k) SetMemoList16Entry(*ElemRec_MemoList16(records, 0), k, 1, 0.0);
  ASSERT_TRUE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &d));
  // Only the size of z is checked; the sign of the direction is left open here.
  EXPECT_NEAR(std::fabs(d.z), std::cos(0.4), 1e-9) << "the normal h itself";
  // One differing edge is enough: no single direction fits all faces any more, so the call must
  // fail.
  SetMemoList16Entry(*ElemRec_MemoList16(records, 0), 2, 2, 0.0);
  EXPECT_FALSE(ElemRec_GetRoofEdgeGeometry(records, 0, 0, &d)) << "a horizontal face breaks it";
}

} // namespace
