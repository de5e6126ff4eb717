/*
 * Feeds STEP texts held in memory to the parser's token scanner and compares the tokens and logged
 * messages with expected ones. Tokens become short texts with a mark for their kind, messages a
 * code and position, so that one table row can state a whole result. The table runs each input
 * twice, in normal chunks and byte by byte; the other tests drive a parser directly for positions,
 * decoding hooks, recovery, a failed open, long tokens and reals. OpenTokens already makes the
 * first token current, so it is read without calling NextToken first.
 */
#include <charconv>
#include <random>

#include "test_support.h"

namespace ifc::test {
namespace {

// The prefix keeps kinds apart that share a text: .T. gives "E:T" while a keyword T would give
// "K:T". The expected lists in kCases are written in this form, so a change here means changing
// them too.
std::string Render(const StepToken& t) {
  std::string text(t.text);
  switch (t.kind) {
    case StepTokenKind::String: return "S:" + text;
    // The first digit counts the leading bits to drop from the rest: "3F" drops three of 1111 and
    // leaves 1, "0A" keeps 1010, "1f" leaves 111.
    case StepTokenKind::Binary: {
      std::string bits;
      AppendBinaryBits(text, bits);
      return "B:" + bits;
    }
    case StepTokenKind::InstanceName: return "#" + std::to_string(t.instance);
    case StepTokenKind::Enumeration: return "E:" + text;
    case StepTokenKind::Integer: return "I:" + std::to_string(t.integer);
    // Reals are compared as text here, which also shows the sign of zero: -2.5E400 is expected as
    // "R:-0".
    case StepTokenKind::Real: return "R:" + std::string(G16Text(t.real).View());
    case StepTokenKind::Keyword: return (t.userDefined ? "!K:" : "K:") + text;
    case StepTokenKind::LParen: return "(";
    case StepTokenKind::RParen: return ")";
    case StepTokenKind::Semicolon: return ";";
    case StepTokenKind::Unset: return "$";
    case StepTokenKind::Derived: return "*";
    case StepTokenKind::Comma: return ",";
    case StepTokenKind::Equal: return "=";
    case StepTokenKind::Slash: return "/";
    case StepTokenKind::Invalid: return "INVALID";
    // Section keywords show the number of their enumerator, so reordering StepTokenKind changes
    // the SECTION texts the table expects.
    default: return "SECTION:" + std::to_string(static_cast<int>(t.kind));
  }
}

struct Tokenized {
  std::vector<std::string> tokens;
  std::vector<std::string> messages;
};

// The log is declared before the parser and so is destroyed after it, which keeps it installed
// while the parser closes. If the open fails, both vectors come back empty and the logged lines
// are dropped.
Tokenized Tokenize(const std::string& input, int32_t chunk = IfcTokenizer::kReadChunk) {
  CapturedLog log;
  MemoryParser p(input, chunk);
  Tokenized out;
  if (!p.OpenTokens("t")) return out;
  // The guard ends the loop after 10000 tokens if the scanner stops moving forward; the test then
  // fails on the token list instead of hanging. Eof itself is not recorded.
  for (int guard = 0; p.Token().kind != StepTokenKind::Eof && guard < 10000; ++guard) {
    out.tokens.push_back(Render(p.Token()));
    p.NextToken();
  }
  for (const std::string& line : log.Lines()) out.messages.push_back(MessageAt(line));
  return out;
}

struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> tokens;
  std::vector<std::string> messages;
};

// Some rows rest on less obvious rules. A line break inside a token is skipped, so 12, a line feed
// and 34 read as 1234, and two quotes parted only by a line break count as one doubled quote.
// Numbers out of range are reported and become zero: 2147483648 gives 0 while -2147483648 still
// fits, and #4294967296 gives #0 while #4294967295 is kept. A character that needs a hook the
// parser lacks becomes a space.
const Case kCases[] = {
    {"record", "#12=IFCWALL('a''b');", {"#12", "=", "K:IFCWALL", "(", "S:a'b", ")", ";"}, {}},
    {"case", "ifcwall data; 'MixedCase'", {"K:IFCWALL", "SECTION:22", "S:MixedCase"}, {}},
    {"sections", "ISO-10303-21; HEADER; ENDSEC; DATA; &SCOPE ENDSCOPE END-ISO-10303-21;",
     {"SECTION:17", "SECTION:21", "SECTION:23", "SECTION:22", "SECTION:19", "SECTION:20", "SECTION:18"}, {}},
    {"endscope prefix", "ENDSCOPEX", {"SECTION:20", "K:X"}, {}},
    {"punctuation", "( ) ; $ * , = /", {"(", ")", ";", "$", "*", ",", "=", "/"}, {}},
    {"x2 without hook", "'\\X2\\00E4\\X0\\'", {"S: "}, {"10023@1:9"}},
    {"x4 without hook", "'\\X4\\000000E4\\X0\\'", {"S: "}, {"10024@1:13"}},
    {"s without hook", "'\\S\\d'", {"S: "}, {"10022@1:5"}},
    {"bad s char", "'\\S\\\x01'", {"S:"}, {"10012@1:5"}},
    {"backslash", "'a\\\\b'", {"S:a\\b"}, {}},
    {"bad control", "'a\\qb'", {"S:a\\qb"}, {"10019@1:6"}},
    {"hex byte", "'\\X\\41\\x\\42'", {"S:AB"}, {}},
    {"bad hex byte", "'\\X\\G1'", {"S:G1"}, {"10013@1:6"}},
    {"bad page", "'\\PZ\\x'", {"S:x"}, {"10014@1:5"}},
    {"empty x2", "'\\X2\\\\X0\\'", {"S:"}, {"10016@1:9"}},
    {"bad x2 group", "'\\X2\\00G0'", {"S:00G0"}, {"10015@1:9", "10016@1:9"}},
    {"bad x2 group after a good one", "'\\X2\\00E4ZZZZ'", {"S: ZZZZ"}, {"10023@1:9", "10015@1:13"}},
    {"bad x4 group", "'\\X4\\0000G000'", {"S:0000G000"}, {"10017@1:13", "10018@1:13"}},
    {"empty x4", "'\\X4\\\\X0\\'", {"S:"}, {"10018@1:9"}},
    {"newline and page codes", "'\\N\\a\\F\\b'", {"S:ab"}, {}},
    {"raw high byte", "'\xE4'", {"S: "}, {"10021@1:2"}},
    {"line break in string", "'a\r\nb'", {"S:ab"}, {}},
    {"quote across line", "'a'\n'b'", {"S:a'b"}, {}},
    {"binary empty", "\"0\"", {"B:"}, {}},
    {"binary bits", "\"3F\" \"0A\" \"1f\"", {"B:1", "B:1010", "B:111"}, {}},
    {"binary missing value", "\"1\"", {}, {"20042@1:1"}},
    {"binary bad start", "\"4F\"", {}, {"20041@1:1"}},
    {"binary bad control", "\"0\\GH1\"", {"K:H1"}, {"10020@1:5", "20032@1:5", "20032@1:7"}},
    {"unterminated binary", "\"0F", {}, {"20032@1:3"}},
    {"real without point", "12E3", {"R:12000"}, {"10010@1:3"}},
    {"bad exponent", "1.E", {}, {"10011@1:3"}},
    {"numbers", "-7 +3 1.5 -2.5E-3 0. 1.e2 12\n34",
     {"I:-7", "I:3", "R:1.5", "R:-0.0025", "R:0", "R:100", "I:1234"}, {}},
    {"sign without digits", "+.5", {"I:5"}, {"20033@1:2"}},
    {"real too large", "1.E999 -2.5E400 1.E-999", {"R:0", "R:-0", "R:0"}, {"20033@1:1", "20033@1:8"}},
    {"integer too large", "(2147483648,-2147483648)", {"(", "I:0", ",", "I:-2147483648", ")"}, {"20033@1:2"}},
    {"instance zero", "#0", {}, {"20039@1:1"}},
    {"instance too large", "#4294967296=", {"#0", "="}, {"20057@1:1"}},
    {"instance largest", "#4294967295", {"#4294967295"}, {}},
    {"empty enumeration", "..", {}, {"20040@1:1"}},
    {"enumerations", ".T. .notdefined.", {"E:T", "E:NOTDEFINED"}, {}},
    {"unterminated enumeration", ".AB;", {}, {"20031@1:4"}},
    {"unterminated string", "'abc", {}, {"20030@1:4"}},
    {"unknown token", "?", {}, {"20043@1:1"}},
    {"user defined", "! myent (", {"!K:MYENT", "("}, {}},
    {"comments", "/* a\n * b */ ( /**/ )", {"(", ")"}, {}},
    {"unclosed comment", "(\n  /* x", {"("}, {"20034@2:3"}},
    {"backslash space", "\\N\\(\\F\\)", {"(", ")"}, {}},
    {"columns", "(\n)\n  ;", {"(", ")", ";"}, {}},
    {"cut end keyword", "END-ISO-10303-2", {"K:END", "K:SO", "I:-10303", "I:-2"}, {"20033@1:15"}},
};

class TokenizerTable : public ::testing::TestWithParam<Case> {};

// Both runs are held against the same lists, so a token, escape or position that depended on where
// a chunk ends would differ in the second run.
TEST_P(TokenizerTable, TokensAndMessages) {
  const Case& c = GetParam();
  Tokenized t = Tokenize(c.input);
  EXPECT_EQ(t.tokens, c.tokens);
  EXPECT_EQ(t.messages, c.messages);
  // The same input read one byte per chunk gives the same result.
  Tokenized small = Tokenize(c.input, 1);
  EXPECT_EQ(small.tokens, c.tokens);
  EXPECT_EQ(small.messages, c.messages);
}

// CaseName turns "bad x2 group" into bad_x2_group. Names must stay distinct after that change,
// since GoogleTest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Snippets, TokenizerTable, ::testing::ValuesIn(kCases), CaseName<Case>);

TEST(Tokenizer, TokenPositions) {
  CapturedLog log;
  MemoryParser p("(\n  #12 = 'x'\r\n\t.T.");
  ASSERT_TRUE(p.OpenTokens("t"));
  std::vector<std::pair<int64_t, int64_t>> positions;
  while (p.Token().kind != StepTokenKind::Eof) {
    positions.emplace_back(p.Token().line, p.Token().column);
    p.NextToken();
  }
  // The tab before .T. counts as one column, which puts the token at column 2, and the carriage
  // return with its line feed counts as one line break.
  std::vector<std::pair<int64_t, int64_t>> expected = {{1, 1}, {2, 3}, {2, 7}, {2, 9}, {3, 2}};
  EXPECT_EQ(positions, expected);
  // Progress comes with the byte offset behind each line feed: 2 after the first line, then 11
  // characters and two line end bytes more, 15. The last line has no line feed and reports
  // nothing.
  EXPECT_EQ(p.progress, (std::vector<int64_t>{2, 15}));
}

// Records the arguments of the decoding hooks.
class HookParser : public MemoryParser {
 public:
  using MemoryParser::MemoryParser;
  // Adding 128 turns d, 0x64, into 0xE4, the byte the test expects in the token.
  bool DecodeSChar(std::string& text, unsigned char c, int32_t page) override {
    calls.push_back("S" + std::string(1, static_cast<char>(c)) + std::to_string(page));
    text.push_back(static_cast<char>(c + 128));
    return true;
  }
  // Called once for each group of four hex digits, so 00E430A2 gives two calls, with 0,228 and
  // 48,162.
  bool DecodeCodePage(std::string& text, unsigned char high, unsigned char low) override {
    calls.push_back("X2:" + std::to_string(high) + "," + std::to_string(low));
    text.append("<cp>");
    return true;
  }
  // Only the last byte is set off by a comma: 0001F600 arrives as 0, 1, 246, 0 and is recorded as
  // "X4:01246,0".
  bool DecodeWide(std::string& text, unsigned char a, unsigned char b, unsigned char c, unsigned char d) override {
    calls.push_back("X4:" + std::to_string(a) + std::to_string(b) + std::to_string(c) + "," + std::to_string(d));
    text.append("<w>");
    return true;
  }
  std::vector<std::string> calls;
};

TEST(Tokenizer, DecodingHooksGetCharactersAndPages) {
  CapturedLog log;
  HookParser p("'\\S\\d\\PB\\\\S\\d' '\\X2\\00E430A2\\X0\\' '\\X4\\0001F600\\X0\\'");
  ASSERT_TRUE(p.OpenTokens("t"));
  EXPECT_EQ(p.Token().text, "\xE4\xE4");
  p.NextToken();
  EXPECT_EQ(p.Token().text, "<cp><cp>");
  p.NextToken();
  EXPECT_EQ(p.Token().text, "<w>");
  EXPECT_EQ(p.calls, (std::vector<std::string>{"Sd1", "Sd2", "X2:0,228", "X2:48,162", "X4:01246,0"}));
  EXPECT_TRUE(log.Codes().empty());
}

// Recover passes over #5 because no equals sign follows it, and accepts #6 although a comment
// stands in between. The equals sign it had to look at is still delivered by the next NextToken.
// The whole skip logs a single message, and a second call returns false as no instance is left.
TEST(Tokenizer, RecoverFindsTheNextInstance) {
  CapturedLog log;
  MemoryParser p("junk 'x' #5 garbage #6 /* c */ = IFCA();");
  ASSERT_TRUE(p.OpenTokens("t"));
  EXPECT_TRUE(p.Recover());
  EXPECT_EQ(p.Token().kind, StepTokenKind::InstanceName);
  EXPECT_EQ(p.Token().instance, 6u);
  p.NextToken();
  EXPECT_EQ(p.Token().kind, StepTokenKind::Equal);
  p.NextToken();
  EXPECT_EQ(p.Token().text, "IFCA");
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{10009}));
  EXPECT_FALSE(p.Recover());
}

// Uses IfcParser itself, because Open in MemoryParser always succeeds.
TEST(Tokenizer, OpenFailureReportsAtLineOneColumnZero) {
  CapturedLog log;
  IfcParser p;
  EXPECT_FALSE(p.OpenTokens("/nonexistent/dir/file.ifc"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Text(0), "</nonexistent/dir/file.ifc>, line 1, column 0: Couldn't open the file!");
}

// The string spans about 200 reads of 1000 bytes, so its text has to be carried over from chunk to
// chunk and still come out in one piece.
TEST(Tokenizer, LongTokensAcrossChunks) {
  std::string big(200000, 'x');
  Tokenized t = Tokenize("'" + big + "' IFCA", 1000);
  ASSERT_EQ(t.tokens.size(), 2u);
  EXPECT_EQ(t.tokens[0], "S:" + big);
  EXPECT_EQ(t.tokens[1], "K:IFCA");
}

}  // namespace
}  // namespace ifc::test

namespace ifc::test {
namespace {

// The scan loop's conversion of reals gives the correctly rounded double of
// every decimal text, as the standard conversion does.
TEST(Tokenizer, RealsConvertExactly) {
  // The fixed seed repeats the same numbers on each run. Up to 12 digits before the point and 19
  // after it give 31 digits, more than a 64-bit integer holds, while exponents from -30 to 29 stay
  // well inside the range of a double.
  std::mt19937_64 rng(11);
  std::string text = "(";
  std::vector<std::string> numbers;
  for (int i = 0; i < 5000; ++i) {
    std::string n = (rng() & 1) ? "-" : "";
    int intDigits = 1 + static_cast<int>(rng() % 12);
    int fracDigits = static_cast<int>(rng() % 20);
    for (int k = 0; k < intDigits; ++k) n.push_back(static_cast<char>('0' + rng() % 10));
    // The point is written even when no fraction follows, since digits alone would scan as an
    // Integer token.
    n.push_back('.');
    for (int k = 0; k < fracDigits; ++k) n.push_back(static_cast<char>('0' + rng() % 10));
    if (rng() % 3 == 0) n += "E" + std::to_string(static_cast<int>(rng() % 60) - 30);
    numbers.push_back(n);
    text += (i ? "," : "") + n;
  }
  text += ")";
  CapturedLog log;
  MemoryParser p(text);
  ASSERT_TRUE(p.OpenTokens("t"));
  for (const std::string& n : numbers) {
    // Steps from the opening parenthesis or a comma to the number; the call at the end of the loop
    // steps from the number to the separator behind it.
    p.NextToken();
    ASSERT_EQ(p.Token().kind, StepTokenKind::Real) << n;
    std::string plain = n;
    bool negative = plain[0] == '-';
    if (negative) plain.erase(0, 1);
    double expected = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    if (negative) expected = -expected;
    // Compares with == and no tolerance, so an error in the last bit fails; only the sign of a
    // zero goes unnoticed.
    ASSERT_EQ(p.Token().real, expected) << n;
    p.NextToken();
  }
  EXPECT_TRUE(log.Codes().empty());
}

}  // namespace
}  // namespace ifc::test
