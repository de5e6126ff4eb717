// The scan loops: cut the common tokens, and whole simple records, out of
// the window in one pass over their bytes. Anything they are not sure of
// (escapes, comments, line breaks or the window's end inside a token,
// errors, section keywords, complex records) is left to the exact
// character-by-character path, which starts where the loop started.
#include <array>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "step/engine/step_tree_format.h"
#include "step/engine/step_tree_writer.h"
#include "step/engine/char_classes.h"
#include "step/engine/tokenizer.h"

namespace ifc {
namespace {

enum FastClass : uint8_t {
  kFastOther = 0,
  kFastBlank = 1,    // blank, tab, CR: skipped
  kFastNewLine = 2,  // LF: skipped and counted
  kFastPunct = 3,    // ( ) ; $ * , =
  kFastString = 4,   // '
  kFastName = 5,     // #
  kFastEnum = 6,     // .
  kFastNumber = 7,   // digits and signs
  kFastKeyword = 8,  // letters and underscore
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

constexpr auto kFast = BuildFastClasses();

using step_tree::kPow10;

#if !defined(__SSE2__)
constexpr std::array<uint8_t, 256> BuildPlainStringChars() {
  std::array<uint8_t, 256> t{};
  for (size_t c = 32; c <= 126; ++c) t[c] = 1;
  t['\''] = 0;
  t['\\'] = 0;
  return t;
}

#endif

// The index of the first byte at or after i that is not a plain string
// character (printable, not an apostrophe or backslash). The window has
// padding behind its terminating zero byte, so whole blocks may be read.
inline size_t PlainStringEnd(const unsigned char* b, size_t i) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(32);
  const __m128i del = _mm_set1_epi8(127);
  const __m128i quote = _mm_set1_epi8('\'');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (;;) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // A signed compare: bytes of 128 and more are negative, so below 32 too.
    __m128i bad = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
    bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    int mask = _mm_movemask_epi8(bad);
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#else
  static constexpr auto kPlainString = BuildPlainStringChars();
  while (kPlainString[b[i]]) ++i;
  return i;
#endif
}

// The index of the first byte at or after i that is not a keyword
// character (letter, digit, underscore); lower is set when a lower-case
// letter was met.
inline size_t KeywordEnd(const unsigned char* b, size_t i, bool* lower) {
#if defined(__SSE2__)
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i beforeA = _mm_set1_epi8('a' - 1);
  const __m128i afterZ = _mm_set1_epi8('z' + 1);
  const __m128i beforeLowerA = beforeA;
  const __m128i before0 = _mm_set1_epi8('0' - 1);
  const __m128i after9 = _mm_set1_epi8('9' + 1);
  const __m128i underscore = _mm_set1_epi8('_');
  __m128i seenLower = _mm_setzero_si128();
  for (;;) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i folded = _mm_or_si128(v, caseBit);
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, beforeA), _mm_cmplt_epi8(folded, afterZ));
    __m128i small = _mm_and_si128(_mm_cmpgt_epi8(v, beforeLowerA), _mm_cmplt_epi8(v, afterZ));
    __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, before0), _mm_cmplt_epi8(v, after9));
    __m128i ok = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi8(v, underscore));
    int mask = ~_mm_movemask_epi8(ok) & 0xFFFF;
    if (mask != 0) {
      int n = __builtin_ctz(static_cast<unsigned>(mask));
      int lowMask = _mm_movemask_epi8(_mm_or_si128(seenLower, small)) & ((1 << n) - 1);
      *lower = lowMask != 0 || _mm_movemask_epi8(seenLower) != 0;
      return i + static_cast<size_t>(n);
    }
    seenLower = _mm_or_si128(seenLower, small);
    i += 16;
  }
#else
  bool any = false;
  while (IsKeywordChar(b[i])) {
    any |= (b[i] >= 'a' && b[i] <= 'z');
    ++i;
  }
  *lower = any;
  return i;
#endif
}

// Adds the decimal digits at b[i] to mantissa, eight at a time; answers the
// index after them and counts them. The window's padding makes the 8-byte
// reads safe.
inline size_t AddDigits(const unsigned char* b, size_t i, uint64_t* mantissa, size_t* count) {
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
  for (unsigned d; (d = static_cast<unsigned>(b[i]) - '0') <= 9; ++i, ++*count) *mantissa = *mantissa * 10 + d;
  return i;
#else
  for (;;) {
    uint64_t v;
    std::memcpy(&v, b + i, 8);
    uint64_t x = v ^ 0x3030303030303030ull;
    uint64_t nonDigit = (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
    size_t n = nonDigit ? static_cast<size_t>(__builtin_ctzll(nonDigit)) / 8 : 8;
    if (n == 0) return i;
    if (*count + n > 19) {
      // Too many digits for the mantissa: only counted; the caller converts
      // the text.
      *count += n;
      i += n;
      if (n < 8) return i;
      continue;
    }
    uint64_t digits = n == 8 ? x : x << (8 * (8 - n));
    digits = (digits * 10) + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
              (((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
             32;
    static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    *mantissa = *mantissa * kScale[n] + digits;
    *count += n;
    i += n;
    if (n < 8) return i;
  }
#endif
}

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
  char first = static_cast<char>(kw[0] & ~0x20);
  if (first != 'E' && first != 'D' && first != 'H' && first != 'I') return false;
  if (kw.size() >= 8 && kw.substr(0, 8) == "ENDSCOPE") return true;
  if (stop == ';') return kw == "DATA" || kw == "HEADER" || kw == "ENDSEC";
  if (stop == '-') return kw == "ISO" || kw == "END";
  return false;
}

// A real as its decimal digits, when one rounding gives its value.
struct DecimalParts {
  bool exact = false;
  bool negative = false;
  uint64_t mantissa = 0;
  int exponent = 0;
};

// A number token starting at b[i]. Answers the index of the byte that ends
// it, or 0 when the exact path must read it.
size_t ScanNumberBytes(const unsigned char* b, size_t i, StepToken* t, DecimalParts* parts = nullptr) {
  bool negative = b[i] == '-';
  size_t ds = (b[i] == '-' || b[i] == '+') ? i + 1 : i;
  uint64_t mantissa = 0;
  size_t digits = 0;
  size_t j = AddDigits(b, ds, &mantissa, &digits);
  size_t intDigits = j - ds;
  if (intDigits == 0) return 0;
  if (b[j] != '.') {
    if (b[j] == 'E' || b[j] == 'e' || NeedsExactPath(b[j]) || intDigits > 10) return 0;
    int64_t v = static_cast<int64_t>(mantissa);
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    t->kind = StepTokenKind::Integer;
    t->integer = static_cast<int32_t>(v);
    return j;
  }
  size_t fs = j + 1;
  j = AddDigits(b, fs, &mantissa, &digits);
  int64_t exponent = -static_cast<int64_t>(j - fs);
  if (b[j] == 'E' || b[j] == 'e') {
    size_t k = j + 1;
    bool negExp = b[k] == '-';
    if (b[k] == '+' || b[k] == '-') ++k;
    if (!IsDigitChar(b[k])) return 0;
    int64_t e = 0;
    while (IsDigitChar(b[k])) {
      if (e < 100000) e = e * 10 + (b[k] - '0');
      ++k;
    }
    exponent += negExp ? -e : e;
    j = k;
  }
  if (NeedsExactPath(b[j])) return 0;
  double v;
  // Exact when the digits fit in a double's mantissa and the power of ten
  // is exact: one correctly rounded operation.
  if (digits <= 19 && mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    double m = static_cast<double>(mantissa);
    v = exponent < 0 ? m / kPow10[-exponent] : m * kPow10[exponent];
    if (parts) *parts = {true, negative, mantissa, static_cast<int>(exponent)};
  } else {
    const char* s = reinterpret_cast<const char*>(b);
    auto res = std::from_chars(s + ds, s + j, v);
    if (res.ec != std::errc() || res.ptr != s + j) return 0;
  }
  t->kind = StepTokenKind::Real;
  t->real = negative ? -v : v;
  return j;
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
  token_.decimal = false;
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
      size_t j = PlainStringEnd(b, i + 1);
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
      DecimalParts parts;
      size_t j = ScanNumberBytes(b, i, &token_, &parts);
      if (j == 0) return false;
      token_.decimal = parts.exact;
      token_.negative = parts.negative;
      token_.exponent = static_cast<int16_t>(parts.exponent);
      token_.mantissa = parts.mantissa;
      return commit(token_.kind, j, j);
    }
    case kFastKeyword: {
      bool lower = false;
      size_t j = KeywordEnd(b, i, &lower);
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

// One simple record, after its instance name, cut out of the window as a
// whole: "= KEYWORD ( parameters ) ;". Its nodes are written to the tree;
// when this answers false the caller rewinds the tree, and the record is
// then read token by token from where this started.
class IfcRecordScanner {
 public:
  IfcRecordScanner(const unsigned char* b, StepTreeWriter& tree, int maxDepth)
      : b_(b), tree_(tree), maxDepth_(maxDepth) {}

  // At the end, the index after ";" and the line feeds met, in order.
  bool Record(size_t i, uint32_t number, const StepRecord** record, size_t* end) {
    i = Space(i);
    if (b_[i] != '=') return false;
    i = Space(i + 1);
    const bool userDefined = IsUserDefinedKeyword(i);
    if (userDefined) ++i;
    if (kFast[b_[i]] != kFastKeyword) return false;
    std::string_view keyword;
    size_t j = Keyword(i, &keyword);
    if (j == 0) return false;
    j = Space(j);
    if (b_[j] != '(') return false;
    const StepRecord* r = tree_.Record(number, false);
    StepPartial* p = tree_.Partial(keyword, userDefined);
    const StepParam* last = nullptr;
    j = Row(j + 1, 1, &last);
    if (j == 0) return false;
    tree_.EndRow(p, last);
    tree_.EndPartials(p);
    j = Space(j);
    if (b_[j] != ';') return false;
    *record = r;
    *end = j + 1;
    return true;
  }

  const int64_t* LineFeeds() const { return feeds_; }
  size_t LineFeedCount() const { return feedCount_; }
  bool TooManyLineFeeds() const { return feedOverflow_; }

 private:
  size_t Space(size_t i) {
    if (kFast[b_[i]] > kFastNewLine) return i;
    for (;;) {
      uint8_t cls = kFast[b_[i]];
      if (cls == kFastBlank) {
        ++i;
      } else if (cls == kFastNewLine) {
        if (feedCount_ < kMaxFeeds) {
          feeds_[feedCount_++] = static_cast<int64_t>(i);
        } else {
          feedOverflow_ = true;
        }
        ++i;
      } else {
        return i;
      }
    }
  }

  // A keyword at b[i], upper case in out (valid until the next keyword);
  // answers the index after it, 0 for the exact path.
  size_t Keyword(size_t i, std::string_view* out) {
    bool lower = false;
    size_t j = KeywordEnd(b_, i, &lower);
    if (NeedsExactPath(b_[j])) return 0;
    std::string_view kw(reinterpret_cast<const char*>(b_) + i, j - i);
    if (MayBeSectionKeyword(kw, b_[j])) return 0;
    if (lower) {
      upper_.assign(kw);
      for (char& c : upper_) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
      if (MayBeSectionKeyword(upper_, b_[j])) return 0;
      kw = upper_;
    }
    *out = kw;
    return j;
  }

  // The elements of a list after its "(", up to and past its ")"; the
  // last one written in last, null for none.
  size_t Row(size_t i, int depth, const StepParam** last) {
    i = Space(i);
    *last = nullptr;
    if (b_[i] == ')') return i + 1;
    for (;;) {
      i = Param(i, depth, last);
      if (i == 0) return 0;
      if (b_[i] == ',') {
        i = Space(i + 1);
        continue;
      }
      i = Space(i);
      if (b_[i] == ')') return i + 1;
      if (b_[i] != ',') return 0;
      i = Space(i + 1);
    }
  }

  // The kinds are tested in the order of their frequency in building
  // models: a chain of direct branches predicts better here than a jump
  // table.
  size_t Param(size_t i, int depth, const StepParam** out) {
    unsigned char c = b_[i];
    uint8_t cls = kFast[c];
    if (cls == kFastNumber) return Number(i, out);
    if (cls == kFastName) return Reference(i, out);
    if (c == '$') {
      *out = tree_.Unset();
      return i + 1;
    }
    if (cls == kFastString) return String(i, out);
    if (c == '(') {
      if (depth >= maxDepth_) return 0;
      StepParam* list = tree_.List();
      *out = list;
      const StepParam* last = nullptr;
      const size_t j = Row(i + 1, depth + 1, &last);
      if (j != 0) tree_.EndRow(list, last);
      return j;
    }
    if (cls == kFastEnum) return Enumeration(i, out);
    if (cls == kFastKeyword) return Typed(i, depth, out, false);
    if (IsUserDefinedKeyword(i)) return Typed(i + 1, depth, out, true);
    if (c == '*') {
      *out = tree_.Derived();
      return i + 1;
    }
    return 0;
  }

  size_t Number(size_t i, const StepParam** out) {
    StepToken t;
    DecimalParts parts;
    size_t j = ScanNumberBytes(b_, i, &t, &parts);
    if (j == 0) return 0;
    if (t.kind == StepTokenKind::Integer) {
      *out = tree_.Integer(t.integer);
    } else if (parts.exact && j - i < 4) {
      // A real of up to three characters keeps the decimal form, which takes
      // no more room than its text; a longer one keeps the double already
      // made, so that the thread that builds the records need not divide.
      *out = tree_.Decimal(parts.negative, parts.mantissa, parts.exponent);
    } else {
      *out = tree_.Real(t.real);
    }
    return j;
  }

  size_t Reference(size_t i, const StepParam** out) {
    size_t j = i + 1;
    uint64_t v = 0;
    for (unsigned d; (d = static_cast<unsigned>(b_[j]) - '0') <= 9; ++j) {
      v = v * 10 + d;
      if (v > 0xFFFFFFFFu) return 0;
    }
    if (j == i + 1 || v == 0 || NeedsExactPath(b_[j])) return 0;
    *out = tree_.Reference(static_cast<uint32_t>(v));
    return j;
  }

  size_t String(size_t i, const StepParam** out) {
    size_t j = PlainStringEnd(b_, i + 1);
    if (b_[j] != '\'' || b_[j + 1] == '\'' || NeedsExactPath(b_[j + 1])) return 0;
    *out = tree_.Text(StepParamKind::String,
                      std::string_view(reinterpret_cast<const char*>(b_) + i + 1, j - i - 1));
    return j + 1;
  }

  size_t Enumeration(size_t i, const StepParam** out) {
    size_t j = i + 1;
    bool lower = false;
    while (IsKeywordChar(b_[j])) {
      lower |= (b_[j] >= 'a' && b_[j] <= 'z');
      ++j;
    }
    if (j == i + 1 || b_[j] != '.') return 0;
    std::string_view name(reinterpret_cast<const char*>(b_) + i + 1, j - i - 1);
    if (lower) {
      upper_.assign(name);
      for (char& c : upper_) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
      name = upper_;
    }
    *out = tree_.Text(StepParamKind::Enumeration, name);
    return j + 1;
  }

  // "!" directly followed by a keyword; with blanks between them the
  // exact path reads it.
  bool IsUserDefinedKeyword(size_t i) const { return b_[i] == '!' && kFast[b_[i + 1]] == kFastKeyword; }

  size_t Typed(size_t i, int depth, const StepParam** out, bool userDefined) {
    if (depth >= maxDepth_) return 0;
    std::string_view keyword;
    size_t j = Keyword(i, &keyword);
    if (j == 0) return 0;
    j = Space(j);
    if (b_[j] != '(') return 0;
    *out = tree_.Typed(keyword, userDefined);
    const StepParam* inner = nullptr;
    j = Param(Space(j + 1), depth + 1, &inner);
    if (j == 0) return 0;
    j = Space(j);
    if (b_[j] != ')') return 0;
    tree_.EndTyped(inner);
    return j + 1;
  }

  static constexpr size_t kMaxFeeds = 64;
  const unsigned char* b_;
  StepTreeWriter& tree_;
  int maxDepth_;
  std::string upper_;
  int64_t feeds_[kMaxFeeds];
  size_t feedCount_ = 0;
  bool feedOverflow_ = false;
};

// The common token after a record: the next record's instance name on the
// next line, read as the scan loop of FastToken would read it.
bool IfcTokenizer::NextInstanceName() {
  const auto* b = reinterpret_cast<const unsigned char*>(buf_);
  size_t i = pos_;
  if (b[i] == '\r') ++i;
  if (b[i] == '\n') ++i;
  if (b[i] != '#' || len_ - i < 16) return false;
  size_t j = i + 1;
  uint64_t v = 0;
  for (unsigned d; (d = static_cast<unsigned>(b[j]) - '0') <= 9 && j < i + 11; ++j) v = v * 10 + d;
  if (j == i + 1 || v == 0 || v > 0xFFFFFFFFu || IsDigitChar(b[j]) || NeedsExactPath(b[j])) return false;
  for (size_t k = pos_; k < i; ++k) {
    int64_t abs = base_ + static_cast<int64_t>(k);
    if (b[k] == '\n' && abs >= consumed_) {
      consumed_ = abs + 1;
      CountNewLine(abs);
    }
  }
  int64_t start = base_ + static_cast<int64_t>(i);
  if (start + 1 > consumed_) consumed_ = start + 1;
  token_.line = line_;
  token_.column = consumed_ - lineStart_;
  token_.userDefined = false;
  token_.outOfRange = false;
  token_.text = {};
  token_.kind = StepTokenKind::InstanceName;
  token_.instance = static_cast<uint32_t>(v);
  keep_ = start;
  int64_t after = base_ + static_cast<int64_t>(j) + 1;
  if (after > consumed_) consumed_ = after;
  pos_ = j;
  return true;
}

const StepRecord* IfcTokenizer::ScanSimpleRecord(StepTreeWriter& tree, int maxDepth) {
  if (pendingEqual_ || !buf_ || token_.kind != StepTokenKind::InstanceName || token_.outOfRange) return nullptr;
  if (remaining_ > 0 && len_ - pos_ < (size_t{1} << 16)) {
    keep_ = Mark();
    Refill();
  }
  const StepTreeWriter::Mark start = tree.Position();
  IfcRecordScanner scan(reinterpret_cast<const unsigned char*>(buf_), tree, maxDepth);
  const StepRecord* record = nullptr;
  size_t end = 0;
  if (!scan.Record(pos_, token_.instance, &record, &end) || scan.TooManyLineFeeds()) {
    tree.Rewind(start);
    return nullptr;
  }
  for (size_t k = 0; k < scan.LineFeedCount(); ++k) {
    int64_t abs = base_ + scan.LineFeeds()[k];
    if (abs >= consumed_) {
      consumed_ = abs + 1;
      CountNewLine(abs);
    }
  }
  int64_t seen = base_ + static_cast<int64_t>(end);
  if (seen > consumed_) consumed_ = seen;
  pos_ = end;
  if (!NextInstanceName()) NextToken();
  return record;
}

}  // namespace ifc
