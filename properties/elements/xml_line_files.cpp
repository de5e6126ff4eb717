/*
 * Handles XML text as lines and tokens over a file object the reader does not own. A caller fills
 * the line buffer with ReadNextLine, then carries a position through it with NextToken; the
 * integer, boolean and text readers are built on that scanner and share the same position. The
 * wholeLines flag set at construction decides whether lines and tokens are bounded, or unbounded
 * with character references decoded. The derived classes supply the storage: a disk file, a block
 * text for appending, or a memory file tied to the project record. A block text is joined to the
 * record's held text only while the new record is being stored.
 */
#include "properties/elements/xml_line_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/session.h"

namespace {

constexpr const char* kXmlFolder = "XML_IFC_WP";
// Also the size of the buffer used for bounded reads, so it must not drop below kLineRoom.
constexpr int32_t kWholeLinePiece = 4096;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The character a reference names, when it is one of the predefined ones
// or a character number below 256; false leaves the text as written.
bool ReferencedCharacter(const std::string& name, char* c) {
  if (name == "quot") *c = '"';
  else if (name == "amp") *c = '&';
  else if (name == "lt") *c = '<';
  else if (name == "gt") *c = '>';
  else if (name == "apos") *c = '\'';
  else if (name.size() > 1 && name[0] == '#') {
    // Both number forms are accepted: "#x41" and "#65" each give 'A'.
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const char* digits = name.c_str() + (hex ? 2 : 1);
    if (!*digits) return false;
    char* end = nullptr;
    const long code = std::strtol(digits, &end, hex ? 16 : 10);
    // Trailing characters refuse the reference. So does zero, which would end the token early when
    // it is handed on as a C string, and so does a number too large for one byte.
    if (*end || code <= 0 || code > 255) return false;
    *c = char(code);
  } else {
    return false;
  }
  return true;
}

// Joins a folder and a name with the host's separator.
std::string JoinPath(const std::string& folder, const char* name) {
  std::string path = folder;
  // An empty folder gets no separator, so the result is then the bare name.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

bool SpecialFolderPath(std::string* path) {
  FR::Location folder;
  if (!hostapi::GetSpecialFolder(folder)) return false;
  FR::PathReceiver text;
  const bool ok = folder.ToPath(text);
  if (ok) *path = text.Text();
  // Released on failure too, and after the text has been copied into the path.
  text.FreeHeapText();
  return ok;
}

}  // namespace

CXBaseFileXML::CXBaseFileXML(CXBaseFile* file, bool wholeLines) : file_(file), wholeLines_(wholeLines) {}

CXBaseFileXML::~CXBaseFileXML() = default;

void CXBaseFileXML::Close() {}

bool CXBaseFileXML::ReadNextLine() {
  // Emptied before anything can fail, so after a failed read NextToken finds no token and no text
  // of the previous line is left.
  lineLength_ = 0;
  line_.clear();
  if (!file_) return false;
  char piece[kWholeLinePiece];
  if (!wholeLines_) {
    piece[0] = 0;
    if (!file_->ReadLine(piece, kLineRoom)) return false;
    line_ = piece;
    lineLength_ = int32_t(line_.size());
    return true;
  }
  bool any = false;
  while (file_->ReadLine(piece, kWholeLinePiece)) {
    any = true;
    const size_t n = std::strlen(piece);
    line_.append(piece, n);
    // A piece that fills the buffer without a line break is continued by the next read. A line of
    // 5000 characters arrives as 4095 and 905; the short second piece ends the loop.
    if (n == 0 || piece[n - 1] == '\n' || piece[n - 1] == '\r' || n + 1 < size_t(kWholeLinePiece)) break;
  }
  lineLength_ = int32_t(line_.size());
  return any;
}

bool CXBaseFileXML::ReadLineInto(CXString* line) {
  if (!line) return false;
  line->Empty();
  (void)ReadNextLine();
  line->Assign(line_.c_str());
  return true;
}

// Outside quotes a run of letters and underscores that starts with a letter is one token, and any
// other non-blank character is a token by itself. So PL_TYPE="12"/> gives PL_TYPE, =, 12 (quoted),
// / and >.
bool CXBaseFileXML::NextToken(int32_t* position, CXString* token, bool* quoted) {
  if (quoted) *quoted = false;
  if (token) token->Empty();
  if (!position || *position < 0) return false;
  const char* text = line_.c_str();
  const int32_t n = lineLength_;
  int32_t at = *position;
  std::string taken;
  // A word's letters and a quoted text's plain characters are taken a run
  // at a time: the property data's files hold over a hundred thousand
  // tokens, and a character at a time each one grew the text again.
  const auto takeRun = [&](int32_t from) { taken.append(text + from, size_t(at - from)); };
  enum { kStart, kQuoted, kWord } state = kStart;
  bool done = false;
  while (at < n && !done) {
    const char c = text[at];
    switch (state) {
      case kStart:
        ++at;
        if (IsBlank(c)) break;
        if (c == '"') {
          state = kQuoted;
          if (quoted) *quoted = true;
        } else if (IsLetter(c)) {
          taken += c;
          state = kWord;
        } else {
          taken += c;
          done = true;
        }
        break;
      case kQuoted:
        if (c == '"') {
          // Steps past the closing quote, so that the next call does not take it for an opening
          // one.
          ++at;
          done = true;
        } else if (c == '&' && wholeLines_) {
          ++at;
          const char* semicolon = static_cast<const char*>(std::memchr(text + at, ';', size_t(n - at)));
          const char* quote = static_cast<const char*>(std::memchr(text + at, '"', size_t(n - at)));
          char decoded = 0;
          // The semicolon must come before the closing quote; otherwise the ampersand is plain
          // text and the search would run into the next attribute. A decoded quote joins the token
          // without ending it.
          if (semicolon && (!quote || semicolon < quote) &&
              ReferencedCharacter(std::string(text + at, semicolon), &decoded)) {
            taken += decoded;
            at = int32_t(semicolon - text) + 1;
          } else {
            // Takes the ampersand alone; the characters after it are then scanned as ordinary
            // text, so an unknown reference comes out as written.
            taken += c;
          }
        } else {
          // The character here is neither a closing quote nor the start of a reference, so the run
          // takes at least one character and the loop moves on.
          const int32_t from = at;
          while (at < n && text[at] != '"' && !(text[at] == '&' && wholeLines_)) ++at;
          takeRun(from);
        }
        break;
      case kWord:
        if (IsLetter(c) || c == '_') {
          const int32_t from = at;
          while (at < n && (IsLetter(text[at]) || text[at] == '_')) ++at;
          takeRun(from);
        } else {
          // The character that ends a word is not consumed: after PL_TYPE the next call still
          // finds the equals sign.
          done = true;
        }
        break;
    }
    // A run that reaches the limit reaches it at one of its characters,
    // where the scan would have stopped, so the check after it fails the
    // same tokens.
    if (!wholeLines_ && int32_t(taken.size()) >= kTokenLimit) {
      // The callers take the failure for the end of the line's tokens; the
      // rest of the line is never scanned, so that the characters after the
      // cut are not read as tokens of their own.
      *position = n;
      // The token was emptied at the start, so the caller receives an empty string and not a cut
      // one.
      return false;
    }
  }
  *position = at;
  // An empty quoted text also returns false, but the position has already moved past its closing
  // quote. A quoted text that is never closed gives what stands before the end of the line.
  if (taken.empty()) return false;
  if (token) token->Assign(taken.c_str());
  return true;
}

// On failure the tokens already taken stay consumed and the value is left unwritten; the boolean
// and text readers behave the same way.
bool CXBaseFileXML::ReadIntValue(int32_t* position, int32_t* value) {
  CXString token;
  if (!NextToken(position, &token) || !token.EqualsText("=")) return false;
  if (!NextToken(position, &token)) return false;
  // "%d": leading blanks and a sign, then digits; the rest is not looked at.
  const char* text = token.GetText();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  // Where long has 32 bits, overflow shows as ERANGE; where it is wider, the two comparisons catch
  // it. A text such as "12abc" gives 12, while "abc" fails because no digit was read.
  if (end == text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  if (value) *value = int32_t(n);
  return true;
}

bool CXBaseFileXML::ReadBoolValue(int32_t* position, uint8_t* flag) {
  CXString token;
  if (!NextToken(position, &token) || !token.EqualsText("=")) return false;
  if (!NextToken(position, &token)) return false;
  if (token.EqualsTextNoCase("True")) {
    if (flag) *flag = 1;
    return true;
  }
  if (token.EqualsTextNoCase("False")) {
    if (flag) *flag = 0;
    return true;
  }
  return false;
}

// An attribute with an empty value fails here, since NextToken yields no token for it, and the
// value keeps what it held before.
bool CXBaseFileXML::ReadTextValue(int32_t* position, CXString* value) {
  CXString token;
  if (!NextToken(position, &token) || !token.EqualsText("=")) return false;
  if (!NextToken(position, &token) || token.GetLength() == 0) return false;
  if (value) *value = token;
  return true;
}

// The disk file is a member made after the base, which only keeps its
// address until it reads.
CXFileXML::CXFileXML() : CXBaseFileXML(&disk_, false) {}

CXFileXML::~CXFileXML() = default;

bool CXFileXML::SetDefaultFolder() {
  std::string folder;
  if (!SpecialFolderPath(&folder)) return false;
  FR::Location location(folder.c_str());
  // When the subfolder cannot be had, the special folder itself is used.
  if (hostapi::EnsureSubfolder(location, kXmlFolder)) folder = JoinPath(folder, kXmlFolder);
  // SetFileName appends the file name directly to this path, so the separator has to be in place.
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  path_.Assign(folder.c_str());
  return true;
}

bool CXFileXML::SetFileName(const char* name) {
  if (!name || !SetDefaultFolder()) return false;
  // The base keeps the name as given, while the path gets the changed one.
  CXBaseFileXML::SetFileName(name);
  std::string file = name;
  // "House.IFC" becomes "House.xml"; a name that is just ".ifc" is too short to be cut and becomes
  // ".ifc.xml".
  if (file.size() > 4 && hostapi::CompareText(file.c_str() + file.size() - 4, ".ifc", false))
    file.resize(file.size() - 4);
  file += ".xml";
  path_.Append(file.c_str());
  return true;
}

bool CXFileXML::SetPath(const char* path) {
  if (!path || !*path) return false;
  const char* name = hostapi::FileNameOfPath(path);
  if (!name || !*name) return false;
  path_.Assign(path);
  CXBaseFileXML::SetFileName(name);
  return true;
}

bool CXFileXML::OpenRead() {
  if (path_.GetLength() == 0) return false;
  FR::Location location(path_.GetText());
  return disk_.Open(location, hostapi::FileNameOfPath(path_.GetText()), false);
}

// The block size is used as a divisor, so zero or less is raised to 1.
CXBlockText::CXBlockText(int64_t room, int32_t blockSize) : room_(room), blockSize_(blockSize > 0 ? blockSize : 1) {}

CXBlockText::~CXBlockText() = default;

bool CXBlockText::WriteLine(const char* text) {
  if (failed_ || !text) return false;
  const auto n = int64_t(std::strlen(text));
  // Compares with the room that is left instead of adding. A refusal is final: later lines fail as
  // well, even shorter ones, so the text never has a gap.
  if (n > room_ - length_) {
    failed_ = true;
    return false;
  }
  // Blocks for the whole line first, so that a line that finds no memory
  // leaves the text as it was.
  const int64_t blocksNeeded = (length_ + n + blockSize_ - 1) / blockSize_;
  while (int64_t(blocks_.size()) < blocksNeeded) {
    std::unique_ptr<char[]> block(new (std::nothrow) char[size_t(blockSize_)]);
    if (!block) {
      failed_ = true;
      return false;
    }
    blocks_.push_back(std::move(block));
  }
  // Splits the line at block borders; in the same example it copies 2, 10 and 3 characters. No
  // terminator or line break is added, so the line must bring its own.
  for (int64_t done = 0; done < n;) {
    const int64_t at = length_ % blockSize_;
    const int64_t piece = std::min(n - done, blockSize_ - at);
    std::memcpy(blocks_[size_t(length_ / blockSize_)].get() + at, text + done, size_t(piece));
    done += piece;
    length_ += piece;
  }
  return true;
}

void CXBlockText::WriteTo(CXStream& stream) const {
  // The last block is written only up to the text's length: 23 bytes in blocks of 10 go out as 10,
  // 10 and 3.
  for (int64_t at = 0; at < length_; at += blockSize_)
    stream.Write(blocks_[size_t(at / blockSize_)].get(), int32_t(std::min<int64_t>(blockSize_, length_ - at)));
}

CXBlockTextXML::CXBlockTextXML(int64_t room, int32_t blockSize)
    : CXBlockTextHolder(room, blockSize), CXBaseFileXML(&text_, true) {}

CXBlockTextXML::~CXBlockTextXML() = default;

CXMDFileXML::CXMDFileXML(CXMDFile* file) : CXBaseFileXML(file, true), memory_(file) {}

CXMDFileXML::~CXMDFileXML() = default;

void CXMDFileXML::Close() {
  if (memory_) (void)memory_->Close();
}

bool CXMDFileXML::OpenXmlFromProjectData(bool acceptMissing) {
  if (!memory_) return false;
  if (memory_->Load(kRecordId, acceptMissing)) return true;
  return acceptMissing && memory_->IsOpen();
}

bool CXMDFileXML::StoreXmlProjectData() {
  if (!memory_ || !memory_->Stream() || memory_->Stream()->GetLength() == 0) return false;
  return memory_->Store(kRecordId, kRecordVersion);
}

bool CXMDFileXML::StoreXmlProjectData(const CXBlockText& appended) {
  CXStream* stream = memory_ ? memory_->Stream() : nullptr;
  // Earlier write failures are checked first, so that a text with lost lines does not replace the
  // record.
  if (!stream || stream->WriteFailed() || appended.Failed()) return false;
  const int32_t held = stream->GetLength();
  if (held > 0 && !stream->GetHandle()) return false;
  // Summed in 64 bits, so the limit check below sees the true length before it is narrowed to 32
  // bits.
  const int64_t length = held + appended.Length();
  if (length == 0) return false;
  if (length > PlMaxHandleSize) return false;
  return StoreModuleDataWritten(kRecordId, kRecordVersion, int32_t(length), [&](CXStream& into) {
           if (held > 0) {
             // The lock keeps the block's address valid while its bytes are copied into the new
             // record.
             hostapi::HandleLock(stream->GetHandle());
             into.Write(hostapi::HandleAddress(stream->GetHandle()), held);
             hostapi::HandleUnlock(stream->GetHandle());
           }
           appended.WriteTo(into);
         }) == hostapi::kModuleDataDone;
}

bool CXMDFileXML::Load(const char* name) {
  SetFileName(name);
  bool imported = false;
  // A separate memory file answers whether the record exists, which leaves the reader's own file
  // out of the check.
  CXMDFile probe;
  const bool hasRecord = probe.Load(kRecordId, false);
  std::string folder;
  // An existing record wins: the import folder is then not looked at and the result is false.
  if (!hasRecord && name && *name && SpecialFolderPath(&folder)) {
    FR::Location special(folder.c_str());
    // Looks for the subfolder without making it, unlike SetDefaultFolder, since there is nothing
    // to read from a new folder.
    if (hostapi::HasSubfolder(special, kXmlFolder)) folder = JoinPath(folder, kXmlFolder);
    const std::string path = JoinPath(folder, name);
    FR::Location file(path.c_str());
    if (LoadModuleDataFile(kRecordId, kRecordVersion, file)) {
      imported = true;
      IFCXString text;
      text.PutWarning(22);
      CXString alert(exchange::FillFields(text.GetText(), {path.c_str()}).c_str());
      (void)alert.AlertWarning();
    }
  }
  Close();
  return imported;
}
