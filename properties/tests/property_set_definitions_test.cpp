// The property-set definitions: sets built by name from a small text of the
// test's own, the failures of the text, and the figures of the definitions
// the add-on carries, counted apart from the factory in its tag table.
#include <fstream>
#include <map>
#include <set>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

class DefinitionsTest : public PropertiesTest {
 protected:
  // A modeless dialog with a list item 3, for the name list.
  int16_t OpenListDialog() {
    planora::DialogLayout layout;
    layout.items.push_back({3, "list", 10, 10, 200, 300, ""});
    h.resources("torvex").Put(PlFourCC("DLGX"), 900, planora::EncodeDialogLayout(layout));
    return h.dialogs().OpenModeless(h.host(), 900, [](int32_t, int16_t, int16_t, void*) -> int16_t { return 0; },
                                    nullptr);
  }
  const std::vector<planora::DialogListRow>& Rows(int16_t dialog) { return h.dialogs().Find(dialog)->items.at(3).rows; }
  bool Reported(const std::string& text) {
    for (const std::string& line : ReportLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(DefinitionsTest, ASetIsBuiltFromTheFirstDefinitionOfItsNameWithoutCase) {
  const auto definitions = FixtureDefinitions();
  EXPECT_TRUE(definitions->Parsed());
  std::unique_ptr<CXPropertySet> door(definitions->CreatePropertySet(CXString("pset_doorcommon"), nullptr));
  ASSERT_TRUE(door);
  EXPECT_STREQ(door->GetName().GetText(), "pset_doorcommon") << "the set bears the name asked for";
  EXPECT_TRUE(door->FromDefinition);
  EXPECT_EQ(Describe(*door), "Reference=:IfcIdentifier? FireRating=:IfcLabel? Mounting=[]pEnum_testmounting?");
  for (const auto& p : door->Properties) EXPECT_TRUE(p->Optional && !p->ReadOnly && !p->IsSet());

  std::unique_ptr<CXPropertySet> none(definitions->CreatePropertySet(CXString("Pset_Unknown"), nullptr));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->FromDefinition);
  EXPECT_EQ(none->PropertyCount(), 0);

  definitions->CreatePropertySet(CXString("Pset_DoorCommon"), door.get());
  EXPECT_EQ(door->PropertyCount(), 6) << "a second fill appends the properties again";
}

// Complex, list, simple and nameless definitions build nothing; the others
// keep their order, and a data type keeps its blanks.
TEST_F(DefinitionsTest, UnrecognisedDefinitionsAreSkippedAndTypesKeptAsWritten) {
  const auto definitions = FixtureDefinitions();
  std::unique_ptr<CXPropertySet> wall(definitions->CreatePropertySet(CXString("Pset_WallCommon"), nullptr));
  EXPECT_EQ(Describe(*wall),
            "Reference=:IfcIdentifier? IsExternal=:IfcBoolean? Status=[]PEnum_TestStatus? "
            "Range=:IfcPositiveLengthMeasure..:IfcPositiveLengthMeasure? Supplier=ref? Curve=table? "
            "ThermalTransmittance=:IfcThermalTransmittanceMeasure? Compartment=:IfcBoolean ?");
  const auto* compartment = dynamic_cast<CXPropertySingleValue*>(wall->FindProperty(CXString("Compartment")));
  ASSERT_TRUE(compartment);
  EXPECT_EQ(DataTypeValueKind(compartment->DataType), kValueKindNone);
}

TEST_F(DefinitionsTest, EnumerationsAreRegisteredWithTheItemsTheyCameWithFirst) {
  const auto definitions = FixtureDefinitions();
  std::unique_ptr<CXPropertySet> door(definitions->CreatePropertySet(CXString("Pset_DoorCommon"), nullptr));
  std::unique_ptr<CXPropertySet> request(definitions->CreatePropertySet(CXString("Pset_ActionRequest"), nullptr));
  const int32_t source = EnumerationRegistry::Find(CXString("PEnum_RequestSourceType"));
  ASSERT_GE(source, 0);
  std::string items;
  for (int32_t i = 0; i < EnumerationRegistry::Count(source); ++i) items += std::string(EnumerationRegistry::Item(source, i).GetText()) + " ";
  EXPECT_EQ(items, "Email Fax Phone Post Verbal Other NotKnown Unset ");
  const int32_t mounting = EnumerationRegistry::Find(CXString("PEnum_TestMounting"));
  ASSERT_GE(mounting, 0);
  EXPECT_STREQ(EnumerationRegistry::NameAt(mounting).GetText(), "pEnum_testmounting");
  EXPECT_EQ(EnumerationRegistry::Count(mounting), 2) << "the later list of the same name adds nothing";
  const int32_t size = EnumerationRegistry::Size();
  std::unique_ptr<CXPropertySet> again(definitions->CreatePropertySet(CXString("Pset_ActionRequest"), nullptr));
  EXPECT_EQ(EnumerationRegistry::Size(), size);
  EXPECT_EQ(EnumerationRegistry::Count(source), 8);
}

// Each set made of a definition has what the first had, in new properties
// of its own, whether the definition was walked again (it names an
// enumeration) or not.
TEST_F(DefinitionsTest, ASetMadeAgainOfADefinitionHasWhatTheFirstHad) {
  const std::string single = "<TypePropertySingleValue><DataType type=\"IfcLabel\"/></TypePropertySingleValue>";
  const auto def = [](const std::string& name, const std::string& type) {
    return "<PropertyDef><Name>" + name + "</Name><PropertyType>" + type + "</PropertyType></PropertyDef>";
  };
  const std::string text =
      "<PropertySetDefs><PropertySetDef><Name>Pset_Plain</Name><PropertyDefs>" + def("Label", single) +
      def("Range",
          "<TypePropertyBoundedValue><DataType type=\"IfcLengthMeasure\"/></TypePropertyBoundedValue>") +
      def("Supplier", "<TypePropertyReferenceValue reftype=\"IfcActorSelect\"/>") +
      def("Curve", "<TypePropertyTableValue/>") + def("Parts", "<TypeComplexProperty name=\"X\"/>") +
      "</PropertyDefs></PropertySetDef><PropertySetDef><Name>Pset_Listed</Name><PropertyDefs>" +
      def("Label", single) +
      def("Kind",
          "<TypePropertyEnumeratedValue><EnumList name=\"PEnum_TestKind\"><EnumItem>A</EnumItem></EnumList>"
          "</TypePropertyEnumeratedValue>") +
      "</PropertyDefs></PropertySetDef></PropertySetDefs>";
  CXPropertySetFactoryXML definitions{CXString(text.c_str())};
  ASSERT_TRUE(definitions.Parsed());
  const std::pair<const char*, const char*> cases[] = {
      {"Pset_Plain", "Label=:IfcLabel? Range=:IfcLengthMeasure..:IfcLengthMeasure? Supplier=ref? Curve=table?"},
      {"PSET_PLAIN", "Label=:IfcLabel? Range=:IfcLengthMeasure..:IfcLengthMeasure? Supplier=ref? Curve=table?"},
      {"Pset_Listed", "Label=:IfcLabel? Kind=[]PEnum_TestKind?"},
  };
  for (int round = 0; round < 3; ++round) {
    for (const auto& [name, described] : cases) {
      SCOPED_TRACE(std::string(name) + " made " + std::to_string(round + 1) + " times");
      std::unique_ptr<CXPropertySet> set(definitions.CreatePropertySet(CXString(name), nullptr));
      ASSERT_TRUE(set);
      EXPECT_TRUE(set->FromDefinition);
      EXPECT_EQ(Describe(*set), described);
      for (const auto& p : set->Properties) EXPECT_TRUE(p->Optional && !p->ReadOnly && !p->IsSet());
      // a value given to this set's property is no other set's
      auto* label = dynamic_cast<CXPropertySingleValue*>(set->FindProperty(CXString("Label")));
      ASSERT_TRUE(label);
      label->Value.Assign("given");
      label->HasValue = true;
    }
  }
  std::unique_ptr<CXPropertySet> twice(definitions.CreatePropertySet(CXString("Pset_Plain"), nullptr));
  definitions.CreatePropertySet(CXString("Pset_Plain"), twice.get());
  EXPECT_EQ(twice->PropertyCount(), 8) << "a second fill appends the properties again";
  const int32_t kind = EnumerationRegistry::Find(CXString("PEnum_TestKind"));
  ASSERT_GE(kind, 0);
  EXPECT_EQ(EnumerationRegistry::Count(kind), 1);
}

TEST_F(DefinitionsTest, TheNameListHoldsEveryDefinitionInDocumentOrder) {
  const auto definitions = FixtureDefinitions();
  const int16_t dialog = OpenListDialog();
  ASSERT_NE(dialog, 0);
  ASSERT_TRUE(definitions->FillNameList(dialog, 3));
  ASSERT_TRUE(definitions->FillNameList(dialog, 3)) << "a second fill replaces the rows";
  std::vector<std::string> names;
  for (const planora::DialogListRow& row : Rows(dialog)) {
    names.push_back(row.text);
    EXPECT_EQ(row.value, 119);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Pset_WallCommon", "Pset_DoorCommon", "Pset_ActionRequest", "pset_doorcommon"}));
}

// A text that does not parse is reported; what was read before the error
// stays usable. An outside DTD or entity is never loaded: the parse fails.
TEST_F(DefinitionsTest, TextsThatDoNotParseAreReported) {
  const std::string fixture = FixtureText("definitions.xml").GetText();
  const std::string cut = fixture.substr(0, fixture.find("<PropertySetDef><Name>Pset_ActionRequest")) + "<broken";
  CXPropertySetFactoryXML partial{CXString(cut.c_str())};
  EXPECT_FALSE(partial.Parsed());
  EXPECT_TRUE(Reported("Error:   The IFC property set definitions could not be read!"));
  std::unique_ptr<CXPropertySet> door(partial.CreatePropertySet(CXString("Pset_DoorCommon"), nullptr));
  EXPECT_EQ(door->PropertyCount(), 3);

  std::ofstream(dir + "outside.dtd") << "<!ENTITY x \"from outside\">";
  for (const std::string& doctype :
       {"<!DOCTYPE PropertySetDefs SYSTEM \"file://" + dir + "outside.dtd\">",
        "<!DOCTYPE PropertySetDefs [<!ENTITY x SYSTEM \"file://" + dir + "outside.dtd\">]>"}) {
    const size_t before = ReportLines().size();
    CXPropertySetFactoryXML outside{CXString((doctype + fixture).c_str())};
    EXPECT_FALSE(outside.Parsed()) << doctype;
    EXPECT_EQ(outside.FindDefinition(CXString("Pset_WallCommon")), -1) << "nothing was read";
    EXPECT_EQ(ReportLines().size(), before + 1);
  }
  CXPropertySetFactoryXML empty{CXString("")};
  EXPECT_FALSE(empty.Parsed()) << "a missing resource is an empty text";
}

// The add-on's definitions are read from its resources when a set, a
// lookup or the name list first needs them, and only then, once.
TEST_F(DefinitionsTest, TheCarriedDefinitionsAreReadOnFirstUseOnly) {
  h.calls().SetLogLibraryCalls(true);
  const auto reads = [&] {
    int n = 0;
    for (const planora::CallEntry& e : h.calls().Entries()) n += e.name == "resData" && e.arguments == "'TEXT' 1342";
    return n;
  };
  CXPropertySetFactoryXML factory;
  EXPECT_EQ(reads(), 0) << "made, not yet asked";
  std::unique_ptr<CXPropertySet> wall(factory.CreatePropertySet(CXString("Pset_WallCommon"), nullptr));
  ASSERT_TRUE(wall);
  EXPECT_EQ(reads(), 1);
  std::unique_ptr<CXPropertySet> door(factory.CreatePropertySet(CXString("Pset_DoorCommon"), nullptr));
  (void)factory.FindDefinition(CXString("Pset_SlabCommon"));
  (void)factory.Parsed();
  EXPECT_EQ(reads(), 1) << "parsed once";

  for (int use = 0; use < 3; ++use) {
    SCOPED_TRACE(use);
    h.calls().Clear();
    CXPropertySetFactoryXML fresh;
    if (use == 0) (void)fresh.Parsed();
    if (use == 1) (void)fresh.FindDefinition(CXString("Pset_WallCommon"));
    if (use == 2) {
      const int16_t dialog = OpenListDialog();
      (void)fresh.FillNameList(dialog, 3);
    }
    EXPECT_EQ(reads(), 1);
  }
}

// The definitions of TEXT 1342, joined from ../shared/psd: the figures are
// counted here in the tag table, independently of the factory's walks.
TEST_F(DefinitionsTest, TheCarriedDefinitionsBuildWhatTheyDefine) {
  IFCXString text;
  text.PutTextResource(CXPropertySetFactoryXML::kDefinitionsResource);
  if (text.GetLength() == 0) GTEST_SKIP() << "TEXT 1342 is empty: ../shared/psd was absent at build time";
  auto* factory = static_cast<CXPropertySetFactoryXML*>(GetPropertySetFactory());
  ASSERT_TRUE(factory->Parsed());
  EXPECT_TRUE(ReportLines().empty());
  const CX_Expat_XMLParser& parser = *factory->Parser();

  std::vector<std::string> names;
  int32_t definitions = 0;
  int32_t enumLists = 0;
  std::set<std::string> enumerations;
  for (int32_t i = 0; i < parser.Nodes().Count(); ++i) {
    const CXMLTag* tag = parser.TagAt(i);
    if (tag->depth == 3 && tag->name.EqualsText("Name")) names.push_back(tag->text.GetText());
    if (tag->depth == 4 && tag->name.EqualsText("PropertyDef")) ++definitions;
    if (tag->name.EqualsText("EnumList")) {
      ++enumLists;
      std::string name = tag->values.Get(0)->GetText();
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      enumerations.insert(name);
    }
  }
  EXPECT_EQ(names.size(), 317u);
  EXPECT_EQ(definitions, 1832);
  EXPECT_EQ(enumLists, 202);
  EXPECT_EQ(enumerations.size(), 176u);

  const int16_t dialog = OpenListDialog();
  ASSERT_TRUE(factory->FillNameList(dialog, 3));
  ASSERT_EQ(Rows(dialog).size(), 317u);
  std::map<int32_t, int> kinds;
  int built = 0;
  for (size_t row = 0; row < Rows(dialog).size(); ++row) {
    EXPECT_EQ(Rows(dialog)[row].text, names[row]);
    EXPECT_EQ(Rows(dialog)[row].value, 119);
    std::unique_ptr<CXPropertySet> set(factory->CreatePropertySet(CXString(names[row].c_str()), nullptr));
    for (const auto& p : set->Properties) ++kinds[p->Tag()];
    built += set->PropertyCount();
  }
  EXPECT_EQ(built, 1613);
  EXPECT_EQ(kinds[CXPropertySingleValue::kTag], 1229);
  EXPECT_EQ(kinds[CXPropertyEnumValue::kTag], 202);
  EXPECT_EQ(kinds[CXPropertyBoundedValue::kTag], 54);
  EXPECT_EQ(kinds[CXPropertyReferenceValue::kTag], 111);
  EXPECT_EQ(kinds[CXPropertyTableValue::kTag], 17);
  for (const std::string& name : enumerations) EXPECT_GE(EnumerationRegistry::Find(CXString(name.c_str())), 0) << name;

  // Built in document order, the three names with two item lists keep the
  // list met first.
  for (const char* name : {"PEnum_SanitaryMounting", "PEnum_SwitchFunctionType", "PEnum_FurniturePanelType"}) {
    const int32_t first = parser.FindTag(CXString("EnumList"), 0);
    int32_t at = first;
    std::string expected;
    while (at >= 0) {
      CXString listName;
      parser.TagAt(at)->GetAttribute(CXString("name"), listName);
      if (listName.EqualsTextNoCase(name)) break;
      at = parser.FindTag(CXString("EnumList"), at + 1);
    }
    ASSERT_GE(at, 0) << name;
    std::string firstItems;
    for (int32_t i = at + 1; i < parser.Nodes().Count() && parser.TagAt(i)->name.EqualsText("EnumItem"); ++i)
      firstItems += std::string(parser.TagAt(i)->text.GetText()) + "|";
    const int32_t entry = EnumerationRegistry::Find(CXString(name));
    std::string registered;
    for (int32_t i = 0; i < EnumerationRegistry::Count(entry); ++i) registered += std::string(EnumerationRegistry::Item(entry, i).GetText()) + "|";
    EXPECT_EQ(registered, firstItems) << name;
  }

  std::unique_ptr<CXPropertySet> glazing(factory->CreatePropertySet(CXString("Pset_DoorWindowGlazingType"), nullptr));
  bool blank = false;
  for (const auto& p : glazing->Properties) {
    const auto* single = dynamic_cast<const CXPropertySingleValue*>(p.get());
    if (!single || !single->DataType.EqualsText("IfcBoolean ")) continue;
    blank = true;
    EXPECT_EQ(DataTypeValueKind(single->DataType), kValueKindNone);
  }
  EXPECT_TRUE(blank);
}

}  // namespace
}  // namespace properties::test
