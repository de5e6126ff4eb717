// The scan loop: cuts the common tokens out of the window in one pass over
// their bytes. Anything it is not sure of (escapes, comments, line breaks or
// the window's end inside a token, errors, section keywords) is left to the
// exact character-by-character path, which starts where this one stopped.
#include <array>
#include <charconv>
#include <cstring>

#include "step/engine/char_classes.h"
#include "step/engine/tokenizer.h"

namespace ifc {
namespace {

enum FastClass : uint8_t {
  kFastOther = 0,
  kFastBlank = 1,      // blank, tab, CR: skipped
  kFastNewLine = 2,    // LF: skipped and counted
  kFastPunct = 3,      // ( ) ; $ * , =
  kFastString = 4,     // '
  kFastName = 5,       // #
  kFastEnum = 6,       // .
  kFastNumber = 7,     // digits and signs
  kFastKeyword = 8,    // letters and underscore
};

constexpr std::array<uint8_t, 256> BuildFastClasses() {
  std::array<uint8_t, 256> t{};
  t[' '] = t['\t'] = t['\r'] = kFastBlank;
  t['\n'] = kFastNewLine;
  for (char c : {'(', ')', ';', '$', '*', ',', '='}) t[static_cast<unsigned char>(c)] = kFastPunct;
  t['\''] = kFastString;
  t['#'] = kFastName;
  t['.'] = kFastEnum;
  t['+'] = t['-'] = kFastNumber;
  for (size_t c = '0'; c <= '9'; ++c) t[c] = kFastNumber;
  for (size_t c = 'A'; c <= 'Z'; ++c) t[c] = kFastKeyword;
  for (size_t c = 'a'; c <= 'z'; ++c) t[c] = kFastKeyword;
  t['_'] = kFastKeyword;
  return t;
}

constexpr std::array<uint8_t, 256> BuildPlainStringChars() {
  std::array<uint8_t, 256> t{};
  for (size_t c = 32; c <= 126; ++c) t[c] = 1;
  t['\''] = 0;
  t['\\'] = 0;
  return t;
}

constexpr auto kFast = BuildFastClasses();
constexpr auto kPlainString = BuildPlainStringChars();

// Bytes that the exact path must see: the skipped line-break bytes, and the
// zero byte that ends the window.
constexpr bool NeedsExactPath(unsigned char c) { return c == '\0' || c == '\n' || c == '\r' || c == 26; }

constexpr StepTokenKind PunctKind(unsigned char c) {
  switch (c) {
    case '(': return StepTokenKind::LParen;
    case ')': return StepTokenKind::RParen;
    case ';': return StepTokenKind::Semicolon;
    case '$': return StepTokenKind::Unset;
    case '*': return StepTokenKind::Derived;
    case ',': return StepTokenKind::Comma;
    default: return StepTokenKind::Equal;
  }
}

// Keywords that could be the start of a section keyword, whose look-ahead
// reaches past the keyword itself.
bool MayBeSectionKeyword(std::string_view kw, unsigned char stop) {
  if (kw.size() >= 8 && kw.substr(0, 8) == "ENDSCOPE") return true;
  if (stop == ';') return kw == "DATA" || kw == "HEADER" || kw == "ENDSEC";
  if (stop == '-') return kw == "ISO" || kw == "END";
  return false;
}

}  // namespace

bool IfcTokenizer::FastToken() {
  if (remaining_ > 0 && len_ - pos_ < 4096) Refill();
  const auto* b = reinterpret_cast<const unsigned char*>(buf_);
  size_t i = pos_;
  uint8_t cls;
  for (;;) {
    cls = kFast[b[i]];
    if (cls == kFastBlank) {
      ++i;
    } else if (cls == kFastNewLine) {
      int64_t abs = base_ + static_cast<int64_t>(i);
      if (abs >= consumed_) {
        consumed_ = abs + 1;
        CountNewLine(abs);
      }
      ++i;
    } else {
      break;
    }
  }
  pos_ = i;
  keep_ = Mark();
  int64_t abs = Mark();
  if (abs > consumed_) consumed_ = abs;
  if (i >= len_ || cls == kFastOther) return false;

  // The token's first byte counts as read, as it does on the exact path.
  auto commit = [&](StepTokenKind kind, size_t next, size_t lookahead) {
    int64_t seen = base_ + static_cast<int64_t>(lookahead) + 1;
    if (seen > consumed_) consumed_ = seen;
    token_.kind = kind;
    pos_ = next;
    return true;
  };
  int64_t startSeen = abs + 1 > consumed_ ? abs + 1 : consumed_;
  token_.line = line_;
  token_.column = startSeen - lineStart_;
  token_.userDefined = false;
  token_.outOfRange = false;
  token_.text = {};

  switch (cls) {
    case kFastPunct:
      return commit(PunctKind(b[i]), i + 1, i);
    case kFastName: {
      size_t j = i + 1;
      uint64_t v = 0;
      while (IsDigitChar(b[j])) {
        v = v * 10 + static_cast<uint64_t>(b[j] - '0');
        if (v > 0xFFFFFFFFu) return false;
        ++j;
      }
      if (j == i + 1 || v == 0 || NeedsExactPath(b[j])) return false;
      token_.instance = static_cast<uint32_t>(v);
      return commit(StepTokenKind::InstanceName, j, j);
    }
    case kFastString: {
      size_t j = i + 1;
      while (kPlainString[b[j]]) ++j;
      if (b[j] != '\'' || b[j + 1] == '\'' || NeedsExactPath(b[j + 1])) return false;
      token_.text = std::string_view(buf_ + i + 1, j - i - 1);
      return commit(StepTokenKind::String, j + 1, j + 1);
    }
    case kFastEnum: {
      size_t j = i + 1;
      bool lower = false;
      while (IsKeywordChar(b[j])) {
        lower |= (b[j] >= 'a' && b[j] <= 'z');
        ++j;
      }
      if (j == i + 1 || b[j] != '.') return false;
      token_.text = std::string_view(buf_ + i + 1, j - i - 1);
      if (lower) {
        tokenText_.assign(token_.text);
        for (char& ch : tokenText_) ch = static_cast<char>(UpperChar(static_cast<unsigned char>(ch)));
        token_.text = tokenText_;
      }
      return commit(StepTokenKind::Enumeration, j + 1, j);
    }
    case kFastNumber: {
      bool negative = b[i] == '-';
      size_t ds = (b[i] == '-' || b[i] == '+') ? i + 1 : i;
      size_t j = ds;
      while (IsDigitChar(b[j])) ++j;
      if (j == ds) return false;
      if (b[j] == '.') {
        ++j;
        while (IsDigitChar(b[j])) ++j;
        if (b[j] == 'E' || b[j] == 'e') {
          size_t k = j + 1;
          if (b[k] == '+' || b[k] == '-') ++k;
          if (!IsDigitChar(b[k])) return false;
          while (IsDigitChar(b[k])) ++k;
          j = k;
        }
        if (NeedsExactPath(b[j])) return false;
        double v = 0;
        auto res = std::from_chars(buf_ + ds, buf_ + j, v);
        if (res.ec != std::errc() || res.ptr != buf_ + j) return false;
        token_.real = negative ? -v : v;
        return commit(StepTokenKind::Real, j, j);
      }
      if (b[j] == 'E' || b[j] == 'e' || NeedsExactPath(b[j]) || j - ds > 10) return false;
      int64_t v = 0;
      for (size_t k = ds; k < j; ++k) v = v * 10 + (b[k] - '0');
      if (negative) v = -v;
      if (v > INT32_MAX || v < INT32_MIN) return false;
      token_.integer = static_cast<int32_t>(v);
      return commit(StepTokenKind::Integer, j, j);
    }
    case kFastKeyword: {
      size_t j = i;
      bool lower = false;
      while (IsKeywordChar(b[j])) {
        lower |= (b[j] >= 'a' && b[j] <= 'z');
        ++j;
      }
      if (NeedsExactPath(b[j])) return false;
      std::string_view kw(buf_ + i, j - i);
      if (lower) {
        tokenText_.assign(kw);
        for (char& ch : tokenText_) ch = static_cast<char>(UpperChar(static_cast<unsigned char>(ch)));
        kw = tokenText_;
      }
      if (MayBeSectionKeyword(kw, b[j])) return false;
      token_.text = kw;
      return commit(StepTokenKind::Keyword, j, j);
    }
    default:
      return false;
  }
}

}  // namespace ifc
