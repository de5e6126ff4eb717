// Size-class allocator for the toolkit's many small heap blocks (aggregate
// nodes and heads, select boxes, shared texts, instance bodies). Freed blocks
// go back to the page of their class they came from and are reused, so
// reading a large model does not fault in fresh pages for every value, and a
// page whose blocks are all free serves any class again from its first byte.
// Single-threaded, like the toolkit.
#pragma once

#include <cstddef>

// Under the address sanitizer every block comes from malloc, so that it sees
// each one.
#if defined(__SANITIZE_ADDRESS__)
#define PL_SMALL_BLOCKS_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PL_SMALL_BLOCKS_POOLED 0
#endif
#endif
#ifndef PL_SMALL_BLOCKS_POOLED
#define PL_SMALL_BLOCKS_POOLED 1
#endif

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

// Gives the system back the pages of the slabs that hold no live block: the
// pages whose blocks are all free, the slabs' parts not carved yet and the
// inside of free pool blocks. The slabs stay mapped and serve blocks as
// before (a page given back reads as zeros when next used), so blocks freed
// later, by static objects at exit too, go back into them as ever. Answers
// the bytes given back; 0 where blocks come from malloc.
size_t GiveBackFreePages();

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
