// The stream that swap forms are written to and read from: a standard
// library stream with its error indicator, or bytes in memory, which is how
// the swap file hands one body's record to the per-entity readers and takes
// one from the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ifc {

class IfcListShares;

class IfcSwapStream {
 public:
  explicit IfcSwapStream(std::FILE* file) : file_(file) {}
  // Appends what is put to the text.
  explicit IfcSwapStream(std::string& sink) : sink_(&sink) {}
  // Reads the bytes, and fails at their end.
  IfcSwapStream(const char* data, size_t size) : data_(data), left_(size) {}

  // Both answer false on a short transfer; a file's error and end-of-file
  // indicators stay set for the swap layer to see.
  bool Put(const void* data, size_t n);
  bool Get(void* data, size_t n);
  bool PutI32(int32_t v) { return Put(&v, sizeof v); }
  bool GetI32(int32_t* v) { return Get(v, sizeof *v); }
  bool HasError() const { return file_ ? std::ferror(file_) != 0 : failed_; }
  // Whether n more bytes can be read: bytes in memory know it, a file does
  // not and says yes. A length read back is held against it before it sizes
  // anything.
  bool Holds(size_t n) const { return file_ != nullptr || n <= left_; }
  // Every byte in memory was read (a file: always).
  bool AtEnd() const { return file_ != nullptr || left_ == 0; }
  std::FILE* File() const { return file_; }
  // Where the short plain lists read from the stream find equal blocks to
  // share (list_shares.h); none unless set.
  void ShareListsIn(IfcListShares* shares) { shares_ = shares; }
  IfcListShares* ListShares() const { return shares_; }

 private:
  std::FILE* file_ = nullptr;
  std::string* sink_ = nullptr;
  const char* data_ = nullptr;
  size_t left_ = 0;
  IfcListShares* shares_ = nullptr;
  bool failed_ = false;
};

}  // namespace ifc
