// Opening and filling records, and openings of a wall read from IFC
// records in memory with the doors and windows that fill them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "convert/openings/opening_import.h"
#include "convert/walls/wall_item.h"
#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;
using geomtest::ExpectVector;
using namespace ifc;

// Checks two layers of opening import. The first tests work on bare records and enumeration
// tables: defaults, units, copies, panels made from a style, and the numbers that IFC operation
// and construction names map to. The fixture tests then build IFC text, load it with Read, look up
// opening 16 and pass it with a straight wall to ReadOpening, whose result is compared in wall
// terms. The table tests and the door test share numbers: sliding to the left is style 5,
// mirrored, in both. Length factors are global state, so a test that changes one directly must put
// it back.
TEST(OpeningRecords, StartWithTheirDefaults) {
  const CXDoorParameters door;
  EXPECT_EQ(door.style, 12);
  EXPECT_EQ(door.construction, 8);
  EXPECT_TRUE(door.panels.empty());
  const CXWindowParameters window;
  EXPECT_EQ(window.style, 10);
  EXPECT_EQ(window.construction, 7);
  // One v serves both loops, so its final value of 7 shows that no failed lookup wrote to its
  // output. Slot 0 fails like the negative one.
  double v = 7;
  for (const int32_t slot : {-1, 0, 9, 10}) EXPECT_FALSE(door.GetLining(slot, &v)) << slot;
  for (const int32_t slot : {-1, 0, 7, 8}) EXPECT_FALSE(window.GetLining(slot, &v)) << slot;
  EXPECT_EQ(v, 7);
  const CXOpening opening;
  EXPECT_EQ(opening.isValid, 0);
  EXPECT_EQ(opening.filling.kind, kFillingNone);
  ExpectVector(opening.params.refDirection, GlobalXAxis, 0, "reference direction");
}

TEST(OpeningRecords, KeepTheUnitsTheyWereMadeWith) {
  // The factor is global and outlives this test. The checks below are EXPECT, not ASSERT, so a
  // failure still reaches the line that restores it.
  const double before = LengthUnitFactor;
  LengthUnitFactor = 1000;
  CXOpening o;
  // The global changes before the record is examined. A record that looked it up on demand would
  // give 1 here, while one that stored it when constructed gives 1000. The copy is also made under
  // factor 1, so its 1000 can come only from the source record.
  LengthUnitFactor = 1;
  EXPECT_EQ(o.lengthFactor, 1000);
  const CXOpening copy(o);
  EXPECT_EQ(copy.lengthFactor, 1000);
  o.TakeModelUnits();
  EXPECT_EQ(o.lengthFactor, 1);
  LengthUnitFactor = before;
}

TEST(OpeningRecords, CopiesOwnTheirLists) {
  CXOpening o;
  o.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  o.guid = "2O2Fr$t4X7Zf8NOew3FNld";
  o.filling.door.panels.emplace_back(kDoorPanelSwinging, kPanelLeft);
  CXOpening copy(o);
  // Emptying the source after the copy exposes shared storage: a copy that merely referred to the
  // lists would now be empty too.
  o.outline.clear();
  o.filling.door.panels.clear();
  EXPECT_EQ(copy.outline.size(), 3u);
  EXPECT_EQ(copy.guid, "2O2Fr$t4X7Zf8NOew3FNld");
  ASSERT_EQ(copy.filling.door.panels.size(), 1u);
  EXPECT_EQ(copy.filling.door.panels[0].position, kPanelLeft);
}

TEST(OpeningRecords, StylesMakeTheirPanels) {
  // Panel order is part of the expectation, because the vectors are compared element by element.
  // Style 4 shows it: mirrored gives left then right, unmirrored gives right then left. Style 12
  // still makes one panel, an undefined one, whereas 13 makes none.
  const struct {
    int32_t style;
    bool mirrored;
    std::vector<std::pair<int32_t, int32_t>> panels;
  } doors[] = {
      {0, false, {{kDoorPanelSwinging, kPanelMiddle}}},
      {3, false, {{kDoorPanelDoubleActing, kPanelLeft}, {kDoorPanelDoubleActing, kPanelRight}}},
      {4, true, {{kDoorPanelSwinging, kPanelLeft}, {kDoorPanelSwinging, kPanelRight}}},
      {4, false, {{kDoorPanelSwinging, kPanelRight}, {kDoorPanelSwinging, kPanelLeft}}},
      {10, false, {{kDoorPanelRollingUp, kPanelMiddle}}},
      {12, false, {{kDoorPanelNotDefined, kDoorPanelUndefined}}},
      {13, false, {}},
  };
  for (const auto& d : doors) {
    CXDoorParameters p;
    p.style = d.style;
    p.AddStylePanels(d.mirrored);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const CXDoorPanel& panel : p.panels) got.emplace_back(panel.operation, panel.position);
    EXPECT_EQ(got, d.panels) << d.style << (d.mirrored ? " mirrored" : "");
  }
  CXWindowParameters w;
  // Style 8 is what TRIPLE_PANEL_RIGHT reads as in the enumeration test below.
  w.style = 8;
  w.AddStylePanels();
  ASSERT_EQ(w.panels.size(), 3u);
  EXPECT_EQ(w.panels[0].position, kWindowPanelTop);
  EXPECT_EQ(w.panels[2].position, kPanelRight);
  EXPECT_EQ(w.panels[2].operation, kWindowPanelNotDefined);
}

// An unset name and NOTDEFINED are different cases. Null gives 0 in all four lookups, and for a
// door also mirrored, the same as SINGLE_SWING_LEFT; NOTDEFINED gives the number the default
// records start with: 12 and 8 for doors, 10 and 7 for windows.
TEST(OpeningEnumerations, ReadInTheTablesOrder) {
  const struct {
    const char* name;
    int32_t style;
    bool mirrored;
  } doors[] = {
      {"SINGLE_SWING_LEFT", 0, true}, {"SINGLE_SWING_RIGHT", 0, false}, {"SLIDING_TO_LEFT", 5, true},
      {"DOUBLE_DOOR_SINGLE_SWING_OPPOSITE_RIGHT", 4, false}, {"ROLLINGUP", 10, false}, {"NOTDEFINED", 12, false},
      {nullptr, 0, true},
  };
  for (const auto& d : doors) {
    // Starts as the opposite of the expected value, so a lookup that leaves the flag unwritten
    // fails.
    bool mirrored = !d.mirrored;
    EXPECT_EQ(DoorStyleOfOperation(d.name, &mirrored), d.style) << (d.name ? d.name : "unset");
    EXPECT_EQ(mirrored, d.mirrored) << (d.name ? d.name : "unset");
  }
  EXPECT_EQ(WindowStyleOfOperation("TRIPLE_PANEL_HORIZONTAL"), 4);
  EXPECT_EQ(WindowStyleOfOperation("TRIPLE_PANEL_BOTTOM"), 5);
  EXPECT_EQ(WindowStyleOfOperation("TRIPLE_PANEL_RIGHT"), 8);
  EXPECT_EQ(WindowStyleOfOperation("NOTDEFINED"), 10);
  EXPECT_EQ(WindowStyleOfOperation(nullptr), 0);
  EXPECT_EQ(DoorConstructionOf("WOOD"), 3);
  EXPECT_EQ(DoorConstructionOf("NOTDEFINED"), 8);
  EXPECT_EQ(DoorConstructionOf(nullptr), 0);
  EXPECT_EQ(WindowConstructionOf("OTHER_CONSTRUCTION"), 6);
  EXPECT_EQ(WindowConstructionOf("NOTDEFINED"), 7);
  EXPECT_STREQ(DoorStyleName(5), "IFC2x_SnglDoorSliding");
  EXPECT_STREQ(WindowStyleName(10), "IFC2x_WindowGeneric");
  EXPECT_EQ(DoorStyleName(13), nullptr);
}

class OpeningImportTest : public shapes::test::ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    // A length factor of 1 keeps the file's numbers as they are, so 0.3 in the IFC text can be
    // compared directly with the wall's 0.3.
    SetFactors(1.0, kRadianFactor);
    wall.params.kind = kWallStraight;
    wall.params.axisBegin = P3Vector(0, 0, 0);
    wall.params.axisEnd = P3Vector(4, 0, 0);
    wall.params.thickness = wall.params.endThickness = 0.3;
  }
  // Counts lines, not occurrences: a line holding the text twice adds one.
  size_t Count(const std::string& text) {
    ReportStream().Put("\n");
    size_t n = 0;
    for (const std::string& line : Lines()) n += line.find(text) != std::string::npos;
    return n;
  }
  // An opening 1 wide and 2 high through the wall, its left end 1.5 along
  // the wall, at the sill, swept across the wall by `direction`.
  static std::string Opening(double sill, const char* direction = "(0.,0.,1.)") {
    // The solid's z axis is the world's y and its x axis the world's z, which makes its y axis the
    // world's x. The 2 by 1 rectangle centred at (1, 0.5) therefore rises from 0 to 2 and runs
    // from 1.5 to 2.5 along the wall, and the 0.3 sweep goes from y -0.15 to 0.15. The direction
    // is given in the solid's system, so its first component points up. std::to_string writes a
    // decimal point even for 0, as a STEP real requires.
    return "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#4=IFCDIRECTION((0.,1.,0.));\n"
           "#6=IFCCARTESIANPOINT((1.5,-0.15," + std::to_string(sill) + "));\n#5=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
           "#7=IFCLOCALPLACEMENT($,#5);\n#8=IFCCARTESIANPOINT((1.,0.5));\n#9=IFCAXIS2PLACEMENT2D(#8,$);\n"
           "#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,#9,2.,1.);\n#11=IFCAXIS2PLACEMENT3D(#1,#4,#2);\n"
           "#13=IFCDIRECTION(" + std::string(direction) + ");\n#12=IFCEXTRUDEDAREASOLID(#10,#11,#13,0.3);\n"
           "#14=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#12));\n#15=IFCPRODUCTDEFINITIONSHAPE($,$,(#14));\n"
           "#16=IFCOPENINGELEMENT('2O2Fr$t4X7Zf8NOew3FNld',$,$,$,$,#7,#15,$);\n";
  }
  // A door with a style, its lining and one panel, filling the opening.
  static std::string Door(const char* operation, const char* construction) {
    // Refers to #7 and #16, so this text must follow that of Opening. Relation #21 puts the door
    // in the opening and #25 gives it its style, through which the lining and panel are reached.
    return std::string("#20=IFCDOOR('1hOSvn6df7F8_7GcBWlRGQ',$,'Door',$,$,#7,$,'T1',2.,1.);\n"
                       "#21=IFCRELFILLSELEMENT('3pj_lIiWf2nvbrbeh6RK52',$,$,$,#16,#20);\n"
                       "#22=IFCDOORLININGPROPERTIES('3pj_lIiWf2nvbrbeh6RK53',$,$,$,0.1,0.05,0.02,$,$,$,$,0.03,$,$,$);\n"
                       "#23=IFCDOORPANELPROPERTIES('3pj_lIiWf2nvbrbeh6RK54',$,$,$,0.04,.SWINGING.,1.,.LEFT.,$);\n"
                       "#24=IFCDOORSTYLE('28VDfyq51BtxN68z6Brpvs',$,'Style',$,$,(#22,#23),$,$,.") +
           operation + ".,." + construction + ".,.T.,.F.);\n"
           "#25=IFCRELDEFINESBYTYPE('2aq85JxEP7ghgBcuUow0TC',$,$,$,(#20),#24);\n";
  }
  CXWallItem wall;
};

TEST_F(OpeningImportTest, AnUnfilledOpeningIsAWindowFromASillOfPointFour) {
  const struct {
    double sill;
    int32_t type;
  } cases[] = {{0.5, ElemType_Window}, {0.4, ElemType_Window}, {0.3, ElemType_Door}, {0, ElemType_Door}};
  for (const auto& c : cases) {
    Read(Opening(c.sill));
    CXOpening o;
    ASSERT_TRUE(ReadOpening(o, Handle<IfcOpeningElement_Hnd>(16), wall)) << c.sill;
    EXPECT_EQ(o.hostType, c.type) << c.sill;
    EXPECT_NEAR(o.params.width, 1, 1e-12);
    EXPECT_NEAR(o.params.height, 2, 1e-12);
    EXPECT_NEAR(o.params.depth, 0.3, 1e-12);
    // The location is the middle of the width, 1.5 + 0.5 = 2 along the wall, at sill height.
    ExpectVector(o.params.location, {2, 0, c.sill}, 1e-12, "location");
    ExpectVector(o.wallDirection, GlobalXAxis, 1e-12, "along the wall");
    EXPECT_EQ(o.guid, "2O2Fr$t4X7Zf8NOew3FNld");
    // Comparing the bounding box leaves the outline's starting corner and direction open. The
    // outline is relative to the location, so its x runs from -0.5 to 0.5 and its y from 0 to 2
    // whatever the sill.
    P3Vector lo = o.outline.front(), hi = lo;
    for (const P3Vector& p : o.outline) {
      lo = P3Vector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = P3Vector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    ExpectVector(lo, {-0.5, 0, 0}, 1e-12, "outline in the face");
    ExpectVector(hi, {0.5, 2, 0}, 1e-12, "outline in the face");
  }
}

TEST_F(OpeningImportTest, AnOpeningSweptUpwardsIsRefused) {
  // The 0.001 lies along the solid's x, which is the world's z, so the sweep climbs by one
  // thousandth of its run. Even that slope is refused, and the message names the solid, #12, not
  // the opening.
  Read(Opening(0.5, "(0.001,0.,1.)"));
  CXOpening o;
  EXPECT_FALSE(ReadOpening(o, Handle<IfcOpeningElement_Hnd>(16), wall));
  EXPECT_EQ(Count("Not horizontal opening extrusion for a wall. Extrusion's InstNum: 12."), 1u);
}

TEST_F(OpeningImportTest, ADoorWithItsStyleLiningAndPanel) {
  const struct {
    const char* operation;
    const char* construction;
    int32_t style, builtFrom;
    uint8_t mirrored;
  } cases[] = {
      {"SLIDING_TO_LEFT", "WOOD", 5, 3, 1},
      {"SINGLE_SWING_RIGHT", "NOTDEFINED", 0, 8, 0},
  };
  for (const auto& c : cases) {
    Read(Opening(0) + Door(c.operation, c.construction));
    CXOpening o;
    ASSERT_TRUE(ReadOpening(o, Handle<IfcOpeningElement_Hnd>(16), wall)) << c.operation;
    EXPECT_EQ(o.hostType, ElemType_Door);
    EXPECT_EQ(o.filling.kind, kFillingDoorStyle) << "ParameterTakesPrecedence";
    EXPECT_EQ(o.filling.door.style, c.style) << c.operation;
    EXPECT_EQ(o.filling.door.construction, c.builtFrom) << c.construction;
    EXPECT_EQ(o.filling.mirrored, c.mirrored) << c.operation;
    EXPECT_EQ(o.filling.name, "Door");
    EXPECT_EQ(o.filling.tag, "T1");
    // With the numbers in Door this is 0.1 - 0.02 - 0.03 = 0.05.
    double threshold = 0;
    ASSERT_TRUE(o.filling.door.GetLining(5, &threshold));
    EXPECT_NEAR(threshold, 0.05, 1e-12) << "the lining's depth less the threshold's depth and offset";
    ASSERT_EQ(o.filling.door.panels.size(), 1u);
    // The panel record says LEFT, yet a single panel is expected in the middle position.
    EXPECT_EQ(o.filling.door.panels[0].position, kDoorPanelMiddleOfOne) << "a door's one panel";
    EXPECT_NEAR(o.filling.door.panels[0].depth, 0.04, 1e-12);
    // The door's frame stands at the wall's right face, moved in by the
    // lining's depth: 0.05 from the face the layers start from.
    EXPECT_NEAR(o.filling.wallOffset, 0.05, 1e-12);
    EXPECT_EQ(o.filling.flip, 0);
  }
}

TEST_F(OpeningImportTest, ADoorInALibraryPartWallIsAWindowOpening) {
  Read(Opening(0) + Door("SINGLE_SWING_LEFT", "WOOD"));
  // Sill 0 and a door filling would otherwise give a door, as the previous test shows, so the
  // wall's kind decides here. It must be set before ReadOpening, which receives the wall; the
  // change does not reach other tests, since each gets a new fixture.
  wall.params.kind = kWallLibraryPart;
  CXOpening o;
  ASSERT_TRUE(ReadOpening(o, Handle<IfcOpeningElement_Hnd>(16), wall));
  EXPECT_EQ(o.hostType, ElemType_Window);
}

}  // namespace
