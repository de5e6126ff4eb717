#include "codepages/code_pages.h"

#include <gtest/gtest.h>

#include <vector>

namespace codepages {
namespace {

constexpr int32_t kCp1252 = 5, kCp10000 = 16, kCp20261 = 17, kCp932 = 26;

struct EncodeCase {
  int32_t entry;
  uint16_t character;
  std::vector<uint8_t> bytes;  // empty: the page cannot write it
};

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesThePublishedBytes) {
  const EncodeCase& c = GetParam();
  const CodePageEntry* entry = GetCodePageEntry(c.entry);
  ASSERT_NE(entry, nullptr);
  uint8_t out[2] = {};
  const int32_t n = EncodeCharacter(*entry, c.character, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << entry->name << " U+" << std::hex << c.character;
}

INSTANTIATE_TEST_SUITE_P(CodePages, EncodeTest,
                         testing::Values(EncodeCase{kCp1252, 0x20AC, {0x80}}, EncodeCase{kCp1252, 0x00E9, {0xE9}},
                                         // best-fit entries of the Windows table
                                         EncodeCase{kCp1252, 0x0100, {0x41}}, EncodeCase{kCp1252, 0x221E, {0x38}},
                                         EncodeCase{kCp1252, 0x2260, {}},
                                         // an undefined byte of 1252 maps to itself, 0x80 is the euro's
                                         EncodeCase{kCp1252, 0x0081, {0x81}}, EncodeCase{kCp1252, 0x0080, {}},
                                         EncodeCase{kCp932, 0x3042, {0x82, 0xA0}},
                                         EncodeCase{kCp932, 0x65E5, {0x93, 0xFA}}, EncodeCase{kCp932, 0x0041, {0x41}},
                                         EncodeCase{kCp932, 0xFF71, {0xB1}}, EncodeCase{kCp932, 0x00C1, {0x41}},
                                         EncodeCase{kCp932, 0xF8F0, {0xA0}}, EncodeCase{kCp20261, 0x00E9, {0xC2, 0x65}},
                                         // 10000 in its form without the euro sign
                                         EncodeCase{kCp10000, 0x20AC, {}}, EncodeCase{kCp10000, 0x00A4, {0xDB}},
                                         EncodeCase{kCp10000, 0x2126, {0xBD}}));

TEST(CodePageTable, EntriesByIndexAndNumber) {
  EXPECT_EQ(GetCodePageEntry(-1), nullptr);
  EXPECT_EQ(GetCodePageEntry(27), nullptr);
  EXPECT_EQ(GetCodePageDecoding(27), nullptr);
  ASSERT_NE(GetCodePageEntry(26), nullptr);
  EXPECT_STREQ(GetCodePageEntry(26)->name, "932");
  EXPECT_EQ(GetCodePageEntry(26)->tableCount, 2);
  EXPECT_EQ(FindCodePage(932), 26);
  EXPECT_EQ(FindCodePage(2), 1);
  EXPECT_EQ(FindCodePage(28591), 22);
  EXPECT_EQ(FindCodePage(65001), -1);
}

TEST(CodePageTable, AliasEntriesGiveTheBytesOfTheirPage) {
  const std::pair<int32_t, int32_t> aliases[] = {{0, 5}, {1, 16}, {2, 12}};
  for (auto [alias, page] : aliases) {
    const CodePageEntry& a = *GetCodePageEntry(alias);
    const CodePageEntry& p = *GetCodePageEntry(page);
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
      uint8_t x[2] = {}, y[2] = {};
      const int32_t nx = EncodeCharacter(a, static_cast<uint16_t>(c), x);
      ASSERT_EQ(nx, EncodeCharacter(p, static_cast<uint16_t>(c), y)) << a.name << " U+" << std::hex << c;
      ASSERT_EQ(std::vector<uint8_t>(x, x + nx), std::vector<uint8_t>(y, y + nx));
    }
  }
}

TEST(CodePageDecoding, BytesOfThePageAsCharacters) {
  const CodePageDecoding& sjis = *GetCodePageDecoding(kCp932);
  int32_t used = 0;
  const uint8_t hiragana[] = {0x82, 0xA0, 0x41};
  EXPECT_EQ(DecodeCharacter(sjis, hiragana, 3, &used), 0x3042);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(DecodeCharacter(sjis, hiragana + 2, 1, &used), 0x41);
  EXPECT_EQ(used, 1);
  // A lead byte at the end of the text, or before a byte that is no trail
  // byte, stands for nothing.
  EXPECT_EQ(DecodeCharacter(sjis, hiragana, 1, &used), kNoCharacter);
  const uint8_t badTrail[] = {0x82, 0x20};
  EXPECT_EQ(DecodeCharacter(sjis, badTrail, 2, &used), kNoCharacter);
  const uint8_t katakana = 0xB1;
  EXPECT_EQ(DecodeCharacter(sjis, &katakana, 1, &used), 0xFF71);
  const uint8_t ogonek = 0xA1;
  EXPECT_EQ(DecodeCharacter(*GetCodePageDecoding(FindCodePage(28592)), &ogonek, 1, &used), 0x0104);
}

TEST(CodePageDecoding, IsoPagesOfTheAlphabetDirective) {
  const struct {
    int32_t page;
    uint8_t byte;
    uint16_t character;
  } cases[] = {
      {1, 0xE4, 0x00E4},  // A: ISO 8859-1, the byte itself
      {2, 0xA1, 0x0104},  // B: 8859-2
      {3, 0xE4, 0x00E4},  // C: not in the table, read as 8859-1
      {5, 0xB0, 0x0410},  // E: 8859-5
      {7, 0xE1, 0x03B1},  // G: 8859-7
      {9, 0xFD, 0x0131},  // I: 8859-9
  };
  for (const auto& c : cases)
    EXPECT_EQ(Iso8859Character(c.page, c.byte), c.character) << "page " << c.page << " byte " << int(c.byte);
}

// Host text written as characters and read back: every byte sequence of
// code page 932 that stands for a character comes back as bytes that stand
// for the same character.
TEST(CodePageDecoding, Every932CharacterReadsBackAsItself) {
  const CodePageEntry& entry = *GetCodePageEntry(kCp932);
  const CodePageDecoding& decoding = *GetCodePageDecoding(kCp932);
  int32_t characters = 0, sameBytes = 0;
  for (uint32_t first = 0x80; first <= 0xFF; ++first) {
    for (uint32_t second = 0; second <= 0xFF; ++second) {
      const uint8_t text[2] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
      int32_t used = 0;
      const uint16_t c = DecodeCharacter(decoding, text, 2, &used);
      if (c == kNoCharacter || (used == 1 && second != 0)) continue;
      ++characters;
      uint8_t back[2] = {};
      const int32_t n = EncodeCharacter(entry, c, back);
      ASSERT_GT(n, 0) << std::hex << first << " " << second;
      int32_t again = 0;
      ASSERT_EQ(DecodeCharacter(decoding, back, n, &again), c) << std::hex << first << " " << second;
      sameBytes += n == used && back[0] == text[0] && (n == 1 || back[1] == text[1]);
    }
  }
  EXPECT_GT(characters, 9000);
  // Only the 403 codes that the page holds twice (the NEC and IBM
  // extensions) come back as the other code of the same character.
  EXPECT_EQ(characters - sameBytes, 403);
}

}  // namespace
}  // namespace codepages
