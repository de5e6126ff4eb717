// The stream that swap forms are written to and read from: a standard
// library stream with its error indicator, or bytes in memory, which is how
// the swap file hands one body's record to the per-entity readers and takes
// one from the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace ifc {

class IfcListShares;

// Bytes collected for the swap file. A body's record is many small fields
// of a few bytes each: an append that fits the room is a plain copy, without
// a call, and only a full buffer grows (doubling).
class IfcSwapBuffer {
 public:
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const char* Data() const { return bytes_.get(); }
  char* Data() { return bytes_.get(); }
  // Keeps the room for the next bytes.
  void Clear() { size_ = 0; }
  // Drops the bytes from n on (n at most the size).
  void Truncate(size_t n) { size_ = n < size_ ? n : size_; }
  void Append(const void* data, size_t n) {
    Reserve(n);
    if (n != 0) std::memcpy(bytes_.get() + size_, data, n);
    size_ += n;
  }
  // Makes room for n more bytes: a writer that knows how many bytes a value
  // puts tests the room once, then puts its pieces into it.
  void Reserve(size_t n) {
    if (n > capacity_ - size_) Grow(n);
  }
  // Appends n bytes (n not 0) into the room the last Reserve made.
  void PutReserved(const void* data, size_t n) {
    std::memcpy(bytes_.get() + size_, data, n);
    size_ += n;
  }

 private:
  void Grow(size_t n);

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

class IfcSwapStream {
 public:
  explicit IfcSwapStream(std::FILE* file) : file_(file) {}
  // Appends what is put to the text, or to the buffer.
  explicit IfcSwapStream(std::string& sink) : sink_(&sink) {}
  explicit IfcSwapStream(IfcSwapBuffer& buffer) : buffer_(&buffer) {}
  // Reads the bytes, and fails at their end.
  IfcSwapStream(const char* data, size_t size) : data_(data), left_(size) {}

  // Both answer false on a short transfer; a file's error and end-of-file
  // indicators stay set for the swap layer to see.
  bool Put(const void* data, size_t n) {
    if (buffer_ == nullptr) return PutOther(data, n);
    buffer_->Append(data, n);
    return true;
  }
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
  // The buffer a stream into a buffer appends to; null for the other kinds.
  IfcSwapBuffer* Buffer() const { return buffer_; }
  // Where the short plain lists read from the stream find equal blocks to
  // share (list_shares.h); none unless set.
  void ShareListsIn(IfcListShares* shares) { shares_ = shares; }
  IfcListShares* ListShares() const { return shares_; }

 private:
  bool PutOther(const void* data, size_t n);

  std::FILE* file_ = nullptr;
  std::string* sink_ = nullptr;
  IfcSwapBuffer* buffer_ = nullptr;
  const char* data_ = nullptr;
  size_t left_ = 0;
  IfcListShares* shares_ = nullptr;
  bool failed_ = false;
};

}  // namespace ifc
