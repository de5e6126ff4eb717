// The project's property data: the document an import appends (its exact
// text, values escaped, reals, the value types with and without their
// attribute), the index and the readers over one or more documents, texts
// that would break or spoof the markup, records written before the escaping,
// the tree's rewrite, the GlobalId code and the object's commands.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

// Set #17 holds #14 both directly and inside the complex property #16, and the expected document
// has one Count line and no line for #16. The instances start at #10 because ReadRecords puts #1
// to #5 in front, and both sets and the group point at the owner history #5. The label of #13 is a
// placeholder that SetUp replaces.
const char kSets[] =
    "#10=IFCPROPERTYSINGLEVALUE('Ratio',$,IFCREAL(2.5),$);\n"
    "#11=IFCPROPERTYSINGLEVALUE('Load',$,IFCPRESSUREMEASURE(1.25),$);\n"
    "#12=IFCPROPERTYSINGLEVALUE('Note',$,IFCTEXT('no attribute'),$);\n"
    "#13=IFCPROPERTYSINGLEVALUE('Label',$,IFCLABEL('set later'),$);\n"
    "#14=IFCPROPERTYSINGLEVALUE('Count',$,IFCINTEGER(7),$);\n"
    "#15=IFCPROPERTYSINGLEVALUE('Flag',$,IFCBOOLEAN(.T.),$);\n"
    "#16=IFCCOMPLEXPROPERTY('Complex',$,'use',(#14));\n"
    "#17=IFCPROPERTYSET('2$abcdefghijklmnopqrst',#5,'Pset_WallCommon',$,(#10,#11,#12,#13,#14,#15,#16));\n"
    "#18=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(0.3),$);\n"
    "#19=IFCPROPERTYSET('0abcdefghijklmnopqrstu',#5,'Pset_DoorCommon',$,(#18));\n"
    "#20=IFCGROUP('1grp000000000000000000',#5,'G',$,$);\n";

// A text that carries every character that could end its value, pose as
// an attribute or cut its line.
const char kCrafted[] = "a \" PL_TYPE=\"9\" PL_UID=\"9\" & <b>\r\nnext";

// The model belongs to one test, while the registration tables and the current property data are
// reached through free functions and outlive a test's body, so TearDown has to empty them.
class PropertyDataTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    ASSERT_TRUE(model.ReadRecords(kSets));
    // The crafted text is set on the instance after reading, so the records above need no Part 21
    // encoding for its line break and the writer gets exactly these characters.
    ifc::IfcPropertySingleValue_Hnd(model.At(13)).SetNominalValue(LabelValue(kCrafted));
  }
  void TearDown() override {
    FreePsetConfigGlobals();
    PropertyDataCommand(3, 0);
    PropertiesTest::TearDown();
  }
  ifc::IfcPropertySet_Hnd Set(uint32_t number) { return ifc::IfcPropertySet_Hnd(model.At(number)); }
  // The record's text, "" when there is none.
  static std::string Record() {
    // A record that can't be loaded and a record with no bytes both give "", so a test comparing
    // with "" can't tell the two apart.
    CXMDFile memory;
    if (!memory.Load(CXMDFileXML::kRecordId, false)) return "";
    return BytesOf(*memory.Stream());
  }
  // Writes the text as given, with no escaping and no registered sets, so a test can store markup
  // that the import itself would not produce. The ASSERT macros need a void function and leave
  // only this helper, so the calling test runs on after a failure.
  static void StoreRecord(const std::string& text) {
    CXMDFile memory;
    CXMDFileXML writer(&memory);
    ASSERT_TRUE(writer.OpenXmlFromProjectData(true));
    ASSERT_TRUE(writer.Write(text.c_str()));
    ASSERT_TRUE(writer.StoreXmlProjectData());
  }
  // An import of the two sets and the group.
  void Import(int32_t wallUid, int32_t doorUid) {
    // The order of registration is the order in the document: wall, door, then group. The tables
    // are freed last so that a second Import in the same test starts from empty ones; if the write
    // fails, the assertion skips that and TearDown does it.
    RegisterElementPropertySet(Set(17), ElemType_Wall, wallUid);
    RegisterElementPropertySet(Set(19), ElemType_Door, doorUid);
    RegisterPropertyDataGroup(ifc::IfcHandle(model.At(20)));
    ASSERT_TRUE(WritePsetDataFile());
    FreePsetConfigGlobals();
  }
  struct Read {
    std::string name, globalId;
    std::vector<std::string> properties;  // name:type=value
  };
  // Reads the stretch of the record from entry.start to entry.end. Names, types and values are
  // parallel lists, and the loop relies on the other two being as long as names. EXPECT is used
  // because ASSERT can't stand in a function that returns a value.
  static Read ReadEntry(CXBaseFileXML& reader, const CXPsetXmlSetEntry& entry) {
    CXString name, globalId;
    std::vector<CXString> names, types, values;
    EXPECT_TRUE(ReadPsetXmlProperty(reader, entry.start, entry.end, &name, &names, &types, &values, &globalId));
    Read out{name.GetText(), globalId.GetText(), {}};
    for (size_t i = 0; i < names.size(); ++i)
      out.properties.push_back(std::string(names[i].GetText()) + ":" + types[i].GetText() + "=" + values[i].GetText());
    return out;
  }

  IfcModel model;
};

// The document of one import of the two sets and the group.
std::string Document(int32_t wallUid, int32_t doorUid) {
  // Only the two PL_UID values vary. The GlobalId is written as two hexadecimal digits a
  // character, so "2$" opens as 3224. Note has no value attribute, which leaves two spaces before
  // its "/>", and the ">" of the crafted label stays as it is. The group contributes just its
  // closing line.
  return "<?xml version=\"1.0\"?>\n\n  <Ifc_Pset_And_Groups>\n"
         "\n    <IfcPropertySet Name=\"Pset_WallCommon\" IfcInstNum=\"17\" "
         "IfcGloballyUniqueId=\"32246162636465666768696A6B6C6D6E6F7071727374\" PL_TYPE=\"1\" PL_UID=\"" +
         std::to_string(wallUid) +
         "\" >\n"
         "\n      <IfcSimpleProperty Name=\"Ratio\" IfcInstNum=\"10\" IfcIfcReal=\"2.5\" />\n"
         "\n      <IfcSimpleProperty Name=\"Load\" IfcInstNum=\"11\" IfcPressureMeasure=\"1.25\" />\n"
         "\n      <IfcSimpleProperty Name=\"Note\" IfcInstNum=\"12\"  />\n"
         "\n      <IfcSimpleProperty Name=\"Label\" IfcInstNum=\"13\" "
         "IfcLabel=\"a &quot; PL_TYPE=&quot;9&quot; PL_UID=&quot;9&quot; &amp; &lt;b>&#13;&#10;next\" />\n"
         "\n      <IfcSimpleProperty Name=\"Count\" IfcInstNum=\"14\" IfcInteger=\"7\" />\n"
         "\n      <IfcSimpleProperty Name=\"Flag\" IfcInstNum=\"15\" IfcBoolean=\"True\" />\n"
         "\n    </IfcPropertySet>\n"
         "\n    <IfcPropertySet Name=\"Pset_DoorCommon\" IfcInstNum=\"19\" "
         "IfcGloballyUniqueId=\"306162636465666768696A6B6C6D6E6F707172737475\" PL_TYPE=\"5\" PL_UID=\"" +
         std::to_string(doorUid) +
         "\" >\n"
         "\n      <IfcSimpleProperty Name=\"Width\" IfcInstNum=\"18\" IfcLengthMeasure=\"0.3\" />\n"
         "\n    </IfcPropertySet>\n"
         "\n</IfcGroup>\n"
         "\n  </Ifc_Pset_And_Groups>\n";
}

TEST_F(PropertyDataTest, AnImportAppendsTheDocumentOfItsSetsAndGroups) {
  Import(57, 3);
  EXPECT_EQ(Record(), Document(57, 3));
  EXPECT_EQ(RegisteredPropertySetCount(), 0) << "the tables go with the import";
  EXPECT_EQ(RegisteredGroupCount(), 0);
  Import(58, 4);
  EXPECT_EQ(Record(), Document(57, 3) + Document(58, 4)) << "a second import appends a whole document";
}

// The write reads its last instance before it stores its text: a caller
// that deletes every instance when told still gets the whole document.
TEST_F(PropertyDataTest, TheDocumentIsWholeWhenTheWriteSaysItHasReadItsLastInstance) {
  // Registered by hand instead of through Import, because the write needs the callback here.
  RegisterElementPropertySet(Set(17), ElemType_Wall, 57);
  RegisterElementPropertySet(Set(19), ElemType_Door, 3);
  RegisterPropertyDataGroup(ifc::IfcHandle(model.At(20)));
  int told = 0;
  // Starts as a text the record can't hold, so "" afterwards shows both that the callback ran and
  // that nothing was stored yet.
  std::string storedWhenTold = "unset";
  ASSERT_TRUE(WritePsetDataFile([&] {
    ++told;
    storedWhenTold = Record();
    // Removes the instances the sets came from. Had the writer still needed one after this call,
    // the document compared below would not come out whole.
    model.Clear();
  }));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(storedWhenTold, "") << "told before the store";
  EXPECT_EQ(model.At(17), nullptr);
  EXPECT_EQ(Record(), Document(57, 3));
}

TEST_F(PropertyDataTest, TheIndexFindsEverySetOfEveryDocumentWithItsHostElement) {
  Import(57, 3);
  Import(58, 4);
  ASSERT_TRUE(LoadPropertyData());
  CXInOutXML& data = *CurrentPropertyData();
  ASSERT_EQ(data.sets.size(), 4u);
  // Pairs of element type and unique id in document order: 1 is the wall and 5 the door, as in
  // PL_TYPE. The second import's sets follow the first's.
  const int32_t expected[][2] = {{1, 57}, {5, 3}, {1, 58}, {5, 4}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(data.sets[i].type, expected[i][0]) << i;
    EXPECT_EQ(data.sets[i].uniqueId, expected[i][1]) << i;
  }
  ASSERT_EQ(data.groups.size(), 2u);
  const std::string text = Record();
  for (const CXPsetXmlSetEntry& entry : data.sets) {
    // The blank line the writer puts before a set is outside the entry: start is at the four
    // spaces of the opening line, 20 characters with the tag and its space. End is one past the
    // newline, so the closing line is the 22 characters before it, and end minus start is the
    // length.
    EXPECT_EQ(text.compare(size_t(entry.start), 20, "    <IfcPropertySet "), 0) << "starts at its opening line";
    EXPECT_EQ(text.compare(size_t(entry.end) - 22, 22, "    </IfcPropertySet>\n"), 0) << "ends after its closing line";
  }
  for (const CXPsetXmlGroupEntry& entry : data.groups)
    EXPECT_EQ(text.substr(size_t(entry.start), size_t(entry.end - entry.start)), "</IfcGroup>\n")
        << "a group written without its opening is its closing line alone";

  const Read wall = ReadEntry(data.Reader(), data.sets[0]);
  EXPECT_EQ(wall.name, "Pset_WallCommon");
  EXPECT_EQ(wall.globalId, "2$abcdefghijklmnopqrst");
  EXPECT_EQ(wall.properties, (std::vector<std::string>{"Ratio:IfcIfcReal=2.5",
                                                       "Load:IfcPressureMeasure=1.25",
                                                       std::string("Label:IfcLabel=") + kCrafted, "Count:IfcInteger=7",
                                                       "Flag:IfcBoolean=True"}))
      << "the text comes back whole, and Note, which has no value, takes none of Label's";
  EXPECT_EQ(ReadEntry(data.Reader(), data.sets[3]).properties,
            std::vector<std::string>{"Width:IfcLengthMeasure=0.3"});
}

// A real reads back from the property data as the number it was: fifteen
// decimals would give 0.9 for the first and 0 for the second.
TEST_F(PropertyDataTest, RealsReadBackAsTheNumbersTheyWere) {
  const double values[] = {0.8999999999999999, 1.5e-20, 123456789.125};
  for (int32_t i = 0; i < 3; ++i) {
    // The same instance #10 gets a new value before each import, so each of the three documents
    // carries its own Ratio.
    ifc::IfcPropertySingleValue_Hnd(model.At(10)).SetNominalValue(RealValue(values[i]));
    Import(57 + i, 3);
  }
  ASSERT_TRUE(LoadPropertyData());
  CXInOutXML& data = *CurrentPropertyData();
  ASSERT_EQ(data.sets.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    // Every import adds a wall and then a door, so the walls are at 0, 2 and 4, and Ratio is the
    // first property of each.
    const std::string ratio = ReadEntry(data.Reader(), data.sets[2 * i]).properties.at(0);
    ASSERT_EQ(ratio.rfind("Ratio:IfcIfcReal=", 0), 0u) << ratio;
    // The prefix "Ratio:IfcIfcReal=" is 17 characters long, and the number starts right after it.
    // The comparison is exact on purpose: a tolerance would hide digits lost in writing.
    EXPECT_EQ(std::strtod(ratio.c_str() + 17, nullptr), values[i]) << ratio;
  }
}

TEST_F(PropertyDataTest, TextsOfAnyLengthAndCraftedNamesStayValues) {
  const std::string longText(5000, 'w');
  ifc::IfcPropertySingleValue_Hnd(model.At(18)).SetNominalValue(LabelValue(longText.c_str()));
  // If the quote in the name ended its value, the index would take type 1 and id 57 from it
  // instead of the door's 5 and 3.
  ifc::IfcRoot_Hnd(model.At(19)).SetName(ifc::IfcString("Pset\" PL_TYPE=\"1\" PL_UID=\"57\" x=\""));
  // Becomes 600 hexadecimal digits in the record, two for each character.
  const std::string longId(300, 'Z');
  ifc::IfcRoot_Hnd(model.At(19)).SetGlobalId(ifc::IfcString(longId.c_str()));
  RegisterElementPropertySet(Set(19), ElemType_Door, 3);
  ASSERT_TRUE(WritePsetDataFile());
  ASSERT_TRUE(LoadPropertyData());
  CXInOutXML& data = *CurrentPropertyData();
  ASSERT_EQ(data.sets.size(), 1u);
  EXPECT_EQ(data.sets[0].type, ElemType_Door) << "the name poses as no attribute";
  EXPECT_EQ(data.sets[0].uniqueId, 3);
  const Read door = ReadEntry(data.Reader(), data.sets[0]);
  EXPECT_EQ(door.name, "Pset\" PL_TYPE=\"1\" PL_UID=\"57\" x=\"");
  EXPECT_EQ(door.globalId, longId);
  EXPECT_EQ(door.properties, std::vector<std::string>{"Width:IfcLabel=" + longText})
      << "a value over the configuration's token and line limits";
}

TEST_F(PropertyDataTest, RecordsWrittenBeforeTheEscapingReadAsBefore) {
  // As an older writer left them: raw texts, a quote cutting its value.
  StoreRecord(
      "<?xml version=\"1.0\"?>\n\n  <Ifc_Pset_And_Groups>\n"
      "\n    <IfcPropertySet Name=\"Pset_A&B\" IfcInstNum=\"4\" IfcGloballyUniqueId=\"3224\" PL_TYPE=\"4\" "
      "PL_UID=\"12\" >\n"
      "\n      <IfcSimpleProperty Name=\"Cut\" IfcInstNum=\"5\" IfcLabel=\"say \"hi\" there\" />\n"
      "\n      <IfcSimpleProperty Name=\"Amp\" IfcInstNum=\"6\" IfcLabel=\"R&D; &#x41;\" />\n"
      "\n    </IfcPropertySet>\n\n  </Ifc_Pset_And_Groups>\n");
  ASSERT_TRUE(LoadPropertyData());
  CXInOutXML& data = *CurrentPropertyData();
  ASSERT_EQ(data.sets.size(), 1u);
  // PL_TYPE 4 in the stored text is the window.
  EXPECT_EQ(data.sets[0].type, ElemType_Window);
  EXPECT_EQ(data.sets[0].uniqueId, 12);
  const Read window = ReadEntry(data.Reader(), data.sets[0]);
  EXPECT_EQ(window.name, "Pset_A&B") << "an ampersand that starts no reference stays";
  EXPECT_EQ(window.globalId, "2$");
  // The first value ends at the quote before hi, and the rest of that line is ignored. In the
  // second, "&D;" is no known reference and stays, while "&#x41;" is read as the letter A.
  EXPECT_EQ(window.properties, (std::vector<std::string>{"Cut:IfcLabel=say ", "Amp:IfcLabel=R&D; A"}));
}

TEST_F(PropertyDataTest, TheRewriteCopiesWhatIsNotTakenOnce) {
  Import(57, 3);
  ASSERT_TRUE(LoadPropertyData());
  CXInOutXML& data = *CurrentPropertyData();
  CXMDFile fresh;
  CXMDFileTempXML out(&fresh);
  // The rewrite goes to a memory file of its own and is not stored here. The test reads the result
  // from that file's stream, and the source text still comes from data.Reader().
  ASSERT_TRUE(out.OpenXmlFromProjectData(true));
  fresh.Close();
  ASSERT_TRUE(WritePsetXmlHeader(out));
  // The list holds the indexes of the sets to leave out, here 0 for the wall. Entries are copied
  // from their start to their end, so the blank line that stood before the door's set is not
  // carried over and the set follows the header directly.
  ASSERT_TRUE(WritePsetXmlBody(out, {0}, data.sets, data.groups, data.Reader()));
  ASSERT_TRUE(WritePsetXmlFooter(out));
  const std::string text = BytesOf(*fresh.Stream());
  EXPECT_EQ(text,
            "<?xml version=\"1.0\"?>\n\n  <Ifc_Pset_And_Groups>\n"
            "    <IfcPropertySet Name=\"Pset_DoorCommon\" IfcInstNum=\"19\" "
            "IfcGloballyUniqueId=\"306162636465666768696A6B6C6D6E6F707172737475\" PL_TYPE=\"5\" PL_UID=\"3\" >\n"
            "\n      <IfcSimpleProperty Name=\"Width\" IfcInstNum=\"18\" IfcLengthMeasure=\"0.3\" />\n"
            "\n    </IfcPropertySet>\n"
            "</IfcGroup>\n"
            "\n  </Ifc_Pset_And_Groups>\n")
      << "the wall's set is gone, the door's set and the group stay, each once";
}

TEST_F(PropertyDataTest, GroupsGiveTheirPurposeGlobalIdAndMembers) {
  // The third Member has PL_TYPE and PL_UID only inside the value of Note, so it must not count as
  // a member. That is why two are expected below.
  StoreRecord(
      "<IfcGroup IfcInstNum=\"20\" Purpose=\"Zone\" IfcGloballyUniqueId=\"3161\" >\n"
      "<Member PL_TYPE=\"5\" PL_UID=\"3\" />\n<Member PL_TYPE=\"4\" PL_UID=\"9\" />\n"
      "<Member Note=\"PL_TYPE=1 PL_UID=2\" />\n</IfcGroup>\n");
  ASSERT_TRUE(LoadPropertyData());
  CXInOutXML& data = *CurrentPropertyData();
  ASSERT_EQ(data.groups.size(), 1u);
  EXPECT_EQ(data.groups[0].instanceNumber, 20);
  CXString purpose, globalId;
  std::vector<CXPsetXmlGroupMember> members;
  ASSERT_TRUE(ReadPsetXmlGroup(data.Reader(), data.groups[0], &purpose, &globalId, &members));
  EXPECT_STREQ(purpose.GetText(), "Zone");
  EXPECT_STREQ(globalId.GetText(), "1a");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].type, 4);
  EXPECT_EQ(members[1].uniqueId, 9);
  EXPECT_TRUE(ResolvePropertyDataGroups(nullptr));
}

TEST_F(PropertyDataTest, GlobalIdsAreWrittenAsHexadecimalDigits) {
  const struct {
    const char* text;
    // The last case has a byte above 127, which must still give exactly two digits, E9, whether or
    // not char is signed.
    const char* hex;
  } cases[] = {{"2$", "3224"}, {"", ""}, {"\xE9z", "E97A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeHexText(c.text), c.hex) << c.text;
    EXPECT_EQ(DecodeHexText(c.hex), c.text) << c.hex;
  }
  // The digit a counts 0, so 3a is 0x30, the character "0", and 41 is "A".
  EXPECT_EQ(DecodeHexText("3a41"), std::string("0") + char(0x41)) << "lower-case digits count 0";
  EXPECT_EQ(DecodeHexText("414"), "A") << "a last unpaired digit is dropped";
  const std::string id(400, '$');
  EXPECT_EQ(DecodeHexText(EncodeHexText(id.c_str()).c_str()), id) << "of any length";
}

TEST_F(PropertyDataTest, ValuesEscapeEachMarkupCharacterAndKeepTheRunsBetween) {
  // Five characters are replaced: the quote, the ampersand, the less-than sign, carriage return
  // and line feed. The last case shows that the greater-than sign, the apostrophe, the tab and a
  // byte above 127 pass unchanged.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"\"quoted\"", "&quot;quoted&quot;"},
      {"&<\r\n\"", "&amp;&lt;&#13;&#10;&quot;"},
      {"a&b<c", "a&amp;b&lt;c"},
      {"end&", "end&amp;"},
      {">'\t\xE9", ">'\t\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeXmlValue(c.text), c.escaped) << c.text;
  EXPECT_EQ(EscapeXmlValue(nullptr), "");
}

TEST_F(PropertyDataTest, TheObjectTakesTheProjectsFileIntoAProjectWithoutTheRecord) {
  h.ferrio().SetDataFolder(dir + "data");
  const std::string name = std::string(60, 'h');  // far over the 35 characters of a fixed name field
  std::filesystem::create_directories(dir + "data/XML_IFC_WP");
  // The file is found by the project file's name without its extension, in XML_IFC_WP under the
  // data folder, so both files share the 60-character name.
  WriteFile("data/XML_IFC_WP/" + name + ".xml", "<?xml version=\"1.0\"?>\n");
  h.host().projectFile = WriteFile(name + ".PNF", "{}");
  // The order of the commands is what is tested: 1 does nothing until 0 has made the object, and
  // afterwards it takes the file into the record and raises one alert naming the path.
  PropertyDataCommand(1, 0);
  EXPECT_EQ(Record(), "") << "without an object nothing is done";
  PropertyDataCommand(0, 1);
  PropertyDataCommand(1, 0);
  EXPECT_EQ(Record(), "<?xml version=\"1.0\"?>\n");
  ASSERT_EQ(h.alerts().size(), 1u);
  EXPECT_NE(h.alerts()[0].text.find(dir + "data/XML_IFC_WP/" + name + ".xml"), std::string::npos)
      << h.alerts()[0].text;
  // The file now differs from the record, so an unchanged record shows that the second command 1
  // did not take it again, and the alert count stays at 1.
  WriteFile("data/XML_IFC_WP/" + name + ".xml", "changed\n");
  PropertyDataCommand(1, 0);
  EXPECT_EQ(Record(), "<?xml version=\"1.0\"?>\n") << "a project with the record keeps it";
  EXPECT_EQ(h.alerts().size(), 1u);
  PropertyDataCommand(3, 0);
  EXPECT_EQ(CurrentPropertyData(), nullptr);
  // With both the file and its location cleared the host has no project file, and command 3 has
  // just dropped the object, so the one found after command 2 must be new. TearDown drops it
  // again.
  h.host().projectFile.clear();
  h.host().projectLocation = 0;
  PropertyDataCommand(2, 0);
  EXPECT_NE(CurrentPropertyData(), nullptr) << "a save without a project file makes the object anew";
}

TEST_F(PropertyDataTest, WithoutARecordNothingIsIndexed) {
  // A failed load still leaves an object with empty lists, so a pointer that is not null does not
  // mean a record was found; the return value tells that.
  EXPECT_FALSE(LoadPropertyData());
  ASSERT_NE(CurrentPropertyData(), nullptr);
  EXPECT_TRUE(CurrentPropertyData()->sets.empty());
}

}  // namespace
}  // namespace properties::test
