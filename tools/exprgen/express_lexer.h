#pragma once
// Tokens of an EXPRESS (ISO 10303-11) schema text. Keywords are not told apart
// from identifiers here: EXPRESS keywords are case-insensitive words, and the
// parser decides by position whether a word is one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exprgen {

struct SourcePos {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes (a tab counts as one column)
};

enum class TokenKind : std::uint8_t { Word, Integer, Real, String, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // the word, number text, decoded string or symbol
  SourcePos pos;
};

struct LexError {
  SourcePos pos;
  std::string message;
};

struct LexResult {
  std::vector<Token> tokens;  // ends with one End token when there is no error
  std::vector<LexError> errors;
};

// Splits the text into tokens, dropping remarks ("(* ... *)", which nest, and
// "--" to the end of the line) and white space, CR included.
LexResult LexExpress(std::string_view text);

// True when the word equals the upper-case keyword, ignoring case.
bool IsKeyword(const Token& token, std::string_view upperKeyword);

}  // namespace exprgen
