// The byte-stream layer under every file class: the open stream, the path,
// the abort flag, the implementation level and the three header records,
// with ten replaceable operations. The defaults use the standard library's
// streams; output is collected in a buffer of their own, so that writing a
// token costs a copy and not a locked library call.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "step/engine/header_entities.h"

namespace ifc {

enum IfcImplementationLevel : int32_t { kLevel21 = 0, kLevel22 = 1, kLevelUnknown = 2 };
enum IfcProgressKind : int32_t { kProgressReading = 0, kProgressWriting = 1, kProgressChecking = 2 };

class IfcFileIO {
 public:
  IfcFileIO() = default;
  IfcFileIO(const IfcFileIO&) = delete;
  IfcFileIO& operator=(const IfcFileIO&) = delete;
  virtual ~IfcFileIO();

  [[nodiscard]] virtual bool Open(const char* path, bool forWriting);
  // False when the stream failed at any time, its last bytes included.
  [[nodiscard]] virtual bool Close();
  // Up to count bytes; 0 at the end or without a stream.
  virtual int32_t Read(char* buffer, int32_t count);
  // False for a stream whose reads must be made on the thread that opened it
  // (a host's file channel): records read ahead on another thread then ask
  // that thread for each chunk.
  virtual bool ReadsOnAnyThread() const { return true; }
  virtual void PutString(std::string_view text);
  virtual void PutChar(char c);
  // A numbered record's head, "#12=KEYWORD(" (pretty: "#12 = KEYWORD ("),
  // put as PutChar('#') and PutString of each other piece would put it. A
  // stream may put it in one step where that leaves its bytes and the
  // points it hands them on at the same places.
  virtual void PutRecordHead(uint32_t number, std::string_view keyword, bool pretty);
  // A text or a character without a line feed, put as PutString and
  // PutChar put it: copied into the stream's window without a call where
  // it fits there, else handed to them.
  void PutPlain(std::string_view text) {
    assert(text.empty() || std::memchr(text.data(), '\n', text.size()) == nullptr);
    const size_t n = text.size();
    if (n - 1 < static_cast<size_t>(windowEnd_ - windowNext_)) {
      std::memcpy(windowNext_, text.data(), n);
      windowNext_ += n;
    } else {
      PutString(text);
    }
  }
  void PutPlainChar(char c) {
    assert(c != '\n');
    if (windowNext_ != windowEnd_) {
      *windowNext_++ = c;
    } else {
      PutChar(c);
    }
  }
  // Room in the window for count bytes without a line feed, to be written
  // there and ended with FilledTo; null where they do not fit.
  char* WindowFor(size_t count) {
    return count <= static_cast<size_t>(windowEnd_ - windowNext_) ? windowNext_ : nullptr;
  }
  void FilledTo(char* end) {
    assert(end >= windowNext_ && end <= windowEnd_);
    windowNext_ = end;
  }
  virtual bool HasError();
  // 64-bit: files of 2 GiB and more are read whole.
  virtual int64_t Size();
  virtual void Progress(int64_t done, int64_t total, IfcProgressKind kind);
  virtual bool IsAborted();

  void SetHeader(int32_t level, const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription);
  void SetHeaderRecords(const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription,
                        const IfcStringList& schemaList);
  void SetDescriptionAndSchema(const IfcHeaderDescription& fileDescription, const IfcStringList& schemaList);
  void SetPath(const char* path);
  const char* Path() const { return path_; }
  bool CheckHeader() const;
  void BeginUse();
  void CloseStream();
  void ResetState();
  void ReportIfAborted() const;

  // Copies share the strings and lists they hold.
  IfcHeaderName FileName() const { return fileName_; }
  IfcHeaderDescription FileDescription() const { return fileDescription_; }
  IfcStringList FileSchema() const { return fileSchema_; }
  int32_t ImplementationLevel() const { return level_; }
  void SetImplementationLevel(int32_t level) { level_ = level; }
  bool AbortFlag() const { return aborted_; }
  void SetAbortFlag(bool aborted) { aborted_ = aborted; }
  bool InUse() const { return inUse_; }

 protected:
  // The window: the free part of a buffer of the stream's own, from next
  // to end, into which any bytes without a line feed that fit go exactly
  // where PutString and PutChar would put them, in whatever pieces, with
  // nothing handed on. A stream without one keeps next and end equal.
  void SetWindow(char* next, char* end) {
    assert(end >= next);
    windowNext_ = next;
    windowEnd_ = end;
  }
  char* WindowNext() const { return windowNext_; }

  std::FILE* stream_ = nullptr;

 private:
  static constexpr size_t kOutputBuffer = size_t{1} << 16;
  // Hands the collected output to the stream; false once any write failed.
  bool FlushOutput();

  char* windowNext_ = nullptr;
  char* windowEnd_ = nullptr;
  char* output_ = nullptr;
  size_t outputFill_ = 0;
  bool writeFailed_ = false;
  char* path_ = nullptr;
  bool aborted_ = false;
  IfcHeaderName fileName_;
  IfcHeaderDescription fileDescription_;
  IfcStringList fileSchema_;
  int32_t level_ = kLevelUnknown;
  bool inUse_ = false;
};

}  // namespace ifc
