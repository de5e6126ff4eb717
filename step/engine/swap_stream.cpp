#include "step/engine/swap_stream.h"

#include <cstring>

namespace ifc {

bool IfcSwapStream::Put(const void* data, size_t n) {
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
