// The IFC file that the add-on uses: an IfcFile whose byte stream is a file
// channel of the host's file library, opened on the host location of the
// file the user chose. Output goes through a 2048-byte buffer with every
// line feed written as carriage return and line feed; reading, writing and
// checking show the host's progress window, whose Cancel ends the pass; the
// wide-character escapes of texts decode into the host's code page 932, and
// host text beyond ASCII is written as "\X2\" characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "codepages/codepages.h"
#include "step/engine/engine.h"
#include "step/file/file.h"

namespace exchange {

class FI2File : public ifc::IfcFile {
 public:
  static constexpr int32_t kBufferSize = 2048;
  // The limits of the import and the export: bodies go to the swap file
  // beyond 256 MiB until 16 MiB are left.
  static constexpr uint64_t kLowerLimit = 0x1000000;
  static constexpr uint64_t kUpperLimit = 0x10000000;
  // The host's code page, into which texts are decoded.
  static constexpr int32_t kHostCodePage = 932;

  // No swap path: a temporary swap file of the standard library.
  FI2File(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit);
  ~FI2File() override;

  // The file of the location, read whole (or its header only); the
  // messages name it by the location's path.
  [[nodiscard]] bool Read(const FileNamePath& location, bool headerOnly);
  [[nodiscard]] bool Write(const FileNamePath& location, int32_t level, const ifc::IfcHeaderName& fileName,
                           const ifc::IfcHeaderDescription& fileDescription, bool pretty, bool validate);

  // Decoding of "\S\" (through the ISO 8859 page of a "\P" directive that
  // the table has, else ISO 8859-1), "\X2\" and "\X4\" characters into the
  // host code page; false leaves the character to the tokenizer.
  bool DecodeSChar(std::string& text, unsigned char c, int32_t page) override;
  bool DecodeWide(std::string& text, unsigned char o1, unsigned char o2, unsigned char o3, unsigned char o4) override;
  bool DecodeCodePage(std::string& text, unsigned char high, unsigned char low) override;
  // Host text beyond ASCII: each run of characters of the host code page
  // as one "\X2\...\X0\" group; a byte that stands for none is left to the
  // writer's "\X\" escape.
  bool EncodeChar(std::string_view text, size_t& pos) override;

  // The stream's open: a channel of the host location of the path, for
  // reading or for writing; false when none could be made.
  [[nodiscard]] bool Open(const char* path, bool forWriting) override;
  // The stream's close: the last buffered bytes are written, the channel
  // closed and destroyed; false when that flush or the close failed.
  [[nodiscard]] bool Close() override;
  // Up to count bytes; 0 without a channel, at the end, and from the first
  // read the channel refused on.
  int32_t Read(char* buffer, int32_t count) override;
  // The host answers its file channels on its own thread only.
  bool ReadsOnAnyThread() const override { return false; }
  void PutString(std::string_view text) override;
  void PutChar(char c) override;
  // True without a channel, after a channel call that failed, and from a
  // write that failed until the stream is opened again.
  bool HasError() override;
  int64_t Size() override;
  void Progress(int64_t done, int64_t total, ifc::IfcProgressKind kind) override;
  bool IsAborted() override;

  int32_t CodePage() const { return codePage_; }
  int32_t LastResult() const { return lastResult_; }
  bool ProgressWindowShown() const { return windowOpen_; }
  // The user cancelled the pass of the stream opened last.
  bool Cancelled() const { return cancelled_; }

 private:
  // Pieces up to this length are copied byte by byte rather than by a
  // library call.
  static constexpr size_t kShortPiece = 16;

  // One character into the buffer, a line feed with its carriage return.
  void Put(char c);
  // The buffer's fill is where the stream's window starts. While writing,
  // the window reaches to two bytes before the buffer's end, from where
  // Put empties the buffer first; otherwise it is closed.
  int32_t Fill() const { return static_cast<int32_t>(WindowNext() - buffer_); }
  void SetFill(int32_t fill);
  // The last character put, whose carriage return a line feed after it
  // stands for.
  char LastChar() const { return Fill() > 0 ? buffer_[Fill() - 1] : handedLast_; }
  void Flush();
  void WriteRaw(const char* bytes, size_t count);
  void CloseProgressWindow();

  int32_t codePage_ = kHostCodePage;
  bool windowOpen_ = false;
  FileNamePath location_{};
  CFR::File* channel_ = nullptr;
  int32_t lastResult_ = 0;
  bool writing_ = false;
  char buffer_[kBufferSize] = {};
  // The last character of the bytes handed on, for an empty buffer.
  char handedLast_ = 0;
  // A failed write leaves a hole in the file, so the stream stays failed
  // however the later writes answer; a failed read ends the reading.
  bool writeFailed_ = false;
  bool readFailed_ = false;
  // The progress shown last and the step between shown values, and whether
  // the host is to be asked for a cancel (after the window opened or showed
  // a value), with its latest answer.
  int64_t shown_ = 0;
  int64_t step_ = 1;
  bool askCancel_ = false;
  bool cancelled_ = false;
};

}  // namespace exchange
