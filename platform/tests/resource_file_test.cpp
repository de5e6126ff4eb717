/*
 * Checks how resources are read from a file's bytes and searched for over several open files.
 * Small files are built byte by byte, so that a single field can be spoilt, and are then parsed;
 * string lists are also put straight into a file. The manager tests open files under numbers, and
 * the search order follows from the current file and the order of opening.
 */
#include "platform/resfile/resource_file.h"

#include <gtest/gtest.h>

#include "platform/kvbase/resources.h"

namespace planora {
namespace {

constexpr uint32_t kStrs = PlFourCC("STRS");

// Appends the value with its lowest byte first, whatever the byte order of the machine.
void U32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> BuiltFile(uint32_t type, int32_t id, const std::vector<uint8_t>& payload,
                               uint32_t sizeField) {
  std::vector<uint8_t> b = {'P', 'N', 'R', 'S'};
  U32(b, 1);
  U32(b, 1);
  U32(b, type);
  U32(b, uint32_t(id));
  // Where the payload starts: 12 bytes of header (mark, version, count) and 16 for the one entry.
  U32(b, 28);
  U32(b, sizeField);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

TEST(ResourceFile, ParsesABuiltFileAndReadsItsStringList) {
  ResourceFile f;
  std::string error;
  ASSERT_TRUE(f.Parse(BuiltFile(kStrs, 32000, EncodeStringList({"IFC 2x2", "Reads"}), 24), error))
      << error;
  std::string s;
  EXPECT_TRUE(f.StringItem(kStrs, 32000, 2, s));
  EXPECT_EQ(s, "Reads");
  EXPECT_FALSE(f.StringItem(kStrs, 32000, 3, s));
  EXPECT_FALSE(f.StringItem(kStrs, 32000, 0, s));
  EXPECT_EQ(f.StringCount(kStrs, 32000), 2);
}

TEST(ResourceFile, RefusesBadFiles) {
  ResourceFile f;
  std::string error;
  EXPECT_FALSE(f.Parse({'P', 'N', 'R'}, error));
  auto runsPast = BuiltFile(kStrs, 1, EncodeStringList({"x"}), 1000);
  EXPECT_FALSE(f.Parse(runsPast, error));
  EXPECT_NE(error.find("runs past the end"), std::string::npos);
  auto version = BuiltFile(kStrs, 1, {}, 0);
  version[4] = 9;
  EXPECT_FALSE(f.Parse(version, error));
  // A count of 0xFFFFFFFF with no entries behind it has to be refused by the file's size.
  std::vector<uint8_t> hugeCount = {'P', 'N', 'R', 'S', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(f.Parse(hugeCount, error));
  EXPECT_FALSE(f.Load("/nonexistent/torvex.rsc", error));
}

TEST(ResourceFile, AStringListWithABadLengthReadsAsAbsent) {
  ResourceFile f;
  std::vector<uint8_t> list;
  U32(list, 2);
  U32(list, 1);
  list.push_back('a');
  // Item 1 is sound, but the length of item 2 runs past the end. The whole list then reads as
  // absent, item 1 included.
  U32(list, 500);
  f.Put(kStrs, 5, list);
  std::string s;
  EXPECT_FALSE(f.StringItem(kStrs, 5, 1, s));
  EXPECT_EQ(f.StringCount(kStrs, 5), -1);
}

TEST(ResourceManager, SearchesTheCurrentFileFirstThenTheLastOpened) {
  ResourceFile a, b;
  a.PutStrings(kStrs, 1, {"from a"});
  b.PutStrings(kStrs, 1, {"from b"});
  a.PutStrings(kStrs, 2, {"only a"});
  ResourceManager rm;
  rm.Open(10, &a);
  rm.Open(20, &b);
  std::string s;
  ASSERT_TRUE(rm.String(kStrs, 1, 1, PlResFile_All, s));
  EXPECT_EQ(s, "from b");
  // Use gives back the file that was current before, -1 for none.
  EXPECT_EQ(rm.Use(10), -1);
  ASSERT_TRUE(rm.String(kStrs, 1, 1, PlResFile_All, s));
  EXPECT_EQ(s, "from a");
  ASSERT_TRUE(rm.String(kStrs, 1, 1, 20, s));
  EXPECT_EQ(s, "from b");
  EXPECT_FALSE(rm.String(kStrs, 2, 1, 20, s));
  EXPECT_EQ(rm.Use(99), 10) << "a file that is not open is not made current";
  EXPECT_EQ(rm.Current(), 10);
  EXPECT_TRUE(rm.Close(10));
  EXPECT_EQ(rm.Current(), -1);
  EXPECT_FALSE(rm.String(kStrs, 2, 1, PlResFile_All, s));
}

} // namespace
} // namespace planora
