#include "tools/p21tool/tool_file.h"

#include <cstdio>

#include "codepages/codepages.h"
#include "tools/p21tool/utf8_text.h"

namespace p21tool {

volatile std::sig_atomic_t g_interrupted = 0;

namespace {

void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

}  // namespace

// A read or a check calls this once a line or an instance: what nearly
// every call meets, a percent already shown or no terminal, keeps to a few
// tests and leaves the clock and the printing to calls of their own.
void ToolFile::Progress(int64_t done, int64_t total, ifc::IfcProgressKind kind) {
  if (kind == ifc::kProgressChecking && !checkStart_) MarkCheckStart();
  if (!showProgress_ || total <= 0) return;
  const int percent = static_cast<int>(done * 100 / total);
  if (percent == lastPercent_ && kind == lastKind_) return;
  ShowPercent(done, total, kind, percent);
}

void ToolFile::MarkCheckStart() { checkStart_ = Clock::now(); }

void ToolFile::ShowPercent(int64_t done, int64_t total, ifc::IfcProgressKind kind, int percent) {
  lastPercent_ = percent;
  lastKind_ = kind;
  static constexpr const char* kKinds[] = {"Reading", "Writing", "Checking"};
  std::fprintf(stderr, "\r%s %3d%%", kKinds[kind >= 0 && kind <= 2 ? kind : 0], percent);
  if (done >= total) std::fputs("\r              \r", stderr);
}

bool ToolFile::DecodeSChar(std::string& text, unsigned char c, int32_t page) {
  const uint16_t character = codepages::Iso8859Character(page, static_cast<uint8_t>(c + 128));
  return character != codepages::kNoCharacter && AppendUtf8(text, character);
}

bool ToolFile::DecodeWide(std::string& text, unsigned char o1, unsigned char o2, unsigned char o3,
                          unsigned char o4) {
  return AppendUtf8(text, uint32_t{o1} << 24 | uint32_t{o2} << 16 | uint32_t{o3} << 8 | o4);
}

bool ToolFile::DecodeCodePage(std::string& text, unsigned char high, unsigned char low) {
  return AppendUtf8(text, uint32_t{high} << 8 | low);
}

// A run of characters of one width goes out as one escape: "\X2\" for the
// 16-bit ones (control characters too), "\X4\" beyond. A byte that starts
// no whole sequence (a "\X\" byte of the file) goes out as "\X\" again.
bool ToolFile::EncodeChar(std::string_view text, size_t& pos) {
  size_t length = 0;
  uint32_t c = ReadUtf8(text, pos, &length);
  std::string out;
  if (length == 0) {
    out = "\\X\\";
    AppendHex(out, static_cast<unsigned char>(text[pos]), 2);
    PutString(out);
    pos += 1;
    return true;
  }
  const bool wide = c > 0xFFFF;
  out = wide ? "\\X4\\" : "\\X2\\";
  size_t p = pos;
  for (;;) {
    AppendHex(out, c, wide ? 8 : 4);
    p += length;
    c = ReadUtf8(text, p, &length);
    const bool printable = length == 1 && c >= 32 && c <= 126;
    if (length == 0 || printable || (c > 0xFFFF) != wide) break;
  }
  out.append("\\X0\\");
  PutString(out);
  pos = p;
  return true;
}

}  // namespace p21tool
