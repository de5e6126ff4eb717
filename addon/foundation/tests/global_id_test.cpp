// The GlobalId codec in both directions, the older 20-character form, the
// brace text, new GlobalIds from the host and the time-based fallback.
#include <cstring>
#include <string>

#include "host_fixture.h"

namespace {

// Checks the conversions between a 16-byte Guid, its 22-character base-64 GlobalId, the older
// 20-character base-85 form and the brace text. Fixed examples are run in both directions, and
// malformed input must be refused. When the host yields no usable GUID, new ids are built from the
// clock and a counter instead. Those counters outlive a single test, so the tests here compare two
// successive values rather than expect a fixed one.
class GlobalIdTest : public HostTest {};

Guid Example() {
  return Guid{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
}

std::string Text(const Guid& g) {
  CXString out;
  return GuidToText(g, out).GetText();
}

TEST_F(GlobalIdTest, KnownGuidsCompressAndExpand) {
  const struct {
    Guid guid;
    const char* globalId;
  } cases[] = {
      {Example(), "0ID5PuchpUy04ZHMU9gytl"},
      {Guid{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, "0000000000000000000000"},
      {Guid{0xFFFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255}},
       "3$$$$$$$$$$$$$$$$$$$$$"},
  };
  // The first two digits hold one byte and each further group of four holds three: 1 + 5 * 3 = 16
  // bytes. In the example 0x12 is 18, written "0I", and 0x345678 becomes "D5Pu".
  for (const auto& c : cases) {
    char buffer[23];
    ASSERT_NE(GlobalIdCompress(c.guid, buffer, 23), nullptr);
    EXPECT_STREQ(buffer, c.globalId);
    Guid back{};
    ASSERT_TRUE(GlobalIdExpand(c.globalId, back));
    EXPECT_EQ(std::memcmp(&back, &c.guid, 16), 0) << c.globalId;
  }
  EXPECT_EQ(Text(Example()), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
}

TEST_F(GlobalIdTest, CompressNeedsRoomForTheTerminator) {
  char buffer[24];
  std::memset(buffer, 'z', sizeof buffer);
  // 22 digits and the terminator need 23 bytes. With one byte less, the buffer must stay
  // untouched.
  EXPECT_EQ(GlobalIdCompress(Example(), buffer, 22), nullptr);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(GlobalIdCompress(Example(), buffer, 23), buffer);
  EXPECT_EQ(buffer[22], '\0');
  EXPECT_EQ(buffer[23], 'z');
}

TEST_F(GlobalIdTest, MalformedTextsDoNotExpand) {
  Guid g{};
  EXPECT_FALSE(GlobalIdExpand("0ID5PuchpUy04ZHMU9gyt", g));   // 21
  EXPECT_FALSE(GlobalIdExpand("0ID5PuchpUy04ZHMU9gytlX", g)); // 23
  EXPECT_FALSE(GlobalIdExpand("0ID5Puchp-y04ZHMU9gytl", g));
  EXPECT_FALSE(GlobalIdExpand(nullptr, g));
  // 'Z' is digit 35, so "Z0" is 35 * 64 = 0x8C0. Group 0 keeps only its low 8 bits, which leaves
  // 0xC0 as the first byte.
  ASSERT_TRUE(GlobalIdExpand("Z000000000000000000000", g));
  EXPECT_EQ(Text(g), "{C0000000-0000-0000-0000-000000000000}") << "the top bits of group 0 drop";
}

TEST_F(GlobalIdTest, NumbersEncodeIntoAtMostFourDigits) {
  char text[8] = "xxxxxxx";
  EXPECT_TRUE(GlobalIdEncodeNumber(63, text, 3));
  EXPECT_STREQ(text, "0$");
  // The size counts the terminator, so 3 leaves two digits, whose largest value is 64 * 64 - 1 =
  // 4095.
  EXPECT_FALSE(GlobalIdEncodeNumber(4096, text, 3));
  EXPECT_STREQ(text, "0$") << "a failed encoding leaves the text";
  // A size of 6 would ask for five digits, one more than a group may have, however small the
  // number.
  EXPECT_FALSE(GlobalIdEncodeNumber(1, text, 6));
  uint32_t n = 7;
  EXPECT_TRUE(GlobalIdDecodeNumber(n, ""));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(GlobalIdDecodeNumber(n, "$$$$"));
  EXPECT_EQ(n, 0xFFFFFFu);
  EXPECT_FALSE(GlobalIdDecodeNumber(n, "00000"));
  EXPECT_FALSE(GlobalIdDecodeNumber(n, "0-"));
}

TEST_F(GlobalIdTest, TheOlderFormReadsAsTheSameGuid) {
  Guid old{};
  // Four groups of five base-85 digits give 32 bits each, together the same 128 bits as the newer
  // form.
  ASSERT_TRUE(GlobalIdToGuid("5-RtLn!MidXGJ3c<6D<-", old));
  EXPECT_EQ(Text(old), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  Guid current{};
  ASSERT_TRUE(GlobalIdToGuid("0ID5PuchpUy04ZHMU9gytl", current));
  EXPECT_EQ(std::memcmp(&old, &current, 16), 0);
  EXPECT_STREQ(GlobalIdFromOldForm("5-RtLn!MidXGJ3c<6D<-").GetText(), "0ID5PuchpUy04ZHMU9gytl");
  EXPECT_STREQ(GlobalIdFromOldForm("too short").GetText(), "");
  EXPECT_FALSE(OldGlobalIdExpand("5-RtLn!MidXGJ3c<6D<\"", old)) << "'\"' is outside the alphabet";
  uint32_t w = 0;
  EXPECT_TRUE(OldGlobalIdDecodeGroup(w, "_____"));
  // '_' is digit 84, so five of them make 85^5 - 1 = 4437053124, which leaves 142085828 in 32
  // bits.
  EXPECT_EQ(w, uint32_t(4437053124ULL)) << "five base-85 digits wrap modulo 2^32";
}

TEST_F(GlobalIdTest, GuidTextsOfEitherFormOrAMadeUpOne) {
  CXString out;
  EXPECT_TRUE(GlobalIdToGuidText(CXString("0ID5PuchpUy04ZHMU9gytl"), out));
  EXPECT_STREQ(out.GetText(), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_TRUE(GlobalIdToGuidText(CXString("5-RtLn!MidXGJ3c<6D<-"), out));
  EXPECT_STREQ(out.GetText(), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");

  // False means the text was made up, yet out is still filled, so callers must look at the result
  // to tell the two apart.
  ASSERT_FALSE(GlobalIdToGuidText(CXString(), out));
  const std::string first = out.GetText();
  ASSERT_FALSE(GlobalIdToGuidText(CXString("not a GlobalId"), out));
  const std::string second = out.GetText();
  ASSERT_EQ(first.size(), 38u);
  // 2003-10-17T12:00:00 UTC
  EXPECT_EQ(first.substr(0, 10), "{3F8FD9C0-");
  EXPECT_EQ(first.substr(19), "-****-************}");
  // The counter is eight hexadecimal digits split by a dash: four from position 10 and four from
  // position 15.
  const unsigned a = unsigned(std::stoul(first.substr(10, 4) + first.substr(15, 4), nullptr, 16));
  const unsigned b = unsigned(std::stoul(second.substr(10, 4) + second.substr(15, 4), nullptr, 16));
  EXPECT_EQ(b, a + 1) << "the made-up texts count";
}

TEST_F(GlobalIdTest, NewGlobalIdsComeFromHostGuidsOrTheClock) {
  const CXString id = CXString::NewGlobalId();
  ASSERT_EQ(id.GetLength(), 22);
  Guid g{};
  EXPECT_TRUE(GlobalIdExpand(id.GetText(), g));
  EXPECT_NE(Text(g), "{00000000-0000-0000-0000-000000000000}");

  // A null GUID and a failed host call lead to the same fallback, and both draw on one counter.
  h.guids().NullNext();
  const std::string a = CXString::NewGlobalId().GetText();
  h.guids().FailNext(PlErr_BadId);
  const std::string b = CXString::NewGlobalId().GetText();
  ASSERT_EQ(a.size(), 22u);
  ASSERT_EQ(b.size(), 22u);
  // The fallback also has 22 characters: "PL", eight hexadecimal digits, eight for the seconds and
  // four for the counter.
  EXPECT_EQ(a.substr(0, 2), "PL");
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF", 2), std::string::npos);
  EXPECT_EQ(a.substr(10, 8), "3F8FD9C0") << "seconds since 1970 of the fixed clock";
  EXPECT_EQ(std::stoul(b.substr(18), nullptr, 16), std::stoul(a.substr(18), nullptr, 16) + 1);

  char buffer[23];
  h.guids().NullNext();
  // This function has no fallback of its own: a null GUID from the host gives nullptr.
  EXPECT_EQ(GlobalIdFromNewGuid(buffer, 23), nullptr);
  Guid kept = Example();
  h.guids().FailNext(PlErr_BadId);
  GetNewHostGuid(&kept);
  EXPECT_EQ(Text(kept), "{12345678-9ABC-DEF0-0123-456789ABCDEF}") << "a failed host call changes nothing";
  GetNewHostGuid(nullptr);
}

TEST_F(GlobalIdTest, SecondsSince1970OfTheHostClock) {
  EXPECT_EQ(SecondsSince1970(), 0x3F8FD9C0);
  // Times outside the range give 0, one second before 1970 as well as 2^31 - 1; the largest value
  // returned is 2^31 - 2.
  h.clock().Fix(*planora::FileTimeFromIso("1969-12-31T23:59:59"));
  EXPECT_EQ(SecondsSince1970(), 0);
  h.clock().Fix(*planora::FileTimeFromIso("1970-01-01T00:00:01"));
  EXPECT_EQ(SecondsSince1970(), 1);
  h.clock().Fix(*planora::FileTimeFromIso("2038-01-19T03:14:07"));
  EXPECT_EQ(SecondsSince1970(), 0) << "2^31 - 1 is out of range";
  h.clock().Fix(*planora::FileTimeFromIso("2038-01-19T03:14:06"));
  EXPECT_EQ(SecondsSince1970(), 0x7FFFFFFE);
}

} // namespace
