// Chained-block pool: allocation is a pointer bump and a whole pool is
// released at once, so parse trees and instance records cost no per-object
// bookkeeping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ifc {

class IfcBlockPool {
 public:
  explicit IfcBlockPool(size_t blockSize = 10000) : blockSize_(blockSize) {}
  IfcBlockPool(const IfcBlockPool&) = delete;
  IfcBlockPool& operator=(const IfcBlockPool&) = delete;
  ~IfcBlockPool() { Free(); }

  // 8-byte aligned storage of n bytes. A request larger than a block's data
  // area gets a block of its own behind the current one, which stays current.
  void* Allocate(size_t n) {
    n = (n + 7) & ~size_t{7};
    if (current_ && n <= current_->left) {
      char* p = DataOf(current_) + current_->free;
      current_->free += n;
      current_->left -= n;
      return p;
    }
    return AllocateSlow(n);
  }
  // A zero-terminated copy of text in the pool ("" for null).
  char* DupString(const char* text);
  char* DupString(std::string_view text);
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
    size_t free;  // offset of the free position in the data area
    size_t left;  // bytes left in the data area
  };
  static constexpr size_t kHeader = (sizeof(Block) + 7) & ~size_t{7};
  Block* NewBlock(size_t dataBytes);
  void* AllocateSlow(size_t n);
  static char* DataOf(Block* b) { return reinterpret_cast<char*>(b) + kHeader; }

  Block* current_ = nullptr;
  size_t blockSize_;
};

}  // namespace ifc
