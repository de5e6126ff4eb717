#include "step/engine/small_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PL_SMALL_BLOCKS_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PL_SMALL_BLOCKS_BYPASS 1
#endif
#endif

namespace ifc {
#ifndef PL_SMALL_BLOCKS_BYPASS
namespace {

constexpr size_t kGranule = 8;
constexpr size_t kClassCount = kSmallBlockLimit / kGranule;
constexpr size_t kSlabBytes = size_t{1} << 18;

struct FreeBlock {
  FreeBlock* next;
};

struct Slab {
  Slab* next;
};

struct SizeClasses {
  FreeBlock* free[kClassCount + 1] = {};
  char* bump = nullptr;
  size_t bumpLeft = 0;
  // Slabs are kept for the life of the process: static objects destroyed at
  // exit may still release toolkit values into them.
  Slab* slabs = nullptr;
};

SizeClasses& Classes() {
  static SizeClasses* classes = new SizeClasses();
  return *classes;
}

void* Carve(SizeClasses& c, size_t bytes) {
  if (c.bumpLeft < bytes) {
    void* raw = std::malloc(kSlabBytes);
    if (!raw) std::abort();
    Slab* slab = static_cast<Slab*>(raw);
    slab->next = c.slabs;
    c.slabs = slab;
    c.bump = static_cast<char*>(raw) + 16;
    c.bumpLeft = kSlabBytes - 16;
  }
  void* p = c.bump;
  c.bump += bytes;
  c.bumpLeft -= bytes;
  return p;
}

}  // namespace
#endif

void* SmallAlloc(size_t n) {
#ifdef PL_SMALL_BLOCKS_BYPASS
  void* raw = std::malloc(n ? n : 1);
  if (!raw) std::abort();
  return raw;
#else
  if (n > kSmallBlockLimit) {
    void* raw = std::malloc(n);
    if (!raw) std::abort();
    return raw;
  }
  size_t cls = (n + kGranule - 1) / kGranule;
  if (cls == 0) cls = 1;
  SizeClasses& c = Classes();
  if (FreeBlock* b = c.free[cls]) {
    c.free[cls] = b->next;
    return b;
  }
  return Carve(c, cls * kGranule);
#endif
}

void SmallFree(void* p, size_t n) {
  if (!p) return;
#ifdef PL_SMALL_BLOCKS_BYPASS
  (void)n;
  std::free(p);
#else
  if (n > kSmallBlockLimit) {
    std::free(p);
    return;
  }
  size_t cls = (n + kGranule - 1) / kGranule;
  if (cls == 0) cls = 1;
  SizeClasses& c = Classes();
  FreeBlock* b = new (p) FreeBlock{c.free[cls]};
  c.free[cls] = b;
#endif
}

}  // namespace ifc
