// Generated library parts: the sections and parameters a part is made
// with, the refusals of the host and their codes, the parent GUID pair of
// its kind, and the 3D script of an entry's part read back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shapes/tests/lib_part_fixture.h"

namespace convert {
namespace {

// Makes library parts from scripts, a kind name and a parameter list, then inspects the stored
// part, the element record that received it and the report. Make starts from fresh records,
// refills the fixture's scripts and value list and passes pointers to them in a spec, so these
// buffers are members and hold only the latest call's text. It answers the code of
// Do_LibObjectFromCStr, 0 for success, and the tests then read the result through Part, SectionOf,
// Parameters and Kind. The last tests cover the lookups by kind and root type and the reading back
// of a 3D script.
class LibPartCreationTest : public LibPartTest {
 protected:
  int32_t Make(const char* name, const shapes::CXParamList* parameters, const char* kind = "IFCBEAM_STANDARD",
               int32_t libType = 4, const char* valueList = "", const std::string& text2D = "PROJECT2 3, 270, 2",
               const std::string& text3D = "BLOCK 1, 1, 1") {
    // The element has to suit the part: library type 5 goes on a lamp, every other type on an
    // object.
    Fresh(libType == 5 ? ElemType_Lamp : ElemType_Object);
    script2D.Clear();
    script3D.Clear();
    // An empty text appends nothing, so the spec points at an empty script and not at null.
    if (!text2D.empty()) AppendScriptText(script2D, text2D.c_str());
    if (!text3D.empty()) AppendScriptText(script3D, text3D.c_str());
    values.Assign(valueList);
    LibPartSpec spec;
    spec.libType = libType;
    spec.fileName = name;
    spec.script2D = &script2D;
    spec.script3D = &script3D;
    spec.kindName = kind;
    spec.parameters = parameters;
    spec.valueList = &values;
    return Do_LibObjectFromCStr(records, 0, spec);
  }
  // A missing part, a missing section and an empty section give three different answers, which
  // lets a test tell an unwritten section from one written with no content.
  static std::string SectionOf(const planora::LibPart* p, const char (&code)[5], int16_t sub = 0) {
    if (!p) return "<no part>";
    const auto it = p->sections.find(planora::SectionKey(PlFourCC(code), sub));
    return it == p->sections.end() ? "<none>" : std::string(it->second.begin(), it->second.end());
  }
  // Name, type and number of each parameter of the part, in order.
  static std::vector<std::string> Parameters(const planora::LibPart* p) {
    std::vector<std::string> out;
    // A null part gives an empty list instead of a crash.
    for (int32_t k = 0; p && k < p->params.Count(); ++k) {
      const PlParamEntry entry = p->params.Entry(k);
      const PlParamEntry* e = &entry;
      double v = 0;
      // The first bytes of the value are copied as a number whatever the type is; the result is
      // used only when the type is not 12, whose value is text.
      std::memcpy(&v, e->value, sizeof v);
      out.push_back(std::string(e->name) + ":" + std::to_string(e->type) +
                    (e->type == 12 ? std::string("=") + reinterpret_cast<const char*>(e->value)
                                   : "=" + std::to_string(v)));
    }
    return out;
  }
  std::string Report() {
    ReportStream().EndLine();
    std::string all;
    for (const std::string& line : h.reportLines()) all += line + "\n";
    return all;
  }
  int32_t Kind() {
    int32_t kind = 0;
    // The field is found by its byte offset in the record and copied out, so its alignment does
    // not matter.
    std::memcpy(&kind, ElemRec_Element(records, 0) + PlElem_Kind, sizeof kind);
    return kind;
  }

  shapes::ScriptText script2D, script3D;
  CXString values;
};

TEST_F(LibPartCreationTest, SizesLeaveTheListAndTheRestKeepsItsOrderTypesAndValues) {
  struct Case {
    const char* what;
    shapes::CXParamList list;
    double a, b;
    std::vector<std::string> entries;
  };
  // A and B leave the list and become the part's own sizes a and b, each 1 when not given. ZZYZX
  // stays a parameter and comes first, 1 by default or 3 in the first case. An A of type 3 is not
  // taken as a size and does not stay in the list either. Type 14 becomes 15 and the unknown 77
  // becomes 0.
  const Case cases[] = {
      {"sizes only",
       {{"A", "", "0.5", 2, false, false}, {"B", "", "0.25", 2, false, false}, {"ZZYZX", "", "3", 2, false, false}},
       0.5,
       0.25,
       {"ZZYZX:2=3.000000"}},
      {"lower-case a is A", {{"a", "", "0.5", 2, false, false}}, 0.5, 1.0, {"ZZYZX:2=1.000000"}},
      {"an angle A is dropped and A stays 1",
       {{"A", "", "0.5", 3, false, false}, {"w", "width", "2.5", 2, false, false}},
       1.0,
       1.0,
       {"ZZYZX:2=1.000000", "w:2=2.500000"}},
      {"types mapped, texts kept",
       {{"t", "", "abc", 12, false, false}, {"h", "", "", 14, false, false}, {"x", "", "1", 77, false, false}},
       1.0,
       1.0,
       {"ZZYZX:2=1.000000", "t:12=abc", "h:15=0.000000", "x:0=1.000000"}},
      {"no list", {}, 1.0, 1.0, {"ZZYZX:2=1.000000"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives each case a part name of its own, P1, P2 and so on.
    ASSERT_EQ(Make(("P" + std::to_string(++n)).c_str(), &c.list), 0) << Report();
    const planora::LibPart* p = Part();
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->a, c.a);
    EXPECT_DOUBLE_EQ(p->b, c.b);
    EXPECT_EQ(Parameters(p), c.entries);
  }
}

TEST_F(LibPartCreationTest, SectionsAreWrittenInOrderAndTheKindChoosesTheParent) {
  ASSERT_EQ(Make("S1", nullptr, "IFCRAILING", 4, "values \"x\" 1"), 0);
  const planora::LibPart* p = Part();
  EXPECT_EQ(SectionOf(p, "2DSC"), "PROJECT2 3, 270, 2");
  EXPECT_EQ(SectionOf(p, "3DSC"), "BLOCK 1, 1, 1");
  EXPECT_EQ(SectionOf(p, "VLSC"), "values \"x\" 1");
  // The kind name is kept in a section with sub-number -1, while the scripts use 0.
  EXPECT_EQ(SectionOf(p, "IFCS", -1), "IFCRAILING");
  EXPECT_EQ(p->parentGuid.find("{37669729"), std::string::npos);

  // The whole two-line kind is stored in the section, but only its first line, IFCBEAM_ARBITRARY,
  // chooses the parent GUID.
  ASSERT_EQ(Make("S2", nullptr, "IFCBEAM_ARBITRARY\nSHAPE_EXTRUDED"), 0);
  // The part is fetched again because p still refers to the one made before.
  p = Part();
  EXPECT_EQ(SectionOf(p, "VLSC"), "<none>") << "an empty value list writes no section";
  EXPECT_EQ(SectionOf(p, "IFCS", -1), "IFCBEAM_ARBITRARY\nSHAPE_EXTRUDED");
  EXPECT_EQ(p->parentGuid, GetLibPartTypeGuid("IFCBEAM_ARBITRARY"));
}

TEST_F(LibPartCreationTest, EmptyScriptsStillWriteTheirSections) {
  ASSERT_EQ(Make("E", nullptr, "IFCPROXY_ARBITRARY", 4, "", "", ""), 0);
  EXPECT_EQ(SectionOf(Part(), "2DSC"), "");
  EXPECT_EQ(SectionOf(Part(), "3DSC"), "");
}

TEST_F(LibPartCreationTest, AStairIsASystemElementAndOtherKindsAreNot) {
  ASSERT_EQ(Make("ST", nullptr, "IFCSTAIR"), 0);
  EXPECT_EQ(Part()->parentGuid, GetLibPartTypeGuid("IFCSTAIR"));
  EXPECT_TRUE(IsAddOnLibPartGuid(GetLibPartTypeGuid("IFCSTAIR")));
  // The stair's kind is written to the element record as well as to the part.
  EXPECT_EQ(Kind(), int32_t(PlFourCC("SYST")));
  ASSERT_EQ(Make("BE", nullptr, "IFCBEAM_STANDARD"), 0);
  EXPECT_NE(Kind(), int32_t(PlFourCC("SYST")));
}

TEST_F(LibPartCreationTest, RefusalsAnswerTheirCodesAndSayWhy) {
  // Type 6 is made and saved, but no element can take it.
  const int32_t before = model().library.Count();
  // The refusal comes after the save, so the code is -4 and yet the library has grown by one part.
  EXPECT_EQ(Make("L6", nullptr, "IFCBEAM_STANDARD", 6), -4);
  EXPECT_EQ(model().library.Count(), before + 1);
  EXPECT_NE(Report().find("ERROR: (Do_LibObjectFromCStr) Illegal LibTypeID"), std::string::npos);
  // A name the host cannot take: no section is written and nothing saved.
  EXPECT_EQ(Make("bad/name", nullptr), PlErr_BadParameter);
  // The count is still the one left by the type 6 part, so the bad name added nothing.
  EXPECT_EQ(model().library.Count(), before + 1);
}

TEST_F(LibPartCreationTest, KindsAndTreeClasses) {
  EXPECT_EQ(std::string(GetLibPartTypeGuid("IFCSTAIR")).substr(0, 9), "{57B7C584");
  // The GUID lookup needs the exact upper-case name and does not accept a longer name that merely
  // begins with a known one.
  EXPECT_EQ(GetLibPartTypeGuid("IfcStair"), nullptr);
  EXPECT_EQ(GetLibPartTypeGuid("IFCSTAIRFLIGHT"), nullptr);
  EXPECT_FALSE(IsAddOnLibPartGuid(nullptr));
  EXPECT_FALSE(IsAddOnLibPartGuid(GetLibPartTypeGuid("IFCFURNITURE")));
  const struct {
    const char* root;
    bool known;
    int32_t nodeClass;
  } cases[] = {{"ifcstairflight", true, 108}, {"IfcStair", true, 107}, {"IFCRAMP", true, 110},
               {"IfcRampFlight", true, 111},  {"IfcCovering", true, 117}, {"IfcWallStandardCase", true, 112},
               {"IfcColumn", true, 113},      {"ifcbeam", true, 114},   {"IfcWall", false, 0}};
  // Unlike the GUIDs, tree classes are found in any case. IfcWallStandardCase is known but plain
  // IfcWall is not, and an unknown root leaves the class at the 0 set before the call.
  for (const auto& c : cases) {
    int32_t nodeClass = 0;
    EXPECT_EQ(TreeClassOfRootType(CXString(c.root), &nodeClass), c.known) << c.root;
    EXPECT_EQ(nodeClass, c.nodeClass) << c.root;
  }
}

TEST_F(LibPartCreationTest, TheScriptOfAPartIsReadWholeWithRoomForItsEnd) {
  // Scripts around the size of the probe: shorter, equal and longer.
  for (const std::string& text : std::vector<std::string>{"ABC", "ABCDEFGHI", "ABCDEFGHIJ", std::string(5000, 'x')}) {
    ASSERT_EQ(Make("G", nullptr, "IFCPROXY_ARBITRARY", 4, "", "", text), 0);
    // The caller owns the returned array and must release it with delete[], which the unique_ptr
    // to char[] does.
    const std::unique_ptr<char[]> read(GetLibPartScript(records, 0, ElemType_Object));
    ASSERT_NE(read, nullptr);
    // Building the string from the bare pointer relies on the closing zero, so this also checks
    // that the buffer has room for it at 3, 9, 10 and 5000 characters.
    EXPECT_EQ(std::string(read.get()), text);
    EXPECT_EQ(GetLibPartScript(records, 0, ElemType_Lamp), nullptr) << "another element type";
  }
}

}  // namespace
}  // namespace convert
