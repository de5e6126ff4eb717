// The formulas of configured rows: their grammar and arithmetic, the word
// replacement, and what no formula may do (a divisor near zero, nesting
// that would exhaust a recursive evaluator).
#include <gtest/gtest.h>

#include <string>

#include "properties/properties.h"

namespace {

// For a formula that is to be refused, `value` is only a filler and is not compared.
struct Case {
  const char* formula;
  bool wellFormed;
  double value;
};

TEST(ExpressionTest, TheGrammarAndItsArithmetic) {
  // Operators of equal rank group from the left: 10-4-3 is 3 and not 9, 8/2/2 is 2 and not 8. A
  // blank may stand between parts but a tab may not, and a leading sign has to touch its number,
  // so "- 3" and "-(3)" are refused.
  const Case cases[] = {
      {"2+3*4", true, 14},       {"(2+3)*4", true, 20},  {"10-4-3", true, 3},     {"8/2/2", true, 2},
      {"3 + 4", true, 7},        {"3\t+ 4", false, 0},   {"-3*2", true, -6},      {"2*-3", true, -6},
      {"2--3", true, 5},         {"-(3)", false, 0},     {".5+.5", true, 1},      {"1.2.3", false, 0},
      {"1e5", false, 0},         {"2(3)", false, 0},     {"(1)(2)", false, 0},    {"3-", false, 0},
      {"(3", false, 0},          {"3)", false, 0},       {"", false, 0},          {"   ", false, 0},
      {"--3", true, -3},         {"- 3", false, 0},      {"2*(3+4)-5", true, 9},  {"1+2*3-4/2", true, 5},
      {"((1+2))*((3))", true, 9}, {"6/3*2", true, 4},     {"-.5*4", true, -2},     {"5.+1", true, 6},
      {"1/-0.5", true, -2},      {"abc", false, 0},      {"()", false, 0},        {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    double value = 12345;
    EXPECT_EQ(EvaluateFormula(c.formula, &value), c.wellFormed) << c.formula;
    if (c.wellFormed) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.formula;
    }
    // With a null result pointer only the form is judged, so the answer has to agree with the full
    // evaluation.
    EXPECT_EQ(EvaluateFormula(c.formula, nullptr), c.wellFormed) << "form only: " << c.formula;
  }
}

TEST(ExpressionTest, ADivisorNearZeroFailsWhereTheFormIsStillGood) {
  // Dividing by a value within 0.00001 of zero gives no value: not a, 0 or
  // -1e20 reported as success.
  for (const char* formula : {"1/0", "-1/0", "1/-0.000001", "0/0", "1/0.00001", "2*(3/0)"}) {
    // The 7 has to survive, as a failed evaluation leaves the caller's value alone. The limit
    // itself counts as too near: 0.00001 fails, while 0.00002 gives 50000.
    double value = 7;
    EXPECT_FALSE(EvaluateFormula(formula, &value)) << formula;
    EXPECT_EQ(value, 7) << formula;
    EXPECT_TRUE(EvaluateFormula(formula, nullptr)) << "well formed: " << formula;
  }
  double value = 0;
  EXPECT_TRUE(EvaluateFormula("1/0.00002", &value));
  EXPECT_DOUBLE_EQ(value, 50000);
}

// The nested text fails with one parenthesis too many at either end, so the depth is really
// counted. In the mixed one, 100000 additions wait open until the innermost 1 is read, and the sum
// is 100001.
TEST(ExpressionTest, DeepNestingAndLongFormulasAnswer) {
  const int n = 100000;
  std::string nested = std::string(n, '(') + "2" + std::string(n, ')');
  double value = 0;
  EXPECT_TRUE(EvaluateFormula(nested.c_str(), &value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(EvaluateFormula((nested + ")").c_str(), &value));
  EXPECT_FALSE(EvaluateFormula(("(" + nested).c_str(), &value));
  std::string chain = "1";
  for (int k = 0; k < n; ++k) chain += "+1";
  EXPECT_TRUE(EvaluateFormula(chain.c_str(), &value));
  EXPECT_EQ(value, n + 1);
  std::string mixed;
  for (int k = 0; k < n; ++k) mixed += "(1+";
  mixed += "1" + std::string(n, ')');
  EXPECT_TRUE(EvaluateFormula(mixed.c_str(), &value));
  EXPECT_EQ(value, n + 1);
}

// The word is found in any case and at each place it occurs. The result is true even when the word
// is absent, so it does not tell whether something was replaced.
TEST(ExpressionTest, ReplaceWordUpperCasesWhatItKeeps) {
  const struct {
    const char* text;
    const char* word;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"PLPARAM*2", "PLParam", "2.5", "2.5*2"},
      {"x+plparam", "PLParam", "2.5", "X+2.5"},
      {"PLParam/PLPARAM", "PLParam", "4", "4/4"},
      {"ifcparam*1000", "IfcParam", "1.0", "1.0*1000"},
      {"3*4", "PLParam", "9", "3*4"},
      {"abc", "PLParam", "9", "ABC"},
  };
  for (const auto& c : cases) {
    CXString text(c.text);
    EXPECT_TRUE(ReplaceWord(text, c.word, c.replacement));
    EXPECT_STREQ(text.GetText(), c.result) << c.text;
  }
}

// The object keeps its parenthesis state between calls, so even the plain "3" fails after "(1+2".
// A new formula needs a new object.
TEST(ExpressionTest, AnExpressionObjectServesOneEvaluation) {
  CXExpression e("(1+2");
  EXPECT_FALSE(EvaluateExpression(e, nullptr));
  e.text.Assign("3");
  EXPECT_FALSE(EvaluateExpression(e, nullptr)) << "the open parenthesis of the first text stays";
}

}  // namespace
