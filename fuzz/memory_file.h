// The IFC file object over bytes in memory, as the fuzz targets read and
// write: reads come in small pieces, so that chunk boundaries fall inside
// tokens, and what is written is kept in a string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "step/readers/readers.h"

namespace fuzz {

class MemoryIfcFile : public ifc::IfcFile {
 public:
  MemoryIfcFile(const uint8_t* data, size_t size, uint64_t lower = 0, uint64_t upper = 0)
      : IfcFile(nullptr, lower, upper), data_(data), size_(size) {}
  ~MemoryIfcFile() override { CloseFile(); }

  bool Open(const char* path, bool forWriting) override {
    SetPath(path);
    at_ = 0;
    writing_ = forWriting;
    if (forWriting) written.clear();
    return true;
  }
  bool Close() override { return true; }
  int32_t Read(char* buffer, int32_t count) override {
    if (writing_ || count <= 0) return 0;
    size_t n = size_ - at_ < static_cast<size_t>(count) ? size_ - at_ : static_cast<size_t>(count);
    if (n > 977) n = 977;
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return static_cast<int32_t>(n);
  }
  int64_t Size() override { return static_cast<int64_t>(size_); }
  void PutString(std::string_view text) override { written.append(text); }
  void PutChar(char c) override { written.push_back(c); }
  bool HasError() override { return false; }

  std::string written;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool writing_ = false;
};

// The toolkit started once, its messages kept in a log of each input's own.
class ToolkitScope {
 public:
  ToolkitScope() {
    static const bool started = [] {
      ifc::IfcInitToolkit();
      ifc::IfcSetMessageHook(nullptr);
      return true;
    }();
    (void)started;
    previous_ = ifc::IfcSetMessageLog(&log_);
  }
  ~ToolkitScope() { ifc::IfcSetMessageLog(previous_); }
  ToolkitScope(const ToolkitScope&) = delete;
  ToolkitScope& operator=(const ToolkitScope&) = delete;
  ifc::IfcMessageLog& Log() { return log_; }

 private:
  ifc::IfcMessageLog log_;
  ifc::IfcMessageLog* previous_;
};

}  // namespace fuzz
