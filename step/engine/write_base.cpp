#include "step/engine/write_base.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "step/engine/char_classes.h"
#include "step/engine/message_log.h"
#include "step/engine/number_text.h"

namespace ifc {

using namespace std::string_view_literals;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(char* out, unsigned char b) {
  out[0] = kHexDigits[b >> 4];
  out[1] = kHexDigits[b & 15];
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Nonzero exactly when a byte of w is zero: a borrow may mark a byte above
// a zero one too, which does not matter to whether any is.
constexpr uint64_t ZeroBytes(uint64_t w) { return (w - kEveryByte) & ~w & kHighBits; }

// Eight bytes at once: one above 126, below 32 (its high bit is set after
// the subtraction), 127, an apostrophe or a backslash. The printable
// characters are exactly 32 to 126.
bool EightNeedEscaping(uint64_t w) {
  const uint64_t below32 = (w - kEveryByte * 32) & ~w;
  const uint64_t marks = w | below32 | ZeroBytes(w ^ (kEveryByte * 127)) | ZeroBytes(w ^ (kEveryByte * '\'')) |
                         ZeroBytes(w ^ (kEveryByte * '\\'));
  return (marks & kHighBits) != 0;
}

// The bytes after the last whole eight are tested as the text's last eight,
// which overlap those before them; a text shorter than eight as its bytes
// followed by blanks, which never need escaping.
bool NeedsEscaping(std::string_view text) {
  const char* bytes = text.data();
  const size_t n = text.size();
  uint64_t w = kEveryByte * ' ';
  if (n < 8) {
    if (n > 0) std::memcpy(&w, bytes, n);
    return EightNeedEscaping(w);
  }
  for (size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&w, bytes + i, 8);
    if (EightNeedEscaping(w)) return true;
  }
  if (n % 8 == 0) return false;
  std::memcpy(&w, bytes + n - 8, 8);
  return EightNeedEscaping(w);
}

}  // namespace

IfcWriteFileBase::~IfcWriteFileBase() = default;

bool IfcWriteFileBase::EncodeChar(std::string_view, size_t&) { return false; }

void IfcWriteFileBase::Begin(int32_t level, const IfcHeaderName& fileName,
                             const IfcHeaderDescription& fileDescription, bool pretty) {
  if (active_) ClearFlags();
  SetHeader(level, fileName, fileDescription);
  active_ = true;
  pretty_ = pretty;
}

void IfcWriteFileBase::End() {
  if (active_) ClearFlags();
  CloseStream();
}

void IfcWriteFileBase::BeginTypedParameter(std::string_view keyword) {
  WriteSeparator();
  separator_ = false;
  PutPlain(keyword);
  PutPlain(pretty_ ? " ("sv : "("sv);
}

void IfcWriteFileBase::EndTypedParameter() { PutPlainChar(')'); }

void IfcWriteFileBase::WriteInstanceNumber(uint32_t number) {
  PutChar('#');
  PutString(UDecText(number));
  PutString(pretty_ ? " = "sv : "="sv);
  separator_ = false;
}

void IfcWriteFileBase::WriteRecordStart(uint32_t number, std::string_view keyword) {
  if (number != 0) {
    // '#', ten digits at most, " = ", the keyword and " (" go into the
    // stream's window at once where they fit, as the head's pieces would
    // put them.
    constexpr size_t kLongestFixed = 1 + 10 + 3 + 2;
    char* out = keyword.find('\n') == std::string_view::npos ? WindowFor(kLongestFixed + keyword.size()) : nullptr;
    if (out) {
      *out++ = '#';
      out = std::to_chars(out, out + 10, number).ptr;
      if (pretty_) {
        std::memcpy(out, " = ", 3);
        out += 3;
      } else {
        *out++ = '=';
      }
      std::memcpy(out, keyword.data(), keyword.size());
      out += keyword.size();
      if (pretty_) *out++ = ' ';
      *out++ = '(';
      FilledTo(out);
    } else {
      PutRecordHead(number, keyword, pretty_);
    }
  } else {
    PutString(keyword);
    PutString(pretty_ ? " ("sv : "("sv);
  }
  separator_ = false;
}

void IfcWriteFileBase::WriteComplexStart(uint32_t number) {
  if (number != 0) {
    PutChar('#');
    PutString(UDecText(number));
    PutString(pretty_ ? " = ("sv : "=("sv);
  } else {
    PutChar('(');
  }
  separator_ = false;
}

void IfcWriteFileBase::WriteText(std::string_view text) {
  if (!NeedsEscaping(text)) {
    PutPlain(text);
    return;
  }
  uint64_t hexCount = 0;
  size_t runStart = 0;
  size_t i = 0;
  auto flushRun = [&](size_t end) {
    if (end > runStart) PutPlain(text.substr(runStart, end - runStart));
  };
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\'' || c == '\\') {
      flushRun(i);
      PutPlainChar(static_cast<char>(c));
      PutPlainChar(static_cast<char>(c));
      runStart = ++i;
    } else if (IsPrintableChar(c)) {
      ++i;
    } else {
      flushRun(i);
      size_t pos = i;
      if (EncodeChar(text, pos)) {
        i = pos > i ? pos : i + 1;
      } else {
        char hex[5] = {'\\', 'X', '\\', 0, 0};
        PutPlain(std::string_view(hex, 3));
        AppendHexByte(hex, c);
        PutPlain(std::string_view(hex, 2));
        ++hexCount;
        ++i;
      }
      runStart = i;
    }
  }
  flushRun(i);
  if (hexCount > 0) {
    IfcReportPlain(IfcMsg::WrittenAsHexCodes,
                   {text, UDecText(hexCount),
                    hexCount == 1 ? " which is exchanged as a hexcode" : "s which are exchanged as hexcodes"});
  }
}

void IfcWriteFileBase::WriteString(std::string_view text) {
  // The separator, the apostrophes and a text without escapes go into the
  // stream's window at once where they fit, as their puts would put them.
  if (!NeedsEscaping(text)) {
    if (char* out = WindowFor(text.size() + 4)) {
      out = WriteSeparatorAt(out);
      *out++ = '\'';
      out += text.copy(out, text.size());
      *out++ = '\'';
      FilledTo(out);
      return;
    }
  }
  WriteSeparator();
  PutPlainChar('\'');
  WriteText(text);
  PutPlainChar('\'');
}

void IfcWriteFileBase::WritePagedChar(unsigned char c, int32_t page) {
  if (page > 0) {
    char directive[4] = {'\\', 'P', static_cast<char>(page + 64), '\\'};
    PutString(std::string_view(directive, 4));
  }
  PutString("\\S\\");
  PutChar(static_cast<char>(c));
}

void IfcWriteFileBase::WriteX2Char(unsigned char high, unsigned char low) {
  char out[12] = {'\\', 'X', '2', '\\'};
  AppendHexByte(out + 4, high);
  AppendHexByte(out + 6, low);
  PutString(std::string_view(out, 8));
  PutString("\\X0\\");
}

void IfcWriteFileBase::WriteX4Char(unsigned char o1, unsigned char o2, unsigned char o3, unsigned char o4) {
  char out[12] = {'\\', 'X', '4', '\\'};
  AppendHexByte(out + 4, o1);
  AppendHexByte(out + 6, o2);
  AppendHexByte(out + 8, o3);
  AppendHexByte(out + 10, o4);
  PutString(std::string_view(out, 12));
  PutString("\\X0\\");
}

void IfcWriteFileBase::WriteHeader(std::string_view schemaName, int64_t totalSteps) {
  IfcHeaderName name = FileName();
  IfcHeaderDescription description = FileDescription();
  IfcStringList schema = FileSchema();
  description.implementationLevel.Assign(ImplementationLevel() != kLevel21 ? "2;2" : "2;1");
  schema.Clear();
  schema.Add(IfcString(schemaName));
  SetDescriptionAndSchema(description, schema);
  IfcHeaderSchema schemaRecord;
  schemaRecord.schemaIdentifiers = schema;
  if (HasError()) return;
  PutString("HEADER;\n");
  if (HasError()) return;
  description.WriteStep(*this);
  Progress(1, totalSteps, kProgressWriting);
  if (HasError()) return;
  name.WriteStep(*this);
  Progress(2, totalSteps, kProgressWriting);
  if (HasError()) return;
  schemaRecord.WriteStep(*this);
  Progress(3, totalSteps, kProgressWriting);
  if (HasError()) return;
  PutString("ENDSEC;\n");
}

}  // namespace ifc
