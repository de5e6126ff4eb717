// The root-type conversion table: its grammar on small texts, the cache of
// one root type, the table the add-on carries, and the root types of
// imported instances.
#include <gtest/gtest.h>

#include <string>

#include "convert/convert.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace convert {
namespace {

// Wraps a body in one IfcRoot element. The body goes in verbatim, so a test can hand over broken
// markup and still have a well-formed section around it.
std::string Section(const std::string& root, const std::string& body) {
  return "<IfcRoot RootType=\"" + root + "\">" + body + "</IfcRoot>\n";
}

// A complete attribute as these tests need it: Name, PLName and Type are all there. The same
// element without PLName makes a load fail, which the broken cases below rely on.
const char* const kName = "<Attribute Name=\"Name\" PLName=\"IFC2XAName\" Type=\"IfcLabel\"/>";

// Runs small bodies through the two stages: ParseRootConversion indexes the root types, then
// LoadRootTypeAttributes reads the attributes of one of them. Faults inside a body show only in
// the second stage, so each case has to parse, even those that do not load.
TEST(RootConversionEntry, TheGrammarOfOneRootType) {
  const struct {
    const char* what;
    std::string body;
    bool loads;
    // Size of the list after the load, also when the load fails.
    size_t count;
  } cases[] = {
      {"one attribute", std::string("<Attributes>") + kName + "</Attributes>", true, 1},
      {"empty Attributes tag", "<Attributes/><Properties/>", true, 0},
      {"no Attributes element", "<Properties/>", false, 0},
      {"two then a broken one",
       std::string("<Attributes>") + kName + kName + "<Attribute Name=\"X\" Type=\"IfcLabel\"/></Attributes>", false, 2},
      {"Optional before Disabled",
       "<Attributes><Attribute Name=\"A\" PLName=\"P\" Type=\"T\" Optional=\"TRUE\" Disabled=\"TRUE\"/></Attributes>",
       false, 0},
      {"an empty enumeration",
       "<Attributes><Attribute Name=\"A\" PLName=\"P\" Type=\"TEnum\"><Enum></Enum></Attribute></Attributes>", false,
       0},
      {"a value of two words", "<Attributes><Attribute Name=\"A B\" PLName=\"P\" Type=\"T\"/></Attributes>", false, 0},
      {"blanks inside quotes are dropped",
       "<Attributes><Attribute Name=\"A \" PLName=\" P\" Type=\"T\"/></Attributes>", true, 1},
      {"keywords without case",
       "<Attributes><attribute name=\"A\" plname=\"P\" TYPE=\"T\"/></Attributes>", true, 1},
  };
  // Each case gets a table of its own, so nothing an earlier case loaded can answer for it.
  for (const auto& c : cases) {
    RootConversionEntry table(Section("IfcX", c.body));
    ASSERT_TRUE(table.ParseRootConversion()) << c.what;
    RootConversionAttributes list;
    EXPECT_EQ(table.LoadRootTypeAttributes("IfcX", list), c.loads) << c.what;
    // A failed load leaves in the list what it read before the fault: with two good attributes and
    // a third lacking PLName, the load returns false and the list holds 2.
    EXPECT_EQ(list.size(), c.count) << c.what;
  }
}

// The two flags are read differently: "True" counts for Disabled but not for Optional, which the
// first attribute shows with the same spelling in both.
TEST(RootConversionEntry, FlagsEnumerationsAndDefaults) {
  RootConversionEntry table(Section(
      "IfcX",
      "<Attributes>"
      "<Attribute Name=\"Kind\" PLName=\"IFC2XAKind\" Type=\"IfcKindEnum\" Disabled=\"True\" Optional=\"True\">"
      "<Enum><FIRST/><SECOND/><NOTDEFINED/></Enum></Attribute>"
      "<Attribute Name=\"Size\" PLName=\"IFC2XASize\" Type=\"IfcReal\" Optional=\"TRUE\"/>"
      "</Attributes>"));
  ASSERT_TRUE(table.ParseRootConversion());
  RootConversionAttributes list;
  ASSERT_TRUE(table.LoadRootTypeAttributes("IfcX", list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0].disabled) << "Disabled is TRUE in any case";
  EXPECT_FALSE(list[0].optional) << "Optional only when written TRUE";
  // The enumeration is kept as ready formatted text, not as a list: quoted items joined by a
  // comma, a line break and four blanks, with two blanks before the first.
  EXPECT_EQ(list[0].enumeration, "  \"FIRST\",\n    \"SECOND\",\n    \"NOTDEFINED\"");
  // The default comes out of the enumeration, here its NOTDEFINED item. The attribute without an
  // Enum element has an empty default.
  EXPECT_EQ(list[0].defaultValue, "NOTDEFINED");
  EXPECT_TRUE(list[1].optional);
  EXPECT_EQ(list[1].enumeration, "");
  EXPECT_EQ(list[1].defaultValue, "");
}

TEST(RootConversionEntry, TheIndexAndItsFailures) {
  // The foreign element between the sections is passed over and takes no index, so IfcB is number
  // 1. Indexes start at 0, and 2 is already past the end.
  RootConversionEntry two(Section("IfcA", "<Attributes/>") + "<Other/>" + Section("IfcB", "<Attributes/>"));
  ASSERT_TRUE(two.ParseRootConversion());
  ASSERT_EQ(two.RootTypeCount(), 2);
  CXString name;
  EXPECT_TRUE(two.GetRootTypeName(1, &name));
  EXPECT_STREQ(name.GetText(), "IfcB");
  EXPECT_FALSE(two.GetRootTypeName(2, &name));

  // An IfcRoot without a RootType attribute stops the parse, but IfcA, indexed before it, stays
  // countable.
  RootConversionEntry broken(Section("IfcA", "<Attributes/>") + "<IfcRoot Kind=\"IfcB\">");
  EXPECT_FALSE(broken.ParseRootConversion());
  EXPECT_EQ(broken.RootTypeCount(), 1) << "the entries before the fault stay";
  // Here the second IfcRoot is never closed, which fails the parse too.
  RootConversionEntry open(Section("IfcA", "<Attributes/>") + "<IfcRoot RootType=\"IfcB\"><Attributes/>");
  EXPECT_FALSE(open.ParseRootConversion());
  // Empty text is a failure, while text that merely has no IfcRoot parses and gives zero root
  // types.
  EXPECT_FALSE(RootConversionEntry(std::string()).ParseRootConversion());
  RootConversionEntry none("<IFC2XRootConversion/>");
  EXPECT_TRUE(none.ParseRootConversion());
  EXPECT_EQ(none.RootTypeCount(), 0);
}

// The order of the calls is the test: each answer depends on which root type the call before it
// left in the cache.
TEST(RootConversionEntry, TheCacheComparesWithoutCaseAndTheIndexWithCase) {
  const std::string coil = std::string("<Attributes>") + kName + "</Attributes>";
  RootConversionEntry table(Section("IfcCoil", coil) + Section("IfcRamp", "<Attributes>" + std::string(kName) +
                                                                             kName + "</Attributes>"));
  ASSERT_TRUE(table.ParseRootConversion());
  // Must come before any successful call: with nothing cached the name goes to the index, which
  // does not match the lower case spelling.
  EXPECT_FALSE(table.GetAttribute("ifccoil", 0, nullptr)) << "the index compares with case";
  RootConversionAttribute a;
  EXPECT_TRUE(table.GetAttribute("IfcCoil", 0, &a));
  EXPECT_EQ(a.plName, "IFC2XAName");
  EXPECT_TRUE(table.GetAttribute("ifccoil", 0, nullptr)) << "answered from the cache";
  // Loads IfcRamp in place of IfcCoil. IfcRamp has two attributes and IfcCoil one, so the next
  // call, for index 1 of IfcCoil, would wrongly succeed if the cache still answered with IfcRamp's
  // list.
  EXPECT_TRUE(table.GetAttribute("IfcRamp", 1, nullptr));
  EXPECT_FALSE(table.GetAttribute("IfcCoil", 1, nullptr));
}

// A root type whose list broke part way once answered from what was read
// of it: it answers nothing now.
TEST(RootConversionEntry, ALoadThatFailedAnswersNothing) {
  // The first attribute is good and the second lacks PLName, so a partial list with a valid index
  // 0 exists when the load fails. GetAttribute must not hand it out.
  RootConversionEntry table(Section(
      "IfcX", std::string("<Attributes>") + kName + "<Attribute Name=\"B\" Type=\"IfcLabel\"/></Attributes>"));
  ASSERT_TRUE(table.ParseRootConversion());
  EXPECT_FALSE(table.GetAttribute("IfcX", 0, nullptr));
  EXPECT_FALSE(table.GetAttribute("IfcX", 0, nullptr)) << "also from the cache";
}

class RootConversionResourceTest : public exchange::test::ExchangeTest {
 protected:
  // Joins the report lines, each ended by a line break, so an empty string means nothing was
  // reported.
  std::string Report() {
    std::string all;
    for (const std::string& line : h.reportLines()) all += line + "\n";
    return all;
  }
};

TEST_F(RootConversionResourceTest, TheCarriedTableHasTwentyRootTypesAndTheirAttributes) {
  RootConversionHolder holder;
  EXPECT_TRUE(CheckRootConversionEntity(holder)) << Report();
  EXPECT_EQ(Report(), "") << "the check is silent";
  // Nothing was adopted into this holder: the check puts the carried table into it, so the table
  // is fetched only after the check.
  RootConversionEntry& table = *holder.Table();
  ASSERT_EQ(table.RootTypeCount(), 20);
  // The order counts, as the loop compares by index. A root type added to the carried table or
  // moved in it needs the same change here.
  const char* const order[] = {"IfcActuator",    "IfcController",   "IfcSensor",        "IfcFlowController",
                               "IfcFlowFitting", "IfcFlowSegment",  "IfcFlowTerminal",  "IfcCoil",
                               "IfcHydronicHeater", "IfcSanitaryTerminal", "IfcAirTerminal", "IfcFurniture",
                               "IfcRailing",     "IfcRamp",         "IfcStair",         "IfcColumn",
                               "IfcBeam",        "IfcSlab_Roof",    "IfcStairFlight",   "IfcCovering"};
  size_t attributes = 0;
  for (int32_t r = 0; r < table.RootTypeCount(); ++r) {
    CXString name;
    ASSERT_TRUE(table.GetRootTypeName(r, &name));
    EXPECT_STREQ(name.GetText(), order[r]);
    RootConversionAttributes list;
    ASSERT_TRUE(table.LoadRootTypeAttributes(name.GetText(), list)) << name.GetText();
    // Guards the fixed indexes 0 and 3 used below.
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0].plName, "IFC2XAName");
    EXPECT_EQ(list[3].name, "Tag");
    for (const RootConversionAttribute& a : list) {
      EXPECT_FALSE(a.disabled);
      // The length test comes first because it keeps the start position of the suffix comparison
      // from wrapping below zero. FlowArrangement is excepted since it carries no items, as the
      // IfcCoil sample below also expects.
      if (a.type.size() > 4 && a.type.compare(a.type.size() - 4, 4, "Enum") == 0 && a.name != "FlowArrangement") {
        EXPECT_FALSE(a.enumeration.empty()) << a.name;
      }
    }
    attributes += list.size();
  }
  // Sum over all root types, so an attribute added to or dropped from any of them shows here.
  EXPECT_EQ(attributes, 123u);
  const struct {
    const char* root;
    const char* attribute;
    const char* plName;
    const char* defaultValue;
    size_t items;
  } samples[] = {
      {"IfcCoil", "FaceVelocity", "IFC2XFaceVelocity", "", 0},
      {"IfcCoil", "FlowArrangement", "IFC2XFlowArrangement", "", 0},
      {"IfcRamp", "ShapeType", "IFC2XAShapeType", "NOTDEFINED", 8},
      {"IfcStair", "ShapeType", "IFC2XAShapeType", "NOTDEFINED", 16},
      {"IfcCovering", "CoveringType", "IFC2XACoveringType", "NOTDEFINED", 6},
  };
  for (const auto& s : samples) {
    RootConversionAttributes list;
    ASSERT_TRUE(table.LoadRootTypeAttributes(s.root, list));
    const RootConversionAttribute* found = nullptr;
    for (const auto& a : list)
      if (a.name == s.attribute) found = &a;
    // Stops before the pointer is used. It points into the list of this round and is not valid
    // beyond it.
    ASSERT_NE(found, nullptr) << s.root << "." << s.attribute;
    EXPECT_EQ(found->plName, s.plName);
    EXPECT_EQ(found->defaultValue, s.defaultValue);
    // Items are counted by their separators: 8 items have 7 commas, plus 1. Empty text has to
    // start from 0, or it would count as one item.
    size_t items = found->enumeration.empty() ? 0 : 1;
    for (char c : found->enumeration) items += c == ',';
    EXPECT_EQ(items, s.items) << s.root;
  }
}

TEST_F(RootConversionResourceTest, TheCheckNamesTheRootTypesWithoutAttributes) {
  RootConversionHolder holder;
  // The holder takes over the table made here; the test does not delete it. IfcB loads with no
  // attributes and IfcC does not load at all, yet the check reports both in the same words and
  // goes on after the first.
  holder.Adopt(new RootConversionEntry(Section("IfcA", std::string("<Attributes>") + kName + "</Attributes>") +
                                       Section("IfcB", "<Attributes/>") + Section("IfcC", "<Properties/>")));
  ASSERT_TRUE(holder.Table()->ParseRootConversion());
  EXPECT_FALSE(CheckRootConversionEntity(holder));
  EXPECT_EQ(Report(), "Error EntityName:IfcB has no attributes!\nError EntityName:IfcC has no attributes!\n");
  RootConversionHolder empty;
  empty.Adopt(new RootConversionEntry("<Nothing/>"));
  ASSERT_TRUE(empty.Table()->ParseRootConversion());
  // A table without any root types fails the check as well, although it parsed.
  EXPECT_FALSE(CheckRootConversionEntity(empty));
}

// The root types of instances of a small file; flights were once answered
// none and came back out as proxies.
TEST_F(RootConversionResourceTest, TheRootTypesOfInstances) {
  // The slabs #3 and #4 differ in their last value only, which decides the answer: ROOF gives
  // IfcSlab_Roof, FLOOR gives none.
  const std::string data =
      "#1=IFCSTAIRFLIGHT('0aaaaaaaaaaaaaaaaaaaa1',$,$,$,$,$,$,$,$,$,$,$);\n"
      "#2=IFCSTAIR('0aaaaaaaaaaaaaaaaaaaa2',$,$,$,$,$,$,$,.STRAIGHT_RUN_STAIR.);\n"
      "#3=IFCSLAB('0aaaaaaaaaaaaaaaaaaaa3',$,$,$,$,$,$,$,.ROOF.);\n"
      "#4=IFCSLAB('0aaaaaaaaaaaaaaaaaaaa4',$,$,$,$,$,$,$,.FLOOR.);\n"
      "#5=IFCFLOWTERMINAL('0aaaaaaaaaaaaaaaaaaaa5',$,$,$,$,$,$,$);\n"
      "#6=IFCDISTRIBUTIONCONTROLELEMENT('0aaaaaaaaaaaaaaaaaaaa6',$,$,$,$,$,$,$,$);\n"
      "#7=IFCCOVERING('0aaaaaaaaaaaaaaaaaaaa7',$,$,$,$,$,$,$,.CEILING.);\n"
      "#8=IFCWALL('0aaaaaaaaaaaaaaaaaaaa8',$,$,$,$,$,$,$);\n"
      "#9=IFCBEAM('0aaaaaaaaaaaaaaaaaaaa9',$,$,$,$,$,$,$);\n"
      "#10=IFCFLOWFITTING('0aaaaaaaaaaaaaaaaaaa10',$,$,$,$,$,$,$);\n";
  ReadData(data);
  // A null root means that the instance has no root type, as for the wall #8, whose class is not
  // in the carried table.
  const struct {
    int32_t number;
    const char* root;
  } cases[] = {{1, "IfcStairFlight"}, {2, "IfcStair"},        {3, "IfcSlab_Roof"}, {4, nullptr},
               {5, "IfcFlowTerminal"}, {6, nullptr},         {7, "IfcCovering"},  {8, nullptr},
               {9, "IfcBeam"},        {10, "IfcFlowFitting"}};
  for (const auto& c : cases) {
    CXString name;
    const bool found = GetRootTypeOfInstance(ifc::IfcHandle(Instance(uint32_t(c.number))), &name);
    EXPECT_EQ(found, c.root != nullptr) << "#" << c.number;
    // The name is compared only where a root type is expected; for the others the false return is
    // the whole answer.
    if (c.root) {
      EXPECT_STREQ(name.GetText(), c.root) << "#" << c.number;
    }
  }
  // An empty handle answers false, and the missing name pointer does no harm on that path.
  EXPECT_FALSE(GetRootTypeOfInstance(ifc::IfcHandle(), nullptr));
}

}  // namespace
}  // namespace convert
