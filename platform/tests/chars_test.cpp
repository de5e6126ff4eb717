#include "platform/kvbase/chars.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kvbase/byte_order.h"

namespace planora {
namespace {

struct CompareCase {
  const char* a;
  const char* b;
  bool caseSensitive;
  int sign;
};

TEST(Chars, CompareAnswersZeroWhenEqualAndHonoursTheCaseFlag) {
  const CompareCase cases[] = {
      {"IfcWall", "IfcWall", true, 0},
      {"IfcWall", "IFCWALL", false, 0},
      {"IfcWall", "IFCWALL", true, 1},
      {"abc", "abd", false, -1},
      {"abc", "ab", false, 1},
      {"", "", true, 0},
      // Second byte 0x61 ('a') of a two-byte character is no letter: the
      // pair differs from 0x82 0x41 even when case is ignored.
      {"\x82\x61", "\x82\x41", false, 1},
      {"\x82\x61x", "\x82\x61X", false, 0},
  };
  for (const CompareCase& c : cases) {
    const int r = CharCompare(c.a, c.b, c.caseSensitive);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(Chars, UpperCasingLeavesTwoByteCharactersAlone) {
  std::string s = "wall \x82\x61 end \x83";
  CharUpper(s.data());
  EXPECT_EQ(s, "WALL \x82\x61 END \x83");
}

TEST(Chars, SearchFindsOnCharacterBoundaries) {
  const char* text = "FILE_SCHEMA(('IFC2X2_FINAL'));";
  EXPECT_EQ(CharSearch(text, "IFC2X2_FINAL", true), text + 14);
  EXPECT_EQ(CharSearch(text, "ifc2x2_final", false), text + 14);
  EXPECT_EQ(CharSearch(text, "ifc2x2_final", true), nullptr);
  EXPECT_EQ(CharSearch(text, "IFC2X_FINAL", true), nullptr);
  // "A" is the trail byte of the pair 0x82 0x41, not a character of its own.
  EXPECT_EQ(CharSearch("\x82" "AB", "AB", true), nullptr);
  EXPECT_EQ(CharSearch(text, "", true), text);
}

TEST(Chars, SixteenBitTextConvertsOneBytePerUnitWithinTheBuffer) {
  const uint16_t src[] = {'I', 'f', 'c', 0xFF71, 0x00E9, 0x4E00, 0};
  char out[8] = {};
  EXPECT_EQ(CharFrom16(src, 7, out, 8), 7);
  EXPECT_EQ(std::string(out), "Ifc\xB1??");
  char small[3] = {'x', 'x', 'x'};
  EXPECT_EQ(CharFrom16(src, 7, small, 3), 3);
  EXPECT_EQ(std::string(small, 3), "Ifc");
}

TEST(Chars, StringCopyCutsToTheBuffer) {
  char buf[4];
  EXPECT_EQ(StrCopy(buf, "ifcxml", 4), 3);
  EXPECT_EQ(std::string(buf), "ifc");
  EXPECT_EQ(StrCopy(buf, nullptr, 4), 0);
  EXPECT_EQ(std::string(buf), "");
}

TEST(ByteOrder, SwapsInPlace) {
  uint8_t two[2] = {1, 2};
  Swap2(two);
  EXPECT_EQ(two[0], 2);
  EXPECT_EQ(two[1], 1);
  uint8_t four[4] = {1, 2, 3, 4};
  Swap4(four);
  EXPECT_EQ(four[0], 4);
  EXPECT_EQ(four[3], 1);
  // A float whose swapped bytes form a signalling NaN keeps every bit.
  uint8_t f[4] = {0x01, 0x00, 0xA0, 0x7F};
  SwapFloat4(f);
  SwapFloat4(f);
  EXPECT_EQ(f[0], 0x01);
  EXPECT_EQ(f[2], 0xA0);
  EXPECT_EQ(f[3], 0x7F);
}

} // namespace
} // namespace planora
