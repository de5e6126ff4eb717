#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "addon/foundation/heap_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace foundation {

namespace {

// A page is aligned to its size, so that an object's page is its address
// with the low bits cleared. Its head keeps the page's free slots; every
// other byte is slots of one size.
constexpr size_t kPageBytes = size_t{64} * 1024;
constexpr size_t kHeadBytes = 64;
constexpr size_t kSlotStep = 8;
constexpr size_t kSlotSizes = kLargestPagedObject / kSlotStep + 1;

struct Page {
  Page* prev;    // in its size's list of pages with a free slot
  Page* next;
  void* freed;   // the slots given back, each holding the next one's address
  char* fresh;   // the slots never used, from here to the page's end
  char* end;
  uint32_t live;
  uint32_t slotBytes;
  bool listed;
};
static_assert(sizeof(Page) <= kHeadBytes);

struct SlotSize {
  Page* open = nullptr;   // the pages with a free slot; the first is used first
  Page* spare = nullptr;  // an empty page kept, so that one object made and
                          // freed in turn does not map a page each time
};

SlotSize sizes[kSlotSizes];
size_t pageCount = 0;
// The add-on works on the host's thread; the flag costs little and keeps the
// lists whole should a caller ever free from another.
std::atomic_flag busy = ATOMIC_FLAG_INIT;

class Hold {
 public:
  Hold() {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Hold() { busy.clear(std::memory_order_release); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

// Under the address sanitizer the pages come from the heap, where the leak
// checker looks for the blocks the objects point at, and a slot that is not
// in use is poisoned so that a use after its free is reported.
#if defined(__SANITIZE_ADDRESS__)
void Poison(void* bytes, size_t n) { ASAN_POISON_MEMORY_REGION(bytes, n); }
void Unpoison(void* bytes, size_t n) { ASAN_UNPOISON_MEMORY_REGION(bytes, n); }
void* MapPage() { return std::aligned_alloc(kPageBytes, kPageBytes); }
void UnmapPage(Page* page) {
  Unpoison(page, kPageBytes);
  std::free(page);
}
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
void* MapPage() {
  constexpr int kProt = PROT_READ | PROT_WRITE;
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
  void* page = mmap(nullptr, kPageBytes, kProt, kFlags, -1, 0);
  if (page == MAP_FAILED) return nullptr;
  // New mappings mostly lie just below the last one, so after the first
  // page they come aligned; otherwise twice the room is mapped and trimmed.
  if ((reinterpret_cast<uintptr_t>(page) & (kPageBytes - 1)) == 0) return page;
  munmap(page, kPageBytes);
  void* room = mmap(nullptr, 2 * kPageBytes, kProt, kFlags, -1, 0);
  if (room == MAP_FAILED) return nullptr;
  const uintptr_t first = reinterpret_cast<uintptr_t>(room);
  const uintptr_t aligned = (first + kPageBytes - 1) & ~uintptr_t{kPageBytes - 1};
  const size_t head = aligned - first;
  if (head) munmap(room, head);
  if (kPageBytes - head) munmap(reinterpret_cast<char*>(aligned) + kPageBytes, kPageBytes - head);
  return reinterpret_cast<void*>(aligned);
}
void UnmapPage(Page* page) { munmap(page, kPageBytes); }
#endif

void Link(SlotSize& size, Page* page) {
  page->prev = nullptr;
  page->next = size.open;
  if (size.open) size.open->prev = page;
  size.open = page;
  page->listed = true;
}

void Unlink(SlotSize& size, Page* page) {
  if (page->prev)
    page->prev->next = page->next;
  else
    size.open = page->next;
  if (page->next) page->next->prev = page->prev;
  page->listed = false;
}

Page* NewPage(size_t slotBytes) {
  void* bytes = MapPage();
  if (!bytes) return nullptr;
  auto* page = static_cast<Page*>(bytes);
  page->prev = page->next = nullptr;
  page->freed = nullptr;
  page->fresh = static_cast<char*>(bytes) + kHeadBytes;
  page->end = static_cast<char*>(bytes) + kPageBytes;
  page->live = 0;
  page->slotBytes = uint32_t(slotBytes);
  page->listed = false;
  Poison(page->fresh, size_t(page->end - page->fresh));
  ++pageCount;
  return page;
}

bool IsFull(const Page& page) {
  return !page.freed && page.end - page.fresh < std::ptrdiff_t(page.slotBytes);
}

} // namespace

void* AllocateObject(size_t bytes) noexcept {
  if (bytes > kLargestPagedObject) return ::operator new(bytes, std::nothrow);
  const size_t slotBytes = bytes <= kSlotStep ? kSlotStep : (bytes + kSlotStep - 1) / kSlotStep * kSlotStep;
  SlotSize& size = sizes[slotBytes / kSlotStep];
  Hold hold;
  Page* page = size.open;
  if (!page) {
    page = NewPage(slotBytes);
    if (!page) return nullptr;
    Link(size, page);
  }
  if (page == size.spare) size.spare = nullptr;
  void* object = nullptr;
  if (page->freed) {
    object = page->freed;
    Unpoison(object, slotBytes);
    page->freed = *static_cast<void**>(object);
  } else {
    object = page->fresh;
    page->fresh += slotBytes;
    Unpoison(object, slotBytes);
  }
  ++page->live;
  if (IsFull(*page)) Unlink(size, page);
  return object;
}

void FreeObject(void* object, size_t bytes) noexcept {
  if (!object) return;
  if (bytes > kLargestPagedObject) {
    ::operator delete(object);
    return;
  }
  Hold hold;
  auto* page = reinterpret_cast<Page*>(reinterpret_cast<uintptr_t>(object) & ~uintptr_t{kPageBytes - 1});
  SlotSize& size = sizes[page->slotBytes / kSlotStep];
  *static_cast<void**>(object) = page->freed;
  page->freed = object;
  Poison(object, page->slotBytes);
  --page->live;
  if (!page->listed) Link(size, page);
  if (page->live > 0) return;
  if (!size.spare) {
    size.spare = page;
    return;
  }
  Unlink(size, page);
  UnmapPage(page);
  --pageCount;
}

size_t ObjectPageCount() {
  Hold hold;
  return pageCount;
}

} // namespace foundation
