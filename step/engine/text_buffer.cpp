/*
 * Builds zero-terminated text in one malloc block that is reused from text to text. Both appends
 * first drop a text already taken, then grow the block while there is still a byte left over, so
 * Text can write its closing zero without growing.
 */
#include "step/engine/text_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ifc {

IfcTextBuffer::~IfcTextBuffer() { Release(); }

void IfcTextBuffer::Release() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

const char* IfcTextBuffer::Text(bool taken) {
  // Asking again after a taken text gives an empty one.
  if (state_ == kTaken) {
    length_ = 0;
    state_ = kCollecting;
  }
  if (state_ != kKeep) state_ = taken ? kTaken : kCollecting;
  if (!data_) return "";
  data_[length_] = '\0';
  return data_;
}

void IfcTextBuffer::RestartIfTaken() {
  if (state_ == kTaken) {
    length_ = 0;
    state_ = kCollecting;
  }
}

void IfcTextBuffer::Grow(size_t n) {
  // Starting empty, AppendChar gets 50 bytes, and later growth makes 100, then 200.
  size_t step = std::max<size_t>({n, 50, capacity_});
  size_t capacity = capacity_ + step;
  char* data = static_cast<char*>(std::malloc(capacity));
  if (!data) std::abort();
  if (data_) std::memcpy(data, data_, length_);
  std::free(data_);
  data_ = data;
  capacity_ = capacity;
}

size_t IfcTextBuffer::AppendChar(char c) {
  RestartIfTaken();
  if (!data_ || length_ + 1 >= capacity_) Grow(1);
  data_[length_++] = c;
  return length_;
}

void IfcTextBuffer::Append(std::string_view text) {
  RestartIfTaken();
  if (!data_ || length_ + text.size() >= capacity_) Grow(text.size() + 1);
  if (!text.empty()) std::memcpy(data_ + length_, text.data(), text.size());
  length_ += text.size();
}

}  // namespace ifc
