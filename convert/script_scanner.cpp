/*
 * Reads a script text piece by piece: words, numbers, quoted strings and comma-separated fields.
 * The functions share a position that the caller owns and passes along; each skips blanks and
 * comments first and, on success, leaves the position behind what it read. A failed read can still
 * have moved it past those blanks, so a caller that wants to retry from the old place has to save
 * it. Words, strings and fields are appended to the output.
 */
#include <cstdlib>
#include <cstring>

#include "convert/lib_part_services.h"

namespace convert {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool EndsNumber(char c, bool bracket) {
  return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '!' || c == ')' || c == '+' ||
         c == ',' || c == '-' || c == '=' || (bracket && c == ']');
}

// The digits of a number from *pos; the text of the number in out.
bool ReadNumberText(const char* text, int32_t* pos, bool allowPoint, bool bracket, std::string& out) {
  // A number has to be followed by one of the accepted end characters. "12+3" reads 12, while
  // "12a" and "1.2.3" fail; "-.5" is accepted where a point is allowed.
  if (!ScriptSkipBlanks(text, pos)) return false;
  int32_t p = *pos;
  if (text[p] == '-') out += text[p++];
  bool digits = false, point = false;
  for (;; ++p) {
    const char c = text[p];
    if (IsDigit(c)) {
      digits = true;
    } else if (c == '.' && allowPoint && !point) {
      point = true;
    } else {
      break;
    }
    out += c;
  }
  if (!digits || !EndsNumber(text[p], bracket)) return false;
  *pos = p;
  return true;
}

}  // namespace

bool ScriptSkipBlanks(const char* text, int32_t* pos) {
  if (!text || !pos) return false;
  int32_t p = *pos;
  // Blanks may follow a comment and another comment may follow them, so both are skipped in turn
  // until neither is left.
  for (;;) {
    while (IsBlank(text[p])) ++p;
    if (text[p] != '!') break;
    while (text[p] && text[p] != '\n' && text[p] != '\r') ++p;
  }
  *pos = p;
  return text[p] != 0;
}

bool ScriptSkipComma(const char* text, int32_t* pos) {
  if (!ScriptSkipBlanks(text, pos) || text[*pos] != ',') return false;
  // The comma stays consumed even when nothing follows it and the result is false.
  ++*pos;
  return ScriptSkipBlanks(text, pos);
}

bool ScriptReadWord(const char* text, int32_t* pos, CXString* word, bool clear) {
  if (!word) return false;
  if (clear) word->Assign("");
  if (!ScriptSkipBlanks(text, pos) || !IsLetter(text[*pos])) return false;
  std::string w;
  int32_t p = *pos;
  while (IsLetter(text[p]) || IsDigit(text[p])) {
    const char c = text[p++];
    // Words come out in upper case, so callers can compare keywords directly. An underscore ends
    // the word: "ab_1" gives AB.
    w += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  }
  word->Append(w.c_str());
  *pos = p;
  return true;
}

bool ScriptReadReal(const char* text, int32_t* pos, double* value) {
  std::string number;
  if (!value) return false;
  *value = 0;
  if (!ReadNumberText(text, pos, true, false, number)) return false;
  *value = std::strtod(number.c_str(), nullptr);
  return true;
}

bool ScriptReadInt(const char* text, int32_t* pos, int32_t* value) {
  std::string number;
  if (!value) return false;
  *value = 0;
  // No point is allowed here, so "3.5" fails instead of giving 3; a closing bracket may end the
  // number, as in an index.
  if (!ReadNumberText(text, pos, false, true, number)) return false;
  *value = static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10));
  return true;
}

bool ScriptReadString(const char* text, int32_t* pos, CXString* string) {
  if (!string || !ScriptSkipBlanks(text, pos) || text[*pos] != '"') return false;
  int32_t p = *pos + 1;
  std::string s;
  while (text[p] && text[p] != '"') {
    // A string may not run over a line. A line feed before the closing quote empties the output,
    // including text from earlier calls, whereas the end of the text leaves the output as it was.
    if (text[p] == '\n') {
      string->Assign("");
      *pos = p;
      return false;
    }
    s += text[p++];
  }
  *pos = p;
  if (!text[p]) return false;
  string->Append(s.c_str());
  *pos = p + 1;
  return true;
}

bool ScriptExpectChar(const char* text, int32_t* pos, char expected) {
  if (!ScriptSkipBlanks(text, pos)) return false;
  // The position moves on by one even when the character differs.
  return text[(*pos)++] == expected;
}

bool ScriptReadField(const char* text, int32_t* pos, CXString* field, bool dropBlanks) {
  if (!field || !ScriptSkipBlanks(text, pos)) return false;
  std::string f;
  int32_t p = *pos;
  // Quotes and "!" have no special meaning inside a field, and an empty field succeeds. With
  // dropBlanks, "a b" becomes "ab".
  while (text[p] && text[p] != ',' && text[p] != '\n' && text[p] != '\r') {
    const char c = text[p++];
    if (!(dropBlanks && (c == ' ' || c == '\t'))) f += c;
  }
  field->Append(f.c_str());
  *pos = p;
  return true;
}

bool ScriptIsDigit(const char* c) { return c && IsDigit(*c); }

}  // namespace convert
