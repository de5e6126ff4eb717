// Size-class allocator for the toolkit's many small heap blocks (aggregate
// nodes and heads, select boxes, shared texts). Freed blocks go back to a
// free list of their class and are reused, so reading a large model does not
// fault in fresh pages for every value. Single-threaded, like the toolkit.
#pragma once

#include <cstddef>

namespace ifc {

// Blocks up to this size come from the size classes; larger ones from malloc.
inline constexpr size_t kSmallBlockLimit = 256;

void* SmallAlloc(size_t n);
// n must be the size given to SmallAlloc.
void SmallFree(void* p, size_t n);

// The blocks of the block pools (parse trees, instance records,
// back-references), up to this size, from the same slabs: pools reset and
// grow again for every record, and their blocks are reused the same way.
inline constexpr size_t kPoolBlockLimit = 65536;

void* PoolBlockAlloc(size_t n);
// n must be the size given to PoolBlockAlloc.
void PoolBlockFree(void* p, size_t n);

template <class T, class... Args>
T* SmallNew(Args&&... args) {
  return new (SmallAlloc(sizeof(T))) T(static_cast<Args&&>(args)...);
}

template <class T>
void SmallDelete(T* p) {
  if (!p) return;
  p->~T();
  SmallFree(p, sizeof(T));
}

}  // namespace ifc
