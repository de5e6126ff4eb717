// The property data of the project taken over by the elements' nodes.
#include <memory>

#include "properties/tests/properties_fixture.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

// Property sets are stored as XML text in the project, moved onto wall nodes by the tree, and then
// checked on both sides: the values the node holds and the text that stays behind. The fixture
// keeps one factory built from the definitions below, a tree that borrows it, and a wall node. A
// test composes entries, stores them, lets WriteXml or SyncAllWithProgress take them, and reads
// the results through Value and Stored. The text has to be stored before the tree is asked to take
// it.
constexpr const char* kDefinitions =
    "<PropertySetDefs>\n"
    "<PropertySetDef><Name>Pset_WallCommon</Name><PropertyDefs>\n"
    "<PropertyDef><Name>Reference</Name><PropertyType><TypePropertySingleValue><DataType type=\"IfcLabel\"/>"
    "</TypePropertySingleValue></PropertyType></PropertyDef>\n"
    "<PropertyDef><Name>ThermalTransmittanceCoefficient</Name><PropertyType><TypePropertySingleValue>"
    "<DataType type=\"IfcLabel\"/></TypePropertySingleValue></PropertyType></PropertyDef>\n"
    "<PropertyDef><Name>LoadBearing</Name><PropertyType><TypePropertySingleValue><DataType type=\"IfcBoolean\"/>"
    "</TypePropertySingleValue></PropertyType></PropertyDef>\n"
    "</PropertyDefs></PropertySetDef>\n"
    "</PropertySetDefs>\n";

// The type and uid become PL_TYPE and PL_UID, the pair that WriteXml is later given: an entry made
// with 1 and 5 is the one WriteXml(wall, 1, 5) takes. The value goes in as an IfcLabel, so it is
// plain text. Nothing is escaped, so a name or value must not contain a double quote, an ampersand
// or a less-than sign.
std::string SetEntry(const char* name, int32_t type, int32_t uid, const char* property, const char* value) {
  return std::string("    <IfcPropertySet Name=\"") + name + "\" IfcInstNum=\"17\" IfcGloballyUniqueId=\"3224\" PL_TYPE=\"" +
         std::to_string(type) + "\" PL_UID=\"" + std::to_string(uid) + "\" >\n      <IfcSimpleProperty Name=\"" +
         property + "\" IfcInstNum=\"18\" IfcLabel=\"" + value + "\" />\n    </IfcPropertySet>\n";
}

class XmlTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    definitions = std::make_unique<CXPropertySetFactoryXML>(CXString(kDefinitions));
    tree.reset(CreateIfcTree());
    // The tree gets a bare pointer while the fixture keeps ownership, so the factory has to
    // outlive the tree, and a tree made anew in a test needs this assignment again.
    tree->propertySetFactory = definitions.get();
    wall = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "W"));
  }
  void TearDown() override {
    // The tree goes first because it still points at the factory released on the next line.
    tree.reset();
    definitions.reset();
    TreeTest::TearDown();
  }
  // A failed ASSERT leaves only this function: the test is marked as failed but its body carries
  // on after the call.
  static void Store(const std::string& body) {
    CXMDFile memory;
    CXMDFileXML writer(&memory);
    ASSERT_TRUE(writer.OpenXmlFromProjectData(true));
    ASSERT_TRUE(writer.Write(("<?xml version=\"1.0\"?>\n\n  <Ifc_Pset_And_Groups>\n" + body +
                              "\n  </Ifc_Pset_And_Groups>\n").c_str()));
    ASSERT_TRUE(writer.StoreXmlProjectData());
  }
  static std::string Stored() {
    CXMDFile memory;
    if (!memory.Load(CXMDFileXML::kRecordId, false)) return "";
    return properties::test::BytesOf(*memory.Stream());
  }
  // A missing set, a missing property, a property of another class and a property without a value
  // all give the same marker, which keeps them apart from a value that is an empty text.
  std::string Value(const char* set, const char* property) {
    const CXPropertySet* s = wall->FindPropertySet(CXString(set));
    const auto* p = s ? dynamic_cast<const CXPropertySingleValue*>(s->FindProperty(CXString(property))) : nullptr;
    return p && p->HasValue ? p->Value.GetText() : "<unset>";
  }
  std::unique_ptr<CXPropertySetFactoryXML> definitions;
  std::unique_ptr<CXIfcTarvosTree> tree;
  IFCRealObjectNode* wall = nullptr;
};

TEST_F(XmlTest, StoredSetsMoveToTheirNode) {
  // With nothing stored the call returns false, while further down it returns true although no set
  // is left for the wall. The result therefore does not tell whether a set was taken.
  EXPECT_FALSE(tree->WriteXml(wall, 1, 5)) << "no property data";
  const std::string other = SetEntry("Pset_WallCommon", 1, 6, "Reference", "other wall");
  const std::string unknown = SetEntry("Pset_Unknown", 1, 5, "Reference", "kept");
  const std::string group = "    <IfcGroup IfcInstNum=\"20\" Purpose=\"Zone\" IfcGloballyUniqueId=\"3161\" >\n"
                            "    </IfcGroup>\n";
  // Of the four entries only the first may go: the second has uid 6, the third a set name the
  // definitions lack, and the fourth is a group. The property thermalRATING arrives as
  // ThermalTransmittanceCoefficient, whatever the case of its letters.
  Store(SetEntry("Pset_WallCommon", 1, 5, "thermalRATING", "0.25") + other + unknown + group);
  ASSERT_TRUE(tree->WriteXml(wall, 1, 5));
  EXPECT_EQ(Value("Pset_WallCommon", "ThermalTransmittanceCoefficient"), "0.25");
  EXPECT_EQ(wall->PropertySetCount(), 1);
  const std::string after = Stored();
  EXPECT_EQ(after.find("thermalRATING"), std::string::npos);
  // These three must be found, which also shows that Stored did not return the empty text it gives
  // when the record cannot be loaded.
  EXPECT_NE(after.find("other wall"), std::string::npos);
  EXPECT_NE(after.find("Pset_Unknown"), std::string::npos);
  EXPECT_NE(after.find("<IfcGroup"), std::string::npos);

  // Nothing is left for the element: the text stays as it is.
  EXPECT_TRUE(tree->WriteXml(wall, 1, 5));
  EXPECT_EQ(Stored(), after);
  EXPECT_EQ(wall->PropertySetCount(), 1);
}

// A stored set of a name the node already owns gives its values to the
// node's set before it leaves the text.
TEST_F(XmlTest, StoredSetOfAnOwnedNameMergesItsValues) {
  ASSERT_TRUE(wall->AddPropertySet(*definitions, CXString("Pset_WallCommon")));
  // The name differs from the owned set's only in case, so a count of 1 afterwards shows that the
  // two were matched regardless of case.
  Store(SetEntry("PSET_WALLCOMMON", 1, 5, "Reference", "R-7"));
  ASSERT_TRUE(tree->WriteXml(wall, 1, 5));
  EXPECT_EQ(wall->PropertySetCount(), 1);
  EXPECT_EQ(Value("Pset_WallCommon", "Reference"), "R-7");
  EXPECT_EQ(Stored().find("R-7"), std::string::npos);
}

// A stored boolean names its value True or False; the node holds it as 1
// or 0, as a node read from a file does, so that it is written as it was.
// A text that reads True stays a text.
TEST_F(XmlTest, StoredBooleansBecomeTheNodesValues) {
  // SetEntry writes a single label, and this test needs an IfcBoolean beside an IfcLabel that
  // reads True, to show that the attribute and not the text decides the conversion.
  const auto entry = [](int32_t uid, const char* flag) {
    return std::string("    <IfcPropertySet Name=\"Pset_WallCommon\" IfcInstNum=\"17\" IfcGloballyUniqueId=\"3224\" "
                       "PL_TYPE=\"1\" PL_UID=\"") +
           std::to_string(uid) + "\" >\n      <IfcSimpleProperty Name=\"LoadBearing\" IfcInstNum=\"18\" IfcBoolean=\"" +
           flag + "\" />\n      <IfcSimpleProperty Name=\"Reference\" IfcInstNum=\"19\" IfcLabel=\"True\" />\n"
           "    </IfcPropertySet>\n";
  };
  const struct {
    const char* stored;
    const char* value;
  } cases[] = {{"True", "1"}, {"False", "0"}, {"false", "0"}, {"TRUE", "1"}};
  int32_t uid = 40;
  for (const auto& c : cases) {
    // Each case gets a new wall and its own uid, 41 to 44, so a value left from the case before
    // cannot satisfy the checks.
    wall = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "W"));
    Store(entry(++uid, c.stored));
    ASSERT_TRUE(tree->WriteXml(wall, 1, uid)) << c.stored;
    EXPECT_EQ(Value("Pset_WallCommon", "LoadBearing"), c.value) << c.stored;
    EXPECT_EQ(Value("Pset_WallCommon", "Reference"), "True") << c.stored;
  }
}

// The full synchronisation hands every host element the sets stored for
// it, each found by its element's type and unique id, and writes back what
// no node took: the sets of an element the host does not have, and the
// groups. A second pass finds nothing left to take.
TEST_F(XmlTest, AFullSynchronisationHandsEachElementItsStoredSets) {
  SetStories({{1, "Ground"}});
  tree.reset(CreateIfcTree());
  // The wall of SetUp belonged to the tree just replaced, so this test must not use it or Value;
  // it looks its nodes up by unique id instead.
  tree->propertySetFactory = definitions.get();
  const int32_t first = AddElement(1, 0, "W1");
  const int32_t second = AddElement(1, 0, "W2");
  const int32_t u1 = UniqueIdOf(1, first), u2 = UniqueIdOf(1, second);
  // The sum lies above both ids, for example 111 for ids 5 and 6, so it names neither wall.
  const std::string orphan = SetEntry("Pset_WallCommon", 1, u1 + u2 + 100, "Reference", "no such wall");
  const std::string group = "    <IfcGroup IfcInstNum=\"20\" Purpose=\"Zone\" IfcGloballyUniqueId=\"3161\" >\n"
                            "    </IfcGroup>\n";
  // The second wall's set is stored ahead of the first's, so handing sets out by position would
  // give the wrong values. The entry of type 4 shares its uid with the first wall, so the uid
  // alone is not enough to match.
  Store(SetEntry("Pset_WallCommon", 1, u2, "Reference", "second") + orphan +
        SetEntry("Pset_WallCommon", 1, u1, "ThermalRating", "0.3") + SetEntry("Pset_WallCommon", 4, u1, "Reference", "a window's") +
        group);
  tree->SyncAllWithProgress();
  const auto value = [&](int32_t u, const char* property) {
    const IFCRealObjectNode* node = tree->FindNodeByViewer(u, kWallNode);
    const CXPropertySet* set = node ? node->FindPropertySet(CXString("Pset_WallCommon")) : nullptr;
    const auto* p = set ? dynamic_cast<const CXPropertySingleValue*>(set->FindProperty(CXString(property))) : nullptr;
    return p && p->HasValue ? std::string(p->Value.GetText()) : std::string("<unset>");
  };
  EXPECT_EQ(value(u1, "ThermalTransmittanceCoefficient"), "0.3");
  EXPECT_EQ(value(u1, "Reference"), "<unset>") << "not the set stored for a window of the same unique id";
  EXPECT_EQ(value(u2, "Reference"), "second");
  const std::string after = Stored();
  EXPECT_EQ(after.find("\"second\""), std::string::npos);
  EXPECT_EQ(after.find("0.3"), std::string::npos);
  EXPECT_NE(after.find("no such wall"), std::string::npos);
  EXPECT_NE(after.find("a window's"), std::string::npos);
  EXPECT_NE(after.find("<IfcGroup"), std::string::npos);

  // The text must come out identical, and the value taken in the first pass must survive a pass
  // that finds nothing for it.
  tree->SyncAllWithProgress();
  EXPECT_EQ(Stored(), after);
  EXPECT_EQ(value(u2, "Reference"), "second");
}

}  // namespace
}  // namespace tree::test
