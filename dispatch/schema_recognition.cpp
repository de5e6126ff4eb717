/*
 * Finds out which IFC release a file is written in by reading the start of its header.
 * IdentifyIfcSchema reads a limited number of bytes through the host's file library and passes
 * them to RecognizeHeader. That function walks the text with a HeaderReader until it meets the
 * FILE_SCHEMA record, lets ReadSchemaList collect the names and compares them with the table of
 * known releases. The result travels in a HeaderScan, whose release points into that table, and a
 * match supplies the id pair of the add-on.
 */
#include "dispatch/schema_recognition.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"

namespace dispatch {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool StartsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// Digits and hyphens count only after the first character, so "2X" does not start a name but
// "IFC2X" is one whole name.
bool InName(char c) { return StartsName(c) || (c >= '0' && c <= '9') || c == '-'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Reads the header text token by token; the text ends at the size or at
// its first zero byte.
class HeaderReader {
 public:
  HeaderReader(const char* text, size_t size) : p_(text), end_(text + size) {
    if (const void* zero = std::memchr(text, 0, size)) end_ = static_cast<const char*>(zero);
  }

  // Skips blanks and comments; false when the text ends inside a comment.
  bool SkipSpace() {
    // Blanks and comments may alternate, so the loop goes on until neither follows.
    for (;;) {
      while (p_ < end_ && IsBlank(*p_)) ++p_;
      if (end_ - p_ < 2 || p_[0] != '/' || p_[1] != '*') return true;
      const char* close = nullptr;
      for (const char* q = p_ + 2; q + 1 < end_; ++q)
        if (q[0] == '*' && q[1] == '/') {
          close = q;
          break;
        }
      if (!close) {
        p_ = end_;
        cut_ = true;
        return false;
      }
      p_ = close + 2;
    }
  }
  bool AtEnd() const { return p_ >= end_; }
  bool Cut() const { return cut_; }
  // The zero for the end cannot be mistaken for a character, because the text ends at its first
  // zero byte.
  char Peek() const { return p_ < end_ ? *p_ : 0; }
  // Does not check for the end, so callers must have seen a character with Peek or AtEnd first.
  void Skip() { ++p_; }

  std::string Name() {
    const char* start = p_;
    while (p_ < end_ && InName(*p_)) ++p_;
    return std::string(start, p_);
  }

  // A string read by the Part 21 rules as far as they decide where it
  // ends: two apostrophes are one, two backslashes one backslash, and the
  // character after the escape "\S\" belongs to the string whatever it is
  // (an apostrophe too). The other escapes are kept as written; false when
  // the string is cut short.
  bool String(std::string& out) {
    out.clear();
    // The reader must stand on the opening apostrophe, which is passed over unchecked.
    ++p_;
    while (p_ < end_) {
      if (*p_ == '\'') {
        if (p_ + 1 < end_ && p_[1] == '\'') {
          out += '\'';
          p_ += 2;
          continue;
        }
        ++p_;
        return true;
      }
      // Both backslashes are taken at once, so the second cannot begin an "\S\" escape: in "\\S\'"
      // the apostrophe ends the string.
      if (*p_ == '\\' && end_ - p_ >= 2 && p_[1] == '\\') {
        out += '\\';
        p_ += 2;
        continue;
      }
      if (*p_ == '\\' && end_ - p_ >= 4 && Upper(p_[1]) == 'S' && p_[2] == '\\') {
        out.append(p_, 4);
        p_ += 4;
        continue;
      }
      out += *p_++;
    }
    cut_ = true;
    return false;
  }

 private:
  const char* p_;
  const char* end_;
  bool cut_ = false;
};

// FILE_SCHEMA ( ( 'name' , ... ) ) ; with blanks and comments anywhere.
Recognition ReadSchemaList(HeaderReader& r, std::vector<std::string>& names) {
  // Passes over blanks and comments, then consumes the character only if it is the expected one.
  const auto expect = [&](char c) {
    if (!r.SkipSpace() || r.Peek() != c) return false;
    r.Skip();
    return true;
  };
  if (!expect('(') || !expect('(')) return Recognition::BadFileSchema;
  for (;;) {
    // A name is required after the opening parenthesis and after each comma, so an empty list and
    // a trailing comma are both refused.
    if (!r.SkipSpace() || r.Peek() != '\'') return Recognition::BadFileSchema;
    std::string name;
    if (!r.String(name)) return Recognition::BadFileSchema;
    // Blanks at either end of the name are dropped, so ' IFC2X_FINAL ' still matches its release.
    size_t b = 0, e = name.size();
    while (b < e && IsBlank(name[b])) ++b;
    while (e > b && IsBlank(name[e - 1])) --e;
    names.push_back(name.substr(b, e - b));
    if (!r.SkipSpace()) return Recognition::BadFileSchema;
    if (r.Peek() == ',') {
      r.Skip();
      continue;
    }
    if (r.Peek() != ')') return Recognition::BadFileSchema;
    r.Skip();
    break;
  }
  if (!expect(')') || !expect(';')) return Recognition::BadFileSchema;
  return Recognition::Recognised;
}

} // namespace

const std::vector<IfcRelease>& KnownReleases() {
  // Built once and kept until the program ends, which the release pointers in the scans rely on.
  static const std::vector<IfcRelease> releases = {
      {"IFC151", "IFC 1.5.1", 0x9AD951EE},
      {"IFC20_LONGFORM", "IFC 2.0", 0xE7DC5237},
      {"IFC2X_FINAL", "IFC 2x", 0xFDF15B36},
      {"IFC2X2_FINAL", "IFC 2x2", 0x751E6F7E},
  };
  return releases;
}

HeaderScan RecognizeHeader(const char* text, size_t size) {
  HeaderScan scan;
  // This result stands unless a FILE_SCHEMA record turns up, also when the text ends early or
  // inside a comment.
  scan.result = Recognition::NoFileSchema;
  if (!text) return scan;
  HeaderReader r(text, size);
  int depth = 0;
  while (r.SkipSpace() && !r.AtEnd()) {
    const char c = r.Peek();
    // Strings are consumed whole, so a parenthesis or the word FILE_SCHEMA inside one affects
    // neither the depth nor the search.
    if (c == '\'') {
      std::string ignored;
      if (!r.String(ignored)) break;
    } else if (StartsName(c)) {
      const std::string name = r.Name();
      // Within parentheses a name is a parameter of some record, not the start of one.
      if (depth > 0) continue;
      if (SameName(name, "ENDSEC") || SameName(name, "DATA")) break;
      if (!SameName(name, "FILE_SCHEMA")) continue;
      scan.result = ReadSchemaList(r, scan.schemas);
      if (scan.result != Recognition::Recognised) return scan;
      if (scan.schemas.empty()) {
        scan.result = Recognition::BadFileSchema;
        return scan;
      }
      // The file's order decides, not the table's: for ('OTHER','IFC2X_FINAL') the second name
      // gives IFC 2x.
      for (const std::string& schema : scan.schemas)
        for (const IfcRelease& release : KnownReleases())
          if (SameName(schema, release.schema)) {
            scan.release = &release;
            return scan;
          }
      scan.result = Recognition::UnknownRelease;
      return scan;
    } else {
      if (c == '(') ++depth;
      // A stray closing parenthesis must not take the depth below 0, or a later opening one would
      // no longer count.
      if (c == ')' && depth > 0) --depth;
      r.Skip();
    }
  }
  return scan;
}

bool IdentifyIfcSchema(PlObjectId location, uint32_t (&idPair)[2], HeaderScan* scan) {
  HeaderScan local;
  HeaderScan& out = scan ? *scan : local;
  // Clears what a reused scan may still hold. Each return before the length check therefore
  // reports Unreadable, and the id pair is written only on success.
  out = HeaderScan{};
  const FR::Location file = FR::Location::Borrow(location);
  if (!location || file.Status() != 0) return false;
  // Declared before the location object, so it is destroyed after it.
  hostapi::FileLibraryUse use;
  hostapi::FactoryLocation object(file);
  CFR::File* channel = hostapi::NewChannel(object.Id(), false);
  if (!channel) return false;
  char buffer[kHeaderBytes + 1];
  std::memset(buffer, 0, sizeof buffer);
  int32_t count = 0;
  bool read = false;
  // A channel that is already open is not opened again, but it is closed after the read either
  // way. It is destroyed before the result is looked at, so no later return leaves it behind.
  if (channel->FileObject() && channel->Status() == 0 &&
      (channel->IsOpen() || channel->Open(0) == PlErr_None)) {
    read = channel->Read(buffer, kHeaderBytes, &count) == PlErr_None;
    channel->Close();
  }
  hostapi::DestroyChannel(channel);
  if (!read) return false;
  // 100 bytes read are refused, 101 go on to the recognition.
  if (count <= kShortestFile) {
    out.result = Recognition::TooShort;
    return false;
  }
  // Only the bytes read count: a FILE_SCHEMA record starting beyond them gives NoFileSchema, one
  // cut off by their end BadFileSchema.
  out = RecognizeHeader(buffer, size_t(count));
  if (out.result != Recognition::Recognised || !out.release) return false;
  idPair[0] = kIfcDeveloperId;
  idPair[1] = out.release->addonId;
  return true;
}

} // namespace dispatch
