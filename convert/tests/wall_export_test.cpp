// The export's own decisions, in the stand-in host with IFC records in
// memory: whether a wall the file holds is kept, moved or written anew, and
// the styles of doors and windows, read back by the import.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "convert/openings/opening_export.h"
#include "convert/openings/opening_import.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_compare.h"
#include "convert/walls/wall_item.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;
using namespace ifc;

// A straight wall 4 long with a door 0.9 wide 1.2 along and a window.
WallFacts Wall() {
  WallFacts f;
  f.kind = kWallStraight;
  f.begin = P3Vector(1, 2, 0);
  f.end = P3Vector(5, 2, 0);
  f.height = 2.8;
  f.thickness = f.endThickness = 0.3;
  f.referenceOffset = -0.15;
  f.fillIndex = 3;
  f.openings = {{ElemType_Door, 0.9, 2.1, 1.2, 0}, {ElemType_Window, 1.2, 1.0, 3.0, 0.9}};
  return f;
}

TEST(WallFacts, DecideWhetherTheWallIsKeptMovedOrWrittenAnew) {
  const struct {
    const char* name;
    void (*change)(WallFacts&);
    int32_t expected;
  } cases[] = {
      {"unchanged", [](WallFacts&) {}, kWallSame},
      {"within the tolerance", [](WallFacts& f) { f.end.x += 0.000005; }, kWallSame},
      {"the openings in another order", [](WallFacts& f) { std::swap(f.openings[0], f.openings[1]); }, kWallSame},
      {"moved", [](WallFacts& f) { f.begin.x += 1; f.end.x += 1; }, kWallMoved},
      {"raised", [](WallFacts& f) { f.bottom += 0.5; }, kWallMoved},
      {"higher", [](WallFacts& f) { f.height += 0.1; }, kWallChanged},
      {"thicker", [](WallFacts& f) { f.thickness += 0.1; }, kWallChanged},
      {"longer", [](WallFacts& f) { f.end.x += 0.1; }, kWallChanged},
      {"the other sense", [](WallFacts& f) { f.positiveSense = 1; }, kWallChanged},
      // What the comparison of the axis alone missed.
      {"another end thickness", [](WallFacts& f) { f.endThickness = 0.4; }, kWallChanged},
      {"another offset", [](WallFacts& f) { f.referenceOffset = 0; }, kWallChanged},
      {"another material", [](WallFacts& f) { f.fillIndex = -2; }, kWallChanged},
      {"a gable", [](WallFacts& f) { f.cuts = 1; }, kWallChanged},
      {"a door more", [](WallFacts& f) { f.openings.push_back({ElemType_Door, 0.8, 2.0, 2.5, 0}); }, kWallChanged},
      {"a door moved along", [](WallFacts& f) { f.openings[0].along += 0.2; }, kWallChanged},
      {"a window lower", [](WallFacts& f) { f.openings[1].sill -= 0.1; }, kWallChanged},
      {"a door become a window", [](WallFacts& f) { f.openings[0].type = ElemType_Window; }, kWallChanged},
  };
  for (const auto& c : cases) {
    WallFacts now = Wall();
    c.change(now);
    LocalTran motion;
    EXPECT_EQ(CompareWallFacts(Wall(), now, &motion), c.expected) << c.name;
  }
}

TEST(WallFacts, AMovedWallsMotionTakesItsAxisOntoTheNewOne) {
  WallFacts now = Wall();
  // Turned a quarter about its begin and moved by (2, -1).
  now.begin = P3Vector(3, 1, 0);
  now.end = P3Vector(3, 5, 0);
  LocalTran motion;
  ASSERT_EQ(CompareWallFacts(Wall(), now, &motion), kWallMoved);
  const P3Vector b = motion.TransformPoint(Wall().begin), e = motion.TransformPoint(Wall().end);
  EXPECT_NEAR(b.x, 3, 1e-9);
  EXPECT_NEAR(b.y, 1, 1e-9);
  EXPECT_NEAR(e.x, 3, 1e-9);
  EXPECT_NEAR(e.y, 5, 1e-9);
}

// The host keeps a clockwise arc's sign; read from IFC it runs
// counter-clockwise from the other end, and is the same wall.
TEST(WallFacts, AClockwiseArcIsTheSameWallReadTheOtherWay) {
  WallFacts host = Wall(), read = Wall();
  host.openings.clear();
  read.openings.clear();
  host.kind = read.kind = kWallCurved;
  host.arcAngle = -1.0;
  read.begin = host.end;
  read.end = host.begin;
  read.arcAngle = 1.0;
  EXPECT_EQ(CompareWallFacts(read, host, nullptr), kWallSame);
  // Read from its begin the same arc is the mirror image of the host's.
  std::swap(read.begin, read.end);
  EXPECT_NE(CompareWallFacts(read, host, nullptr), kWallSame);
}

// An IFC wall's layer-set offset is counted as the import writes it for the
// host, which the export turns back into the same offset.
TEST(WallFacts, AnIfcWallsOffsetIsCountedAsTheHostCountsIt) {
  const struct {
    double offset;
    uint8_t positive;
    double host;
  } cases[] = {{-0.15, 1, -0.15}, {0, 1, -0.3}, {0.1, 0, -0.1}, {-0.3, 0, 0.3}};
  for (const auto& c : cases) {
    CXWallItem item;
    item.params.kind = kWallStraight;
    item.params.thickness = item.params.endThickness = 0.3;
    item.params.referenceOffset = c.offset;
    item.params.positiveSense = c.positive;
    item.params.fillIndex = 1;
    const WallFacts f = FactsOfIfcWall(item, 0);
    EXPECT_NEAR(f.referenceOffset, c.host, 1e-12) << c.offset;
    // The export's offset of the layer set from the host's.
    EXPECT_NEAR(-f.referenceOffset - (c.positive ? 0.3 : 0.0), c.offset, 1e-12);
  }
}

class FillingStyleTest : public shapes::test::ShapesExportTest {
 protected:
  void SetUp() override {
    ShapesExportTest::SetUp();
    SetFactors(1000.0, kRadianFactor);
  }
  IfcObject_Hnd NewDoor() {
    return IfcObject_Hnd(CreateIfcDoor(context.Factory(), IfcString("0aaaaaaaaaaaaaaaaaaaaa"), context.ownerHistory,
                                       IfcString(), IfcString(), IfcString(), IfcObjectPlacement_Hnd(),
                                       IfcProductRepresentation_Hnd(), IfcString(), IfcReal(2100.0), IfcReal(900.0))
                             .instance);
  }
  IfcObject_Hnd NewWindow() {
    return IfcObject_Hnd(CreateIfcWindow(context.Factory(), IfcString("0bbbbbbbbbbbbbbbbbbbbb"), context.ownerHistory,
                                         IfcString(), IfcString(), IfcString(), IfcObjectPlacement_Hnd(),
                                         IfcProductRepresentation_Hnd(), IfcString(), IfcReal(1000.0),
                                         IfcReal(1200.0))
                             .instance);
  }
  // The style the export related to the object.
  static IfcTypeObject_Hnd StyleOf(const IfcObject_Hnd& object) {
    IfcTypeObject_Hnd style;
    ifcaccess::ForEach(GetIsDefinedBy(*object.instance), [&](const IfcHandle& r) {
      if (r.instance->HasEntity(kIfcRelDefinesByType)) style = IfcRelDefinesByType_Hnd(r.instance).GetRelatingType();
    });
    return style;
  }
  template <class H>
  static std::vector<H> SetsOf(const IfcTypeObject_Hnd& style) {
    std::vector<H> out;
    ifcaccess::ForEach(style.GetHasPropertySets(), [&](const IfcHandle& h) {
      if (IsLiveInstance(h.instance) && h.instance->HasEntity(H::kEntityIndex)) out.push_back(H(h.instance));
    });
    return out;
  }
};

// Every door style, each way round, and every construction: what the
// export writes the import reads back.
TEST_F(FillingStyleTest, DoorStylesReadBackAsWritten) {
  for (int32_t style = 0; style <= 12; ++style)
    for (const bool mirrored : {false, true}) {
      CXDWParam filling;
      filling.kind = kFillingDoorStyle;
      filling.libPartFile = "Door 1";
      filling.mirrored = mirrored;
      filling.door.style = style;
      filling.door.construction = style % 9;
      const IfcObject_Hnd door = NewDoor();
      ExportFillingStyle(filling, context, door);
      CXDWParam back;
      ASSERT_TRUE(ReadDoorStyle(back, IfcDoor_Hnd(door.instance))) << style;
      // The styles without a hand read back unmirrored.
      const bool sided = style == 0 || style == 2 || style == 4 || style == 5 || style == 7;
      EXPECT_EQ(back.door.style, style > 11 ? 12 : style) << style;
      if (sided) {
        EXPECT_EQ(back.mirrored != 0, mirrored) << style;
      }
      EXPECT_EQ(back.door.construction, style % 9 > 7 ? 8 : style % 9) << style;
    }
  EXPECT_STREQ(DoorOperationEnumOf(0, true).Name(), "SINGLE_SWING_LEFT");
  EXPECT_STREQ(DoorOperationEnumOf(0, false).Name(), "SINGLE_SWING_RIGHT");
  EXPECT_STREQ(DoorOperationEnumOf(13, false).Name(), "NOTDEFINED");
  EXPECT_STREQ(WindowOperationEnumOf(4).Name(), "TRIPLE_PANEL_HORIZONTAL");
  EXPECT_STREQ(WindowOperationEnumOf(5).Name(), "TRIPLE_PANEL_BOTTOM");
  EXPECT_STREQ(DoorPanelPositionEnumOf(3).Name(), "MIDDLE");
  EXPECT_STREQ(WindowPanelPositionEnumOf(5).Name(), "MIDDLE");
  EXPECT_STREQ(WindowPanelOperationEnumOf(12).Name(), "OTHEROPERATION");
  EXPECT_STREQ(WindowConstructionEnumOf(6).Name(), "OTHER_CONSTRUCTION");
}

TEST_F(FillingStyleTest, WindowStylesReadBackAsWritten) {
  for (int32_t style = 0; style <= 10; ++style) {
    CXDWParam filling;
    filling.kind = kFillingWindowStyle;
    filling.window.style = style;
    filling.window.construction = style % 8;
    const IfcObject_Hnd window = NewWindow();
    ExportFillingStyle(filling, context, window);
    CXDWParam back;
    ASSERT_TRUE(ReadWindowStyle(back, IfcWindow_Hnd(window.instance))) << style;
    EXPECT_EQ(back.window.style, style) << style;
    EXPECT_EQ(back.window.construction, style % 8) << style;
  }
}

// Lengths not above 0 are written 0; lining and threshold need both their
// values; the threshold's offset is what the lining leaves; a transom's
// offset keeps its sign; ratios stay within 0 and 1.
TEST_F(FillingStyleTest, LiningAndPanelValuesAreClampedAsWritten) {
  CXDWParam filling;
  filling.kind = kFillingDoor;
  CXDoorParameters& d = filling.door;
  d.lengthFactor = 1000;
  const auto set = [&](int32_t slot, double value) {
    d.liningSet[size_t(slot)] = 1;
    d.lining[size_t(slot)] = value;
  };
  set(0, -0.05);  // lining depth, negative
  set(1, 0.04);   // lining thickness
  set(3, 0.1);    // threshold depth without thickness
  set(5, 0.02);   // threshold offset
  set(6, 0.05);   // transom thickness
  set(7, -0.3);   // transom offset, negative
  set(9, 0.02);   // casing depth without thickness
  CXDoorPanel panel;
  panel.lengthFactor = 1000;
  panel.widthSet = panel.depthSet = 1;
  panel.width = 1.5;
  panel.depth = 0.045;
  d.panels = {panel};
  const IfcObject_Hnd door = NewDoor();
  ExportFillingStyle(filling, context, door);
  const IfcTypeObject_Hnd style = StyleOf(door);
  ASSERT_TRUE(IsLiveInstance(style.instance));
  const auto linings = SetsOf<IfcDoorLiningProperties_Hnd>(style);
  ASSERT_EQ(linings.size(), 1u);
  const IfcDoorLiningProperties_Hnd& l = linings[0];
  EXPECT_DOUBLE_EQ(l.GetLiningDepth().Value(), 0);
  EXPECT_DOUBLE_EQ(l.GetLiningThickness().Value(), 40);
  EXPECT_FALSE(l.GetThresholdDepth().IsSet());
  EXPECT_FALSE(l.GetThresholdThickness().IsSet());
  EXPECT_DOUBLE_EQ(l.GetTransomThickness().Value(), 50);
  EXPECT_DOUBLE_EQ(l.GetTransomOffset().Value(), -300);
  EXPECT_FALSE(l.GetLiningOffset().IsSet());
  // L - (T + O) = -0.05 - (0.1 + 0.02).
  EXPECT_NEAR(l.GetThresholdOffset().Value(), -170, 1e-9);
  EXPECT_FALSE(l.GetCasingDepth().IsSet());
  const auto panels = SetsOf<IfcDoorPanelProperties_Hnd>(style);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_DOUBLE_EQ(panels[0].GetPanelWidth().Value(), 1);
  EXPECT_DOUBLE_EQ(panels[0].GetPanelDepth().Value(), 45);

  CXDWParam glazing;
  glazing.kind = kFillingWindow;
  CXWindowParameters& w = glazing.window;
  w.lengthFactor = 1000;
  w.liningSet[0] = 1;
  w.lining[0] = 0.1;  // depth without thickness
  w.liningSet[3] = 1;
  w.lining[3] = -0.2;  // first transom offset, a ratio
  w.liningSet[6] = 1;
  w.lining[6] = 1.4;  // first mullion offset, a ratio
  const IfcObject_Hnd window = NewWindow();
  ExportFillingStyle(glazing, context, window);
  const auto windowLinings = SetsOf<IfcWindowLiningProperties_Hnd>(StyleOf(window));
  ASSERT_EQ(windowLinings.size(), 1u);
  EXPECT_FALSE(windowLinings[0].GetLiningDepth().IsSet());
  EXPECT_DOUBLE_EQ(windowLinings[0].GetFirstTransomOffset().Value(), 0);
  EXPECT_DOUBLE_EQ(windowLinings[0].GetFirstMullionOffset().Value(), 1);
}

// A filling of no door or window kind has no style.
TEST_F(FillingStyleTest, AHoleHasNoStyle) {
  CXDWParam hole;
  const IfcObject_Hnd door = NewDoor();
  ExportFillingStyle(hole, context, door);
  EXPECT_FALSE(IsLiveInstance(StyleOf(door).instance));
}

}  // namespace
