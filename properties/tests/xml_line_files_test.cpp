// The line files: the scanner's tokens in the configuration's reading (its
// fixed limits) and in the property data's (whole lines, character
// references, quoted tokens told apart), the value readers, the folder and
// path rules, and the project record.
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using Tokens = std::vector<std::string>;

class XmlLineFilesTest : public PropertiesTest {
 protected:
  // The tokens of the file's first line; a quoted one in brackets.
  static Tokens Scan(CXBaseFileXML& file) {
    Tokens out;
    EXPECT_TRUE(file.ReadNextLine());
    int32_t at = 0;
    CXString token;
    bool quoted = false;
    while (file.NextToken(&at, &token, &quoted)) out.push_back(quoted ? "[" + std::string(token.GetText()) + "]" : token.GetText());
    return out;
  }
  Tokens ScanDisk(const std::string& line) {
    CXFileXML file;
    EXPECT_TRUE(file.SetPath(WriteFile("line.xml", line + "\n").c_str()));
    EXPECT_TRUE(file.OpenRead());
    Tokens out = Scan(file);
    (void)file.DiskFile().Close();
    return out;
  }
  // The text stored as the project's record and read back through it.
  Tokens ScanRecord(const std::string& line) {
    h.addonData().Clear();
    {
      CXMDFile memory;
      CXMDFileXML writer(&memory);
      EXPECT_FALSE(writer.OpenXmlFromProjectData(false)) << "no record yet";
      EXPECT_TRUE(writer.OpenXmlFromProjectData(true)) << "a missing record opens empty";
      EXPECT_FALSE(writer.StoreXmlProjectData()) << "an empty text is not stored";
      EXPECT_TRUE(writer.Write((line + "\n</end>\n").c_str()));
      EXPECT_TRUE(writer.StoreXmlProjectData());
    }
    CXMDFile memory;
    CXMDFileXML reader(&memory);
    EXPECT_TRUE(reader.OpenXmlFromProjectData(false));
    return Scan(reader);
  }
};

TEST_F(XmlLineFilesTest, TheScannerCutsLinesIntoTokens) {
  const struct {
    const char* line;
    Tokens tokens;
  } cases[] = {
      {"<IfcSimpleProperty Name=\"Width\" IfcInstNum=\"12\"/>",
       {"<", "IfcSimpleProperty", "Name", "=", "[Width]", "IfcInstNum", "=", "[12]", "/", ">"}},
      {"Pset_2 12 </x>", {"Pset_", "2", "1", "2", "<", "/", "x", ">"}},
      {"\tName =\r \"a b\" _x", {"Name", "=", "[a b]", "_", "x"}},
      {"a \"\" b", {"a"}},
      {"\"open to the end", {"[open to the end\n]"}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanDisk(c.line), c.tokens) << c.line;
}

TEST_F(XmlLineFilesTest, TheConfigurationsTokensEndAt198Characters) {
  const std::string a198(198, 'a');
  EXPECT_EQ(ScanDisk("\"" + a198 + "\" next"), (Tokens{"[" + a198 + "]", "next"}));
  EXPECT_EQ(ScanDisk(a198 + " next"), (Tokens{a198, "next"}));
  EXPECT_EQ(ScanDisk("\"" + a198 + "b\" next"), Tokens{}) << "the line's tokens end at the cut";
  // The property data reads any length.
  const std::string long1(5000, 'c');
  EXPECT_EQ(ScanRecord("<P V=\"" + long1 + "\"/>"), (Tokens{"<", "P", "V", "=", "[" + long1 + "]", "/", ">"}));
}

TEST_F(XmlLineFilesTest, ThePropertyDataDecodesReferencesOnlyInQuotedTexts) {
  EXPECT_EQ(ScanRecord("A=\"&quot;&amp;&lt;&#13;&#10;&gt;&#x41;\" &amp;"),
            (Tokens{"A", "=", "[\"&<\r\n>A]", "&", "amp", ";"}));
  // What is no reference stays as written, and a quoted word is never a
  // keyword: its token says it was quoted.
  EXPECT_EQ(ScanRecord("V=\"&x; &#0; &#300; & a;\" \"PL_TYPE\""), (Tokens{"V", "=", "[&x; &#0; &#300; & a;]", "[PL_TYPE]"}));
}

TEST_F(XmlLineFilesTest, ValueReadersTakeAnEqualsSignAndAToken) {
  CXFileXML file;
  ASSERT_TRUE(file.SetPath(WriteFile("values.xml", "a=\"-12\" b=\"x\" c=\"tRuE\" d=\"FALSE\" e=\"yes\" f=\"\" g \"3\"\n").c_str()));
  ASSERT_TRUE(file.OpenRead());
  ASSERT_TRUE(file.ReadNextLine());
  int32_t at = 1;
  int32_t n = 0;
  EXPECT_TRUE(file.ReadIntValue(&at, &n));
  EXPECT_EQ(n, -12);
  at += 2;
  EXPECT_FALSE(file.ReadIntValue(&at, &n)) << "x is no number";
  uint8_t flag = 7;
  at += 2;
  EXPECT_TRUE(file.ReadBoolValue(&at, &flag));
  EXPECT_EQ(flag, 1);
  at += 2;
  EXPECT_TRUE(file.ReadBoolValue(&at, &flag));
  EXPECT_EQ(flag, 0);
  at += 2;
  EXPECT_FALSE(file.ReadBoolValue(&at, &flag));
  CXString text;
  at += 2;
  EXPECT_FALSE(file.ReadTextValue(&at, &text)) << "empty quotes give no token";
  at = int32_t(std::string(file.Line()).find('g')) + 1;
  EXPECT_FALSE(file.ReadTextValue(&at, &text)) << "no equals sign";
  int32_t negative = -1;
  EXPECT_FALSE(file.NextToken(&negative, &text));
  (void)file.DiskFile().Close();
}

TEST_F(XmlLineFilesTest, FolderAndPathRules) {
  h.ferrio().SetDataFolder(dir + "data");
  CXFileXML file;
  ASSERT_TRUE(file.SetDefaultFolder());
  EXPECT_EQ(std::string(file.Path().GetText()), dir + "data/XML_IFC_WP/");
  ASSERT_TRUE(file.SetFileName("House.IFC"));
  EXPECT_EQ(std::string(file.Path().GetText()), dir + "data/XML_IFC_WP/House.xml");
  ASSERT_TRUE(file.SetFileName(".ifc"));
  EXPECT_EQ(std::string(file.Path().GetText()), dir + "data/XML_IFC_WP/.ifc.xml") << "only a longer name loses it";
  EXPECT_FALSE(file.SetPath(nullptr));
  EXPECT_FALSE(file.SetPath("/folder/"));
  // A configuration name of any length is kept whole, so that the alerts
  // name the file the user chose.
  const std::string longName = dir + std::string(80, 'q') + ".xml";
  EXPECT_TRUE(file.SetPath(longName.c_str()));
  EXPECT_EQ(std::string(file.Path().GetText()), longName);
  EXPECT_EQ(std::string(file.FileName().GetText()), std::string(80, 'q') + ".xml");
}

// The text an import writes into blocks goes into the record after the text
// the record held, as one stream appended to would have held it, whatever
// the lines' lengths against the blocks'.
TEST_F(XmlLineFilesTest, ABlockTextIsStoredAfterTheRecordsTextWholeAndInOrder) {
  std::vector<std::string> lines;
  for (const size_t n : {0u, 1u, 6u, 7u, 8u, 13u, 14u, 15u, 150u})
    lines.push_back(std::string(n, char('a' + lines.size())) + (n % 2 ? "\n" : ""));
  const auto record = [] {
    CXMDFile memory;
    return memory.Load(CXMDFileXML::kRecordId, false) ? BytesOf(*memory.Stream()) : std::string("none");
  };
  for (const char* held : {"", "<held>\n"})
    for (const int32_t blockSize : {1, 7, 64, CXBlockText::kBlockSize}) {
      SCOPED_TRACE(std::string(held) + " in blocks of " + std::to_string(blockSize));
      h.addonData().Clear();
      if (*held) {
        CXMDFile memory;
        CXMDFileXML old(&memory);
        ASSERT_TRUE(old.OpenXmlFromProjectData(true));
        ASSERT_TRUE(old.Write(held));
        ASSERT_TRUE(old.StoreXmlProjectData());
      }
      CXMDFile memory;
      CXMDFileXML into(&memory);
      ASSERT_TRUE(into.OpenXmlFromProjectData(true));
      CXBlockTextXML writer(1000, blockSize);
      std::string expected;
      for (const std::string& line : lines) {
        ASSERT_TRUE(writer.Write(line.c_str()));
        expected += line;
        ASSERT_EQ(writer.Text().Length(), int64_t(expected.size()));
      }
      CXStream stream;
      writer.Text().WriteTo(stream);
      EXPECT_EQ(BytesOf(stream), expected);
      EXPECT_TRUE(into.StoreXmlProjectData(writer.Text()));
      EXPECT_EQ(record(), held + expected);
    }
  // Nothing held and nothing written is no record.
  h.addonData().Clear();
  CXMDFile memory;
  CXMDFileXML into(&memory);
  ASSERT_TRUE(into.OpenXmlFromProjectData(true));
  EXPECT_FALSE(into.StoreXmlProjectData(CXBlockTextXML(1000).Text()));
  EXPECT_EQ(record(), "none");
}

// A line past the text's room fails, as every line after it, and leaves
// the text as it was; a failed text is never stored.
TEST_F(XmlLineFilesTest, ABlockTextFullToItsRoomTakesNoMoreAndIsNotStored) {
  h.addonData().Clear();
  CXBlockTextXML writer(10, 4);
  EXPECT_TRUE(writer.Write("abcd"));
  EXPECT_TRUE(writer.Write("efghij"));
  EXPECT_FALSE(writer.Write("k")) << "one byte past the room";
  EXPECT_TRUE(writer.Text().Failed());
  EXPECT_FALSE(writer.Write("")) << "nor anything after";
  EXPECT_FALSE(writer.Write(nullptr));
  EXPECT_EQ(writer.Text().Length(), 10);
  CXStream stream;
  writer.Text().WriteTo(stream);
  EXPECT_EQ(BytesOf(stream), "abcdefghij");
  CXMDFile memory;
  CXMDFileXML into(&memory);
  ASSERT_TRUE(into.OpenXmlFromProjectData(true));
  EXPECT_FALSE(into.StoreXmlProjectData(writer.Text()));
  CXMDFile probe;
  EXPECT_FALSE(probe.Load(CXMDFileXML::kRecordId, false)) << "nothing stored";
}

}  // namespace
}  // namespace properties::test
