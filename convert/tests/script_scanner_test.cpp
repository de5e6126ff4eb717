// The scanner over generated scripts: blanks and comments, words, numbers,
// strings, fields and commas, and where each leaves the cursor.
#include <gtest/gtest.h>

#include <string>

#include "convert/convert.h"

namespace convert {
namespace {

// Short texts are scanned through a cursor that the caller owns: a scanner reads from it, moves it
// on when it succeeds and answers whether it found its piece. In the tests of words and strings
// the calls form a chain, so one call starts where the one before it stopped and their order
// matters. Outputs are often seeded first, which shows what a failed read leaves behind.
TEST(ScriptScanner, Numbers) {
  const struct {
    const char* text;
    bool real;
    double realValue;
    bool integer;
    int32_t intValue;
  } cases[] = {
      {"12.5", true, 12.5, false, 0},   {" -0.25,", true, -0.25, false, 0}, {"1.2.3", false, 0, false, 0},
      {"-7]", false, 0, true, -7},      {"42)", true, 42, true, 42},         {"7a", false, 0, false, 0},
      {"-", false, 0, false, 0},        {".5 ", true, 0.5, false, 0},        {"+3", false, 0, false, 0},
      {"3=", true, 3, true, 3},         {"1e5", false, 0, false, 0},         {"8!c", true, 8, true, 8},
  };
  for (const auto& c : cases) {
    int32_t pos = 0;
    // The seed 99 is no expected value, so a failed read is seen to set its output to 0: "7a"
    // fails in both readers and leaves 0 twice.
    double real = 99;
    EXPECT_EQ(ScriptReadReal(c.text, &pos, &real), c.real) << c.text;
    EXPECT_DOUBLE_EQ(real, c.realValue) << c.text;
    pos = 0;
    int32_t integer = 99;
    EXPECT_EQ(ScriptReadInt(c.text, &pos, &integer), c.integer) << c.text;
    EXPECT_EQ(integer, c.intValue) << c.text;
  }
}

TEST(ScriptScanner, WordsAfterCommentsAndBlanks) {
  const char* text = "! a comment\n  \tmul2 a, b";
  int32_t pos = 0;
  CXString word;
  ASSERT_TRUE(ScriptReadWord(text, &pos, &word));
  EXPECT_STREQ(word.GetText(), "MUL2");
  // The false keeps MUL2 in the word, and the next word is added behind it in upper case.
  ASSERT_TRUE(ScriptReadWord(text, &pos, &word, false));
  EXPECT_STREQ(word.GetText(), "MUL2A") << "kept when not cleared";
  EXPECT_FALSE(ScriptReadWord(text, &pos, &word)) << "a comma is no word";
  EXPECT_TRUE(ScriptSkipComma(text, &pos));
  int32_t end = 0;
  EXPECT_FALSE(ScriptSkipBlanks("  ! only a comment", &end));
  int32_t trailing = 0;
  // The cursor starts at 1, behind the x, so the comma is found and only the missing rest gives
  // false.
  EXPECT_FALSE(ScriptSkipComma("x ,  ", &(trailing = 1))) << "nothing follows the comma";
  int32_t none = 0;
  EXPECT_FALSE(ScriptSkipComma("x", &none));
}

TEST(ScriptScanner, StringsFieldsAndCharacters) {
  const char* text = "\"IFC2XA\" , w / 2 , d\nnext";
  int32_t pos = 0;
  CXString s("<");
  ASSERT_TRUE(ScriptReadString(text, &pos, &s));
  EXPECT_STREQ(s.GetText(), "<IFC2XA") << "appended";
  ASSERT_TRUE(ScriptSkipComma(text, &pos));
  CXString field;
  // With true the blanks inside the field are dropped, and the field stops before the comma, which
  // ScriptExpectChar then takes.
  ASSERT_TRUE(ScriptReadField(text, &pos, &field, true));
  EXPECT_STREQ(field.GetText(), "w/2");
  ASSERT_TRUE(ScriptExpectChar(text, &pos, ','));
  CXString kept;
  ASSERT_TRUE(ScriptReadField(text, &pos, &kept, false));
  EXPECT_STREQ(kept.GetText(), "d");
  EXPECT_FALSE(ScriptExpectChar(text, &pos, 'x'));
  CXString empty;
  // A cursor at the very end of the text has no field left to read.
  int32_t end = int32_t(std::string(text).size());
  EXPECT_FALSE(ScriptReadField(text, &end, &empty, false));

  int32_t broken = 0;
  CXString cut("old");
  EXPECT_FALSE(ScriptReadString("\"a\nb\"", &broken, &cut));
  EXPECT_STREQ(cut.GetText(), "") << "a line feed empties the string";
  int32_t open = 0;
  EXPECT_FALSE(ScriptReadString("\"abc", &open, &cut));
  const char digits[] = "5x";
  EXPECT_TRUE(ScriptIsDigit(digits));
  EXPECT_FALSE(ScriptIsDigit(digits + 1));
}

}  // namespace
}  // namespace convert
