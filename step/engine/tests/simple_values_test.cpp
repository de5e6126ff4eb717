#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace ifc::test {
namespace {

std::string WriteReal(double v) {
  StringWriter w;
  IfcReal(v).WriteStep(w);
  return w.out;
}

TEST(RealWriting, ShortestTextWithDecimalPoint) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"},         {2.0, "2."},          {1.0e20, "1.E+20"}, {-3.0, "-3."},
               {0.1, "0.1"},         {1e-9, "1.E-09"},     {0.0, "0."},        {123456.0, "123456."},
               {IfcReal::kUnset, "$"}, {0.30000000000000004, "0.30000000000000004"},
               {1e-300, "1.E-300"},  {1e300, "1.E+300"},   {-0.0, "-0."},      {1e16, "1.E+16"},
               {0.6356627296588328, "0.6356627296588327"}, {-1.2345678901234566e-7, "-1.2345678901234566E-07"},
               {4.9406564584124654e-324, "5.E-324"},     {9007199254740993.0, "9007199254740992."},
               {99999.0, "99999."},  {-99999.0, "-99999."}, {100000.0, "1.E+05"}, {-100000.0, "-1.E+05"},
               {10000.0, "10000."},  {99999.5, "99999.5"},  {-1.0, "-1."}};
  CapturedLog log;
  for (const Case& c : cases) EXPECT_EQ(WriteReal(c.value), c.text) << c.value;
  EXPECT_TRUE(log.Codes().empty());
}

TEST(RealWriting, EveryValueReadsBackExactly) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || v == IfcReal::kUnset) continue;
    std::string text = WriteReal(v);
    ASSERT_NE(text.find('.'), std::string::npos) << text;
    std::string plain = text;
    double back = 0;
    auto res = std::from_chars(plain.data(), plain.data() + plain.size(), back);
    ASSERT_EQ(res.ec, std::errc()) << text;
    ASSERT_EQ(back, v) << text;
  }
}

// Whole numbers have a shorter way to their text than the shortest
// round-trip form: around it, at its limits and between whole numbers the
// text must still be that form, with a point where it has none.
// The shortest round-trip form with a point in the mantissa and "E".
std::string ShortestForm(double v) {
  char digits[32];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e), exponent = e == std::string::npos ? "" : "E" + text.substr(e + 1);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  return mantissa + exponent;
}

TEST(RealWriting, WholeNumbersAndTheirNeighboursWriteTheirShortestForm) {
  for (int32_t i = -100001; i <= 100001; ++i) {
    const double v = i;
    for (const double x : {v, std::nextafter(v, 1e9), std::nextafter(v, -1e9), v + 0.5})
      ASSERT_EQ(WriteReal(x), ShortestForm(x)) << i;
  }
  for (const double x : {-0.0, 1e5 - 1e-11, -1e5 + 1e-11, 2147483648.0, -2147483649.0, 1e15})
    EXPECT_EQ(WriteReal(x), ShortestForm(x)) << x;
}

// The texts of recent reals are kept by a hash of their bits: values that
// share a slot, values written again after others took their slot, and
// values written again at once must each still give their own text.
TEST(RealWritingAgain, EveryValueGivesItsOwnTextHoweverOftenAndInWhateverOrder) {
  std::vector<double> values;
  for (int i = 1; i <= 3000; ++i) values.push_back(i / 7.0 - 200.0);
  values.push_back(-1.2345678901234566e-300);
  values.push_back(0.1);
  values.push_back(-0.1);
  std::mt19937 rng(11);
  for (int round = 0; round < 4; ++round) {
    for (const double v : values) {
      ASSERT_EQ(WriteReal(v), ShortestForm(v)) << v << " in round " << round;
      ASSERT_EQ(WriteReal(v), ShortestForm(v)) << v << " again at once";
    }
    std::shuffle(values.begin(), values.end(), rng);
  }
}

TEST(RealWriting, NonFiniteIsReportedAndWrittenUnset) {
  CapturedLog log;
  EXPECT_EQ(WriteReal(std::numeric_limits<double>::infinity()), "$");
  EXPECT_EQ(WriteReal(std::nan("")), "$");
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20059, 20059}));
  EXPECT_EQ(log.Text(0), "The real value <inf> is not a finite number and is written as <$>!");
}

TEST(IntReading, ConversionsAndRange) {
  ParamPool pp;
  TableReader r;
  r.SetContext(7, 3, nullptr);
  CapturedLog log;
  IfcInt a;
  a.ReadStep(pp.Real(2.9), r);
  EXPECT_EQ(a.Value(), 2);
  IfcInt b;
  b.ReadStep(pp.Real(-2.9), r);
  EXPECT_EQ(b.Value(), -2);
  EXPECT_EQ(log.Text(0),
            "Instance #7, attribute 3: Found a real value instead of an integer constant; the fractional part will be "
            "ignored!");
  EXPECT_FALSE(r.RecordFailed());
  IfcInt c(5);
  c.ReadStep(pp.Real(1e20), r);
  EXPECT_EQ(c.Value(), 5);
  EXPECT_TRUE(r.RecordFailed());
  IfcInt d(5);
  d.ReadStep(pp.Str("x"), r);
  d.ReadStep(pp.Unset(), r);
  EXPECT_EQ(d.Value(), 5);
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{10002, 10002, 20006, 20006}));
  EXPECT_EQ(log.Text(2), "Instance #7, attribute 3: Expecting an integer value, but found <1e+20>!");
}

TEST(SimpleReading, KindsAndMessages) {
  ParamPool pp;
  TableReader r;
  CapturedLog log;
  IfcReal real;
  real.ReadStep(pp.Int(3), r);
  EXPECT_EQ(real.Value(), 3.0);
  IfcNumber number;
  number.ReadStep(pp.Int(3), r);
  EXPECT_EQ(number.GetKind(), IfcNumber::kInteger);
  EXPECT_EQ(number.Integer(), 3);
  IfcBool boolean;
  boolean.ReadStep(pp.Enum("U"), r);
  EXPECT_FALSE(boolean.IsSet());
  boolean.ReadStep(pp.Int(1), r);
  boolean.ReadStep(pp.Enum("T"), r);
  EXPECT_EQ(boolean.Value(), IfcBool::kTrue);
  IfcLogic logic;
  logic.ReadStep(pp.Enum("U"), r);
  EXPECT_EQ(logic.Value(), IfcLogic::kUnknown);
  logic.ReadStep(pp.Enum("X"), r);
  EXPECT_EQ(logic.Value(), IfcLogic::kUnknown);
  IfcString s;
  s.ReadStep(pp.Int(1), r);
  EXPECT_FALSE(s.IsSet());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{2, 3, 20024, 20002, 20025, 20011}));
}

// A parameter of a kind the value cannot take leaves the value as it was
// and names what was expected.
TEST(SimpleReading, WrongKindsKeepTheValue) {
  ParamPool pp;
  TableReader r;
  r.SetContext(2, 1, nullptr);
  CapturedLog log;
  IfcReal real(1.5);
  real.ReadStep(pp.Enum("T"), r);
  EXPECT_EQ(real.Value(), 1.5);
  IfcNumber number = IfcNumber::FromReal(2.5);
  number.ReadStep(pp.Str("2"), r);
  EXPECT_EQ(number.GetKind(), IfcNumber::kReal);
  IfcLogic logic(IfcLogic::kFalse);
  logic.ReadStep(pp.Int(1), r);
  EXPECT_EQ(logic.Value(), IfcLogic::kFalse);
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20010, 20009, 20008}));
  EXPECT_EQ(log.Text(0), "Instance #2, attribute 1: Expecting a real value, but found <.T.>!");
  EXPECT_EQ(log.Text(1), "Instance #2, attribute 1: Expecting a number, but found <'2'>!");
  EXPECT_EQ(log.Text(2), "Instance #2, attribute 1: Expecting a logical value (.T., .F. or .U.), but found <1>!");
}

TEST(SimpleWriting, EnumerationFormsAndSeparators) {
  StringWriter w;
  IfcBool(IfcBool::kTrue).WriteStep(w);
  IfcBool(IfcBool::kFalse).WriteStep(w);
  IfcBool().WriteStep(w);
  IfcLogic(IfcLogic::kUnknown).WriteStep(w);
  IfcInt(-7).WriteStep(w);
  IfcInt().WriteStep(w);
  IfcNumber::FromInteger(4).WriteStep(w);
  IfcNumber::FromReal(4).WriteStep(w);
  EXPECT_EQ(w.out, ".T.,.F.,$,.U.,-7,$,4.,4.");
}

TEST(BinaryWriting, LeadingBitCountAndDigits) {
  struct Case {
    const char* bits;
    const char* text;
  } cases[] = {{"10110", "\"316\""}, {"1111", "\"0F\""}, {"", "\"0\""}, {"1", "\"31\""}, {"011111111", "\"30FF\""}};
  for (const Case& c : cases) {
    StringWriter w;
    IfcBinary(c.bits).WriteStep(w);
    EXPECT_EQ(w.out, c.text) << c.bits;
  }
}

TEST(StringWriting, EscapesAndHexCodes) {
  CapturedLog log;
  StringWriter w;
  IfcString("it's a\\b").WriteStep(w);
  EXPECT_EQ(w.Take(), "'it''s a\\\\b'");
  IfcString("\xE4").WriteStep(w);
  EXPECT_EQ(w.Take(), "'\\X\\E4'");
  IfcString("a\xE4\xF6").WriteStep(w);
  EXPECT_EQ(w.Take(), "'a\\X\\E4\\X\\F6'");
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{10031, 10031}));
  EXPECT_EQ(log.Text(0),
            "The string <\xE4> contains 1 special character which is exchanged as a hexcode - this may lead to "
            "problems on systems with a different character set.");
  EXPECT_NE(log.Text(1).find("contains 2 special characters which are exchanged as hexcodes"), std::string::npos);
}

// A text is scanned eight bytes at a time for what must be escaped: every
// byte value, at every place of a word and of the tail, among printable
// neighbours, must come out escaped exactly when it is not printable or is
// an apostrophe or a backslash.
TEST(StringWriting, EveryByteAtEveryPlaceIsEscapedAsItMustBe) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  CapturedLog log;
  StringWriter w;
  size_t hexCodes = 0;
  for (const char filler : {' ', '~', '&', '(', '[', ']'}) {
    // A zero byte ends a text, so it never reaches the writer.
    for (int c = 1; c < 256; ++c) {
      // Every length up to two whole words and a byte: the byte in a whole
      // word, among the bytes after the last one, and in a text shorter
      // than one.
      for (size_t length = 1; length <= 17; ++length) {
        for (size_t place = 0; place < length; ++place) {
          std::string text(length, filler);
          text[place] = char(c);
          std::string escaped;
          if (c == '\'' || c == '\\') {
            escaped = std::string(2, char(c));
          } else if (c >= 32 && c <= 126) {
            escaped = std::string(1, char(c));
          } else {
            escaped = std::string("\\X\\") + kDigits[c >> 4] + kDigits[c & 15];
            ++hexCodes;
          }
          IfcString(text).WriteStep(w);
          ASSERT_EQ(w.Take(), "'" + text.substr(0, place) + escaped + text.substr(place + 1) + "'")
              << "byte " << c << " at " << place << " of " << length << " among '" << filler << "'";
        }
      }
    }
  }
  EXPECT_EQ(log.Codes().size(), hexCodes);
}

TEST(StringLength, FixedAndMaximumWidths) {
  CapturedLog log;
  IfcAttributeContext ctx{nullptr, 4, 2, nullptr};
  IfcString gid("0123456789012345678901");
  EXPECT_TRUE(gid.CheckLength({22, IfcStringWidth::kFixed}, ctx));
  EXPECT_FALSE(IfcString("abc").CheckLength({22, IfcStringWidth::kFixed}, ctx));
  EXPECT_FALSE(IfcString("ab").CheckLength({1, 0}, ctx));
  EXPECT_TRUE(IfcString("ab").CheckLength({0, IfcStringWidth::kNoWidth}, ctx));
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20051, 20051}));
  EXPECT_EQ(log.Text(0), "Instance #4, attribute 2: The string shall contain exactly 22 characters but it contains 3!");
  EXPECT_EQ(log.Text(1), "Instance #4, attribute 2: The string shall contain at most 1 character but it contains 2!");
}

TEST(SimpleCompare, UnsetIsUnknown) {
  EXPECT_EQ(IfcReal::Compare(IfcReal(), IfcReal(1.0)), kIfcUnknown);
  EXPECT_EQ(IfcReal::Compare(1.0, 1.0), kIfcTrue);
  EXPECT_EQ(IfcInt::Compare(1, 2), kIfcFalse);
  EXPECT_EQ(IfcString::Compare(IfcString("a"), IfcString()), kIfcUnknown);
  EXPECT_EQ(IfcString::Compare(IfcString("a"), IfcString("a")), kIfcTrue);
  EXPECT_EQ(IfcNumber::Compare(IfcNumber::FromInteger(2), IfcNumber::FromReal(2.0)), kIfcTrue);
}

}  // namespace
}  // namespace ifc::test
