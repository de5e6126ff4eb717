/*
 * Keeps a pool's blocks in a singly linked list whose head is the current block, the one the bump
 * range lies in. AllocateSlow runs when that range is too small and adds a block; Reset cuts the
 * list back to its head, and Free gives up the head as well.
 */
#include "step/engine/block_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "step/engine/small_blocks.h"

namespace ifc {

IfcBlockPool::Block* IfcBlockPool::NewBlock(size_t dataBytes) {
  void* raw = fromHeap_ ? std::malloc(kHeader + dataBytes) : PoolBlockAlloc(kHeader + dataBytes);
  if (!raw) std::abort();
  return new (raw) Block{nullptr, dataBytes};
}

void IfcBlockPool::FreeBlock(Block* b) {
  if (fromHeap_) {
    std::free(b);
  } else {
    PoolBlockFree(b, kHeader + b->size);
  }
}

void* IfcBlockPool::AllocateSlow(size_t n) {
  size_t area = blockSize_ > kHeader ? blockSize_ - kHeader : 8;
  if (n > area) {
    Block* own = NewBlock(n);
    if (current_) {
      own->next = current_->next;
      current_->next = own;
    } else {
      // An ordinary block is made as well, so that the head is never an oversized one and Reset
      // keeps a block of the usual size.
      current_ = NewBlock(area);
      current_->next = own;
      bump_ = DataOf(current_);
      limit_ = bump_ + area;
    }
    return DataOf(own);
  }
  // The unused rest of the old block is given up; the block stays linked only so that it can be
  // freed.
  Block* b = NewBlock(area);
  b->next = current_;
  current_ = b;
  bump_ = DataOf(b) + n;
  limit_ = DataOf(b) + area;
  return DataOf(b);
}

char* IfcBlockPool::DupString(const char* text) { return DupString(std::string_view(text ? text : "")); }

void IfcBlockPool::Reset() {
  if (!current_) return;
  Block* b = current_->next;
  while (b) {
    Block* next = b->next;
    FreeBlock(b);
    b = next;
  }
  current_->next = nullptr;
  bump_ = DataOf(current_);
  limit_ = bump_ + current_->size;
}

void IfcBlockPool::Free() {
  Reset();
  if (current_) FreeBlock(current_);
  current_ = nullptr;
  bump_ = limit_ = nullptr;
}

size_t IfcBlockPool::BlockCount() const {
  size_t n = 0;
  for (Block* b = current_; b; b = b->next) ++n;
  return n;
}

}  // namespace ifc
