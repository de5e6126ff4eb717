/*
 * Checks and computes the arithmetic formulas of the configured rows. EvaluateExpression pulls
 * tokens from FormulaScanner, sorts them into postfix order with the lists of the CXExpression,
 * then reduces that order with a stack of numbers. The scanner switches between expecting an
 * operand and expecting an operator, which rejects texts such as "2 3" and tells a sign from a
 * subtraction. Letters are no tokens, so a formula that names an input must go through ReplaceWord
 * first.
 */
#include "properties/config/expression.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr double kNearZero = 0.00001;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads tokens from a position, knowing whether an operand or an operator
// comes next. Blanks are the space character only.
class FormulaScanner {
 public:
  // Keeps a pointer into the text's buffer, so the text must stay unchanged while the scanner is
  // in use.
  explicit FormulaScanner(const CXString& text) : text_(text.GetText()), length_(text.GetLength()) {}

  bool AtEnd() {
    SkipBlanks();
    return at_ >= length_;
  }

  // False for a malformed token.
  bool Next(CXExpEvalItem& item, char* op) {
    SkipBlanks();
    item = CXExpEvalItem();
    item.start = at_;
    // Reads without testing for the end; the caller must have had false from AtEnd just before.
    const char c = text_[at_];
    if (expectOperand_) {
      if (c == '(') {
        item.kind = CXExpEvalItem::kOpen;
        ++at_;
      } else if (IsDigit(c) || c == '.' || c == '-') {
        // A minus belongs to the number where an operand is due, so "5--3" reads as 5, minus, -3.
        // A second point ends the token, and "1.2.3" then fails at the next call, where an
        // operator is due.
        item.kind = CXExpEvalItem::kNumber;
        bool point = c == '.';
        ++at_;
        while (at_ < length_ && (IsDigit(text_[at_]) || (text_[at_] == '.' && !point))) {
          point = point || text_[at_] == '.';
          ++at_;
        }
        expectOperand_ = false;
      } else {
        return false;
      }
    } else {
      // A closing parenthesis leaves an operator due, so "(2)*3" goes on and "(2)(3)" fails.
      if (c == ')') {
        item.kind = CXExpEvalItem::kClose;
        ++at_;
      } else if (c == '+' || c == '-' || c == '*' || c == '/') {
        item.kind = CXExpEvalItem::kOperator;
        *op = c;
        ++at_;
        expectOperand_ = true;
      } else {
        return false;
      }
    }
    SkipBlanks();
    return true;
  }

  const char* Text() const { return text_; }
  int32_t Length() const { return length_; }

 private:
  void SkipBlanks() {
    while (at_ < length_ && text_[at_] == ' ') ++at_;
  }

  const char* text_;
  int32_t length_;
  int32_t at_ = 0;
  bool expectOperand_ = true;
};

// The operator character an operator item stands for; kept in its value.
char OperatorOf(const CXExpEvalItem& item) { return char(int(item.value)); }

bool Binds(char op) { return op == '*' || op == '/'; }

// The number a token's text gives: its digits with an optional sign and
// point; a lone "-" or "." gives 0. Read without the locale.
double NumberAt(const char* text, int32_t start, int32_t length) {
  // The token records only its start, so its end is found again here; this loop must accept the
  // same characters as the one in FormulaScanner::Next.
  int32_t end = start;
  if (end < length && text[end] == '-') ++end;
  bool digits = false;
  bool point = false;
  while (end < length && (IsDigit(text[end]) || (text[end] == '.' && !point))) {
    point = point || text[end] == '.';
    digits = digits || IsDigit(text[end]);
    ++end;
  }
  if (!digits) return 0.0;
  const char* first = text + start;
  if (*first == '-' && first + 1 < text + end && first[1] == '.') {
    // from_chars takes no leading point after a sign: read the rest.
    double rest = 0.0;
    // For "-.5" the text read is "0.5", and the result is -0.5.
    const std::string padded = "0" + std::string(first + 1, text + end);
    std::from_chars(padded.data(), padded.data() + padded.size(), rest);
    return -rest;
  }
  if (*first == '.') {
    const std::string padded = "0" + std::string(first, text + end);
    double v = 0.0;
    std::from_chars(padded.data(), padded.data() + padded.size(), v);
    return v;
  }
  double v = 0.0;
  std::from_chars(first, text + end, v);
  return v;
}

// a op b; false for a divisor within the tolerance of zero.
bool Apply(char op, double a, double b, double* result) {
  switch (op) {
    case '+': *result = a + b; return true;
    case '-': *result = a - b; return true;
    case '*': *result = a * b; return true;
    default:
      if (std::fabs(b) <= kNearZero) return false;
      *result = a / b;
      return true;
  }
}

}  // namespace

bool ReplaceWord(CXString& text, const char* word, const char* replacement) {
  // An empty word would be found at every position without moving the search on, and the loop
  // below would never end.
  if (!word || !*word) return true;
  std::string upper(text.GetText(), size_t(text.GetLength()));
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string key(word);
  for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string with = replacement ? replacement : "";
  std::string result;
  result.reserve(upper.size());
  size_t at = 0;
  for (;;) {
    const size_t found = upper.find(key, at);
    if (found == std::string::npos) break;
    result.append(upper, at, found - at);
    result += with;
    // The search goes on behind the word found in the upper-cased copy, so a replacement that
    // itself contains the word is not replaced again.
    at = found + key.size();
  }
  result.append(upper, at, std::string::npos);
  if (result != std::string(text.GetText(), size_t(text.GetLength()))) text.Assign(result.c_str());
  return true;
}

bool EvaluateExpression(CXExpression& e, double* value) {
  e.output.clear();
  e.operators.clear();
  FormulaScanner scan(e.text);
  while (!scan.AtEnd()) {
    CXExpEvalItem item;
    char op = 0;
    if (!scan.Next(item, &op)) return false;
    // Operators below this index were pending before the innermost open parenthesis and must wait
    // until it closes.
    const size_t base = e.parentheses.empty() ? 0 : size_t(e.parentheses.back());
    switch (item.kind) {
      case CXExpEvalItem::kNumber:
        e.output.push_back(item);
        break;
      case CXExpEvalItem::kOpen:
        e.parentheses.push_back(int32_t(e.operators.size()));
        break;
      case CXExpEvalItem::kClose: {
        if (e.parentheses.empty()) return false;
        const size_t keep = size_t(e.parentheses.back());
        e.parentheses.pop_back();
        // In "2*(3+4)" the parenthesis recorded 1 pending operator, so closing it moves only the
        // plus to the output and leaves the times.
        while (e.operators.size() > keep) {
          e.output.push_back(e.operators.back());
          e.operators.pop_back();
        }
        break;
      }
      default:
        item.value = double(op);
        // Pending operators of equal or higher precedence go out first, which makes "8-3-2" give
        // 3, not 7. In "2+3*4" the plus stays pending while the times is pushed, so the product is
        // computed first.
        while (e.operators.size() > base && (!Binds(op) || Binds(OperatorOf(e.operators.back())))) {
          e.output.push_back(e.operators.back());
          e.operators.pop_back();
        }
        e.operators.push_back(item);
        break;
    }
  }
  // Refuses an empty formula and a parenthesis that was never closed.
  if (e.output.empty() || !e.parentheses.empty()) return false;
  if (value) {
    for (CXExpEvalItem& item : e.output)
      if (item.kind == CXExpEvalItem::kNumber) item.value = NumberAt(scan.Text(), item.start, scan.Length());
  }
  while (!e.operators.empty()) {
    e.output.push_back(e.operators.back());
    e.operators.pop_back();
  }
  // The postfix list reduced from the left, each operator taking the two
  // numbers before it: a stack of the numbers met so far does it in one
  // pass.
  std::vector<double> numbers;
  numbers.reserve(e.output.size());
  for (const CXExpEvalItem& item : e.output) {
    if (item.kind == CXExpEvalItem::kNumber) {
      numbers.push_back(item.value);
      continue;
    }
    // A trailing operator shows up here: "2+" leaves one number for the plus.
    if (numbers.size() < 2) return false;
    // The right operand was pushed last, so it comes off first; the order matters for minus and
    // division.
    const double b = numbers.back();
    numbers.pop_back();
    double result = 0.0;
    if (value && !Apply(OperatorOf(item), numbers.back(), b, &result)) return false;
    numbers.back() = result;
  }
  if (numbers.size() != 1) return false;
  // The caller's value is written only on success and keeps its old content on each failure above.
  if (value) *value = numbers.front();
  return true;
}

bool EvaluateFormula(const char* formula, double* value) {
  CXExpression expression(formula);
  return EvaluateExpression(expression, value);
}
