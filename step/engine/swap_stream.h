// The stream that swap forms are written to and read from: the standard
// library stream of the swap file, with its error indicator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ifc {

class IfcSwapStream {
 public:
  explicit IfcSwapStream(std::FILE* file) : file_(file) {}

  // Both answer false on a short transfer; the file's error and end-of-file
  // indicators stay set for the swap layer to see.
  bool Put(const void* data, size_t n) { return n == 0 || std::fwrite(data, 1, n, file_) == n; }
  bool Get(void* data, size_t n) { return n == 0 || std::fread(data, 1, n, file_) == n; }
  bool PutI32(int32_t v) { return Put(&v, sizeof v); }
  bool GetI32(int32_t* v) { return Get(v, sizeof *v); }
  bool HasError() const { return std::ferror(file_) != 0; }
  std::FILE* File() const { return file_; }

 private:
  std::FILE* file_;
};

}  // namespace ifc
