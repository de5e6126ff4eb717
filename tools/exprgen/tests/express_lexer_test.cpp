/*
 * Feeds short EXPRESS texts to LexExpress and checks the tokens, their positions and the reported
 * errors. The first two tests require an empty error list before they look at tokens. The last
 * walks a table of faulty texts and compares the first error of each.
 */
#include "express_lexer.h"

#include <gtest/gtest.h>

namespace exprgen {
namespace {

TEST(ExpressLexer, SplitsWordsNumbersStringsAndSymbols) {
  const LexResult result = LexExpress("TYPE X = LIST [1:?] OF REAL; -- tail\n 'it''s' 1.5E-3 :=:");
  ASSERT_TRUE(result.errors.empty());
  std::vector<std::string> texts;
  for (const Token& token : result.tokens) texts.push_back(token.text);
  // The tail remark leaves no token, the doubled quote in 'it''s' becomes one, and the empty text
  // at index 15 closes the list.
  const std::vector<std::string> expected = {"TYPE", "X", "=", "LIST", "[", "1", ":", "?", "]",
                                             "OF", "REAL", ";", "it's", "1.5E-3", ":=:", ""};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(result.tokens[13].kind, TokenKind::Real);
  EXPECT_EQ(result.tokens[5].kind, TokenKind::Integer);
  EXPECT_EQ(result.tokens[12].kind, TokenKind::String);
}

TEST(ExpressLexer, NestedRemarksAndCarriageReturnsKeepPositions) {
  const LexResult result = LexExpress("(* a (* nested *) remark *)\r\n\tENTITY");
  ASSERT_TRUE(result.errors.empty());
  ASSERT_EQ(result.tokens.size(), 2u);
  // The tab counts as one column, so ENTITY stands at column 2.
  EXPECT_EQ(result.tokens[0].pos.line, 2);
  EXPECT_EQ(result.tokens[0].pos.column, 2);
}

struct LexFault {
  const char* text;
  int line;
  int column;
  const char* message;
};

TEST(ExpressLexer, ReportsFaultsWithLineAndColumn) {
  // An unclosed remark or string is placed where it opens: in X := 'open the quote is character 6.
  const LexFault faults[] = {
      {"ENTITY\n  (* never closed", 2, 3, "remark"},
      {"X := 'open\n';", 1, 6, "string literal"},
      {"A\n  $", 2, 3, "unexpected character '$'"},
      {"A \x01", 1, 3, "\\x01"},
  };
  for (const LexFault& fault : faults) {
    const LexResult result = LexExpress(fault.text);
    ASSERT_FALSE(result.errors.empty()) << fault.text;
    EXPECT_EQ(result.errors[0].pos.line, fault.line) << fault.text;
    EXPECT_EQ(result.errors[0].pos.column, fault.column) << fault.text;
    EXPECT_NE(result.errors[0].message.find(fault.message), std::string::npos)
        << result.errors[0].message;
  }
}

}  // namespace
}  // namespace exprgen
