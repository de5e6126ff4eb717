// The standard property sets an imported object keeps for the project's
// property data, kind by kind: an object of each kind with every set its
// kind lists, a set of another kind's list and one of no list keeps just
// its own kind's; an object of none of the kinds, or none at all, keeps
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/object_property_sets.h"
#include "properties/properties.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;

// The standard sets of each kind, as the project's property data keeps them.
const std::vector<std::string> kBeam = {"Pset_BeamCommon"};
const std::vector<std::string> kColumn = {"Pset_ColumnCommon"};
const std::vector<std::string> kDoor = {"Pset_DoorCommon", "Pset_DoorPanelCommon", "Pset_HardwareGroup"};
const std::vector<std::string> kSlab = {"Pset_SlabCommon", "Pset_SlabFloor", "Pset_SlabRoof"};
const std::vector<std::string> kSpace = {"Pset_SpaceCommon",
                                         "Pset_SpaceElementInformation",
                                         "Pset_SpaceInventory",
                                         "Pset_SpaceProgramCirculation",
                                         "Pset_SpaceProgramCommon",
                                         "Pset_SpaceProgramOccupied",
                                         "Pset_SpaceProgramOccupiedStandard",
                                         "Pset_SpaceProgramTechnical"};
const std::vector<std::string> kWall = {"Pset_WallCommon"};
const std::vector<std::string> kWindow = {"Pset_WindowCommon",        "Pset_WindowLiningCommon",
                                          "Pset_WindowPanelCommon",   "Pset_WindowPanelFixed",
                                          "Pset_WindowPanelPivoting", "Pset_WindowPanelSliding",
                                          "Pset_WindowPanelSwinging", "Pset_HardwareGroup"};

class ObjectPropertySetsTest : public shapes::test::ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    records = ElemRec_NewArray(1);
    ASSERT_TRUE(records);
    FreePsetConfigGlobals();
  }
  void TearDown() override {
    FreePsetConfigGlobals();
    ElemRec_FreeArray(&records);
    ShapesTest::TearDown();
  }

  // #1 the object, and per set name a set (from #100 on) of one property
  // related to it (from #200 on).
  void ReadObject(const std::string& object, const std::vector<std::string>& sets) {
    std::string data = "#1=" + object + ";\n#9=IFCPROPERTYSINGLEVALUE('Reference',$,IFCLABEL('x'),$);\n";
    for (size_t i = 0; i < sets.size(); ++i) {
      const std::string set = std::to_string(100 + i), relation = std::to_string(200 + i);
      data += "#" + set + "=IFCPROPERTYSET('1xS3BCk291UvhgP2a6e" + std::to_string(100 + i) + "',$,'" + sets[i] +
              "',$,(#9));\n";
      data += "#" + relation + "=IFCRELDEFINESBYPROPERTIES('2xS3BCk291UvhgP2a6e" + std::to_string(100 + i) +
              "',$,$,$,(#1),#" + set + ");\n";
    }
    Read(data);
  }
  // The number of sets the object leaves registered, and the answer.
  int32_t Kept(bool* answer) {
    FreePsetConfigGlobals();
    *answer = ReadObjectPropertySets(records, 0, ifc::IfcObject_Hnd(At(1)));
    return RegisteredPropertySetCount();
  }

  ElemRecArray records = 0;
};

TEST_F(ObjectPropertySetsTest, EachKindKeepsTheSetsItsListNames) {
  const std::string id = "'0YvhMcvZr2Hf2dQG3kVm10',$,'E',$,$,$,$,$";
  const struct {
    const char* name;
    std::string object;
    const std::vector<std::string>& own;
    const char* other;  // a set of another kind's list only
  } cases[] = {
      {"a beam", "IFCBEAM(" + id + ")", kBeam, "Pset_ColumnCommon"},
      {"a column", "IFCCOLUMN(" + id + ")", kColumn, "Pset_BeamCommon"},
      {"a door", "IFCDOOR(" + id + ",1.,1.)", kDoor, "Pset_WindowCommon"},
      {"a slab", "IFCSLAB(" + id + ",.FLOOR.)", kSlab, "Pset_WallCommon"},
      {"a space", "IFCSPACE(" + id + ",.ELEMENT.,.INTERNAL.,$)", kSpace, "Pset_ZoneCommon"},
      {"a wall", "IFCWALL(" + id + ")", kWall, "Pset_SlabCommon"},
      {"a wall of the standard case", "IFCWALLSTANDARDCASE(" + id + ")", kWall, "Pset_DoorCommon"},
      {"a window", "IFCWINDOW(" + id + ",1.,1.)", kWindow, "Pset_DoorPanelCommon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> sets = c.own;
    sets.push_back(c.other);
    sets.push_back("Pset_OfNoKind");
    ReadObject(c.object, sets);
    bool answer = false;
    EXPECT_EQ(Kept(&answer), int32_t(c.own.size()));
    EXPECT_TRUE(answer);
    ReadObject(c.object, {c.other});
    EXPECT_EQ(Kept(&answer), 0) << "only another kind's set";
    EXPECT_TRUE(answer) << "an object of a kind answers true";
  }
}

TEST_F(ObjectPropertySetsTest, AnObjectOfNoKindKeepsNothing) {
  ReadObject("IFCRAMP('0YvhMcvZr2Hf2dQG3kVm10',$,'R',$,$,$,$,$,.STRAIGHT_RUN_RAMP.)", {"Pset_SlabCommon"});
  bool answer = true;
  EXPECT_EQ(Kept(&answer), 0);
  EXPECT_FALSE(answer);
  EXPECT_FALSE(ReadObjectPropertySets(records, 0, ifc::IfcObject_Hnd()));
}

}  // namespace
