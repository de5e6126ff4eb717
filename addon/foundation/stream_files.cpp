// Whole streams to and from files.
#include <cstdio>
#include <memory>

#include "addon/foundation/byte_stream.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file's length, or -1 when it cannot be told.
int64_t FileLength(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(f);
  if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return length;
}

} // namespace

bool CXStream::LoadFile(const char* path) {
  if (!path) return false;
  File f(std::fopen(path, "rb"));
  if (!f) return false;
  const int64_t length = FileLength(f.get());
  if (length <= 0 || length > PlMaxHandleSize || !data_) return false;
  if (!hostapi::HandleResize(data_, int32_t(length))) return false;
  hostapi::HandleLock(data_);
  const size_t count = std::fread(hostapi::HandleAddress(data_), 1, size_t(length), f.get());
  hostapi::HandleUnlock(data_);
  length_ = int32_t(count);
  return int64_t(count) == length;
}

// An empty stream is refused before the file is opened, so that saving it
// never empties a file that held data.
bool CXStream::SaveFile(const char* path) const {
  if (!path || length_ < 1 || !data_) return false;
  File f(std::fopen(path, "wb"));
  if (!f) return false;
  hostapi::HandleLock(data_);
  const size_t count = std::fwrite(hostapi::HandleAddress(data_), 1, size_t(length_), f.get());
  hostapi::HandleUnlock(data_);
  const bool written = count == size_t(length_);
  return std::fclose(f.release()) == 0 && written;
}
