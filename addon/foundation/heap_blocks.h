// The add-on's own heap blocks: text buffers, pages and index tables. They
// come from one place so that a test can make an allocation fail and watch
// every caller keep its old state.
#pragma once

#include <cstddef>

namespace foundation {

// Null when memory runs out (or a test said so); never throws.
void* AllocateBlock(size_t bytes);
// The same, cleared to zero.
void* AllocateZeroedBlock(size_t bytes);
void FreeBlock(void* block);

// The n-th allocation from now fails (1: the next one); 0 switches it off.
void FailBlockAllocation(int n);

// A scratch buffer of chars from these blocks; check it before use.
class ScratchText {
 public:
  explicit ScratchText(size_t bytes)
      : bytes_(bytes ? static_cast<char*>(AllocateBlock(bytes)) : nullptr),
        size_(bytes_ ? bytes : 0) {}
  ~ScratchText() { FreeBlock(bytes_); }
  ScratchText(const ScratchText&) = delete;
  ScratchText& operator=(const ScratchText&) = delete;

  explicit operator bool() const { return bytes_ != nullptr; }
  char* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  char* bytes_;
  size_t size_;
};

} // namespace foundation
