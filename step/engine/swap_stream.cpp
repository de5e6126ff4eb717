/*
 * Grows a full swap buffer, and moves bytes to a file or string or from a file or memory.
 */
#include "step/engine/swap_stream.h"

#include <cstring>
#include <utility>

namespace ifc {

void IfcSwapBuffer::Grow(size_t n) {
  // At least doubles the room: 100 bytes, all used, and 300 more give 400, not 200.
  size_t capacity = capacity_ * 2;
  if (capacity < size_ + n) capacity = size_ + n;
  std::unique_ptr<char[]> bytes(new char[capacity]);
  if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

bool IfcSwapStream::PutOther(const void* data, size_t n) {
  if (n == 0) return true;
  if (sink_) {
    sink_->append(static_cast<const char*>(data), n);
    return true;
  }
  if (file_) return std::fwrite(data, 1, n, file_) == n;
  failed_ = true;
  return false;
}

bool IfcSwapStream::Get(void* data, size_t n) {
  if (n == 0) return true;
  if (file_) return std::fread(data, 1, n, file_) == n;
  if (n > left_) {
    // A short read copies nothing and drops the rest, so later non-empty reads fail too.
    left_ = 0;
    failed_ = true;
    return false;
  }
  std::memcpy(data, data_, n);
  data_ += n;
  left_ -= n;
  return true;
}

}  // namespace ifc
