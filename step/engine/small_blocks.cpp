#include "step/engine/small_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "step/engine/fresh_memory.h"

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
// Pool blocks up to the pools' own block size are sized to the line, not to
// the page: the blocks of 10000 bytes would take three pages each, and a
// large model's records and back references would cost a quarter more than
// they hold. Larger blocks, which the parser makes for long records, keep
// page steps, so that blocks of many lengths share few classes.
constexpr size_t kPoolGranule = 64;
constexpr size_t kPoolFineLimit = 16384;
constexpr size_t kPageGranule = 4096;
constexpr size_t kPoolFineClasses = kPoolFineLimit / kPoolGranule;
constexpr size_t kPoolClassCount = kPoolFineClasses + (kPoolBlockLimit - kPoolFineLimit) / kPageGranule;
constexpr size_t kSlabBytes = kFreshSlabBytes;

struct FreeBlock {
  FreeBlock* next;
};

struct Slab {
  Slab* next;
};

struct SizeClasses {
  FreeBlock* free[kClassCount + 1] = {};
  FreeBlock* poolFree[kPoolClassCount + 1] = {};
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
    void* raw = TakeFreshSlab();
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

size_t PoolClass(size_t n) {
  if (n <= kPoolFineLimit) return n == 0 ? 1 : (n + kPoolGranule - 1) / kPoolGranule;
  return kPoolFineClasses + (n - kPoolFineLimit + kPageGranule - 1) / kPageGranule;
}

size_t PoolClassBytes(size_t cls) {
  if (cls <= kPoolFineClasses) return cls * kPoolGranule;
  return kPoolFineLimit + (cls - kPoolFineClasses) * kPageGranule;
}

}  // namespace
#endif

void* PoolBlockAlloc(size_t n) {
#ifdef PL_SMALL_BLOCKS_BYPASS
  void* raw = std::malloc(n ? n : 1);
  if (!raw) std::abort();
  return raw;
#else
  if (n > kPoolBlockLimit) {
    void* raw = std::malloc(n);
    if (!raw) std::abort();
    return raw;
  }
  const size_t cls = PoolClass(n);
  SizeClasses& c = Classes();
  if (FreeBlock* b = c.poolFree[cls]) {
    c.poolFree[cls] = b->next;
    return b;
  }
  return Carve(c, PoolClassBytes(cls));
#endif
}

void PoolBlockFree(void* p, size_t n) {
  if (!p) return;
#ifdef PL_SMALL_BLOCKS_BYPASS
  (void)n;
  std::free(p);
#else
  if (n > kPoolBlockLimit) {
    std::free(p);
    return;
  }
  const size_t cls = PoolClass(n);
  SizeClasses& c = Classes();
  c.poolFree[cls] = new (p) FreeBlock{c.poolFree[cls]};
#endif
}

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
    // Blocks freed by a model torn down come back in the order it freed
    // them, scattered over its slabs: fetch the next one's line now, so the
    // next allocation of this class does not wait for it.
    if (c.free[cls]) __builtin_prefetch(c.free[cls], 1);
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
