// Decoding of text strings and binaries: the escape sequences, the alphabet
// page, and the hooks that turn non-ASCII characters into host text.
#include "step/engine/char_classes.h"
#include "step/engine/message_log.h"
#include "step/engine/tokenizer.h"

namespace ifc {
namespace {

// Turns the body of a string or binary into plain bytes, starting just after the opening delimiter
// that the scanner has read. Each loop marks its position, reads ahead and rewinds whatever it did
// not use, so the closing delimiter is left for ScanString or ScanBinary to check. DecodeString
// passes wide escapes to DecodeX2 and DecodeX4, which append to the same output and return to its
// loop. Malformed escapes are reported and decoding continues.
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool AllHex(const int* chars, int n) {
  for (int k = 0; k < n; ++k) {
    if (HexValue(chars[k]) < 0) return false;
  }
  return true;
}

// Negative entries mean end of input and are left out, so the text in a message can be shorter
// than n.
std::string CharsText(const int* chars, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    if (chars[k] >= 0) s.push_back(static_cast<char>(chars[k]));
  }
  return s;
}

// Both characters must have passed AllHex, because HexValue's -1 would corrupt the sum; "41" gives
// 4 * 16 + 1 = 65.
unsigned char Octet(const int* chars) { return static_cast<unsigned char>(HexValue(chars[0]) * 16 + HexValue(chars[1])); }

// Looks at four entries only, so DecodeX4 can call it with its array half filled.
bool IsTerminator(const int* g) { return g[0] == '\\' && (g[1] == 'X' || g[1] == 'x') && g[2] == '0' && g[3] == '\\'; }

// Negative values pass through unchanged; the cast would turn -1 into 255.
int Upper(int c) { return c >= 0 ? UpperChar(static_cast<unsigned char>(c)) : c; }

// A long text grows by half instead of doubling, so that it never holds
// much more than the string it decodes. (The library's own growth of a
// string doubles, also when more room is reserved; a new string gets what
// it reserves.)
void MakeRoom(std::string& out) {
  constexpr size_t kLarge = size_t{1} << 16;
  // Acts only on a full buffer of at least 65536 bytes, which then grows to 98304.
  if (out.size() < out.capacity() || out.capacity() < kLarge) return;
  std::string larger;
  larger.reserve(out.capacity() + out.capacity() / 2);
  larger.assign(out);
  out.swap(larger);
}

}  // namespace

void IfcTokenizer::DecodeString(std::string& out) {
  out.clear();
  int32_t page = 1;
  for (;;) {
    int64_t m = Mark();
    // What is decoded needs no more of the window: a long string does not
    // make it grow to the string's size.
    keep_ = m;
    MakeRoom(out);
    int c = Get(true);
    if (c < 0) {
      Rewind(m);
      return;
    }
    if (c == '\'') {
      // A doubled quote stands for one; a single quote is rewound so that ScanString finds it.
      if (Get(true) == '\'') {
        out.push_back('\'');
        continue;
      }
      Rewind(m);
      return;
    }
    if (c == '\\') {
      int64_t afterBackslash = Mark();
      // Three characters are read whatever the escape is, so a shorter one must rewind to the mark
      // behind its last character.
      int c1 = Get(true);
      int64_t afterC1 = Mark();
      int c2 = Get(true);
      int64_t afterC2 = Mark();
      int c3 = Get(true);
      int u1 = Upper(c1);
      if (c1 == '\\') {
        out.push_back('\\');
        Rewind(afterC1);
      } else if (u1 == 'S' && c2 == '\\') {
        if (c3 >= 0 && IsSCharAllowed(static_cast<unsigned char>(c3))) {
          if (!DecodeSChar(out, static_cast<unsigned char>(c3), page)) {
            out.push_back(' ');
            ReportAt(IfcMsg::Iso8859Replaced, IfcMessageText(IfcMsg::Iso8859Replaced, {CharsText(&c3, 1)}));
          }
        } else {
          ReportAt(IfcMsg::BadSChar, IfcMessageText(IfcMsg::BadSChar, {CharsText(&c3, 1)}));
        }
      } else if (u1 == 'X' && c2 == '\\') {
        // c3 is already the first digit, so only one more is read. After a bad pair, both
        // characters are read again as ordinary text.
        int pair[2] = {c3, Get(true)};
        if (AllHex(pair, 2)) {
          out.push_back(static_cast<char>(Octet(pair)));
        } else {
          ReportAt(IfcMsg::BadHexChar, IfcMessageText(IfcMsg::BadHexChar, {CharsText(pair, 2)}));
          Rewind(afterC2);
        }
      } else if (u1 == 'P' && c3 == '\\') {
        int u2 = Upper(c2);
        if (u2 >= 'A' && u2 <= 'I') {
          page = u2 - 'A' + 1;
        } else {
          ReportAt(IfcMsg::BadAlphabet, IfcMessageText(IfcMsg::BadAlphabet, {CharsText(&c2, 1)}));
        }
      } else if (u1 == 'X' && c2 == '2' && c3 == '\\') {
        DecodeX2(out);
      } else if (u1 == 'X' && c2 == '4' && c3 == '\\') {
        DecodeX4(out);
      } else if ((u1 == 'N' || u1 == 'F') && c2 == '\\') {
        Rewind(afterC2);
      } else {
        int three[3] = {c1, c2, c3};
        ReportAt(IfcMsg::BadControlSequence, IfcMessageText(IfcMsg::BadControlSequence, {CharsText(three, 3)}));
        // An unknown escape keeps its backslash, and what follows is decoded afresh.
        out.push_back('\\');
        Rewind(afterBackslash);
      }
      continue;
    }
    if (c >= 32 && c <= 126) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 128) {
      out.push_back(' ');
      ReportAt(IfcMsg::RawByteReplaced, IfcMessageText(IfcMsg::RawByteReplaced, {CharsText(&c, 1)}));
    } else {
      // Control characters and 127 end the text here, and ScanString then reports the string as
      // unterminated.
      Rewind(m);
      return;
    }
  }
}

void IfcTokenizer::DecodeX2(std::string& out) {
  bool decoded = false;
  for (;;) {
    int64_t group = Mark();
    // Marks that DecodeString took before the call are now behind keep_, so it must not rewind to
    // them afterwards.
    keep_ = group;
    MakeRoom(out);
    int g[4];
    for (int& ch : g) ch = Get(true);
    // The terminator is as wide as a group, so it is tested before the hex check, which its
    // backslash would fail.
    if (IsTerminator(g)) break;
    if (!AllHex(g, 4)) {
      ReportAt(IfcMsg::BadX2Group, IfcMessageText(IfcMsg::BadX2Group, {CharsText(g, 4)}));
      // A bad group ends the run without a terminator and goes back to DecodeString as ordinary
      // text.
      Rewind(group);
      break;
    }
    if (!DecodeCodePage(out, Octet(g), Octet(g + 2))) {
      out.push_back(' ');
      ReportAt(IfcMsg::X2Replaced, IfcMessageText(IfcMsg::X2Replaced, {CharsText(g, 4)}));
    }
    decoded = true;
  }
  if (!decoded) ReportAt(IfcMsg::EmptyX2, IfcMessageText(IfcMsg::EmptyX2));
}

void IfcTokenizer::DecodeX4(std::string& out) {
  bool decoded = false;
  for (;;) {
    int64_t group = Mark();
    keep_ = group;
    MakeRoom(out);
    int g[8];
    // Reads half a group first: the terminator has four characters, and reading eight would
    // swallow text behind it.
    for (int k = 0; k < 4; ++k) g[k] = Get(true);
    if (IsTerminator(g)) break;
    for (int k = 4; k < 8; ++k) g[k] = Get(true);
    if (!AllHex(g, 8)) {
      ReportAt(IfcMsg::BadX4Group, IfcMessageText(IfcMsg::BadX4Group, {CharsText(g, 8)}));
      Rewind(group);
      break;
    }
    if (!DecodeWide(out, Octet(g), Octet(g + 2), Octet(g + 4), Octet(g + 6))) {
      out.push_back(' ');
      ReportAt(IfcMsg::X4Replaced, IfcMessageText(IfcMsg::X4Replaced, {CharsText(g, 8)}));
    }
    decoded = true;
  }
  if (!decoded) ReportAt(IfcMsg::EmptyX4, IfcMessageText(IfcMsg::EmptyX4));
}

void IfcTokenizer::DecodeBinary(std::string& out) {
  out.clear();
  for (;;) {
    int64_t m = Mark();
    keep_ = m;
    MakeRoom(out);
    int c = Get(false);
    if (c == '\\') {
      int64_t afterBackslash = Mark();
      int pair[2] = {Get(false), Get(false)};
      // Only upper-case N and F count here, whereas DecodeString takes either case.
      if ((pair[0] == 'N' || pair[0] == 'F') && pair[1] == '\\') continue;
      ReportAt(IfcMsg::BadBinaryControl, IfcMessageText(IfcMsg::BadBinaryControl, {CharsText(pair, 2)}));
      // Only the backslash is dropped, so a hex digit after it still counts as data.
      Rewind(afterBackslash);
      continue;
    }
    if (c < 0 || !IsHexChar(static_cast<unsigned char>(c))) {
      Rewind(m);
      return;
    }
    out.push_back(static_cast<char>(c));
  }
}

}  // namespace ifc
