/*
 * Turns EXPRESS source text into a flat list of tokens, each with its line and column. One loop
 * looks at the next character or two and hands over to a routine that consumes a whole token or
 * remark; all of them share the read position and move it through one function, which also keeps
 * the line count. Errors are collected rather than thrown, and reading goes on after them, so one
 * run can report several. The closing End token is added only when there were none, so callers
 * must look at the errors first.
 */
#include "express_lexer.h"

#include <array>
#include <cctype>

namespace exprgen {
namespace {

// The casts matter: the character functions are undefined for negative values, which bytes above
// 127 have where char is signed.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Longest symbols first, so that ":=:" wins over ":=" and ":".
constexpr std::array<std::string_view, 9> kLongSymbols = {
    ":<>:", ":=:", "<=", ">=", "<>", ":=", "||", "**", "<*"};
constexpr std::string_view kShortSymbols = ";:,()[]{}.\\+-*/=<>?|@^#&";

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Remarks are tested before symbols, since "(" and "-" are also symbols. Every branch consumes
  // at least one character, which is what ends the loop. The result is moved out, so a Lexer
  // serves for one run.
  LexResult Run() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        Advance();
      } else if (c == '(' && Peek(1) == '*') {
        SkipRemark();
      } else if (c == '-' && Peek(1) == '-') {
        while (!AtEnd() && Peek() != '\n') Advance();
      } else if (IsWordStart(c)) {
        LexWord();
      } else if (IsDigit(c)) {
        LexNumber();
      } else if (c == '\'') {
        LexSimpleString();
      } else if (c == '"') {
        LexEncodedString();
      } else {
        LexSymbol();
      }
    }
    if (result_.errors.empty()) result_.tokens.push_back(Token{TokenKind::End, "", Here()});
    return std::move(result_);
  }

 private:
  bool AtEnd() const { return offset_ >= text_.size(); }
  // Past the end this gives a null character, which is no digit, quote or symbol, so look-ahead
  // needs no separate end test.
  char Peek(std::size_t ahead = 0) const {
    return offset_ + ahead < text_.size() ? text_[offset_ + ahead] : '\0';
  }
  SourcePos Here() const { return SourcePos{line_, column_}; }
  // Must not be called at the end of the text. A carriage return leaves the column alone, so both
  // line-end styles give the same positions; a tab counts as one column.
  void Advance() {
    if (text_[offset_] == '\n') {
      ++line_;
      column_ = 1;
    } else if (text_[offset_] != '\r') {
      ++column_;
    }
    ++offset_;
  }
  void Error(SourcePos pos, std::string message) {
    result_.errors.push_back(LexError{pos, std::move(message)});
  }
  void Push(TokenKind kind, std::string text, SourcePos pos) {
    result_.tokens.push_back(Token{kind, std::move(text), pos});
  }

  // Remarks nest: "(* a (* b *) c *)" takes the depth through 1, 2, 1 and 0. The first turn
  // consumes the opening pair whole, so the star in "(*)" does not also close it.
  void SkipRemark() {
    const SourcePos start = Here();
    int depth = 0;
    while (!AtEnd()) {
      if (Peek() == '(' && Peek(1) == '*') {
        ++depth;
        Advance();
        Advance();
      } else if (Peek() == '*' && Peek(1) == ')') {
        --depth;
        Advance();
        Advance();
        if (depth == 0) return;
      } else {
        Advance();
      }
    }
    Error(start, "remark \"(*\" is never closed by \"*)\"");
  }

  void LexWord() {
    const SourcePos pos = Here();
    const std::size_t begin = offset_;
    while (!AtEnd() && IsWordChar(Peek())) Advance();
    Push(TokenKind::Word, std::string(text_.substr(begin, offset_ - begin)), pos);
  }

  void LexNumber() {
    const SourcePos pos = Here();
    const std::size_t begin = offset_;
    bool real = false;
    while (IsDigit(Peek())) Advance();
    // A full stop makes a real only when no word follows it directly, so that
    // "1.E-3" is a real while a qualified name never starts with a digit.
    if (Peek() == '.' && !IsWordStart(Peek(1))) {
      real = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    } else if (Peek() == '.' && (Peek(1) == 'E' || Peek(1) == 'e')) {
      real = true;
      Advance();
    }
    // An exponent needs a digit after the E and its optional sign. So "2E5" is one real, while
    // "2E" is the integer 2 followed by the word E.
    if ((Peek() == 'E' || Peek() == 'e') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      real = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (IsDigit(Peek())) Advance();
    }
    Push(real ? TokenKind::Real : TokenKind::Integer,
         std::string(text_.substr(begin, offset_ - begin)), pos);
  }

  void LexSimpleString() {
    const SourcePos pos = Here();
    Advance();
    std::string value;
    while (!AtEnd()) {
      const char c = Peek();
      // The line end is left for the main loop, so after the error reading resumes on the next
      // line.
      if (c == '\n') break;
      Advance();
      if (c == '\'') {
        // A doubled quote stands for one quote: 'it''s' gives the text it's. A single one ends the
        // literal.
        if (Peek() != '\'') {
          Push(TokenKind::String, std::move(value), pos);
          return;
        }
        Advance();
      }
      value.push_back(c);
    }
    Error(pos, "string literal is not closed on its line");
  }

  // The content is kept as written, neither decoded nor checked, and the token has the same kind
  // as a simple string.
  void LexEncodedString() {
    const SourcePos pos = Here();
    Advance();
    std::string value;
    while (!AtEnd() && Peek() != '"' && Peek() != '\n') {
      value.push_back(Peek());
      Advance();
    }
    if (Peek() != '"') {
      Error(pos, "encoded string literal is not closed on its line");
      return;
    }
    Advance();
    Push(TokenKind::String, std::move(value), pos);
  }

  void LexSymbol() {
    const SourcePos pos = Here();
    for (std::string_view symbol : kLongSymbols) {
      // Near the end of the text substr returns a shorter piece, which cannot match, so nothing is
      // read past the end.
      if (text_.substr(offset_, symbol.size()) == symbol) {
        for (std::size_t i = 0; i < symbol.size(); ++i) Advance();
        Push(TokenKind::Symbol, std::string(symbol), pos);
        return;
      }
    }
    const char c = Peek();
    if (kShortSymbols.find(c) != std::string_view::npos) {
      Advance();
      Push(TokenKind::Symbol, std::string(1, c), pos);
      return;
    }
    char shown[8];
    if (std::isprint(static_cast<unsigned char>(c)) != 0) {
      shown[0] = c;
      shown[1] = '\0';
    } else {
      // Unprintable bytes are shown in hex: byte 7 splits into 0 and 7 and appears as \x07.
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      shown[0] = '\\';
      shown[1] = 'x';
      shown[2] = kHex[byte >> 4];
      shown[3] = kHex[byte & 0xF];
      shown[4] = '\0';
    }
    Error(pos, std::string("unexpected character '") + shown + "'");
    // Stepping over the character keeps the main loop from meeting it again forever.
    Advance();
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  int line_ = 1;
  int column_ = 1;
  LexResult result_;
};

}  // namespace

LexResult LexExpress(std::string_view text) { return Lexer(text).Run(); }

// Only the token is folded to upper case, so the keyword must be passed in capitals: "Entity"
// matches "ENTITY". Equal lengths are checked first, which keeps the indexing in range.
bool IsKeyword(const Token& token, std::string_view upperKeyword) {
  if (token.kind != TokenKind::Word || token.text.size() != upperKeyword.size()) return false;
  for (std::size_t i = 0; i < upperKeyword.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(token.text[i])) != upperKeyword[i]) return false;
  }
  return true;
}

}  // namespace exprgen
