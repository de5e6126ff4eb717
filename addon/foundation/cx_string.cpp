/*
 * Keeps a zero-terminated 8-bit text in a buffer that lies inside the object up to eight bytes and
 * in a heap block beyond that. Buffers grow through Rebuffer: constructors and Assign ask it for
 * an exact size, while appends go through Reserve, which rounds up to the growth step once a
 * buffer exists. capacity_ tells whether storage_ holds characters or an address, so the two must
 * change together. Searches and comparisons treat a missing buffer as a case of its own.
 */
#include "addon/foundation/cx_string.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "addon/foundation/heap_blocks.h"
#include "addon/hostapi/hostapi.h"

namespace {

constexpr int32_t kDefaultStep = 256;
constexpr int32_t kFormatBuffer = 1024;
constexpr int32_t kNumberBuffer = 80;
constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max();

// Steps outside 32 to 65536 become 256 and the others round up to a multiple of 8, so 33 gives 40.
// The result is never zero, which Reserve needs because it divides by it.
int32_t NormalisedStep(int32_t step) {
  if (step < 32 || step > 65536) return kDefaultStep;
  return (step + 7) / 8 * 8;
}

// Answers -1 when the length plus terminator would not fit an int32_t, so callers can add 1 once
// they have ruled that out.
int32_t TextLength(const char* text) {
  const size_t n = std::strlen(text);
  return n > size_t(kMaxBytes - 1) ? -1 : int32_t(n);
}

} // namespace

// The address is copied out bytewise because storage_ is aligned to 4 only, which may be too
// little for a pointer.
char* CXString::HeapBlock() const {
  char* block = nullptr;
  std::memcpy(&block, storage_, sizeof block);
  return block;
}

// Must run while capacity_ still describes the old buffer: at 8 or below, storage_ holds
// characters, not an address to free.
void CXString::FreeHeapBlock() {
  if (capacity_ > kInlineBytes) foundation::FreeBlock(HeapBlock());
}

bool CXString::Rebuffer(int64_t bytes, const char* from, size_t n) {
  if (bytes <= capacity_ || bytes > kMaxBytes) return false;
  if (bytes <= kInlineBytes) {
    // The old buffer, if any, lay inside the string too: the buffer only
    // grows.
    std::memmove(storage_, from, n);
  } else {
    // The new block is filled before the old one is freed, and its address is stored last, since
    // from may point into the old block or into storage_ itself. A failed allocation leaves the
    // string as it was.
    auto* block = static_cast<char*>(foundation::AllocateBlock(size_t(bytes)));
    if (!block) return false;
    std::memcpy(block, from, n);
    FreeHeapBlock();
    std::memcpy(storage_, &block, sizeof block);
  }
  capacity_ = int32_t(bytes);
  return true;
}

CXString::CXString() = default;

CXString::CXString(int32_t capacity, int32_t growStep) : growStep_(NormalisedStep(growStep)) {
  (void)Rebuffer(capacity, "", 1);
}

CXString::CXString(const char* text) {
  if (!text) return;
  const int32_t n = TextLength(text);
  if (n < 0 || !Rebuffer(int64_t(n) + 1, text, size_t(n) + 1)) return;
  length_ = n;
}

CXString::CXString(const uint16_t* text) {
  if (!text) return;
  int64_t n = 0;
  while (text[n] != 0 && n < kMaxBytes - 1) ++n;
  if (!Rebuffer(n + 1, "", 1)) return;
  char* bytes = Data();
  std::memset(bytes, 0, size_t(n) + 1);
  hostapi::Kv().charFrom16(text, int32_t(n + 1), bytes, int32_t(n + 1));
  bytes[n] = 0;
  // One byte per unit; a conversion that wrote less leaves zeros behind.
  length_ = int32_t(strnlen(bytes, size_t(n)));
}

CXString::CXString(const CXString& other) : growStep_(NormalisedStep(other.growStep_)) {
  const int32_t n = other.length_;
  // Only the characters are copied and the zero is set afterwards, so a source without buffer
  // still yields a one-byte buffer holding "".
  if (!Rebuffer(int64_t(n) + 1, other.GetText(), size_t(n))) return;
  Data()[n] = 0;
  length_ = n;
}

CXString& CXString::operator=(const CXString& other) {
  if (this != &other) Assign(other.GetText());
  return *this;
}

CXString::~CXString() { FreeHeapBlock(); }

// The first buffer gets exactly n bytes, later ones are rounded up to the step. With step 256, a
// first AppendChar on a string without buffer takes 2 bytes and the second, needing 3, takes 256.
// The rounding is done in 64 bits, so a size past the int32_t range is refused by Rebuffer instead
// of wrapping.
bool CXString::Reserve(int32_t n) {
  int64_t want = n;
  if (capacity_ > 0) {
    if (capacity_ >= n) return true;
    if (want >= 1 && want <= 31) want = 32;
    want = (want + growStep_ - 1) / growStep_ * growStep_;
  }
  if (want <= capacity_) return true;
  if (capacity_ == 0) return Rebuffer(want, "", 1);
  return Rebuffer(want, Data(), size_t(length_) + 1);
}

void CXString::SetGrowStep(int32_t step) { growStep_ = NormalisedStep(step); }

void CXString::Empty() {
  if (capacity_ > 0) Data()[0] = 0;
  length_ = 0;
}

bool CXString::EmptyReserve(int32_t n) {
  Empty();
  return Reserve(n);
}

void CXString::Reset(int32_t n, int32_t step) {
  SetGrowStep(step);
  (void)EmptyReserve(n);
}

void CXString::Release() {
  FreeHeapBlock();
  length_ = 0;
  capacity_ = 0;
}

CXString& CXString::Assign(const char* text) {
  if (!text) {
    Empty();
    return *this;
  }
  const int32_t n = TextLength(text);
  if (n < 0) return *this;
  // A text that does not fit takes a buffer of its own size: the step is
  // for texts that grow by appends, and most texts are assigned once (each
  // property value of a large model would hold a whole step). A text that
  // fits may lie in this buffer, so it is moved, not copied.
  if (n + 1 > capacity_) {
    if (!Rebuffer(int64_t(n) + 1, text, size_t(n) + 1)) return *this;
  } else {
    std::memmove(Data(), text, size_t(n) + 1);
  }
  length_ = n;
  return *this;
}

// The bytes may lie in this string's own buffer, which the reservation can
// free, so their place is kept as an offset meanwhile.
CXString& CXString::AppendBytes(const char* bytes, int32_t n) {
  if (n <= 0) return *this;
  const char* old = capacity_ > 0 ? Data() : nullptr;
  const bool own = old && bytes >= old && bytes < old + capacity_;
  const ptrdiff_t offset = own ? bytes - old : 0;
  if (int64_t(length_) + n + 1 > kMaxBytes || !Reserve(length_ + n + 1)) return *this;
  char* text = Data();
  if (own) bytes = text + offset;
  std::memmove(text + length_, bytes, size_t(n));
  text[length_ + n] = 0;
  // Counting to the first zero keeps length_ equal to strlen even when the bytes contain one:
  // appending 'a', 0, 'b' adds 1.
  length_ += int32_t(std::strlen(text + length_));
  return *this;
}

CXString& CXString::AppendChar(char c) {
  if (int64_t(length_) + 2 > kMaxBytes || !Reserve(length_ + 2)) return *this;
  char* text = Data();
  text[length_] = c;
  text[length_ + 1] = 0;
  length_ += int32_t(std::strlen(text + length_));
  return *this;
}

CXString& CXString::Append(const char* text) {
  if (!text) return *this;
  const int32_t n = TextLength(text);
  return n > 0 ? AppendBytes(text, n) : *this;
}

CXString& CXString::AppendN(const char* text, int32_t n) {
  if (!text || n <= 0) return *this;
  return AppendBytes(text, int32_t(strnlen(text, size_t(n))));
}

CXString& CXString::AppendString(const CXString& other) {
  if (other.length_ == 0) return *this;
  return AppendBytes(other.Data(), other.length_);
}

CXString& CXString::AppendInt(int32_t value) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return AppendBytes(text, int32_t(end - text));
}

// Fifteen decimals, the text "%.15f" gives, without going through printf:
// the largest double has 309 digits before the point.
CXString& CXString::AppendDouble(double value) {
  // Sign, 309 digits, point and 15 decimals take 326 characters, so the array has room for every
  // finite double.
  char text[344];
  const auto [end, failed] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 15);
  if (failed != std::errc()) return AppendFormatted("%.15f", value);
  return AppendBytes(text, int32_t(end - text));
}

CXString& CXString::SetDouble(double value) {
  Empty();
  return AppendDouble(value);
}

CXString& CXString::AppendFormatted(const char* format, ...) {
  char small[kNumberBuffer];
  va_list args;
  va_start(args, format);
  va_list again;
  // A va_list is spent by one pass, so a copy is kept for the second pass that long texts need.
  va_copy(again, args);
  const int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (needed < 0) {
    va_end(again);
    return *this;
  }
  // vsnprintf counts without the terminator, so 79 characters still fit the 80 bytes and 80 do
  // not.
  if (needed < kNumberBuffer) {
    va_end(again);
    return AppendBytes(small, int32_t(std::strlen(small)));
  }
  foundation::ScratchText large(size_t(needed) + 1);
  if (large) std::vsnprintf(large.data(), large.size(), format, again);
  va_end(again);
  return large ? AppendBytes(large.data(), int32_t(std::strlen(large.data()))) : *this;
}

// Formats into a buffer apart from the string before the string is
// emptied, so that arguments may name this string's own text.
int CXString::Format(const char* format, ...) {
  if (!format) {
    (void)EmptyReserve(kFormatBuffer);
    return 0;
  }
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  foundation::ScratchText work(needed >= 0 ? size_t(needed) + 1 : 0);
  if (work) std::vsnprintf(work.data(), work.size(), format, again);
  va_end(again);
  // From here the old text is gone; a failure at this point leaves the string empty.
  if (!EmptyReserve(kFormatBuffer) || !work) return -1;
  // A text of 1500 characters needs 1501 bytes, which step 256 rounds to 1536. If that fails, a
  // 1024-byte buffer keeps the first 1023 characters and the answer is -1.
  const int answer = Reserve(needed + 1) ? 0 : -1;
  const size_t n = std::min(size_t(needed), size_t(capacity_) - 1);
  char* text = Data();
  std::memcpy(text, work.data(), n);
  text[n] = 0;
  length_ = int32_t(std::strlen(text));
  return answer;
}

const char* CXString::GetText() const { return capacity_ > 0 ? Data() : ""; }

bool CXString::IsTrueFlag() const { return length_ == 1 && Data()[0] != '0'; }

void CXString::UpperCase() {
  if (length_ > 0) hostapi::UpperCaseText(Data());
}

// An empty pattern finds nothing here, where strstr alone would match at the start. The answer
// points into this string's buffer, so it is valid only until that buffer is replaced.
const char* CXString::Find(const CXString& pattern) const {
  if (pattern.length_ == 0 || length_ == 0) return nullptr;
  return std::strstr(Data(), pattern.Data());
}

const char* CXString::FindText(const char* pattern) const {
  if (!pattern || !*pattern || length_ == 0) return nullptr;
  return std::strstr(Data(), pattern);
}

// The offset counts from the beginning of the text, not from start, and stays untouched when
// nothing is found.
bool CXString::FindFrom(const CXString& pattern, uint32_t start, int32_t& offset) const {
  if (pattern.length_ == 0 || capacity_ == 0 || length_ == 0 || start >= uint32_t(length_)) return false;
  const char* text = Data();
  const char* hit = std::strstr(text + start, pattern.Data());
  if (!hit) return false;
  offset = int32_t(hit - text);
  return true;
}

bool CXString::FindNoCase(const char* pattern, uint32_t start, int32_t& offset) const {
  if (!pattern || !*pattern || length_ == 0) return false;
  CXString text(*this);
  CXString upperPattern(pattern);
  text.UpperCase();
  upperPattern.UpperCase();
  return text.FindFrom(upperPattern, start, offset);
}

// A string without buffer and one holding "" have the same length but are not equal; two without
// buffer are.
bool CXString::Equals(const CXString& other) const {
  if (length_ != other.length_) return false;
  if (!HasBuffer() || !other.HasBuffer()) return !HasBuffer() && !other.HasBuffer();
  return hostapi::CompareText(Data(), other.Data(), true);
}

bool CXString::EqualsNoCase(const CXString& other) const {
  if (length_ != other.length_) return false;
  if (!HasBuffer() || !other.HasBuffer()) return !HasBuffer() && !other.HasBuffer();
  return hostapi::CompareText(Data(), other.Data(), false);
}

bool CXString::EqualsText(const char* text) const {
  if (!text) return !HasBuffer();
  return int64_t(std::strlen(text)) == length_ && hostapi::CompareText(GetText(), text, true);
}

bool CXString::EqualsTextNoCase(const char* text) const {
  if (!text) return false;
  return int64_t(std::strlen(text)) == length_ && hostapi::CompareText(GetText(), text, false);
}

// '?' and literals take one character each, while '*' jumps to the end of text, so a literal after
// it fails. As text must be at least as long as the pattern, "ab*" matches "abc" but not "ab".
bool CXString::MatchesPattern(const char* text) const {
  if (!text || !HasBuffer() || length_ <= 0) return false;
  const char* pattern = Data();
  const size_t t = std::strlen(text);
  const size_t m = size_t(length_);
  if (t == 0 || t < m) return false;
  size_t i = 0;
  for (size_t k = 0; k < m; ++k) {
    const char p = pattern[k];
    if (p == '*') {
      i = t;
    } else if (p == '?') {
      ++i;
    } else if (i < t && text[i] == p) {
      ++i;
    } else {
      return false;
    }
  }
  return i == t;
}

bool CXString::MatchesPattern(const CXString& text) const {
  return text.HasBuffer() ? MatchesPattern(text.Data()) : false;
}

// Removes spaces only, not tabs or line breaks. For " ab " begin is 1 and end is 3, so two
// characters move to the front.
void CXString::Trim() {
  if (!HasBuffer()) return;
  char* text = Data();
  int32_t begin = 0;
  while (begin < length_ && text[begin] == ' ') ++begin;
  int32_t end = length_;
  while (end > begin && text[end - 1] == ' ') --end;
  if (begin > 0) std::memmove(text, text + begin, size_t(end - begin));
  length_ = end - begin;
  text[length_] = 0;
}

// A position of 0 changes nothing, just as one at or past the end, so this cannot empty the text.
void CXString::Truncate(int32_t pos) {
  if (pos <= 0 || pos >= length_) return;
  Data()[pos] = 0;
  length_ = pos;
}

// Moves the tail to the front: with n 4, "IFCWALL" is copied from offset 3 and becomes "WALL".
// Unlike Truncate, 0 empties the text.
void CXString::KeepRight(int32_t n) {
  if (n < 0 || n >= length_) return;
  char* text = Data();
  std::memmove(text, text + (length_ - n), size_t(n));
  text[n] = 0;
  length_ = n;
}
