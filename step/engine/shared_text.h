// The toolkit string: a shared text buffer {share count byte, characters,
// zero byte}. The share count is the number of holders besides the first; a
// buffer at 255 takes no further holder, which gets a fresh copy instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ifc {

class IfcReadFileBase;
class IfcWriteFileBase;
class IfcSwapStream;
struct IfcAttributeContext;
class StepParam;

// A new buffer with share count 0 holding the text.
char* MakeCountedString(std::string_view text);
// A new holder's buffer: the same one with the count raised, or a fresh copy
// when the count is 255. Null stays null.
char* ShareCountedString(char* buf);
// Drops one holder: lowers a non-zero count, frees the buffer at 0.
void ReleaseCountedString(char* buf);
inline const char* CountedText(const char* buf) { return buf + 1; }
size_t CountedLength(const char* buf);

// Width of a STRING attribute as the schema declares it.
struct IfcStringWidth {
  enum : uint8_t { kFixed = 1, kNoWidth = 2 };
  uint32_t width = 0;
  uint8_t flags = kNoWidth;
};

// Common storage of the text values (STRING and BINARY): null is unset.
class IfcSharedText {
 public:
  IfcSharedText() = default;
  explicit IfcSharedText(std::string_view text) : buf_(MakeCountedString(text)) {}
  // A null text is no text at all: the value stays unset.
  explicit IfcSharedText(const char* text) : buf_(text ? MakeCountedString(text) : nullptr) {}
  IfcSharedText(const IfcSharedText& other) : buf_(ShareCountedString(other.buf_)) {}
  IfcSharedText(IfcSharedText&& other) noexcept : buf_(other.buf_) { other.buf_ = nullptr; }
  IfcSharedText& operator=(const IfcSharedText& other);
  IfcSharedText& operator=(IfcSharedText&& other) noexcept;
  ~IfcSharedText() { ReleaseCountedString(buf_); }

  bool IsSet() const { return buf_ != nullptr; }
  // The characters, or null when unset.
  const char* Text() const { return buf_ ? buf_ + 1 : nullptr; }
  std::string_view View() const { return buf_ ? std::string_view(buf_ + 1, CountedLength(buf_)) : std::string_view(); }
  size_t Length() const { return buf_ ? CountedLength(buf_) : 0; }
  uint8_t ShareCount() const { return buf_ ? static_cast<uint8_t>(buf_[0]) : 0; }

  // Takes a new buffer with a copy of the text; nothing when given the
  // value's own characters.
  void Assign(std::string_view text);
  void Reset();

  // Heap bytes owned: length + 2 when set.
  size_t MemorySize() const { return buf_ ? Length() + 2 : 0; }
  // Swap form: signed 32-bit length (-1 when unset), then the characters.
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  // Reads into this value; a short read or -1 leaves it unset.
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);

  // The raw buffer, for holders that keep it in a box or a node.
  char* Buffer() const { return buf_; }
  // Takes over a buffer without sharing it again.
  void Adopt(char* buf);
  // Gives the buffer up without releasing it.
  char* Detach();

 protected:
  char* buf_ = nullptr;
};

class IfcString : public IfcSharedText {
 public:
  using IfcSharedText::IfcSharedText;

  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  // ReadStep, answering the parameter after param (param->Next()) from
  // where the string it read ends.
  const StepParam* ReadStepToNext(const StepParam* param, IfcReadFileBase& reader);
  // True when the length passes the declared width; else reports 20051.
  bool CheckLength(const IfcStringWidth& width, const IfcAttributeContext& context) const;
  // EXPRESS LOGICAL: 1 when either is unset, 2 when the texts are equal, else 0.
  static int Compare(const IfcString& a, const IfcString& b);

 private:
  // Holds a share of the text of the string parameter, its Text().
  void TakeText(const StepParam* param, std::string_view text, IfcReadFileBase& reader);
};

// A bit string held as "0" and "1" characters, most significant first.
class IfcBinary : public IfcSharedText {
 public:
  using IfcSharedText::IfcSharedText;

  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  static int Compare(const IfcBinary& a, const IfcBinary& b);
};

}  // namespace ifc
