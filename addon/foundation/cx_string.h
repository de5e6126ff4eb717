// CXString: the add-on's growable 8-bit text. Having no buffer at all differs
// from holding the empty text "". Appends grow the buffer in multiples of the
// growth step, so a string's capacity follows fixed rules that callers see.
//
// A buffer of up to eight bytes lies inside the string itself, in the room
// of the heap block's address, and takes no block: the empty texts, flags,
// choices and short names the IFC tree holds by the million. Capacity,
// length, text and every answer are those of a heap buffer of the same
// capacity; only GetText's address lies in the string.
//
// The class has no virtual functions, so a string takes 20 bytes: no text is
// deleted through a pointer to a base, and a table pointer in every text of
// the tree's attributes and properties would put each of those objects in a
// larger heap block.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define PL_PRINTF_MEMBER(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define PL_PRINTF_MEMBER(fmt, args)
#endif

class CXStream;

class CXString {
 public:
  // The growth step every text starts with.
  static constexpr int32_t kStartGrowStep = 256;

  CXString();
  // Exactly capacity bytes holding ""; no buffer when that fails.
  CXString(int32_t capacity, int32_t growStep);
  // Null gives a string without buffer.
  explicit CXString(const char* text);
  // A zero-terminated 16-bit text through the host's character service.
  explicit CXString(const uint16_t* text);
  // Always a buffer of its own, exactly the other's length + 1 bytes.
  CXString(const CXString& other);
  CXString& operator=(const CXString& other);
  ~CXString();

  [[nodiscard]] bool Reserve(int32_t n);
  void SetGrowStep(int32_t step);
  void Empty();
  bool EmptyReserve(int32_t n);
  void Reset(int32_t n, int32_t step);
  void Release();

  // Every append keeps the old text when its reservation fails.
  CXString& Assign(const char* text);
  CXString& AppendChar(char c);
  CXString& Append(const char* text);
  CXString& AppendN(const char* text, int32_t n);
  CXString& AppendString(const CXString& other);
  CXString& AppendInt(int32_t value);
  CXString& AppendDouble(double value);
  CXString& SetDouble(double value);
  // Replaces the text by the formatted one, growing past 1024 bytes when the
  // text needs it; 0, or -1 when memory for the whole text could not be had
  // (the text is then cut to what fitted).
  int Format(const char* format, ...) PL_PRINTF_MEMBER(2, 3);

  // The buffer, or "" when there is none; it lives as long as the string
  // and its capacity.
  const char* GetText() const;
  int32_t GetLength() const { return length_; }
  int32_t GetCapacity() const { return capacity_; }
  int32_t GetGrowStep() const { return growStep_; }
  bool HasBuffer() const { return capacity_ > 0; }

  bool IsTrueFlag() const;
  void UpperCase();
  const char* Find(const CXString& pattern) const;
  const char* FindText(const char* pattern) const;
  bool FindFrom(const CXString& pattern, uint32_t start, int32_t& offset) const;
  bool FindNoCase(const char* pattern, uint32_t start, int32_t& offset) const;
  bool Equals(const CXString& other) const;
  bool EqualsNoCase(const CXString& other) const;
  bool EqualsText(const char* text) const;
  bool EqualsTextNoCase(const char* text) const;
  // This string is the pattern ('*' swallows the rest, '?' any one character).
  bool MatchesPattern(const char* text) const;
  bool MatchesPattern(const CXString& text) const;
  void Trim();
  void Truncate(int32_t pos);
  void KeepRight(int32_t n);

  // The stored text form in a byte stream: a 32-bit count, then the characters.
  bool Write(CXStream& stream) const;
  // False, with the buffer released, for a record the stream cannot hold: a
  // count cut short or one larger than the bytes left.
  [[nodiscard]] bool Read(CXStream& stream);

  // A new GlobalId from a new host GUID, or the time-based fallback.
  static CXString NewGlobalId();

  // The host's alert with this text: an error or a warning with the button
  // "Noticed", or a question answered true for "Yes".
  int16_t AlertError() const;
  int16_t AlertWarning() const;
  bool AskYesNo() const;

 protected:
  // Appends the formatted text, however long it is.
  CXString& AppendFormatted(const char* format, ...) PL_PRINTF_MEMBER(2, 3);

 private:
  // The bytes a buffer may take and still lie inside the string.
  static constexpr int32_t kInlineBytes = 8;

  CXString& AppendBytes(const char* bytes, int32_t n);
  // The buffer, inside the string or on the heap; only meaningful while
  // the capacity is above 0.
  char* Data() { return capacity_ <= kInlineBytes ? storage_ : HeapBlock(); }
  const char* Data() const { return capacity_ <= kInlineBytes ? storage_ : HeapBlock(); }
  char* HeapBlock() const;
  // A buffer of exactly the given bytes, more than the capacity, that
  // starts with the n bytes from (which may lie in the old buffer); false,
  // the string unchanged, when it cannot be had.
  bool Rebuffer(int64_t bytes, const char* from, size_t n);
  void FreeHeapBlock();

  // The characters themselves while the capacity is at most kInlineBytes,
  // else the address of the heap block.
  alignas(4) char storage_[kInlineBytes] = {};
  static_assert(kInlineBytes >= int32_t(sizeof(char*)), "the block's address is kept in the same room");
  int32_t length_ = 0;
  int32_t capacity_ = 0;
  int32_t growStep_ = kStartGrowStep;
};
