#include "step/engine/small_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "step/engine/fresh_memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ifc {
#if PL_SMALL_BLOCKS_POOLED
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

// Small blocks live in pages of one size class each, carved from slabs
// aligned to their size, so a block finds its page from its address alone.
// Each page keeps its own freed blocks, and a page whose blocks are all free
// starts over from its first byte, for any class: a model read after another
// one was torn down takes its blocks in the order of their addresses, as it
// would take fresh memory, rather than in the order the other one freed them
// all over its slabs.
constexpr size_t kPageBytes = size_t{1} << 16;
constexpr size_t kPagesPerSlab = kSlabBytes / kPageBytes;

struct FreeBlock {
  FreeBlock* next;
};

struct Page {
  FreeBlock* free = nullptr;
  char* bump = nullptr;
  char* end = nullptr;
  // In the list of its class's pages that have blocks to give, or in the
  // list of empty pages.
  Page* prev = nullptr;
  Page* next = nullptr;
  uint32_t used = 0;
  uint16_t cls = 0;
  bool listed = false;
};

// The head of a slab of small-block pages: the first page begins behind it.
struct PageSlab {
  Page pages[kPagesPerSlab];
};
constexpr size_t kPageSlabHead = (sizeof(PageSlab) + 63) / 64 * 64;
static_assert(kPageSlabHead < kPageBytes / 2);

struct Slab {
  Slab* next;
};

struct SizeClasses {
  // The page each class takes its blocks from, and the other pages of the
  // class that have freed blocks.
  Page* current[kClassCount + 1] = {};
  Page* partial[kClassCount + 1] = {};
  Page* empty = nullptr;
  PageSlab* pageSlab = nullptr;
  size_t pagesCarved = kPagesPerSlab;

  FreeBlock* poolFree[kPoolClassCount + 1] = {};
  char* bump = nullptr;
  size_t bumpLeft = 0;
  // Slabs are kept for the life of the process: static objects destroyed at
  // exit may still release toolkit values into them.
  Slab* slabs = nullptr;
};

// Static storage, set up before any code runs and never torn down, so that
// no block waits for a first-use test and static objects destroyed at exit
// may still release blocks into it.
constinit SizeClasses theClasses;

SizeClasses& Classes() { return theClasses; }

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

size_t SmallClass(size_t n) { return n == 0 ? 1 : (n + kGranule - 1) / kGranule; }

PageSlab* SlabOf(const void* p) {
  return reinterpret_cast<PageSlab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kSlabBytes - 1});
}

Page& PageOf(const void* p) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(p) & uintptr_t{kSlabBytes - 1};
  return SlabOf(p)->pages[offset / kPageBytes];
}

// A page gives the bytes of its place in the slab, the first one those
// behind the slab's head.
void StartOver(Page& page, uint16_t cls) {
  PageSlab* slab = SlabOf(&page);
  const size_t index = static_cast<size_t>(&page - slab->pages);
  char* base = reinterpret_cast<char*>(slab) + index * kPageBytes;
  page.free = nullptr;
  page.bump = index == 0 ? base + kPageSlabHead : base;
  page.end = base + kPageBytes;
  page.used = 0;
  page.cls = cls;
}

void Unlink(Page*& list, Page& page) {
  if (page.prev) {
    page.prev->next = page.next;
  } else {
    list = page.next;
  }
  if (page.next) page.next->prev = page.prev;
  page.prev = page.next = nullptr;
  page.listed = false;
}

void Push(Page*& list, Page& page) {
  page.prev = nullptr;
  page.next = list;
  if (list) list->prev = &page;
  list = &page;
  page.listed = true;
}

Page& NewPage(SizeClasses& c, uint16_t cls) {
  Page* page = c.empty;
  if (page) {
    Unlink(c.empty, *page);
  } else {
    if (c.pagesCarved == kPagesPerSlab) {
      c.pageSlab = new (TakeFreshSlab()) PageSlab();
      c.pagesCarved = 0;
    }
    page = &c.pageSlab->pages[c.pagesCarved++];
  }
  StartOver(*page, cls);
  return *page;
}

// The page the class takes its next block from when its own has none to
// give: one of its pages with freed blocks, else an empty one.
Page& NextTakingPage(SizeClasses& c, size_t cls) {
  Page* page;
  if (Page* partial = c.partial[cls]) {
    Unlink(c.partial[cls], *partial);
    page = partial;
  } else {
    page = &NewPage(c, static_cast<uint16_t>(cls));
  }
  c.current[cls] = page;
  return *page;
}

[[gnu::noinline]] void* TakeFromNextPage(size_t cls) {
  Page& page = NextTakingPage(Classes(), cls);
  ++page.used;
  if (FreeBlock* b = page.free) {
    page.free = b->next;
    if (page.free) __builtin_prefetch(page.free, 1);
    return b;
  }
  void* p = page.bump;
  page.bump += cls * kGranule;
  return p;
}

// Nothing of the page is in use: it starts over from its first byte, its
// class's own while it takes from it, else any class's.
[[gnu::noinline]] void StartPageOver(Page& page) {
  SizeClasses& c = Classes();
  if (c.current[page.cls] == &page) {
    StartOver(page, page.cls);
    return;
  }
  if (page.listed) Unlink(c.partial[page.cls], page);
  StartOver(page, 0);
  Push(c.empty, page);
}

// The whole system pages inside [from, to) given back; their bytes.
size_t GiveBack(char* from, char* to) {
#if defined(__linux__)
  static const uintptr_t kSystemPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + kSystemPage - 1) & ~(kSystemPage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(kSystemPage - 1);
  if (end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) != 0) return 0;
  return end - begin;
#else
  (void)from;
  (void)to;
  return 0;
#endif
}

// What a page has not handed out lies behind its bump: its freed blocks lie
// before it, and a page whose blocks are all free started over.
size_t GiveBackPages(Page* list) {
  size_t bytes = 0;
  for (Page* page = list; page; page = page->next) bytes += GiveBack(page->bump, page->end);
  return bytes;
}

// A free pool block keeps its link in its first bytes; the rest is no one's.
size_t GiveBackPoolBlocks(const SizeClasses& c) {
  size_t bytes = 0;
  for (size_t cls = 1; cls <= kPoolClassCount; ++cls) {
    const size_t blockBytes = PoolClassBytes(cls);
    if (blockBytes <= kPageGranule) continue;
    for (FreeBlock* b = c.poolFree[cls]; b; b = b->next)
      bytes += GiveBack(reinterpret_cast<char*>(b + 1), reinterpret_cast<char*>(b) + blockBytes);
  }
  return bytes;
}

}  // namespace
#endif

size_t GiveBackFreePages() {
#if !PL_SMALL_BLOCKS_POOLED
  return 0;
#else
  SizeClasses& c = Classes();
  size_t bytes = GiveBackPages(c.empty);
  for (size_t cls = 1; cls <= kClassCount; ++cls) {
    bytes += GiveBackPages(c.partial[cls]);
    // The current page is in no list.
    if (Page* page = c.current[cls]) bytes += GiveBack(page->bump, page->end);
  }
  if (c.pageSlab) {
    char* slab = reinterpret_cast<char*>(c.pageSlab);
    bytes += GiveBack(slab + std::max(c.pagesCarved * kPageBytes, kPageSlabHead), slab + kSlabBytes);
  }
  if (c.bump) bytes += GiveBack(c.bump, c.bump + c.bumpLeft);
  return bytes + GiveBackPoolBlocks(c);
#endif
}

void* PoolBlockAlloc(size_t n) {
#if !PL_SMALL_BLOCKS_POOLED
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
#if !PL_SMALL_BLOCKS_POOLED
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
#if !PL_SMALL_BLOCKS_POOLED
  void* raw = std::malloc(n ? n : 1);
  if (!raw) std::abort();
  return raw;
#else
  if (n > kSmallBlockLimit) {
    void* raw = std::malloc(n);
    if (!raw) std::abort();
    return raw;
  }
  const size_t cls = SmallClass(n);
  // A block of the class's own page, its freed blocks first; the change of
  // pages out of line, so that this stays a leaf that saves no registers.
  if (Page* page = Classes().current[cls]) {
    if (FreeBlock* b = page->free) {
      ++page->used;
      page->free = b->next;
      if (page->free) __builtin_prefetch(page->free, 1);
      return b;
    }
    char* p = page->bump;
    if (p + cls * kGranule <= page->end) {
      ++page->used;
      page->bump = p + cls * kGranule;
      return p;
    }
  }
  return TakeFromNextPage(cls);
#endif
}

void SmallFree(void* p, size_t n) {
  if (!p) return;
#if !PL_SMALL_BLOCKS_POOLED
  (void)n;
  std::free(p);
#else
  if (n > kSmallBlockLimit) {
    std::free(p);
    return;
  }
  Page& page = PageOf(p);
  page.free = new (p) FreeBlock{page.free};
  if (--page.used == 0) {
    StartPageOver(page);
    return;
  }
  SizeClasses& c = Classes();
  if (!page.listed && c.current[page.cls] != &page) Push(c.partial[page.cls], page);
#endif
}

}  // namespace ifc
