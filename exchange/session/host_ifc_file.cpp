#include "exchange/session/host_ifc_file.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace exchange {
namespace {

// The progress window shows at most about this many values per pass, so
// that a pass over millions of records costs the host a few calls.
constexpr int64_t kShownSteps = 1000;

const char* KindText(ifc::IfcProgressKind kind) {
  switch (kind) {
    case ifc::kProgressReading:
      return "Reading";
    case ifc::kProgressWriting:
      return "Writing";
    case ifc::kProgressChecking:
      return "Checking";
  }
  return "Default";
}

// The file's last name: what follows the last folder separator.
const char* LastName(const char* path) {
  const char* name = path ? path : "";
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

void AppendHex4(std::string& out, uint16_t c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(c >> shift) & 15]);
}

}  // namespace

FI2File::FI2File(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit)
    : IfcFile(swapPath, lowerLimit, upperLimit) {
  SetFill(0);
}

FI2File::~FI2File() {
  if (channel_) (void)hostapi::CloseHostFile(&channel_);
  CloseProgressWindow();
}

bool FI2File::Read(const FileNamePath& location, bool headerOnly) {
  location_ = location;
  return ReadFile(location_.path, headerOnly);
}

bool FI2File::Write(const FileNamePath& location, int32_t level, const ifc::IfcHeaderName& fileName,
                    const ifc::IfcHeaderDescription& fileDescription, bool pretty, bool validate) {
  location_ = location;
  return WriteFile(location_.path, level, fileName, fileDescription, pretty, validate);
}

bool FI2File::Open(const char* path, bool forWriting) {
  writing_ = false;
  handedLast_ = 0;
  SetFill(0);
  (void)Close();
  SetPath(path);
  writeFailed_ = readFailed_ = false;
  askCancel_ = cancelled_ = false;
  const FR::Location location(path);
  const hostapi::NameAndLocation record{LastName(path), &location};
  lastResult_ = hostapi::OpenHostFile(&record, &channel_, forWriting);
  return channel_ != nullptr;
}

bool FI2File::Close() {
  Flush();
  const bool flushed = !writeFailed_;
  writing_ = false;
  SetFill(0);
  bool closed = true;
  if (channel_) {
    lastResult_ = hostapi::CloseHostFile(&channel_);
    closed = lastResult_ == 0;
  }
  CloseProgressWindow();
  return flushed && closed;
}

int32_t FI2File::Read(char* buffer, int32_t count) {
  Flush();
  if (!channel_ || count <= 0 || readFailed_) return 0;
  int32_t got = count;
  lastResult_ = hostapi::HostFileRead(channel_, buffer, &got);
  if (lastResult_ != 0) {
    // What a refusing channel says it read is not trusted.
    readFailed_ = true;
    return 0;
  }
  return got < 0 ? 0 : got > count ? count : got;
}

void FI2File::SetFill(int32_t fill) {
  char* next = buffer_ + fill;
  SetWindow(next, writing_ && fill < kBufferSize - 2 ? buffer_ + (kBufferSize - 2) : next);
}

void FI2File::Put(char c) {
  if (Fill() >= kBufferSize - 2) Flush();
  int32_t fill = Fill();
  if (c == '\n' && LastChar() != '\r') buffer_[fill++] = '\r';
  buffer_[fill++] = c;
  SetFill(fill);
}

void FI2File::PutChar(char c) {
  writing_ = true;
  Put(c);
}

void FI2File::PutString(std::string_view text) {
  writing_ = true;
  if (text.empty()) {
    SetFill(Fill());
    return;
  }
  const char* bytes = text.data();
  const size_t n = text.size();
  const int32_t fill = Fill();
  // Every record ends with ");\n": with room for the carriage return too,
  // the short piece's copy below would give these four bytes.
  if (n == 3 && bytes[0] == ')' && bytes[1] == ';' && bytes[2] == '\n' && fill + 4 < kBufferSize) {
    std::memcpy(buffer_ + fill, ");\r\n", 4);
    SetFill(fill + 4);
    return;
  }
  // Most pieces of a record are a few bytes: they are copied and searched
  // for a line feed in one pass, and the copy stands when there is none.
  if (n <= kShortPiece && fill + static_cast<int64_t>(n) < kBufferSize) {
    char* out = buffer_ + fill;
    bool lineFeed = false;
    for (size_t k = 0; k < n; ++k) {
      out[k] = bytes[k];
      lineFeed |= bytes[k] == '\n';
    }
    if (!lineFeed) {
      SetFill(fill + static_cast<int32_t>(n));
      return;
    }
    // A piece whose only line feed is its last byte, as a record's end
    // ");\n": with room for a carriage return too, no Put of the character
    // by character loop below would find the buffer full, so the return
    // goes in before the line feed, unless one comes just before it.
    size_t first = 0;
    while (bytes[first] != '\n') ++first;
    if (first == n - 1 && fill + static_cast<int64_t>(n) + 1 < kBufferSize) {
      int32_t end = fill + static_cast<int32_t>(n);
      const char before = n > 1 ? bytes[n - 2] : LastChar();
      if (before != '\r') {
        out[n - 1] = '\r';
        out[n] = '\n';
        ++end;
      }
      SetFill(end);
      return;
    }
  } else if (std::memchr(bytes, '\n', n) == nullptr) {
    const auto size = static_cast<int64_t>(n);
    if (fill + size < kBufferSize) {
      std::memcpy(buffer_ + fill, bytes, n);
      SetFill(fill + static_cast<int32_t>(size));
    } else {
      Flush();
      if (size > kBufferSize) {
        WriteRaw(bytes, n);
        handedLast_ = text.back();
      } else {
        std::memcpy(buffer_, bytes, n);
        SetFill(static_cast<int32_t>(size));
      }
    }
    return;
  }
  // A text with a line feed goes character by character, each with its
  // own flush, as PutChar puts it.
  for (size_t k = 0; k < n; ++k) Put(bytes[k]);
}

void FI2File::Flush() {
  const int32_t fill = Fill();
  if (fill > 0) {
    handedLast_ = buffer_[fill - 1];
    WriteRaw(buffer_, static_cast<size_t>(fill));
  }
  SetFill(0);
}

void FI2File::WriteRaw(const char* bytes, size_t count) {
  if (!writing_ || !channel_) return;
  if (writeFailed_) return;
  // A text longer than a channel call takes goes in several calls.
  while (count > 0 && !writeFailed_) {
    const size_t piece =
        count < size_t{std::numeric_limits<int32_t>::max()} ? count : size_t{std::numeric_limits<int32_t>::max()};
    lastResult_ = hostapi::HostFileWrite(channel_, bytes, static_cast<int32_t>(piece));
    writeFailed_ = lastResult_ != 0;
    bytes += piece;
    count -= piece;
  }
}

bool FI2File::HasError() { return !channel_ || lastResult_ != 0 || writeFailed_; }

int64_t FI2File::Size() { return channel_ ? hostapi::HostFileLength(channel_) : 0; }

void FI2File::Progress(int64_t done, int64_t total, ifc::IfcProgressKind kind) {
  // Most calls come between two shown steps: they are answered first.
  const bool inWork = static_cast<uint64_t>(done) < static_cast<uint64_t>(total);
  if (windowOpen_ && inWork && done - shown_ < step_) return;
  // The host counts in 32 bits: larger totals are shown scaled down.
  const int64_t scale = total / std::numeric_limits<int32_t>::max() + 1;
  if (!windowOpen_) {
    char title[64];
    std::snprintf(title, sizeof title, "%s %s", KindText(kind), "IFC File");
    if (hostapi::ProcessWindowOpen(title) != PlErr_None) return;
    windowOpen_ = true;
    askCancel_ = true;
    shown_ = 0;
    step_ = total / kShownSteps > 1 ? total / kShownSteps : 1;
    (void)hostapi::ProcessWindowSetPhase(KindText(kind), static_cast<int32_t>(total / scale));
  }
  if (inWork) {
    if (done - shown_ < step_) return;
    shown_ = done;
    askCancel_ = true;
    (void)hostapi::ProcessWindowSetValue(static_cast<int32_t>(done / scale));
    return;
  }
  CloseProgressWindow();
}

bool FI2File::IsAborted() {
  if (askCancel_) {
    askCancel_ = false;
    cancelled_ = hostapi::ProcessWindowCancelled();
  }
  return cancelled_;
}

void FI2File::CloseProgressWindow() {
  if (!windowOpen_) return;
  (void)hostapi::ProcessWindowClose();
  windowOpen_ = false;
}

bool FI2File::DecodeSChar(std::string& text, unsigned char c, int32_t page) {
  const uint16_t character = codepages::Iso8859Character(page, static_cast<uint8_t>(c + 128));
  if (character == codepages::kNoCharacter) return false;
  return DecodeCodePage(text, static_cast<unsigned char>(character >> 8), static_cast<unsigned char>(character & 0xFF));
}

bool FI2File::DecodeWide(std::string& text, unsigned char o1, unsigned char o2, unsigned char o3, unsigned char o4) {
  if (o1 != 0 || o2 != 0) return false;
  return DecodeCodePage(text, o3, o4);
}

bool FI2File::DecodeCodePage(std::string& text, unsigned char high, unsigned char low) {
  const codepages::CodePageEntry* entry = codepages::GetCodePageEntry(codepages::FindCodePage(codePage_));
  if (!entry) return false;
  for (int32_t j = 0; j < entry->tableCount; ++j) {
    const uint8_t* row = entry->tables[j].rows[high];
    if (!row) return false;
    const uint8_t byte = row[low];
    if (byte == 0) return j > 0;
    text.push_back(static_cast<char>(byte));
  }
  return true;
}

bool FI2File::EncodeChar(std::string_view text, size_t& pos) {
  const codepages::CodePageDecoding* decoding = codepages::GetCodePageDecoding(codepages::FindCodePage(codePage_));
  if (!decoding) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  std::string group = "\\X2\\";
  size_t p = pos;
  while (p < text.size() && bytes[p] >= 0x80) {
    int32_t used = 0;
    const uint16_t c = codepages::DecodeCharacter(*decoding, bytes + p, static_cast<int64_t>(text.size() - p), &used);
    if (c == codepages::kNoCharacter) break;
    AppendHex4(group, c);
    p += static_cast<size_t>(used);
  }
  if (p == pos) return false;
  group.append("\\X0\\");
  PutString(group);
  pos = p;
  return true;
}

}  // namespace exchange
