// The Part 21 tokenizer. Tokens are read from a window over the file that
// is filled in chunks; the common tokens are cut out of the window by one
// scan loop (tokenizer_scan.cpp) and their texts are views into it, while
// everything unusual (escapes, comments, line breaks inside tokens, errors)
// goes through a character-by-character path that follows the exact reading
// rules (tokenizer_slow.cpp, tokenizer_text.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "step/engine/read_base.h"

namespace ifc {
class StepTreeWriter;
}

namespace ifc {

enum class StepTokenKind : int32_t {
  Invalid = 0,
  Eof = 1,
  LParen = 2,
  RParen = 3,
  Semicolon = 4,
  Unset = 5,
  Derived = 6,
  Comma = 7,
  Equal = 8,
  Slash = 9,
  String = 10,
  Binary = 11,
  InstanceName = 12,
  Enumeration = 13,
  Integer = 14,
  Real = 15,
  Keyword = 16,
  IsoStart = 17,
  IsoEnd = 18,
  Scope = 19,
  EndScope = 20,
  Header = 21,
  Data = 22,
  EndSec = 23,
};

struct StepToken {
  StepTokenKind kind = StepTokenKind::Invalid;
  int64_t line = 1;
  int64_t column = 0;
  int32_t integer = 0;
  double real = 0.0;
  // A real that is mantissa * 10^exponent with one rounding, as the scan
  // loop read it: the parser keeps it in that shorter form.
  bool decimal = false;
  bool negative = false;
  int16_t exponent = 0;
  uint64_t mantissa = 0;
  uint32_t instance = 0;
  bool userDefined = false;
  // An integer, real or instance number that does not fit: reported
  // already, and the record that holds it is an error.
  bool outOfRange = false;
  // Decoded text of strings, binaries, enumerations and keywords; valid
  // until the next token.
  std::string_view text;
};

// The text that messages use for the kind when it was expected.
std::string_view ExpectText(StepTokenKind kind);

// Where the tokenizer's chunks come from instead of its own Read: up to
// count bytes, 0 at the end or on a failure, as Read answers.
class IfcChunkSource {
 public:
  virtual ~IfcChunkSource() = default;
  virtual int32_t ReadChunk(char* buffer, int32_t count) = 0;
};

class IfcTokenizer : public IfcReadFileBase {
 public:
  // Bytes asked of Read at a time.
  static constexpr int32_t kReadChunk = 0x7FFF;
  // Bytes behind the window's terminating zero byte, so that the scan loops
  // may read whole 16-byte blocks.
  static constexpr size_t kWindowPaddingBytes = 64;

  IfcTokenizer() = default;
  ~IfcTokenizer() override;

  // Opens the file through the I/O layer and reads the first token; on
  // failure reports 20029.
  [[nodiscard]] bool OpenTokens(const char* path);
  [[nodiscard]] bool CloseTokens();
  void EndReading();

  void NextToken();
  // True when the current token has the kind; else reports 20038 at the
  // token. Never consumes.
  bool Expect(StepTokenKind kind);
  // Resynchronises on the next "#n =" after an error.
  bool Recover();

  const StepToken& Token() const { return token_; }
  std::string TokenName() const;
  void ReportAt(IfcMsg code, std::string_view text) const;
  void ReportAtToken(IfcMsg code, std::string_view text) const;
  // A whole simple record after the current instance name, written to the
  // tree in one pass when it holds nothing unusual; null when it must be
  // read token by token (nothing is consumed or written then). After it the
  // next token is current.
  const StepRecord* ScanSimpleRecord(StepTreeWriter& tree, int maxDepth);

  // Bytes the tokenizer holds now: its window and its text buffers.
  size_t BufferBytes() const { return buf_ ? cap_ + kWindowPaddingBytes : 0; }
  size_t TextBytes() const { return tokenText_.capacity() + scratch_.capacity(); }

  int64_t CurrentLine() const { return line_; }
  // The size of the open file in bytes.
  int64_t FileBytes() const { return size_; }
  // The stream gave out before the file's size was read (a read error or a
  // file shorter than its size said); reported once when it happened.
  bool ReadIncomplete() const { return readIncomplete_; }
  int64_t CurrentColumn() const { return consumed_ - lineStart_; }

 protected:
  // While the DATA records are read ahead on another thread, the progress of
  // each line feed read is noted in the list instead of shown through
  // Progress: the thread that builds the records shows it with the records
  // it came with. Null shows it again.
  void NoteProgressIn(std::vector<int64_t>* notes) { progressNotes_ = notes; }
  // Chunks are asked of the source instead of read; null reads them again.
  void ReadChunksFrom(IfcChunkSource* source) { chunkSource_ = source; }

 private:
  // The scan loop: true when it produced the token.
  bool FastToken();
  bool NextInstanceName();
  void SlowToken();

  // Character reading in the exact rules: LF, CR and SUB are skipped,
  // lines are counted once per byte however often it is read again.
  int Get(bool raw);
  int64_t Mark() const { return base_ + static_cast<int64_t>(pos_); }
  void Rewind(int64_t mark) { pos_ = static_cast<size_t>(mark - base_); }
  bool Refill();
  void CountNewLine(int64_t abs);

  void SkipSpaceAndComments();
  bool ScanString();
  bool ScanBinary();
  bool ScanInstanceName();
  bool ScanEnumeration();
  bool ScanNumber(int first);
  bool ScanReal(bool negative, std::string& digits);
  bool ScanReservedKeyword();
  bool ScanKeyword();
  void ReadClass(std::string& out, bool (*member)(unsigned char));
  void DecodeString(std::string& out);
  void DecodeBinary(std::string& out);
  void DecodeX2(std::string& out);
  void DecodeX4(std::string& out);
  std::string DescribeChar(int c) const;
  void SetToken(StepTokenKind kind) { token_.kind = kind; }
  void StartToken();

  // The tokenizer's state starts a cache line of its own: while the records
  // are read ahead it is written on the parse thread, for every token, and
  // the reading context in front of it on the building thread, for every
  // attribute; sharing a line would pass it between the cores at each write.
  alignas(64) StepToken token_;
  std::string tokenText_;
  std::string scratch_;

  // The window: buf_[0] is byte base_ of the file; bytes before keep_ may
  // be dropped when the window is refilled.
  char* buf_ = nullptr;
  size_t cap_ = 0;
  size_t len_ = 0;
  size_t pos_ = 0;
  int64_t base_ = 0;
  int64_t keep_ = 0;
  int64_t remaining_ = 0;
  int64_t size_ = 0;
  // Bytes consumed so far (the furthest byte read, plus one), the current
  // line and the offset at which it starts.
  int64_t consumed_ = 0;
  int64_t line_ = 1;
  int64_t lineStart_ = 0;

  std::vector<int64_t>* progressNotes_ = nullptr;
  IfcChunkSource* chunkSource_ = nullptr;
  bool pendingEqual_ = false;
  bool readIncomplete_ = false;
  bool opened_ = false;
  bool started_ = false;
};

}  // namespace ifc
