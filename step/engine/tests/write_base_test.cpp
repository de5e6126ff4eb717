#include "test_support.h"

namespace ifc::test {
namespace {

IfcLocalTime FixedTime() { return {2004, 1, 31, 12, 0, 0}; }

TEST(WriteBase, RecordHeadsAndSeparators) {
  StringWriter w;
  w.WriteRecordStart(0, "FILE_NAME");
  EXPECT_EQ(w.Take(), "FILE_NAME(");
  w.SetPretty(true);
  w.WriteRecordStart(0, "FILE_NAME");
  EXPECT_EQ(w.Take(), "FILE_NAME (");
  w.WriteRecordStart(12, "IFCWALL");
  IfcInt(1).WriteStep(w);
  IfcInt(2).WriteStep(w);
  EXPECT_EQ(w.Take(), "#12 = IFCWALL (1, 2");
  w.SetPretty(false);
  w.WriteRecordStart(12, "IFCWALL");
  IfcInt(1).WriteStep(w);
  w.BeginTypedParameter("IFCLABEL");
  IfcString("x").WriteStep(w);
  w.EndTypedParameter();
  IfcInt(3).WriteStep(w);
  EXPECT_EQ(w.Take(), "#12=IFCWALL(1,IFCLABEL('x'),3");
  w.WriteComplexStart(5);
  EXPECT_EQ(w.Take(), "#5=(");
  w.WriteInstanceNumber(7);
  EXPECT_EQ(w.Take(), "#7=");
}

TEST(WriteBase, CharacterForms) {
  StringWriter w;
  w.WritePagedChar(0x64, 0);
  EXPECT_EQ(w.Take(), "\\S\\d");
  w.WritePagedChar(0x64, 2);
  EXPECT_EQ(w.Take(), "\\PB\\\\S\\d");
  w.WriteX2Char(0x30, 0xA2);
  EXPECT_EQ(w.Take(), "\\X2\\30A2\\X0\\");
  w.WriteX4Char(0, 1, 0xF6, 0);
  EXPECT_EQ(w.Take(), "\\X4\\0001F600\\X0\\");
}

// An encoding hook that writes two-byte characters as \X2\ and counts them.
class EncodingWriter : public StringWriter {
 public:
  bool EncodeChar(std::string_view text, size_t& pos) override {
    if (pos + 1 >= text.size()) return false;
    WriteX2Char(static_cast<unsigned char>(text[pos]), static_cast<unsigned char>(text[pos + 1]));
    pos += 2;
    return true;
  }
};

TEST(WriteBase, EncodingHookTakesOverCharacters) {
  CapturedLog log;
  EncodingWriter w;
  IfcString("a\x82\xA0z").WriteStep(w);
  EXPECT_EQ(w.out, "'a\\X2\\82A0\\X0\\z'");
  EXPECT_TRUE(log.Codes().empty());
}

TEST(WriteBase, HeaderSection) {
  IfcClock previous = SetHeaderClock(&FixedTime);
  StringWriter w;
  IfcStringList author;
  author.Add(IfcString("me"));
  IfcStringList organization;
  organization.Add(IfcString("org"));
  IfcHeaderName name(IfcString("name"), author, organization, IfcString(), IfcString("sys"), IfcString("auth"));
  IfcHeaderDescription description;
  description.description.Add(IfcString("ViewDefinition"));
  w.Begin(kLevelUnknown, name, description, false);
  w.WriteHeader("IFC2X2_FINAL", 3);
  SetHeaderClock(previous);
  EXPECT_EQ(w.out,
            "HEADER;\n"
            "FILE_DESCRIPTION(('ViewDefinition'),'2;2');\n"
            "FILE_NAME('name','2004-01-31T12:00:00',('me'),('org'),' - Vireo Version 2X2 (7. May 2003)','sys','auth');\n"
            "FILE_SCHEMA(('IFC2X2_FINAL'));\n"
            "ENDSEC;\n");
  EXPECT_EQ(w.FileDescription().implementationLevel.View(), "2;2");
}

TEST(HeaderEntities, Checks) {
  CapturedLog log;
  IfcHeaderSchema schema;
  EXPECT_FALSE(schema.Check());
  schema.schemaIdentifiers.Clear();
  EXPECT_FALSE(schema.Check());
  schema.schemaIdentifiers.Add(IfcString());
  schema.schemaIdentifiers.Add(IfcString("IFC2X2_FINAL"));
  EXPECT_FALSE(schema.Check());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20052, 20054, 20052}));
  EXPECT_EQ(log.Text(0),
            "Header entity <FILE_SCHEMA>, attribute <schema_identifiers>: Optional values ($) are not allowed in the "
            "header section!");
  EXPECT_TRUE(CheckHeaderString("FILE_NAME", "name", IfcString(std::string(256, 'x'))));
  EXPECT_FALSE(CheckHeaderString("FILE_NAME", "name", IfcString(std::string(257, 'x'))));
  EXPECT_EQ(log.Text(3),
            "Header entity <FILE_NAME>, attribute <name>: The string shall contain at most 256 characters but it "
            "contains 257!");
  IfcHeaderName empty;
  EXPECT_FALSE(empty.Check());
  EXPECT_EQ(log.Codes().size(), 4u + 7u);
}

}  // namespace
}  // namespace ifc::test
