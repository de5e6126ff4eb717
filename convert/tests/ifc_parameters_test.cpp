// The IFC parameters of generated parts: the block and value-list script of
// an attribute set, the parameter types of IFC types, selected attributes,
// and parameter lists in the "<field>;" format.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace convert {
namespace {

// Turns the attribute sets of IFC root types into part parameters and value-list script and
// compares both with the exact expected text. A set comes either from the resources through the
// fixture's Set or from a small table written in the test, which is parsed before the set is
// loaded from it. Describe flattens a parameter list into "name|description|value|type" lines, so
// one comparison covers content and order; the two flags are not in these lines and are checked
// apart. The later tests follow the same data through the shape writers' table, the type mapping,
// the "<field>;" reader and a stored library part.
std::vector<std::string> Describe(const shapes::CXParamList& list) {
  std::vector<std::string> out;
  for (const shapes::CXParam& p : list)
    out.push_back(std::string(p.name.GetText()) + "|" + p.description.GetText() + "|" + p.value.GetText() + "|" +
                  std::to_string(p.type));
  return out;
}

class IfcParametersTest : public exchange::test::ExchangeTest {
 protected:
  // A set that fails to load is reported but still returned, so the calling test goes on with
  // whatever the set holds.
  CXRootTypeAttributes Set(const char* root) {
    CXRootTypeAttributes set;
    EXPECT_TRUE(set.LoadFromResource(root)) << root;
    return set;
  }
};

TEST_F(IfcParametersTest, ARailingGetsItsBlockAndItsValueList) {
  const CXRootTypeAttributes set = Set("IfcRailing");
  shapes::CXParamList list;
  CXString script;
  ASSERT_TRUE(WriteIfcParameters(set, &list, &script));
  // The title and the root type come before the attributes. The enumeration's default is
  // NOTDEFINED, the last of its values in the script below; the other attributes start empty.
  EXPECT_EQ(Describe(list), (std::vector<std::string>{
                                "Title|IFC 2x Parameters|IFC 2x Parameters|15",
                                "Ifc2xRootType|RootType|IfcRailing|12",
                                "IFC2XAName|Name||12",
                                "IFC2XADescription|Description||12",
                                "IFC2XAObjectType|ObjectType||12",
                                "IFC2XATag|Tag||12",
                                "IFC2XAPredefinedType|PredefinedType|NOTDEFINED|12",
                            }));
  // Only parameters with fixed choices get a values line: the root type with its single value and
  // the enumeration with one value per line. Free texts such as the name get none.
  EXPECT_EQ(std::string(script.GetText()),
            "\n!! IFC2X Value List Begin !!\n"
            "values \"Ifc2xRootType\" \"IfcRailing\"\n"
            "values \"IFC2XAPredefinedType\"   \"HANDRAIL\",\n"
            "    \"GUARDRAIL\",\n"
            "    \"BALUSTRADE\",\n"
            "    \"USERDEFINED\",\n"
            "    \"NOTDEFINED\"\n"
            "\n!! IFC2X Value List End !!\n");
}

TEST_F(IfcParametersTest, AScriptWithTextKeepsItAndASetWithoutAttributesAddsNothing) {
  const CXRootTypeAttributes set = Set("IfcBeam");
  shapes::CXParamList list;
  // A script that already has text gets no Begin heading, as the expected text shows, while the
  // End line is still written.
  CXString script("own\n");
  ASSERT_TRUE(WriteIfcParameters(set, &list, &script));
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(std::string(script.GetText()),
            "own\nvalues \"Ifc2xRootType\" \"IfcBeam\"\n\n!! IFC2X Value List End !!\n");

  CXRootTypeAttributes empty;
  empty.rootType = "IfcX";
  shapes::CXParamList none;
  CXString untouched;
  // A root type name alone is not enough to write anything: without attributes the call succeeds,
  // yet neither the title nor the root type is added.
  ASSERT_TRUE(WriteIfcParameters(empty, &none, &untouched));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(untouched.GetLength(), 0);
  // A null script is refused even though the set and the list are usable.
  EXPECT_FALSE(WriteIfcParameters(set, &list, nullptr));
}

TEST_F(IfcParametersTest, DisabledAttributesAreLockedAfterTheirValues) {
  CXRootTypeAttributes set;
  RootConversionEntry table(
      "<IfcRoot RootType=\"IfcX\"><Attributes>"
      "<Attribute Name=\"K\" PLName=\"IFC2XAK\" Type=\"IfcKEnum\" Disabled=\"TRUE\"><Enum><A/><B/></Enum>"
      "</Attribute><Attribute Name=\"S\" PLName=\"IFC2XAS\" Type=\"IfcLabel\"/></Attributes></IfcRoot>");
  // The table must be parsed before a set can be loaded from it.
  ASSERT_TRUE(table.ParseRootConversion());
  ASSERT_TRUE(set.LoadFromTable(table, "IfcX"));
  shapes::CXParamList list;
  CXString script;
  // Names are matched without regard to case, so "ifc2xak" selects IFC2XAK. S is not named and
  // stays out, and a selection brings no title or root type with it.
  ASSERT_TRUE(set.WriteSelectedParameters(&list, &script, {"ifc2xak"}));
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"IFC2XAK|K|B|12"}));
  // The lock line follows the values of its parameter and comes from Disabled="TRUE" in the table.
  EXPECT_EQ(std::string(script.GetText()),
            "\n!! IFC2X Value List Begin !!\n"
            "values \"IFC2XAK\"   \"A\",\n    \"B\"\n"
            "lock 'IFC2XAK'\n"
            "\n!! IFC2X Value List End !!\n");
}

// The shape writers ask through their table with the instance itself: its
// root type chooses the block, an instance without one adds nothing.
TEST_F(IfcParametersTest, TheWritersTableTakesTheRootTypeOfTheInstance) {
  // This fills a table shared by the whole process; the last line of the test puts an empty one
  // back so that later tests don't run with these services.
  RegisterLibPartServices(shapes::TheLibPartServices());
  ReadData("#1=IFCRAILING('0aaaaaaaaaaaaaaaaaaaa1',$,$,$,$,$,$,$,.HANDRAIL.);\n"
           "#2=IFCWALL('0aaaaaaaaaaaaaaaaaaaa2',$,$,$,$,$,$,$);\n");
  shapes::CXParamList list;
  CXString script;
  shapes::WriteIfcParameters(ifc::IfcObject_Hnd(Instance(1)), "IFCRAILING", &list, &script);
  ASSERT_EQ(list.size(), 7u);
  // Index 1 follows the title. The value has the spelling "IfcRailing", not the upper-case keyword
  // passed in.
  EXPECT_STREQ(list[1].value.GetText(), "IfcRailing");
  EXPECT_NE(std::string(script.GetText()).find("values \"IFC2XAPredefinedType\""), std::string::npos);
  shapes::CXParamList none;
  CXString empty;
  shapes::WriteIfcParameters(ifc::IfcObject_Hnd(Instance(2)), "IFCWALL", &none, &empty);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(empty.GetLength(), 0);
  shapes::TheLibPartServices() = shapes::LibPartServices();
}

TEST(IfcTypeToParamType, TypesOfParameters) {
  const struct {
    const char* type;
    // Case does not matter, and a name ending in "enum" gives 12, but the bare word "Enum" falls
    // to 4 like unknown, empty and null names.
    int32_t code;
  } cases[] = {{"IfcCoveringTypeEnum", 12}, {"ifcfooenum", 12}, {"Enum", 4},     {"IfcBoolean", 13},
               {"IFCLABEL", 12},            {"IfcInteger", 1},  {"IfcText", 4},  {"IfcLengthMeasure", 4},
               {"", 4},                     {nullptr, 4}};
  for (const auto& c : cases) EXPECT_EQ(IfcTypeToParamType(c.type), c.code) << (c.type ? c.type : "null");
  shapes::CXParam p("x", "", "", 15, false, false);
  EXPECT_EQ(RootConversionAttributeKind(p), 15);
  // 15 is still a valid kind; 16 above it and 0 below are both answered with -1.
  p.type = 16;
  EXPECT_EQ(RootConversionAttributeKind(p), -1);
  p.type = 0;
  EXPECT_EQ(RootConversionAttributeKind(p), -1);
}

// The text is a heading, then name and value of A and of B, then records of five fields: name,
// type, description, value and a flag word. In the first case "<b>" comes out as B, and the record
// "u" is dropped because END stands where its fifth field should be. A field ends only at ">;", so
// "a>b;c" stays whole, and type 99 becomes 0.
TEST(ReadRootConversion, ParameterTexts) {
  const struct {
    const char* what;
    const char* text;
    bool read;
    std::vector<std::string> list;
  } cases[] = {
      {"three records then END",
       "<Door>; <A>;<0.9>; <b>;<2.1>;\n"
       "<w>;<2>;<width>;<0.5>;<>;\n<c>;<12>;<child>;<x>;<child>;\n<t>;<15>;<title>;<>;<BOLD>;\n<u>;<4>;<>;<1>;END",
       true,
       {"A|A|0.9|2", "B|B|2.1|2", "w|width|0.5|2", "c|child|x|12", "t|title||15"}},
      {"a field holding > and ;", "<H>;<A>;<1>;<B>;<2>;<n>;<99>;<a>b;c>;<v>;<>;", true,
       {"A|A|1|2", "B|B|2|2", "n|a>b;c|v|0"}},
      {"no heading", "<>;<A>;<1>;", false, {}},
      {"B missing", "<H>;<A>;<1>;END", false, {"A|A|1|2"}},
  };
  for (const auto& c : cases) {
    shapes::CXParamList list;
    // The list is compared after a failed read too: with B missing the answer is false, but A is
    // already in the list.
    EXPECT_EQ(ReadRootConversion(c.text, &list), c.read) << c.what;
    EXPECT_EQ(Describe(list), c.list) << c.what;
  }
  shapes::CXParamList flags;
  ASSERT_TRUE(ReadRootConversion("<H>;<A>;<1>;<B>;<2>;<c>;<1>;<>;<>;<Child>;<d>;<1>;<>;<>;<bold>;", &flags));
  ASSERT_EQ(flags.size(), 4u);
  // A and B take indexes 0 and 1, so the records start at 2. "Child" sets flag1 and "bold" sets
  // flag2, here in another case than in the texts above.
  EXPECT_EQ(flags[2].flag1, 1);
  EXPECT_EQ(flags[3].flag2, 1);
  // A field of 254 characters makes the whole read fail.
  EXPECT_FALSE(ReadRootConversion(("<H>;<A>;<" + std::string(254, 'x') + ">;").c_str(), &flags));
}


// The selected attributes become new parameters of the element's part,
// after the ones it has, each defined by its type with its default value
// and marked an entry; their values lines become the part's value-list
// script. Nothing selected leaves the part as it is.
TEST_F(IfcParametersTest, SelectedAttributesJoinThePartsParameters) {
  RootConversionEntry table(
      "<IfcRoot RootType=\"IfcX\"><Attributes>"
      "<Attribute Name=\"K\" PLName=\"IFC2XAK\" Type=\"IfcKEnum\"><Enum><A/><B/></Enum></Attribute>"
      "<Attribute Name=\"S\" PLName=\"IFC2XAS\" Type=\"IfcLabel\"/>"
      "<Attribute Name=\"N\" PLName=\"IFC2XAN\" Type=\"IfcInteger\"/>"
      "<Attribute Name=\"R\" PLName=\"IFC2XAR\" Type=\"IfcLengthMeasure\"/>"
      "<Attribute Name=\"F\" PLName=\"IFC2XAF\" Type=\"IfcBoolean\"/>"
      "</Attributes></IfcRoot>");
  ASSERT_TRUE(table.ParseRootConversion());
  CXRootTypeAttributes set;
  ASSERT_TRUE(set.LoadFromTable(table, "IfcX"));
  planora::LibPart part = planora::MakeLibPart(4, "Covered");
  planora::AddParam(part.params, planora::MakeParam("Ifc2xRootType", 12, 0, "IfcX"));
  h.project().addLibPart(part);
  const int32_t libIndex = h.project().last();
  planora::ElementBytes bytes = planora::DefaultElement(ElemType_Object);
  planora::PutField<int32_t>(bytes.data(), PlElem_LibPart, libIndex);
  planora::StoredMemo memo;
  // The element carries parameters of its own beside those of the library part, so both start out
  // equal.
  memo.hasParams = true;
  memo.params = part.params;
  const int32_t index = h.project().addElement(bytes, memo).last();
  // The part is looked up by index on each call, so the lines show the library's present state and
  // not a copy taken earlier. Type 12 values are read as text, the others as a double.
  const auto params = [&] {
    std::vector<std::string> out;
    const planora::StoredParams& stored = h.project().model().library.Find(libIndex)->params;
    for (int32_t k = 0; k < stored.Count(); ++k) {
      const PlParamEntry e = stored.Entry(k);
      const std::string value = e.type == 12 ? reinterpret_cast<const char*>(e.value)
                                             : std::to_string(*reinterpret_cast<const double*>(e.value));
      out.push_back(std::string(e.name) + "|" + e.description + "|" + std::to_string(e.type) + "|" + value + "|" +
                    std::to_string(e.flags));
    }
    return out;
  };
  const std::vector<std::string> before = params();

  CXAPIElement element(ElemType_Object, index);
  ASSERT_TRUE(element.Load() && element.LoadMemo());
  // An unknown name counts as nothing selected, which is a success and not an error.
  EXPECT_TRUE(set.AddSelectedParameters(&element, {"IFC2XAZ"}));
  EXPECT_EQ(params(), before) << "nothing selected";
  // The names are out of order, in mixed case and hold IFC2XAK twice; the result still follows the
  // set, K, N, R, F, with each added once.
  EXPECT_TRUE(set.AddSelectedParameters(&element, {"ifc2xaf", "IFC2XAK", "IFC2XAN", "IFC2XAR", "IFC2XAK"}));
  std::vector<std::string> after = before;
  // The last field is the entry flag, 1. K defaults to B, the last of its values, and the length
  // measure is stored as type 2 although IfcTypeToParamType answers 4 for it.
  for (const char* added : {"IFC2XAK|K|12|B|1", "IFC2XAN|N|1|0.000000|1", "IFC2XAR|R|2|0.000000|1",
                            "IFC2XAF|F|13|0.000000|1"})
    after.push_back(added);
  EXPECT_EQ(params(), after) << "in the set's order, each once";
  const auto& sections = h.project().model().library.Find(libIndex)->sections;
  const auto script = sections.find({PlFourCC("VLSC"), 0});
  ASSERT_NE(script, sections.end());
  // The host keeps the text with its closing zero.
  const char* text = reinterpret_cast<const char*>(script->second.data());
  // The length is bounded by the section's size, so the comparison works with or without a closing
  // zero. Only K has a values line, and no lock line, since it is not disabled here.
  EXPECT_EQ(std::string(text, strnlen(text, script->second.size())),
            "\n!! IFC2X Value List Begin !!\nvalues \"IFC2XAK\"   \"A\",\n    \"B\"\n\n!! IFC2X Value List End !!\n");

  EXPECT_FALSE(set.AddSelectedParameters(nullptr, {"IFC2XAK"}));
  // A set that was never loaded is refused, unlike a loaded set with no matching name.
  EXPECT_FALSE(CXRootTypeAttributes().AddSelectedParameters(&element, {"IFC2XAK"}));
}

}  // namespace
}  // namespace convert
