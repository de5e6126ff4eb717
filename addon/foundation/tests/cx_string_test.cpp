// CXString: growth rules, formatting without bounds, comparisons, patterns.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

class CXStringTest : public HostTest {};

// A step outside 32 to 65536 becomes 256, and one inside is rounded up to a multiple of 8: 33
// gives 40, 100 gives 104. The constructor and the setter must follow the same rule.
TEST_F(CXStringTest, GrowthStepsAreNormalised) {
  const struct {
    int32_t asked, step;
  } cases[] = {{0, 256}, {31, 256}, {65537, 256}, {-8, 256}, {32, 32},
               {33, 40}, {65535, 65536}, {65536, 65536}, {100, 104}};
  for (const auto& c : cases) {
    CXString s;
    s.SetGrowStep(c.asked);
    EXPECT_EQ(s.GetGrowStep(), c.step) << c.asked;
    EXPECT_EQ(CXString(10, c.asked).GetGrowStep(), c.step) << c.asked;
  }
}

// "abc" takes exactly 4 bytes. The fifth byte moves the capacity to the step, 256, which the text
// fills at 255 characters, and one more character takes it to 512.
TEST_F(CXStringTest, CapacityGrowsByTheStepAfterAnExactFirstReservation) {
  CXString s("abc");
  EXPECT_EQ(s.GetCapacity(), 4);
  s.AppendChar('d');
  EXPECT_EQ(s.GetCapacity(), 256);
  EXPECT_STREQ(s.GetText(), "abcd");
  EXPECT_EQ(s.GetLength(), 4);
  s.Append(std::string(251, 'x').c_str());
  EXPECT_EQ(s.GetCapacity(), 256) << "256 bytes hold 255 characters and the zero";
  s.AppendChar('y');
  EXPECT_EQ(s.GetCapacity(), 512);

  CXString small(4, 40);
  ASSERT_TRUE(small.Reserve(10));
  EXPECT_EQ(small.GetCapacity(), 40) << "raised to 32, then to the step";
  CXString none;
  ASSERT_TRUE(none.Reserve(7));
  EXPECT_EQ(none.GetCapacity(), 7) << "the first reservation is exact";
  EXPECT_TRUE(none.Reserve(3));
  EXPECT_EQ(none.GetCapacity(), 7);
}

// An assigned text that does not fit takes a buffer of its own size, one
// that fits stays in the buffer there is; appends after either grow by the
// step.
TEST_F(CXStringTest, AnAssignedTextTakesABufferOfItsOwnSizeWhenItDoesNotFit) {
  struct Case {
    const char* what;
    CXString start;
    const char* text;
    int32_t capacity;
  };
  // Each start is built in place in the array. The stepped buffers depend on that, since a copied
  // string gets a buffer of exact size and would lose its capacity of 40.
  Case cases[] = {
      {"an empty text's buffer", CXString(""), "IfcLabel", 9},
      {"no buffer", CXString(), "IfcLabel", 9},
      {"a stepped buffer", CXString(8, 40), "a longer value than eight", 26},
      {"a text that fits", CXString(40, 40), "short", 40},
      {"an empty text", CXString("abc"), "", 4},
  };
  for (Case& c : cases) {
    c.start.Assign(c.text);
    EXPECT_STREQ(c.start.GetText(), c.text) << c.what;
    EXPECT_EQ(c.start.GetLength(), int32_t(std::strlen(c.text))) << c.what;
    EXPECT_EQ(c.start.GetCapacity(), c.capacity) << c.what;
  }
  // The buffer goes from 1 byte to the exact 4 for "abc", then to the default step of 256 with the
  // append.
  CXString grown("");
  grown.Assign("abc");
  grown.AppendChar('d');
  EXPECT_EQ(grown.GetCapacity(), 256);
  EXPECT_STREQ(grown.GetText(), "abcd");
  // A text within the string's own buffer fits it.
  CXString self("prefix and rest");
  // Source and target overlap here, so the text has to be moved within the buffer. The capacity
  // stays at the 16 bytes of the longer text.
  self.Assign(self.GetText() + 7);
  EXPECT_STREQ(self.GetText(), "and rest");
  EXPECT_EQ(self.GetCapacity(), 16);
}

TEST_F(CXStringTest, ConstructionAndCopiesOwnExactBuffers) {
  CXString none;
  EXPECT_FALSE(none.HasBuffer());
  EXPECT_STREQ(none.GetText(), "");
  // The cast picks the constructor for char texts; a bare nullptr would fit the one for 16-bit
  // texts equally well.
  EXPECT_FALSE(CXString(static_cast<const char*>(nullptr)).HasBuffer());

  CXString copy(none);
  EXPECT_TRUE(copy.HasBuffer()) << "a copy always gets a buffer of its own";
  EXPECT_EQ(copy.GetCapacity(), 1);

  // A copy takes over the growth step, 33 rounded to 40, but not the capacity: 10 bytes become the
  // 6 that "hello" needs.
  CXString stepped(10, 33);
  stepped.Assign("hello");
  CXString other(stepped);
  EXPECT_EQ(other.GetCapacity(), 6);
  EXPECT_EQ(other.GetGrowStep(), 40);
  EXPECT_NE(other.GetText(), stepped.GetText());

  const uint16_t wide[] = {'I', 'F', 'C', 0};
  CXString fromWide(wide);
  EXPECT_STREQ(fromWide.GetText(), "IFC");
  EXPECT_EQ(fromWide.GetLength(), 3);
  EXPECT_EQ(fromWide.GetCapacity(), 4);
}

// AppendN adds at most the given count and stops at the terminator: "cd", then "g" although 10
// were allowed, then nothing. Appending zero characters, an empty text or null changes nothing.
TEST_F(CXStringTest, AppendsStopAtAZeroAndKeepTheTextWhenMemoryFails) {
  CXString s("ab");
  s.AppendChar('\0');
  EXPECT_EQ(s.GetLength(), 2);
  s.AppendN("cdef", 2).AppendN("g", 10).AppendN("h", 0).Append("").Append(nullptr);
  EXPECT_STREQ(s.GetText(), "abcdg");
  s.AppendString(s);
  EXPECT_STREQ(s.GetText(), "abcdgabcdg") << "appending a string to itself";
  // The source lies inside the string's own buffer, so it has to survive a growth that replaces
  // that buffer. Offset 8 of the ten characters is "dg".
  s.Append(s.GetText() + 8);
  EXPECT_STREQ(s.GetText(), "abcdgabcdgdg");

  CXString full("xyz");
  // The next block allocation fails, and the text and its capacity stay as they were; Append gives
  // no sign of it, while Reserve answers false.
  foundation::FailBlockAllocation(1);
  full.Append("more");
  EXPECT_STREQ(full.GetText(), "xyz");
  EXPECT_EQ(full.GetCapacity(), 4);
  foundation::FailBlockAllocation(1);
  EXPECT_FALSE(full.Reserve(100));
  EXPECT_EQ(full.GetCapacity(), 4);
}

TEST_F(CXStringTest, NumbersOfAnySizeAreWrittenWhole) {
  std::vector<double> values = {0.5,     -2.0,     1e20, 1e64, 1e300, -DBL_MAX, DBL_MIN, -0.0, 0.0000000000000005,
                                0.0000000000000015, 2.5e-16, HUGE_VAL, -HUGE_VAL, 1234567.8901234567,
                                std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  // Random bit patterns and random coordinates: every text is the one
  // printf gives, rounding of the sixteenth decimal included.
  std::mt19937_64 random(20261218);
  for (int k = 0; k < 2000; ++k) {
    const uint64_t bits = random();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // Random patterns that are infinite or NaN are left out; the fixed list above covers those.
    if (std::isfinite(v)) values.push_back(v);
    // Dividing by a power of two is exact, so these values include true ties. An odd multiple of
    // 1/65536 has sixteen decimals, the last a 5, as in 0.0000152587890625, and the digit before
    // it must round as printf rounds it.
    values.push_back(std::ldexp(double(random() % 2000001) - 1000000.0, -int(random() % 40)));
  }
  for (double v : values) {
    // The longest text is that of -DBL_MAX: a sign, 309 digits, the point, 15 decimals and the
    // zero, 327 bytes.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.15f", v);
    CXString s("x=");
    s.AppendDouble(v);
    ASSERT_EQ(std::string(s.GetText()), std::string("x=") + expected) << v;
  }
  // INT32_MIN is in the list because negating it overflows 32 bits.
  for (int32_t n : {0, 7, -42, INT32_MAX, INT32_MIN}) {
    CXString s("n=");
    s.AppendInt(n);
    EXPECT_EQ(std::string(s.GetText()), "n=" + std::to_string(n));
  }
  CXString d;
  d.SetDouble(0.5);
  EXPECT_STREQ(d.GetText(), "0.500000000000000");
  d.AppendInt(-42);
  EXPECT_STREQ(d.GetText(), "0.500000000000000-42");
}

// Format answers 0 when the whole text was written and -1 when it was cut. Even a text of two
// characters leaves a capacity of 1024, and a null format leaves an empty text.
TEST_F(CXStringTest, FormatGrowsPastItsWorkBuffer) {
  CXString s;
  const std::string wide(3000, 'w');
  EXPECT_EQ(s.Format("<%s|%d>", wide.c_str(), 7), 0);
  EXPECT_EQ(std::string(s.GetText()), "<" + wide + "|7>");
  EXPECT_EQ(s.GetLength(), 3004);

  CXString shortText;
  EXPECT_EQ(shortText.Format("%d", 12), 0);
  EXPECT_STREQ(shortText.GetText(), "12");
  EXPECT_EQ(shortText.GetCapacity(), 1024);
  EXPECT_EQ(shortText.Format(nullptr), 0);
  EXPECT_STREQ(shortText.GetText(), "");

  CXString self("abc");
  // The result has to be complete before the old text is given up, because both arguments point
  // into it.
  self.Format("%s-%s", self.GetText(), self.GetText());
  EXPECT_STREQ(self.GetText(), "abc-abc") << "arguments may name the string's own text";

  CXString cut;
  ASSERT_EQ(cut.Format("%s", "ok"), 0);
  // The count 2 lets one block allocation through and fails the second. What remains is the
  // 1024-byte buffer, 1023 characters and the zero.
  foundation::FailBlockAllocation(2);
  EXPECT_EQ(cut.Format("%s", wide.c_str()), -1);
  EXPECT_EQ(cut.GetLength(), 1023) << "the text is cut to what fitted";
}

// Texts of up to seven characters lie inside the string. On either side of
// that bound every way of making a text gives the same capacity, length,
// text and comparisons, and a text appended to itself survives the move
// out of the string into a block.
TEST_F(CXStringTest, ShortTextsTakeNoBlockAndAnswerAsLongOnes) {
  // "IfcReal" with 7 characters and "IfcLabel" with 8 lie on either side of the bound.
  const char* texts[] = {"", "1", ".T.", "IfcReal", "IfcLabel", "NOTDEFINED", "IfcPositiveLengthMeasure"};
  for (const char* t : texts) {
    const int32_t n = int32_t(std::strlen(t));
    CXString made(t);
    CXString copied(made);
    CXString assigned;
    assigned.Assign(t);
    CXStream stream;
    ASSERT_TRUE(made.Write(stream));
    CXString read;
    ASSERT_TRUE(read.Read(stream));
    // A capacity of 64 puts even the short texts in a block, so the comparisons below set a text
    // inside the string against one outside it, in both directions.
    CXString inBlock(64, 256);
    inBlock.Append(t);
    for (const CXString* s : {&made, &copied, &assigned, &read}) {
      EXPECT_TRUE(s->HasBuffer()) << t;
      EXPECT_EQ(s->GetCapacity(), n + 1) << t;
      EXPECT_EQ(s->GetLength(), n) << t;
      EXPECT_STREQ(s->GetText(), t);
      EXPECT_TRUE(s->Equals(inBlock)) << t;
      EXPECT_TRUE(inBlock.Equals(*s)) << t;
      EXPECT_TRUE(s->EqualsText(t)) << t;
      EXPECT_FALSE(s->Equals(CXString())) << t;
    }
    EXPECT_NE(copied.GetText(), made.GetText()) << t;
    made.AppendString(made);
    EXPECT_EQ(made.GetText(), std::string(t) + t);
    // An exact buffer of n + 1 bytes cannot hold the text twice, so it grows to the step. Doubling
    // an empty text adds nothing and the capacity stays 1.
    EXPECT_EQ(made.GetCapacity(), n == 0 ? 1 : 256) << t;
    copied.Append(copied.GetText());
    EXPECT_EQ(copied.GetText(), std::string(t) + t);
  }

  CXString spaced("  ab  ");
  spaced.Trim();
  EXPECT_STREQ(spaced.GetText(), "ab");
  // Trimming moves the text but keeps the room for the six original characters and the zero.
  EXPECT_EQ(spaced.GetCapacity(), 7);
  CXString cut("abcdef");
  cut.Truncate(4);
  cut.KeepRight(2);
  EXPECT_STREQ(cut.GetText(), "cd");

  // The next block fails: the short text takes none, the longer one does.
  foundation::FailBlockAllocation(1);
  // The short text must be made first: if it took a block it would use up the failure, and both
  // checks below would turn out the other way.
  CXString shortText("IfcReal");
  CXString longText("IfcLabel");
  foundation::FailBlockAllocation(0);
  EXPECT_TRUE(shortText.HasBuffer());
  EXPECT_FALSE(longText.HasBuffer());
}

// No buffer and an empty text differ for Equals and for a comparison with null, but EqualsText("")
// is true for both. A string that was emptied keeps its buffer and counts as empty.
TEST_F(CXStringTest, EqualityTellsNoBufferFromEmpty) {
  CXString none;
  CXString empty("");
  CXString emptied("abc");
  emptied.Empty();
  EXPECT_TRUE(none.EqualsText(nullptr));
  EXPECT_FALSE(empty.EqualsText(nullptr));
  EXPECT_FALSE(emptied.EqualsText(nullptr));
  EXPECT_TRUE(none.Equals(CXString()));
  EXPECT_FALSE(none.Equals(empty));
  EXPECT_TRUE(empty.Equals(emptied));
  EXPECT_TRUE(none.EqualsText(""));

  CXString ifc("IfcWall");
  EXPECT_TRUE(ifc.EqualsText("IfcWall"));
  EXPECT_FALSE(ifc.EqualsText("IFCWALL"));
  EXPECT_TRUE(ifc.EqualsTextNoCase("IFCWALL"));
  EXPECT_FALSE(ifc.EqualsTextNoCase(nullptr));
  EXPECT_TRUE(ifc.EqualsNoCase(CXString("ifcwall")));
  EXPECT_FALSE(ifc.EqualsNoCase(CXString("ifcwal")));
}

// Offsets count from the beginning of the text, not from the start position: from 5 the "a" at 4
// is passed over and the one at 9 is found. An empty search text finds nothing, unlike strstr,
// which would answer the beginning.
TEST_F(CXStringTest, SearchesAnswerOffsetsOrNothing) {
  CXString s("IfcWallStandardCase");
  int32_t offset = -1;
  EXPECT_TRUE(s.FindFrom(CXString("a"), 5, offset));
  EXPECT_EQ(offset, 9);
  EXPECT_FALSE(s.FindFrom(CXString("a"), uint32_t(s.GetLength()), offset));
  // The start is unsigned, so -1 arrives as 4294967295, far past the end.
  EXPECT_FALSE(s.FindFrom(CXString("I"), uint32_t(-1), offset)) << "a negative start fails";
  EXPECT_FALSE(s.FindFrom(CXString(""), 0, offset));
  EXPECT_EQ(s.Find(CXString("")), nullptr);
  EXPECT_EQ(s.Find(CXString("Wall")), s.GetText() + 3);
  EXPECT_EQ(s.FindText("Case"), s.GetText() + 15);
  EXPECT_EQ(s.FindText(nullptr), nullptr);
  EXPECT_EQ(CXString().FindText("a"), nullptr);
  EXPECT_TRUE(s.FindNoCase("standard", 0, offset));
  EXPECT_EQ(offset, 7);
  EXPECT_FALSE(s.FindNoCase("", 0, offset));
}

// A question mark stands for exactly one character and the closing star for one or more, so "abc*"
// does not match "abc". A star followed by more pattern, as in "a*c", does not act as a wildcard.
TEST_F(CXStringTest, PatternsMatchWithStarOnlyAtTheEnd) {
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"ab?", "abc", true},   {"abc*", "abc", false}, {"a*", "abc", true},
      {"a*c", "abc", false},  {"a?", "", false},      {"abc", "abc", true},
      {"abc", "abd", false},  {"ab", "abc", false},   {"???", "xyz", true},
      {"*", "anything", true}, {"Ifc*", "IfcWall", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CXString(c.pattern).MatchesPattern(c.text), c.matches) << c.pattern << " / " << c.text;
  EXPECT_FALSE(CXString().MatchesPattern("a"));
  EXPECT_FALSE(CXString("a").MatchesPattern(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(CXString("a?").MatchesPattern(CXString("ab")));
}

// Only spaces are trimmed; a tab or line feed stays and shields the spaces behind it. A text of
// nothing but spaces becomes empty and keeps its buffer.
TEST_F(CXStringTest, TrimTruncateAndKeepRight) {
  const struct {
    const char* in;
    const char* out;
  } trims[] = {{"  a b  ", "a b"}, {"\t a", "\t a"}, {"   ", ""}, {"x", "x"}, {"a\n ", "a\n"}};
  for (const auto& c : trims) {
    CXString s(c.in);
    s.Trim();
    EXPECT_STREQ(s.GetText(), c.out) << '"' << c.in << '"';
    EXPECT_TRUE(s.HasBuffer());
  }
  CXString s("abcdef");
  // Truncate(0) leaves the text whole, while KeepRight(0) below empties it. A caller that computes
  // a length of 0 must not expect the two to agree.
  s.Truncate(0);
  s.KeepRight(6);
  EXPECT_STREQ(s.GetText(), "abcdef");
  s.Truncate(4);
  EXPECT_STREQ(s.GetText(), "abcd");
  s.KeepRight(2);
  EXPECT_STREQ(s.GetText(), "cd");
  s.KeepRight(0);
  EXPECT_STREQ(s.GetText(), "");
}

// The length is tested as well as the character: "x" counts as true, but "10" has two characters
// and does not.
TEST_F(CXStringTest, TrueFlagIsOneCharacterOtherThanZero) {
  const struct {
    const char* text;
    bool flag;
  } cases[] = {{"1", true}, {"x", true}, {"0", false}, {"", false}, {"10", false}};
  for (const auto& c : cases) EXPECT_EQ(CXString(c.text).IsTrueFlag(), c.flag) << c.text;
}

// The underscore has no upper case and must come back unchanged.
TEST_F(CXStringTest, UpperCaseGoesThroughTheHost) {
  CXString s("ifc_wall");
  s.UpperCase();
  EXPECT_STREQ(s.GetText(), "IFC_WALL");
}

} // namespace
