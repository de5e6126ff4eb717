/*
 * Manages the shared text buffers and the values that hold them. A text starts with count 0 for
 * its first holder; each further holder raises the count, and the release that finds it at 0 frees
 * the block. IfcSharedText builds on these functions and owns one share, so its assignments take
 * the new buffer and give up the old one, while Adopt and Detach move a share without counting it.
 */
#include "step/engine/shared_text.h"

#include <cstring>

#include "step/engine/small_blocks.h"
#include "step/engine/swap_stream.h"

namespace ifc {

char* MakeCountedString(std::string_view text) {
  // The buffer is a zero-terminated text, so a decoded zero byte ends it.
  if (const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size())) {
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
  }
  // The two extra bytes are the count and the terminator: "abc" takes 5. ReleaseCountedString
  // works the block size out again from the terminator, so the allocation must be exactly the
  // length plus 2.
  char* buf = static_cast<char*>(SmallAlloc(text.size() + 2));
  buf[0] = 0;
  if (!text.empty()) std::memcpy(buf + 1, text.data(), text.size());
  buf[text.size() + 1] = '\0';
  return buf;
}

size_t CountedLength(const char* buf) { return std::strlen(buf + 1); }

char* ShareCountedString(char* buf) {
  if (!buf) return nullptr;
  auto* count = reinterpret_cast<unsigned char*>(buf);
  if (*count == 255) return MakeCountedString(std::string_view(buf + 1, CountedLength(buf)));
  ++*count;
  return buf;
}

void ReleaseCountedString(char* buf) {
  if (!buf) return;
  auto* count = reinterpret_cast<unsigned char*>(buf);
  if (*count != 0) {
    --*count;
    return;
  }
  SmallFree(buf, CountedLength(buf) + 2);
}

IfcSharedText& IfcSharedText::operator=(const IfcSharedText& other) {
  if (this == &other || buf_ == other.buf_) return *this;
  char* shared = ShareCountedString(other.buf_);
  ReleaseCountedString(buf_);
  buf_ = shared;
  return *this;
}

IfcSharedText& IfcSharedText::operator=(IfcSharedText&& other) noexcept {
  if (this == &other) return *this;
  ReleaseCountedString(buf_);
  buf_ = other.buf_;
  other.buf_ = nullptr;
  return *this;
}

void IfcSharedText::Assign(std::string_view text) {
  if (buf_ && text.data() == buf_ + 1) return;
  // The copy comes before the release because the text may be a view into the middle of the old
  // buffer.
  char* fresh = MakeCountedString(text);
  ReleaseCountedString(buf_);
  buf_ = fresh;
}

void IfcSharedText::Reset() {
  ReleaseCountedString(buf_);
  buf_ = nullptr;
}

void IfcSharedText::Adopt(char* buf) {
  if (buf == buf_) return;
  ReleaseCountedString(buf_);
  buf_ = buf;
}

char* IfcSharedText::Detach() {
  char* b = buf_;
  buf_ = nullptr;
  return b;
}

bool IfcSharedText::SwapOut(IfcSwapStream& stream) const {
  if (!buf_) return stream.PutI32(-1);
  size_t n = Length();
  return stream.PutI32(static_cast<int32_t>(n)) && stream.Put(buf_ + 1, n);
}

bool IfcSharedText::SwapIn(IfcSwapStream& stream) {
  int32_t n = 0;
  if (!stream.GetI32(&n) || n < 0 || !stream.Holds(static_cast<size_t>(n))) {
    Reset();
    // A stored -1 is a valid unset value and succeeds; a length of -2, or one beyond what the
    // stream holds, fails.
    return n == -1;
  }
  char* fresh = static_cast<char*>(SmallAlloc(static_cast<size_t>(n) + 2));
  fresh[0] = 0;
  if (!stream.Get(fresh + 1, static_cast<size_t>(n))) {
    SmallFree(fresh, static_cast<size_t>(n) + 2);
    Reset();
    return false;
  }
  fresh[n + 1] = '\0';
  // A swapped text never holds a zero byte of its own, but a damaged record
  // might: the buffer is freed by the length the terminator gives.
  if (std::strlen(fresh + 1) != static_cast<size_t>(n)) {
    // With n = 5 and the characters "ab", zero, "cd", the 7-byte block is replaced by a 4-byte one
    // holding "ab" and is freed by its real size.
    std::string_view kept(fresh + 1, std::strlen(fresh + 1));
    char* exact = MakeCountedString(kept);
    SmallFree(fresh, static_cast<size_t>(n) + 2);
    fresh = exact;
  }
  ReleaseCountedString(buf_);
  buf_ = fresh;
  return true;
}

}  // namespace ifc
