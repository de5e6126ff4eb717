/*
 * Turns resource source text into typed byte blocks, line by line. A line is split into tokens,
 * and the parser either starts a resource from them or adds them to the open string or dialog
 * block, which END closes. One-line resources are emitted at once, blocks when they end. The first
 * error stops the parse and stays in the shared result, where the caller must look for it;
 * resources finished before it remain there as well.
 */
#include "tools/rescomp/rsrc_parser.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace rescomp {

// The first character lands in the top byte: "STRS" gives 0x53545253, so comparing codes as
// numbers follows the order of their characters. Short names are padded with spaces, and
// characters past the fourth are ignored.
uint32_t FourCC(const std::string& s) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | uint8_t(i < s.size() ? s[i] : ' ');
  return v;
}

// Opening at the end makes the first position the file's size. An empty file succeeds with an
// empty string, and a short read returns false.
bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(size_t(size));
  in.seekg(0);
  return bool(in.read(out.data(), size));
}

namespace {

struct Token {
  enum Kind { Word, Text } kind;
  std::string value;
};

// Shifting puts the low byte first whatever the byte order of the host.
void U32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The length goes first and no terminator follows, so a text may contain zero bytes.
void Str(std::vector<uint8_t>& b, const std::string& s) {
  U32(b, uint32_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into words and quoted texts; false with a reason on a bad text.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A hash starts a comment outside quotes only; the loop for texts below consumes one inside
    // them.
    if (c == '#') break;
    if (std::isspace(uint8_t(c))) {
      ++i;
      continue;
    }
    if (c != '"') {
      size_t j = i;
      // A quote or a hash ends a word as a space does, so 5"abc" yields the word 5 and the text
      // abc.
      while (j < line.size() && !std::isspace(uint8_t(line[j])) && line[j] != '"' && line[j] != '#')
        ++j;
      out.push_back({Token::Word, line.substr(i, j - i)});
      i = j;
      continue;
    }
    std::string text;
    ++i;
    for (;;) {
      if (i >= line.size()) {
        error = "unterminated text";
        return false;
      }
      const char d = line[i++];
      if (d == '"') break;
      if (uint8_t(d) >= 0x80) {
        error = "byte above 0x7F in a text (write it as \\xHH)";
        return false;
      }
      if (d != '\\') {
        text += d;
        continue;
      }
      if (i >= line.size()) {
        error = "unterminated escape";
        return false;
      }
      const char e = line[i++];
      switch (e) {
        case 'r': text += '\r'; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        case 'x': {
          // Exactly two digits are taken: \x412 becomes the byte 0x41 followed by the character 2.
          // The bounds tests turn a missing digit into -1 and so into an error.
          const int hi = i < line.size() ? HexDigit(line[i]) : -1;
          const int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0) {
            error = "\\x needs two hex digits";
            return false;
          }
          text += char(hi * 16 + lo);
          i += 2;
          break;
        }
        default: error = std::string("unknown escape \\") + e; return false;
      }
    }
    out.push_back({Token::Text, text});
  }
  return true;
}

bool Number(const std::string& s, int64_t& v) {
  if (s.empty()) return false;
  try {
    size_t used = 0;
    // Base 0 lets the prefix choose: 0x10 is 16 and 010 is 8. Text without digits and values
    // beyond 64 bits throw, which the catch turns into false.
    v = std::stoll(s, &used, 0);
    // Trailing characters, as in 12ab, leave part of the word unused and are refused.
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// The joined texts of tokens[from..]; false when a word is among them.
bool Texts(const std::vector<Token>& t, size_t from, std::string& out) {
  out.clear();
  if (from >= t.size()) return false;
  for (size_t i = from; i < t.size(); ++i) {
    if (t[i].kind != Token::Text) return false;
    out += t[i].value;
  }
  return true;
}

// Holds the state of one source while it is read: the open block, the resource being built and the
// items collected for it. Its methods report trouble through Fail, and Run checks the shared error
// before handling another line.
class Parser {
 public:
  Parser(const std::map<std::string, std::string>& defines, const std::string& file,
         ParseResult& out)
      : defines_(defines), file_(file), out_(out) {}

  void Run(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && out_.error.empty()) {
      ++lineNo_;
      // Files with CRLF line ends leave a carriage return that getline does not remove.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<Token> t;
      std::string error;
      if (!Tokenize(line, t, error)) return Fail(error);
      if (t.empty()) continue;
      // Keywords are recognised only outside a block. Inside one, a line is an item unless its
      // first token is the bare word END; a quoted "END" does not close it.
      if (block_ == Block::None)
        Start(t);
      else if (t[0].kind == Token::Word && t[0].value == "END")
        Finish();
      else if (block_ == Block::Strings)
        StringItem(t);
      else
        DialogItem(t);
    }
    // A block still open at the end of the text has not been emitted, so its contents would
    // otherwise be lost silently.
    if (out_.error.empty() && block_ != Block::None) Fail("missing END");
  }

 private:
  enum class Block { None, Strings, Dialog };

  void Fail(const std::string& message) {
    out_.error = file_ + ":" + std::to_string(lineNo_) + ": " + message;
  }
  // Besides error messages and notes, this position becomes a resource's origin, which the writer
  // quotes when two definitions collide.
  std::string Here() const { return file_ + ":" + std::to_string(lineNo_); }

  static bool Id(const Token& t, int32_t& id) {
    int64_t v;
    // The 64-bit value is tested against the 32-bit range before the cast below narrows it.
    if (t.kind != Token::Word || !Number(t.value, v) || v < INT32_MIN || v > INT32_MAX)
      return false;
    id = int32_t(v);
    return true;
  }

  void Start(const std::vector<Token>& t) {
    const std::string& kw = t[0].value;
    if (t[0].kind != Token::Word) return Fail("a line must begin with a keyword");
    // Emit moves the previous resource out, so a new one must start from a fresh object, not from
    // what the move left.
    current_ = Resource{};
    current_.origin = Here();
    if (kw == "STRS" || kw == "STRF") {
      if (t.size() != 2 || !Id(t[1], current_.id)) return Fail("usage: " + kw + " ID");
      current_.type = FourCC(kw);
      // Items of the previous block are still here, since Finish does not clear them.
      items_.clear();
      block_ = Block::Strings;
    } else if (kw == "TEXT" || kw == "DATA") {
      if (t.size() < 3 || !Id(t[1], current_.id)) return Fail("usage: " + kw + " ID \"text\"...|@NAME|empty");
      current_.type = FourCC(kw);
      std::string body;
      // Nothing to do: body stays empty and the resource becomes a length of zero. In quotes the
      // same word is ordinary text.
      if (t[2].kind == Token::Word && t[2].value == "empty" && t.size() == 3) {
      } else if (t[2].kind == Token::Word && t[2].value[0] == '@' && t.size() == 3) {
        if (!ReadDefine(t[2].value.substr(1), body)) return;
      } else if (!Texts(t, 2, body)) {
        return Fail("expected texts, @NAME or empty");
      }
      // TEXT and DATA carry their length in front of the bytes; RAW below stores its bytes without
      // one.
      U32(current_.bytes, uint32_t(body.size()));
      current_.bytes.insert(current_.bytes.end(), body.begin(), body.end());
      Emit();
    } else if (kw == "RAW") {
      if (t.size() < 4 || t[1].kind != Token::Word || t[1].value.size() != 4 || !Id(t[2], current_.id))
        return Fail("usage: RAW TYPE ID u32 VALUES... | RAW TYPE ID \"text\"...");
      current_.type = FourCC(t[1].value);
      if (t[3].kind == Token::Word && t[3].value == "u32") {
        for (size_t i = 4; i < t.size(); ++i) {
          int64_t v;
          // The range covers signed and unsigned spelling alike: -1 and 0xFFFFFFFF both become
          // four FF bytes.
          if (t[i].kind != Token::Word || !Number(t[i].value, v) || v < INT32_MIN || v > UINT32_MAX)
            return Fail("bad u32 value '" + t[i].value + "'");
          U32(current_.bytes, uint32_t(v));
        }
      } else {
        std::string body;
        if (!Texts(t, 3, body)) return Fail("expected u32 values or texts");
        current_.bytes.assign(body.begin(), body.end());
      }
      Emit();
    } else if (kw == "DLGX") {
      int64_t w, h;
      if (t.size() != 6 || !Id(t[1], current_.id) || t[2].kind != Token::Word ||
          (t[2].value != "modal" && t[2].value != "modeless" && t[2].value != "page") ||
          !Number(t[3].value, w) || !Number(t[4].value, h) || t[5].kind != Token::Text)
        return Fail("usage: DLGX ID modal|modeless|page WIDTH HEIGHT \"title\"");
      current_.type = FourCC("DLGX");
      // These header fields go into the resource at once; Finish later appends the item count and
      // the items behind them.
      U32(current_.bytes, 2);  // layout format
      U32(current_.bytes, t[2].value == "modal" ? 1 : t[2].value == "page" ? 2 : 0);
      U32(current_.bytes, uint32_t(w));
      U32(current_.bytes, uint32_t(h));
      Str(current_.bytes, t[5].value);
      dialogItems_.clear();
      block_ = Block::Dialog;
    } else {
      Fail("unknown keyword '" + kw + "'");
    }
  }

  bool ReadDefine(const std::string& name, std::string& body) {
    const auto it = defines_.find(name);
    if (it == defines_.end()) {
      Fail("@" + name + " is not defined");
      return false;
    }
    if (!ReadWholeFile(it->second, body)) {
      Fail("cannot read " + it->second + " for @" + name);
      return false;
    }
    return true;
  }

  void StringItem(const std::vector<Token>& t) {
    int64_t n;
    std::string text;
    if (t[0].kind != Token::Word || !Number(t[0].value, n) || n < 1 || n > 32767)
      return Fail("expected an item number");
    if (!Texts(t, 1, text)) return Fail("expected the item's text");
    // With two items stored the next free number is 3, so 2 or 1 here would repeat or go back.
    if (n <= int64_t(items_.size())) return Fail("item numbers must rise");
    // Item numbers are not stored but follow from position, so gaps must be filled. After items 1
    // and 2, number 5 adds placeholders for 3 and 4, each with a note, and then takes the fifth
    // place.
    while (int64_t(items_.size()) + 1 < n) {
      const size_t gap = items_.size() + 1;
      items_.push_back("<" + FourCCText(current_.type) + " " + std::to_string(current_.id) +
                       " item " + std::to_string(gap) + ">");
      out_.notes.push_back(Here() + ": " + items_.back() + " filled in");
    }
    items_.push_back(text);
  }

  // N KIND X Y WIDTH HEIGHT ["text"] [entries "a" "b" ...] [group N]
  // [pages ID ...] [icons ID ...] [max N]; an icon switch's icons take the
  // place of a tab control's pages (the resources the item shows).
  void DialogItem(const std::vector<Token>& t) {
    int64_t n, x, y, w, h;
    if (t.size() < 6 || !Number(t[0].value, n) || t[1].kind != Token::Word ||
        !Number(t[2].value, x) || !Number(t[3].value, y) || !Number(t[4].value, w) ||
        !Number(t[5].value, h))
      return Fail("usage: ITEM KIND X Y WIDTH HEIGHT [\"text\"] [entries \"a\" ...] [group N] "
                  "[pages ID ...] [icons ID ...] [max N]");
    size_t at = 6;
    // Several texts in a row join into one, which is why a list of entries needs its keyword in
    // front.
    std::string text;
    while (at < t.size() && t[at].kind == Token::Text) text += t[at++].value;
    std::vector<std::string> entries;
    std::vector<int64_t> pages;
    // A field that is left out is still written, as zero.
    int64_t group = 0, maxLength = 0;
    while (at < t.size()) {
      const Token& key = t[at++];
      if (key.kind != Token::Word) return Fail("expected entries, group, pages, icons or max");
      if (key.value == "entries") {
        while (at < t.size() && t[at].kind == Token::Text) entries.push_back(t[at++].value);
      } else if (key.value == "pages" || key.value == "icons") {
        int64_t page;
        // The list ends at the first token that is not a number: "pages 10 11 group 2" collects 10
        // and 11 and leaves group to the outer loop.
        while (at < t.size() && t[at].kind == Token::Word && Number(t[at].value, page)) {
          pages.push_back(page);
          ++at;
        }
      } else if ((key.value == "group" || key.value == "max") && at < t.size() &&
                 Number(t[at].value, key.value == "group" ? group : maxLength)) {
        ++at;
      } else {
        return Fail("unknown dialog item field '" + key.value + "'");
      }
    }
    // The item is laid out in fixed order whatever the order of the optional fields on the line.
    // Counts precede the lists, so a reader can step over them.
    std::vector<uint8_t> item;
    U32(item, uint32_t(n));
    Str(item, t[1].value);
    for (int64_t v : {x, y, w, h}) U32(item, uint32_t(v));
    Str(item, text);
    U32(item, uint32_t(entries.size()));
    for (const std::string& e : entries) Str(item, e);
    U32(item, uint32_t(group));
    U32(item, uint32_t(pages.size()));
    for (int64_t p : pages) U32(item, uint32_t(p));
    U32(item, uint32_t(maxLength));
    dialogItems_.push_back(std::move(item));
  }

  static std::string FourCCText(uint32_t code) {
    std::string s(4, ' ');
    // Undoes FourCC, top byte first: 0x53545253 gives "STRS".
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char(code >> (24 - 8 * i));
    return s;
  }

  void Finish() {
    if (block_ == Block::Strings) {
      // The count includes the placeholders put into gaps.
      U32(current_.bytes, uint32_t(items_.size()));
      for (const std::string& s : items_) Str(current_.bytes, s);
    } else {
      U32(current_.bytes, uint32_t(dialogItems_.size()));
      for (const auto& item : dialogItems_)
        current_.bytes.insert(current_.bytes.end(), item.begin(), item.end());
    }
    // Closing the block lets the next line start a new resource.
    block_ = Block::None;
    Emit();
  }

  void Emit() { out_.resources.push_back(std::move(current_)); }

  // Held by reference, as is the result below, so both must outlive the parser; Parse uses it as a
  // temporary within one call.
  const std::map<std::string, std::string>& defines_;
  std::string file_;
  ParseResult& out_;
  int lineNo_ = 0;
  Block block_ = Block::None;
  Resource current_;
  // The item at index k has number k + 1.
  std::vector<std::string> items_;
  std::vector<std::vector<uint8_t>> dialogItems_;
};

} // namespace

// A new Parser per call keeps line numbers and open blocks from carrying over between sources,
// while results add up in out. If out already holds an error, nothing is parsed.
void RsrcParser::Parse(const std::string& text, const std::string& fileName,
                       ParseResult& out) const {
  Parser(defines_, fileName, out).Run(text);
}

} // namespace rescomp
