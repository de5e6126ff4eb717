/*
 * Runs resource sources through the parser and the builder and checks the bytes, notes and errors
 * that come out. Most tests on valid sources go through Compile, which parses a text, builds the
 * file image and loads it with the reader the host uses, so that writer and reader are checked
 * against each other. Tests on errors, embedded files and duplicates call the parser directly and
 * look at its result before or instead of building. A parse error leaves the returned file empty,
 * so it has to be checked before any resource is looked up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/harness/harness.h"
#include "tools/rescomp/resource_writer.h"
#include "tools/rescomp/rsrc_parser.h"

namespace {

constexpr uint32_t kStrs = PlFourCC("STRS");

// Compiles a source and reads the built bytes back with the host's reader.
planora::ResourceFile Compile(const std::string& source, rescomp::ParseResult& parsed) {
  // The source is given the name t.rsrc, which is why each expected note and error starts with it.
  rescomp::RsrcParser().Parse(source, "t.rsrc", parsed);
  planora::ResourceFile file;
  if (!parsed.error.empty()) return file;
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(rescomp::BuildResourceFile(parsed.resources, bytes, error)) << error;
  EXPECT_TRUE(file.Parse(bytes, error)) << error;
  return file;
}

TEST(Rescomp, StringListsKeepEscapesAndFillGapsWithNamedPlaceholders) {
  rescomp::ParseResult parsed;
  const auto file = Compile(R"(# errors
STRS 131
2 "Allocation \"failed\"\r\n"   # comment after a text
4 "tab\there" " and more" "\x82\xA0"
END
)",
                            parsed);
  ASSERT_EQ(parsed.error, "");
  std::string s;
  ASSERT_TRUE(file.StringItem(kStrs, 131, 2, s));
  EXPECT_EQ(s, "Allocation \"failed\"\r\n");
  ASSERT_TRUE(file.StringItem(kStrs, 131, 4, s));
  EXPECT_EQ(s, "tab\there and more\x82\xA0");
  ASSERT_TRUE(file.StringItem(kStrs, 131, 1, s));
  EXPECT_EQ(s, "<STRS 131 item 1>");
  ASSERT_EQ(parsed.notes.size(), 2u);
  EXPECT_EQ(parsed.notes[1], "t.rsrc:4: <STRS 131 item 3> filled in");
  // The count goes up to the highest number and includes the filled gaps.
  EXPECT_EQ(file.StringCount(kStrs, 131), 4);
}

TEST(Rescomp, TextAndDataCarryTheirLengthWordRawIsAsWritten) {
  rescomp::ParseResult parsed;
  const auto file = Compile("TEXT 1000 \"35238 (17-10-2003)\\r\\n\"\nDATA 151 empty\n"
                            "RAW MDID 32500 u32 0x4B762F64 0x751E6F7E\n",
                            parsed);
  ASSERT_EQ(parsed.error, "");
  const auto* text = file.Find(PlFourCC("TEXT"), 1000);
  ASSERT_NE(text, nullptr);
  // Four bytes for the length and 20 for the text: 18 visible characters, then the carriage return
  // and the line feed.
  ASSERT_EQ(text->size(), 24u);
  // The length word has its low byte first, so 20 is in byte 0.
  EXPECT_EQ((*text)[0], 20);
  EXPECT_EQ(std::string(text->begin() + 4, text->end()), "35238 (17-10-2003)\r\n");
  const auto* data = file.Find(PlFourCC("DATA"), 151);
  ASSERT_NE(data, nullptr);
  // Empty data still has its length word, which is zero.
  EXPECT_EQ(*data, (std::vector<uint8_t>{0, 0, 0, 0}));
  const auto* mdid = file.Find(PlFourCC("MDID"), 32500);
  ASSERT_NE(mdid, nullptr);
  // RAW adds no length word, and each u32 is stored low byte first: 0x4B762F64 becomes 64 2F 76
  // 4B.
  EXPECT_EQ(*mdid, (std::vector<uint8_t>{0x64, 0x2F, 0x76, 0x4B, 0x7E, 0x6F, 0x1E, 0x75}));
}

TEST(Rescomp, DefinedFilesAreEmbedded) {
  const std::string path = testing::TempDir() + "rescomp_define.txt";
  {
    std::ofstream(path) << "<xml/>";
  }
  rescomp::ParseResult parsed;
  // The parser is given a map from names to paths; @PSD is looked up there and the content of that
  // file becomes the text.
  rescomp::RsrcParser({{"PSD", path}}).Parse("TEXT 1342 @PSD\n", "t.rsrc", parsed);
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.resources.size(), 1u);
  // The length word of 4 bytes and the 6 bytes of the file.
  EXPECT_EQ(parsed.resources[0].bytes.size(), 10u);
  std::remove(path.c_str());
}

struct BadSource {
  const char* text;
  const char* error;
};

TEST(Rescomp, BadSourcesNameFileAndLine) {
  const BadSource cases[] = {
      {"STRS 1\n1 \"a\"\n", "t.rsrc:2: missing END"},
      {"STRS 1\n2 \"a\"\n1 \"b\"\nEND\n", "t.rsrc:3: item numbers must rise"},
      {"\nTEXT 5 \"open\n", "t.rsrc:2: unterminated text"},
      {"TEXT 5 \"\\q\"\n", "t.rsrc:1: unknown escape \\q"},
      {"TEXT 5 \"\\x4\"\n", "t.rsrc:1: \\x needs two hex digits"},
      {"TEXT 5 @NOPE\n", "t.rsrc:1: @NOPE is not defined"},
      {"BLOB 5\n", "t.rsrc:1: unknown keyword 'BLOB'"},
      {"STRS x\n", "t.rsrc:1: usage: STRS ID"},
      {"RAW MDID 1 u32 0x1FFFFFFFF\n", "t.rsrc:1: bad u32 value '0x1FFFFFFFF'"},
      {"TEXT 5 \"\xC3\xA9\"\n", "t.rsrc:1: byte above 0x7F in a text (write it as \\xHH)"},
      {"DLGX 9 tab 1 1 \"t\"\nEND\n", "t.rsrc:1: usage: DLGX ID modal|modeless|page WIDTH HEIGHT \"title\""},
      {"DLGX 9 modal 1 1 \"t\"\n1 popup 0 0 1 1 colour 3\nEND\n", "t.rsrc:2: unknown dialog item field 'colour'"},
      {"DLGX 9 modal 1 1 \"t\"\n1 radio 0 0 1 1 group x\nEND\n", "t.rsrc:2: unknown dialog item field 'group'"},
  };
  for (const BadSource& c : cases) {
    rescomp::ParseResult parsed;
    rescomp::RsrcParser().Parse(c.text, "t.rsrc", parsed);
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

TEST(Rescomp, DialogItemsKeepEntriesGroupsPagesAndLimits) {
  rescomp::ParseResult parsed;
  const auto file = Compile(R"(DLGX 40 modal 390 430 "Options"
1 button 305 393 65 24 "OK"
4 tab 16 15 360 260 pages 41 42
END
DLGX 41 page 350 230 "Units"
2 popup 135 25 194 100 entries "Meter" "Millimeter" "Inch"
5 radio 55 50 240 20 "All" group 1
8 edit 15 180 325 20 max 255
END
)",
                            parsed);
  ASSERT_EQ(parsed.error, "");
  planora::DialogLayout main, page;
  std::string error;
  ASSERT_TRUE(planora::ParseDialogLayout(*file.Find(PlFourCC("DLGX"), 40), main, error)) << error;
  ASSERT_TRUE(planora::ParseDialogLayout(*file.Find(PlFourCC("DLGX"), 41), page, error)) << error;
  EXPECT_TRUE(main.modal);
  // Pages are stored as plain resource numbers: 42 is not defined in this source, and the build
  // accepts that.
  EXPECT_EQ(main.items[1].pages, (std::vector<int32_t>{41, 42}));
  EXPECT_TRUE(page.page);
  // Items are kept in source order, so the index is not the item number: items 2, 5 and 8 are at
  // 0, 1 and 2.
  EXPECT_EQ(page.items[0].entries, (std::vector<std::string>{"Meter", "Millimeter", "Inch"}));
  EXPECT_EQ(page.items[1].text, "All");
  EXPECT_EQ(page.items[1].group, 1);
  EXPECT_EQ(page.items[2].maxLength, 255);
  EXPECT_EQ(page.items[2].text, "");
}

TEST(Rescomp, DuplicatesAreRefusedAndOutputIsSorted) {
  rescomp::ParseResult parsed;
  // The first and third resources share type and number. The error names the later line and points
  // back to the earlier one.
  rescomp::RsrcParser().Parse("TEXT 2 \"b\"\nTEXT 1 \"a\"\nTEXT 2 \"c\"\n", "t.rsrc", parsed);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(rescomp::BuildResourceFile(parsed.resources, bytes, error));
  EXPECT_EQ(error, "t.rsrc:3: resource defined twice (first at t.rsrc:1)");
  // Removes the duplicate and leaves 2 before 1, so the builder still has something to sort.
  parsed.resources.pop_back();
  ASSERT_TRUE(rescomp::BuildResourceFile(parsed.resources, bytes, error));
  EXPECT_EQ(bytes[16], 1) << "id 1 comes first in the directory";
}

} // namespace
