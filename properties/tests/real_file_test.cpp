// The handlers on whole files: the walls, doors and windows of the real
// IFC 2x2 file and the sample's door get their attributes and property
// sets; exporting them back into the same file writes nothing, one edit
// changes one object only, and a new file holds each set once. The host
// elements these nodes stand for come with the wall converters; until then
// the tests drive the handlers through the file's instances.
#include <filesystem>
#include <cstdlib>
#include <map>
#include <set>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

const char kRealFile[] = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";

struct ObjectNode {
  ifc::IfcInstance* instance;
  std::unique_ptr<TestNode> node;
};

class RealFileTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    if (!std::filesystem::exists(kRealFile)) GTEST_SKIP() << kRealFile << " is absent";
    IFCXString definitions;
    definitions.PutTextResource(CXPropertySetFactoryXML::kDefinitionsResource);
    if (definitions.GetLength() == 0) GTEST_SKIP() << "TEXT 1342 is empty: ../shared/psd was absent at build time";
    save = std::make_unique<SaveModel>(dir);
    (void)save->Open(kRealFile);
    ASSERT_GT(save->All(ifc::IfcRoot_Hnd::kEntityIndex).size(), 1000u);
    // The file's lengths are metres.
    attributes.lengthFactor = 1.0;
  }
  void TearDown() override {
    nodes.clear();
    save.reset();
    PropertiesTest::TearDown();
  }

  // Every wall, door and window as a node, read from its instance.
  void ReadNodes() {
    for (ifc::IfcInstance* i : save->All(ifc::IfcWall_Hnd::kEntityIndex)) AddNode(i, 112);
    for (ifc::IfcInstance* i : save->All(ifc::IfcDoor_Hnd::kEntityIndex)) AddNode(i, 116);
    for (ifc::IfcInstance* i : save->All(ifc::IfcWindow_Hnd::kEntityIndex)) AddNode(i, 115);
  }
  void AddNode(ifc::IfcInstance* instance, int32_t kind) {
    auto node = std::make_unique<TestNode>("", kind);
    ifc::IfcHandle handle(instance);
    attributes.current = &handle;
    if (kind == 112) {
      GetAttributeSetFactory()->BuildWallAttributes(*node);
      attributes.ReadWallAttributes(*node);
    } else if (kind == 116) {
      GetAttributeSetFactory()->BuildDoorAttributes(*node);
      attributes.ReadDoorAttributes(*node);
    } else {
      GetAttributeSetFactory()->BuildWindowAttributes(*node);
      attributes.ReadWindowAttributes(*node);
    }
    attributes.current = nullptr;
    ifc::IfcObject_Hnd object(instance);
    properties.object = &object;
    properties.Import(*node);
    properties.object = nullptr;
    nodes.push_back({instance, std::move(node)});
  }
  void ExportAll(SaveModel& into, const std::map<ifc::IfcInstance*, ifc::IfcInstance*>& targets = {}) {
    for (ObjectNode& n : nodes) {
      const auto target = targets.find(n.instance);
      ifc::IfcObject_Hnd object(target == targets.end() ? n.instance : target->second);
      properties.object = &object;
      properties.exportContext = &into.context;
      properties.Export(*n.node);
    }
    properties.object = nullptr;
    properties.exportContext = nullptr;
  }
  // The property sets of an object in the file with their values, both
  // sorted: a set written from the tree lists its properties in the
  // definition's order.
  std::string SetsOf(ifc::IfcInstance* object) {
    std::set<std::string> sets;
    for (ifc::IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object))) {
      if (!IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) continue;
      ifc::IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
      std::set<std::string> values;
      for (ifc::IfcInstance* p : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties())) {
        CXValuePair pair{CXString(""), CXString("")};
        if (IsA<ifc::IfcPropertySingleValue_Hnd>(p)) IfcValueToText(ifc::IfcPropertySingleValue_Hnd(p).GetNominalValue(), pair);
        values.insert(std::string(TextOf(ifc::IfcProperty_Hnd(p).GetName()).GetText()) + "=" + pair.value.GetText() +
                      ":" + pair.dataType.GetText());
      }
      std::string text = std::string(TextOf(ifc::IfcRoot_Hnd(set).GetName()).GetText()) + "{";
      for (const std::string& v : values) text += v + " ";
      sets.insert(text + "}");
    }
    std::string out;
    for (const std::string& set : sets) out += set + " ";
    return out;
  }
  // An object whose set other objects share, and one of its text values,
  // edited.
  ObjectNode* EditASharedSet() {
    for (ObjectNode& n : nodes) {
      for (ifc::IfcInstance* rel : Members(ifc::GetIsDefinedBy(*n.instance))) {
        if (!IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel) || ifc::IfcRelDefines_Hnd(rel).GetRelatedObjects().Count() < 2)
          continue;
        const CXString name = TextOf(
            ifc::IfcRoot_Hnd(ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance).GetName());
        for (const auto& p : n.node->FindPropertySet(name)->Properties) {
          auto* single = dynamic_cast<CXPropertySingleValue*>(p.get());
          if (!single || !single->IsSet() || DataTypeValueKind(single->DataType) != kValueKindText) continue;
          single->Value.Append(" edited");
          return &n;
        }
      }
    }
    return nullptr;
  }
  std::map<std::string, size_t> Counts(SaveModel& model) {
    return {{"sets", model.Count<ifc::IfcPropertySet_Hnd>()},
            {"properties", model.Count<ifc::IfcProperty_Hnd>()},
            {"relationships", model.Count<ifc::IfcRelDefinesByProperties_Hnd>()}};
  }

  std::unique_ptr<SaveModel> save;
  CXAttributeHandler_Tarvos attributes;
  CXPropertyHandler_Tarvos properties;
  std::vector<ObjectNode> nodes;
};

TEST_F(RealFileTest, WallsDoorsAndWindowsGetTheirSets) {
  ReadNodes();
  std::map<int32_t, int> kinds;
  int plainWalls = 0;
  for (const ObjectNode& n : nodes) {
    ++kinds[n.node->classId];
    plainWalls += n.instance->HasEntity(ifc::IfcWallStandardCase_Hnd::kEntityIndex) ? 0 : n.node->classId == 112;
  }
  EXPECT_EQ(kinds[112], 57);
  EXPECT_EQ(plainWalls, 1) << "56 IfcWallStandardCase and 1 IfcWall";
  EXPECT_EQ(kinds[116], 14);
  EXPECT_EQ(kinds[115], 24);

  int walls = 0;
  int revitSets = 0;
  for (const ObjectNode& n : nodes) {
    // The node's sets are the object's, as its IsDefinedBy holds them.
    std::vector<ifc::IfcInstance*> fileSets;
    for (ifc::IfcInstance* rel : Members(ifc::GetIsDefinedBy(*n.instance))) {
      if (IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel))
        fileSets.push_back(ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance);
    }
    ASSERT_EQ(size_t(n.node->PropertySetCount()), fileSets.size());
    for (size_t s = 0; s < fileSets.size(); ++s) {
      const CXPropertySet& set = *n.node->sets[s];
      EXPECT_TRUE(set.GetName().Equals(TextOf(ifc::IfcRoot_Hnd(fileSets[s]).GetName())));
      EXPECT_TRUE(set.GetGlobalId().Equals(TextOf(ifc::IfcRoot_Hnd(fileSets[s]).GetGlobalId())));
      const size_t fileProperties = ifc::IfcPropertySet_Hnd(fileSets[s]).GetHasProperties().Count();
      if (set.GetName().EqualsText("Pset_WallCommon")) {
        ++walls;
        EXPECT_EQ(set.PropertyCount(), 10);
        int present = 0;
        for (const auto& p : set.Properties) present += p->IsSet() ? 1 : 0;
        EXPECT_EQ(present, 4);
        EXPECT_EQ(fileProperties, 4u);
      } else if (std::string(set.GetName().GetText()).rfind("PSet_Revit_", 0) == 0) {
        ++revitSets;
        EXPECT_FALSE(set.FromDefinition);
        EXPECT_EQ(size_t(set.PropertyCount()), fileProperties) << set.GetName().GetText();
      }
    }
  }
  EXPECT_EQ(walls, 57);
  EXPECT_GT(revitSets, 57);

  const auto door = std::find_if(nodes.begin(), nodes.end(), [](const ObjectNode& n) { return n.instance->number == 6652; });
  ASSERT_NE(door, nodes.end());
  EXPECT_NEAR(std::atof(door->node->attributes.FindAttribute(ATTR_OVERALLHEIGHT)->text.GetText()), 2.01, 1e-12);
  EXPECT_NEAR(std::atof(door->node->attributes.FindAttribute(ATTR_OVERALLWIDTH)->text.GetText()), 1.25, 1e-12);
}

TEST_F(RealFileTest, ExportingBackWritesNothingAndAnEditChangesOneObject) {
  ReadNodes();
  const std::map<std::string, size_t> before = Counts(*save);
  std::map<ifc::IfcInstance*, std::string> sets;
  for (const ObjectNode& n : nodes) sets[n.instance] = SetsOf(n.instance);
  ExportAll(*save);
  EXPECT_EQ(Counts(*save), before) << "no set, value or relationship added";
  for (const ObjectNode& n : nodes) EXPECT_EQ(SetsOf(n.instance), sets[n.instance]);

  ObjectNode* edited = EditASharedSet();
  ASSERT_TRUE(edited);
  ExportAll(*save);
  std::map<std::string, size_t> after = before;
  ++after["sets"];
  ++after["properties"];
  ++after["relationships"];
  EXPECT_EQ(Counts(*save), after) << "one set copied, one property and one relationship new";
  int changed = 0;
  for (const ObjectNode& n : nodes) {
    if (SetsOf(n.instance) == sets[n.instance]) continue;
    ++changed;
    EXPECT_EQ(&n, edited);
  }
  EXPECT_EQ(changed, 1);
}

// The file written back after an edit holds no error a plain copy of the
// file does not hold.
TEST_F(RealFileTest, TheRewrittenFileIsNoWorseThanACopy) {
  ReadNodes();
  ASSERT_TRUE(EditASharedSet());
  ExportAll(*save);
  ASSERT_FALSE(save->Write("rewritten.ifc").empty());
  const std::string copy = std::string(PL_BIN_DIR "/p21tool copy '") + kRealFile + "' '" + dir + "plain.ifc' >/dev/null 2>&1";
  (void)std::system(copy.c_str());  // exit status 1: the copy holds the file's errors
  ASSERT_TRUE(std::filesystem::exists(dir + "plain.ifc"));
  const int plain = P21ToolErrors(dir + "plain.ifc");
  // The unset values of records read by position, and the 18 sets of
  // styles left empty by the dropped styled items they named.
  EXPECT_EQ(plain, 223) << "what a plain copy of the file holds";
  EXPECT_LE(P21ToolErrors(dir + "rewritten.ifc"), plain) << "the export adds no error";
}

TEST_F(RealFileTest, ANewFileHoldsEachSetOnce) {
  ReadNodes();
  std::set<std::string> ids;
  for (const ObjectNode& n : nodes) {
    for (const auto& set : n.node->sets) ids.insert(set->GetGlobalId().GetText());
  }
  SaveModel fresh(dir);
  fresh.OpenNew();
  ifc::IfcInstanceFactory& factory = fresh.context.Factory();
  const ifc::IfcPerson_Hnd person = ifc::CreateIfcPerson(factory, ifc::IfcString("p"), ifc::IfcString("P"),
                                                         ifc::IfcString(), {}, {}, {}, {}, {});
  const ifc::IfcOrganization_Hnd organization =
      ifc::CreateIfcOrganization(factory, ifc::IfcString(), ifc::IfcString("O"), ifc::IfcString(), {}, {});
  const ifc::IfcPersonAndOrganization_Hnd user = ifc::CreateIfcPersonAndOrganization(factory, person, organization, {});
  const ifc::IfcApplication_Hnd application =
      ifc::CreateIfcApplication(factory, organization, ifc::IfcString("1"), ifc::IfcString("a"), ifc::IfcString("a"));
  fresh.context.ownerHistory = ifc::CreateIfcOwnerHistory(factory, user, application, {}, ifc::IfcChangeActionEnum(3),
                                                          {}, {}, {}, ifc::IfcTimeStamp(1066392000));
  std::map<ifc::IfcInstance*, ifc::IfcInstance*> targets;
  for (const ObjectNode& n : nodes) {
    const ifc::IfcString id(CXString::NewGlobalId().GetText());
    const ifc::IfcString name = ifc::IfcRoot_Hnd(n.instance).GetName();
    ifc::IfcInstance* made = nullptr;
    if (n.node->classId == 112) {
      made = ifc::CreateIfcWall(factory, id, fresh.context.ownerHistory, name, {}, {}, {}, {}, {}).instance;
    } else if (n.node->classId == 116) {
      made = ifc::CreateIfcDoor(factory, id, fresh.context.ownerHistory, name, {}, {}, {}, {}, {}, {}, {}).instance;
    } else {
      made = ifc::CreateIfcWindow(factory, id, fresh.context.ownerHistory, name, {}, {}, {}, {}, {}, {}, {}).instance;
    }
    targets[n.instance] = made;
  }
  ExportAll(fresh, targets);
  EXPECT_EQ(fresh.Count<ifc::IfcPropertySet_Hnd>(), ids.size()) << "each set of the tree once";
  for (const ObjectNode& n : nodes) {
    EXPECT_EQ(SetsOf(targets[n.instance]), SetsOf(n.instance)) << n.instance->number;
  }
  ASSERT_FALSE(fresh.Write("new.ifc", &save->file).empty());
  EXPECT_EQ(P21ToolErrors(dir + "new.ifc"), 0);
}

TEST_F(PropertiesTest, TheSampleDoorIsInMillimetres) {
  SaveModel sample(dir);
  (void)sample.Open(PL_SOURCE_DIR "/samples/two_storey_building.ifc");
  const std::vector<ifc::IfcInstance*> doors = sample.All(ifc::IfcDoor_Hnd::kEntityIndex);
  ASSERT_EQ(doors.size(), 1u);
  TestNode door;
  GetAttributeSetFactory()->BuildDoorAttributes(door);
  CXAttributeHandler_Tarvos handler;
  handler.lengthFactor = 1000.0;
  ifc::IfcHandle handle(doors[0]);
  handler.current = &handle;
  handler.ReadDoorAttributes(door);
  EXPECT_STREQ(door.attributes.FindAttribute(ATTR_OVERALLHEIGHT)->text.GetText(), "2.100000000000000");
  EXPECT_STREQ(door.attributes.FindAttribute(ATTR_OVERALLWIDTH)->text.GetText(), "1.000000000000000");
}

}  // namespace
}  // namespace properties::test
