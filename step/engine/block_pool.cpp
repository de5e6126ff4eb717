#include "step/engine/block_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace ifc {

IfcBlockPool::Block* IfcBlockPool::NewBlock(size_t dataBytes) {
  void* raw = std::malloc(kHeader + dataBytes);
  if (!raw) std::abort();
  Block* b = new (raw) Block{nullptr, 0, dataBytes};
  return b;
}

void* IfcBlockPool::AllocateSlow(size_t n) {
  size_t area = blockSize_ > kHeader ? blockSize_ - kHeader : 8;
  if (!current_) current_ = NewBlock(area);
  if (n <= current_->left) {
    char* p = DataOf(current_) + current_->free;
    current_->free += n;
    current_->left -= n;
    return p;
  }
  if (n > area) {
    Block* own = NewBlock(n);
    own->free = n;
    own->left = 0;
    own->next = current_->next;
    current_->next = own;
    return DataOf(own);
  }
  Block* b = NewBlock(area);
  b->next = current_;
  current_ = b;
  b->free = n;
  b->left = area - n;
  return DataOf(b);
}

char* IfcBlockPool::DupString(std::string_view text) {
  char* p = static_cast<char*>(Allocate(text.size() + 1));
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

char* IfcBlockPool::DupString(const char* text) { return DupString(std::string_view(text ? text : "")); }

void IfcBlockPool::Reset() {
  if (!current_) return;
  Block* b = current_->next;
  while (b) {
    Block* next = b->next;
    std::free(b);
    b = next;
  }
  current_->next = nullptr;
  current_->left += current_->free;
  current_->free = 0;
}

void IfcBlockPool::Free() {
  Reset();
  std::free(current_);
  current_ = nullptr;
}

size_t IfcBlockPool::BlockCount() const {
  size_t n = 0;
  for (Block* b = current_; b; b = b->next) ++n;
  return n;
}

}  // namespace ifc
