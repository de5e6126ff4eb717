// The exact reading path: one character at a time with push-back, up to four
// scan attempts per token, and the messages of malformed tokens.
#include <charconv>
#include <cmath>

#include "step/engine/char_classes.h"
#include "step/engine/message_log.h"
#include "step/engine/tokenizer.h"

namespace ifc {
namespace {

bool IsDigitMember(unsigned char c) { return IsDigitChar(c); }
bool IsKeywordMember(unsigned char c) { return IsKeywordChar(c); }

struct ReservedKeyword {
  std::string_view text;
  StepTokenKind kind;
};

// In this order no look-ahead is left over when one matches.
constexpr ReservedKeyword kReserved[] = {
    {"DATA;", StepTokenKind::Data},         {"&SCOPE", StepTokenKind::Scope},
    {"HEADER;", StepTokenKind::Header},     {"ENDSEC;", StepTokenKind::EndSec},
    {"ENDSCOPE", StepTokenKind::EndScope},  {"ISO-10303-21;", StepTokenKind::IsoStart},
    {"END-ISO-10303-21;", StepTokenKind::IsoEnd},
};

// The value of a real's text; false when it is too large for a double.
// Underflow gives 0 or the nearest subnormal, as the standard conversion
// does, which loses nothing a reader could tell apart.
bool ConvertReal(const std::string& text, double* value) {
  *value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (res.ec != std::errc::result_out_of_range) return true;
  size_t e = text.find('e');
  return e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
}

}  // namespace

void IfcTokenizer::SkipSpaceAndComments() {
  for (;;) {
    int64_t m = Mark();
    // Nothing before this is read again: a long comment does not make the
    // window grow to its size.
    keep_ = m;
    int c = Get(false);
    if (c >= 0 && IsSpaceChar(static_cast<unsigned char>(c))) continue;
    if (c == '\\') {
      int c2 = Get(false);
      int c3 = Get(false);
      if ((c2 == 'N' || c2 == 'F') && c3 == '\\') continue;
      Rewind(m);
      return;
    }
    if (c == '/') {
      int64_t commentLine = line_;
      int64_t commentColumn = CurrentColumn();
      int c2 = Get(false);
      if (c2 != '*') {
        Rewind(m);
        return;
      }
      for (;;) {
        keep_ = Mark();
        int d = Get(false);
        if (d < 0) {
          line_ = commentLine;
          lineStart_ = consumed_ - commentColumn;
          ReportAt(IfcMsg::UnclosedComment, IfcMessageText(IfcMsg::UnclosedComment));
          break;
        }
        if (d == '*') {
          int64_t m3 = Mark();
          if (Get(false) == '/') break;
          Rewind(m3);
        }
      }
      continue;
    }
    Rewind(m);
    return;
  }
}

void IfcTokenizer::ReadClass(std::string& out, bool (*member)(unsigned char)) {
  out.clear();
  for (;;) {
    int64_t m = Mark();
    int c = Get(false);
    if (c < 0 || !member(static_cast<unsigned char>(c))) {
      Rewind(m);
      return;
    }
    out.push_back(static_cast<char>(c));
  }
}

void IfcTokenizer::SlowToken() {
  for (int attempt = 0; attempt < 4; ++attempt) {
    SkipSpaceAndComments();
    StartToken();
    int64_t start = Mark();
    int c = Get(false);
    bool ok = false;
    switch (c) {
      case -1: SetToken(StepTokenKind::Eof); return;
      case '(': SetToken(StepTokenKind::LParen); return;
      case ')': SetToken(StepTokenKind::RParen); return;
      case ';': SetToken(StepTokenKind::Semicolon); return;
      case '$': SetToken(StepTokenKind::Unset); return;
      case '*': SetToken(StepTokenKind::Derived); return;
      case ',': SetToken(StepTokenKind::Comma); return;
      case '=': SetToken(StepTokenKind::Equal); return;
      case '/': SetToken(StepTokenKind::Slash); return;
      case '\'': ok = ScanString(); break;
      case '"': ok = ScanBinary(); break;
      case '#': ok = ScanInstanceName(); break;
      case '.': ok = ScanEnumeration(); break;
      case '!':
        Rewind(start);
        ok = ScanKeyword();
        break;
      default:
        if (c == '+' || c == '-' || IsDigitChar(static_cast<unsigned char>(c))) {
          ok = ScanNumber(c);
        } else {
          Rewind(start);
          ok = ScanReservedKeyword() || ScanKeyword();
        }
    }
    if (ok) return;
    (void)Get(false);
  }
  SetToken(StepTokenKind::Invalid);
}

bool IfcTokenizer::ScanString() {
  DecodeString(tokenText_);
  int64_t m = Mark();
  int c = Get(true);
  if (c == '\'') {
    token_.text = tokenText_;
    SetToken(StepTokenKind::String);
    return true;
  }
  ReportAt(IfcMsg::UnterminatedString, IfcMessageText(IfcMsg::UnterminatedString, {DescribeChar(c)}));
  Rewind(m);
  return false;
}

bool IfcTokenizer::ScanBinary() {
  DecodeBinary(scratch_);
  int64_t m = Mark();
  int c = Get(false);
  if (c != '"') {
    ReportAt(IfcMsg::UnterminatedBinary, IfcMessageText(IfcMsg::UnterminatedBinary, {DescribeChar(c)}));
    Rewind(m);
    return false;
  }
  if (scratch_.empty() || scratch_[0] < '0' || scratch_[0] > '3') {
    std::string found = scratch_.empty() ? std::string() : scratch_.substr(0, 1);
    ReportAtToken(IfcMsg::BadBinaryStart, IfcMessageText(IfcMsg::BadBinaryStart, {found}));
    return false;
  }
  int unused = scratch_[0] - '0';
  if (unused != 0 && scratch_.size() == 1) {
    ReportAtToken(IfcMsg::EmptyBinary, IfcMessageText(IfcMsg::EmptyBinary, {scratch_.substr(0, 1)}));
    return false;
  }
  // The short form: the unused bits, then the digits in upper case; the
  // bits are made when a value reads them, four times the text's size.
  // It is made in place, so that a long binary is not held twice.
  size_t kept = 1;
  for (size_t k = 1; k < scratch_.size(); ++k) {
    auto h = static_cast<unsigned char>(scratch_[k]);
    if (IsHexChar(h)) scratch_[kept++] = static_cast<char>(UpperChar(h));
  }
  scratch_.resize(kept);
  tokenText_.swap(scratch_);
  token_.text = tokenText_;
  SetToken(StepTokenKind::Binary);
  return true;
}

bool IfcTokenizer::ScanInstanceName() {
  uint64_t v = 0;
  bool tooLarge = false;
  for (;;) {
    int64_t m = Mark();
    int c = Get(false);
    if (c < 0 || !IsDigitChar(static_cast<unsigned char>(c))) {
      Rewind(m);
      break;
    }
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 0xFFFFFFFFu) {
      tooLarge = true;
      v = 0xFFFFFFFFu;
    }
  }
  if (tooLarge) {
    // A number above 2^32 - 1 would name another instance: the record that
    // holds it is an error.
    ReportAtToken(IfcMsg::InstanceNumberTooLarge, IfcMessageText(IfcMsg::InstanceNumberTooLarge));
    token_.outOfRange = true;
    token_.instance = 0;
    SetToken(StepTokenKind::InstanceName);
    return true;
  }
  if (v == 0) {
    ReportAtToken(IfcMsg::InstanceZero, IfcMessageText(IfcMsg::InstanceZero));
    return false;
  }
  token_.instance = static_cast<uint32_t>(v);
  SetToken(StepTokenKind::InstanceName);
  return true;
}

bool IfcTokenizer::ScanEnumeration() {
  ReadClass(tokenText_, &IsKeywordMember);
  int64_t m = Mark();
  int c = Get(false);
  if (c != '.') {
    ReportAt(IfcMsg::UnterminatedEnumeration, IfcMessageText(IfcMsg::UnterminatedEnumeration, {DescribeChar(c)}));
    Rewind(m);
    return false;
  }
  if (tokenText_.empty()) {
    ReportAtToken(IfcMsg::EmptyEnumeration, IfcMessageText(IfcMsg::EmptyEnumeration));
    return false;
  }
  token_.text = tokenText_;
  SetToken(StepTokenKind::Enumeration);
  return true;
}

bool IfcTokenizer::ScanNumber(int first) {
  bool negative = first == '-';
  if (first != '+' && first != '-') Rewind(Mark() - 1);
  std::string digits;
  ReadClass(digits, &IsDigitMember);
  if (digits.empty()) {
    ReportAt(IfcMsg::BadNumber, IfcMessageText(IfcMsg::BadNumber));
    return false;
  }
  int64_t m = Mark();
  int c = Get(false);
  if (c == '.') return ScanReal(negative, digits);
  Rewind(m);
  if (c == 'E') {
    ReportAt(IfcMsg::RealMissingFullStop, IfcMessageText(IfcMsg::RealMissingFullStop));
    return ScanReal(negative, digits);
  }
  int64_t v = 0;
  bool outOfRange = false;
  for (char d : digits) {
    v = v * 10 + (d - '0');
    if (v > int64_t{2147483648}) {
      outOfRange = true;
      break;
    }
  }
  if (negative) v = -v;
  if (outOfRange || v > INT32_MAX || v < INT32_MIN) {
    // An integer that does not fit is an error of the record, never a
    // wrapped value.
    ReportAtToken(IfcMsg::BadNumber, IfcMessageText(IfcMsg::BadNumber));
    token_.outOfRange = true;
    v = 0;
  }
  token_.integer = static_cast<int32_t>(v);
  SetToken(StepTokenKind::Integer);
  return true;
}

bool IfcTokenizer::ScanReal(bool negative, std::string& digits) {
  std::string fraction;
  ReadClass(fraction, &IsDigitMember);
  digits.push_back('.');
  digits.append(fraction);
  int64_t m = Mark();
  int c = Get(false);
  if (c == 'E') {
    digits.push_back('e');
    int64_t ms = Mark();
    int s = Get(false);
    if (s == '+' || s == '-') {
      digits.push_back(static_cast<char>(s));
    } else {
      Rewind(ms);
    }
    std::string exponent;
    ReadClass(exponent, &IsDigitMember);
    if (exponent.empty()) {
      ReportAt(IfcMsg::RealBadExponent, IfcMessageText(IfcMsg::RealBadExponent));
      (void)Get(false);
      return false;
    }
    digits.append(exponent);
  } else {
    Rewind(m);
  }
  double v = 0;
  if (!ConvertReal(digits, &v)) {
    // A real beyond the range of a double is an error of the record, as an
    // integer out of range is, never an infinity that a writer drops later.
    ReportAtToken(IfcMsg::BadNumber, IfcMessageText(IfcMsg::BadNumber));
    token_.outOfRange = true;
  }
  token_.real = negative ? -v : v;
  SetToken(StepTokenKind::Real);
  return true;
}

bool IfcTokenizer::ScanReservedKeyword() {
  int64_t start = Mark();
  int lookahead[17];
  int seen = 0;
  auto at = [&](int k) {
    while (seen <= k) lookahead[seen++] = Get(false);
    return lookahead[k];
  };
  for (const ReservedKeyword& r : kReserved) {
    bool match = true;
    for (size_t k = 0; k < r.text.size(); ++k) {
      if (at(static_cast<int>(k)) != static_cast<unsigned char>(r.text[k])) {
        match = false;
        break;
      }
    }
    if (match) {
      Rewind(start);
      for (size_t k = 0; k < r.text.size(); ++k) (void)Get(false);
      SetToken(r.kind);
      return true;
    }
  }
  Rewind(start);
  return false;
}

bool IfcTokenizer::ScanKeyword() {
  int64_t m = Mark();
  int c = Get(false);
  bool userDefined = c == '!';
  if (userDefined) {
    SkipSpaceAndComments();
  } else {
    Rewind(m);
  }
  ReadClass(tokenText_, &IsKeywordMember);
  if (tokenText_.empty()) {
    int64_t mc = Mark();
    int next = Get(false);
    Rewind(mc);
    ReportAtToken(IfcMsg::UnknownToken, IfcMessageText(IfcMsg::UnknownToken, {DescribeChar(next)}));
    return false;
  }
  token_.text = tokenText_;
  token_.userDefined = userDefined;
  SetToken(StepTokenKind::Keyword);
  return true;
}

}  // namespace ifc
