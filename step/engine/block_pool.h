// Chained-block pool: allocation is a pointer bump and a whole pool is
// released at once, so parse trees and instance records cost no per-object
// bookkeeping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

namespace ifc {

class IfcBlockPool {
 public:
  explicit IfcBlockPool(size_t blockSize = 10000) : blockSize_(blockSize) {}
  // A pool whose blocks come from malloc instead of the small-block
  // allocator, which serves one thread only: for a pool filled on another
  // thread than the toolkit's.
  enum class FromHeap { kYes };
  IfcBlockPool(size_t blockSize, FromHeap) : blockSize_(blockSize), fromHeap_(true) {}
  IfcBlockPool(const IfcBlockPool&) = delete;
  IfcBlockPool& operator=(const IfcBlockPool&) = delete;
  ~IfcBlockPool() { Free(); }

  // 8-byte aligned storage of n bytes. A request larger than a block's data
  // area gets a block of its own behind the current one, which stays current.
  void* Allocate(size_t n) {
    n = n ? (n + 7) & ~size_t{7} : 8;
    // The free position and the end of the current block live in the pool
    // itself, so the common allocation touches no block header.
    if (n <= static_cast<size_t>(limit_ - bump_)) {
      char* p = bump_;
      bump_ += n;
      return p;
    }
    return AllocateSlow(n);
  }
  // A zero-terminated copy of text in the pool ("" for null).
  char* DupString(const char* text);
  char* DupString(std::string_view text) {
    char* p = static_cast<char*>(Allocate(text.size() + 1));
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return p;
  }
  // Frees every block behind the current one and rewinds the current one.
  void Reset();
  void Free();

  size_t BlockSize() const { return blockSize_; }
  size_t BlockCount() const;

  template <class T>
  T* New() {
    return new (Allocate(sizeof(T))) T();
  }

 private:
  struct Block {
    Block* next;
    size_t size;  // bytes of the data area
  };
  static constexpr size_t kHeader = (sizeof(Block) + 7) & ~size_t{7};
  Block* NewBlock(size_t dataBytes);
  void FreeBlock(Block* b);
  void* AllocateSlow(size_t n);
  static char* DataOf(Block* b) { return reinterpret_cast<char*>(b) + kHeader; }

  Block* current_ = nullptr;
  char* bump_ = nullptr;
  char* limit_ = nullptr;
  size_t blockSize_;
  bool fromHeap_ = false;
};

}  // namespace ifc
