// The add-on's own heap blocks: text buffers, pages and index tables. They
// come from one place so that a test can make an allocation fail and watch
// every caller keep its old state.
#pragma once

#include <cstddef>
#include <new>

namespace foundation {

// Null when memory runs out (or a test said so); never throws.
void* AllocateBlock(size_t bytes);
// The same, cleared to zero.
void* AllocateZeroedBlock(size_t bytes);
void FreeBlock(void* block);

// The n-th allocation from now fails (1: the next one); 0 switches it off.
void FailBlockAllocation(int n);

// Slots for the small objects a tree holds by the hundred thousand
// (attributes, their sets, properties), taken from pages of equal slots
// instead of the heap: a slot is the object's size rounded up to 8 bytes,
// without the heap's header and rounding, and the pages lie apart from the
// heap and are given back as soon as their last object is freed. Objects
// above kLargestPagedObject bytes come from the heap. Null when memory runs
// out; never throws. Free with the size the slot was asked for.
inline constexpr size_t kLargestPagedObject = 256;
void* AllocateObject(size_t bytes) noexcept;
void FreeObject(void* object, size_t bytes) noexcept;
// The pages mapped for objects now, the few kept empty included.
size_t ObjectPageCount();

// A base that gives a class and its subclasses their slots from the object
// pages; it adds no bytes. The size a delete passes is the complete
// object's, so a class deleted through a base needs a virtual destructor.
struct PagedObject {
  static void* operator new(size_t bytes) {
    void* object = AllocateObject(bytes);
    if (!object) throw std::bad_alloc();
    return object;
  }
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return AllocateObject(bytes); }
  static void operator delete(void* object, size_t bytes) noexcept { FreeObject(object, bytes); }
};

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
