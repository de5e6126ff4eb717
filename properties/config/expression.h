// The arithmetic of the configured rows' formulas: decimal numbers, the four
// operators with their usual precedence and parentheses. A formula names
// its input by a word that the caller replaces by the value's text first.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/foundation/foundation.h"

// One token of a formula.
class CXExpEvalItem {
 public:
  enum : int32_t { kNumber = 0, kOpen = 1, kClose = 2, kOperator = 3, kNone = 4 };
  virtual ~CXExpEvalItem() = default;

  int32_t kind = kNone;
  int32_t start = -1;  // index of the token's first character in the text
  double value = 0.0;
};

// One formula for one evaluation: the text, the output in postfix order,
// the pending operators and, per open parenthesis, the operators pending
// when it opened.
class CXExpression {
 public:
  CXExpression() = default;
  explicit CXExpression(const char* formula) : text(formula) {}
  CXExpression(const CXExpression&) = delete;
  CXExpression& operator=(const CXExpression&) = delete;

  CXString text;
  std::vector<CXExpEvalItem> output;
  std::vector<CXExpEvalItem> operators;
  std::vector<int32_t> parentheses;
};

// Replaces every occurrence of the word, letter case ignored. The result is
// built from an upper-cased copy, so every character outside an inserted
// replacement comes back upper-cased; the text is assigned only when the
// result differs. Always true.
bool ReplaceWord(CXString& text, const char* word, const char* replacement);

// True when the text is a well-formed formula. With an out value the
// formula is computed: a division by a value within 0.00001 of zero makes
// it fail. Without one only the form is tested. Evaluation is iterative,
// so nesting of any depth costs memory in proportion, never stack.
bool EvaluateExpression(CXExpression& expression, double* value);
// The same on a text of its own.
bool EvaluateFormula(const char* formula, double* value);
