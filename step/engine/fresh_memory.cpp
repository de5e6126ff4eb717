#include "step/engine/fresh_memory.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

namespace ifc {
namespace {

// Slabs kept ready: the one the reader takes next while the helper faults
// in the one after, so that a read's peak memory hardly grows.
constexpr size_t kReadySlabs = 1;

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
constexpr int MADV_POPULATE_WRITE = 23;
#endif

struct Range {
  void* base;
  size_t bytes;
};

// The helper's state lives for the process and is never destroyed: a
// module's static objects may release toolkit memory as they go at exit.
struct Helper {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  // Begins not yet ended, and whether the thread runs for them.
  int users = 0;
  bool helping = false;
  bool stop = false;
  // Lends not yet ended.
  int lent = 0;
  std::vector<void*> ready;
  // Slabs being made outside the lock, which count as ready already.
  size_t making = 0;
  std::vector<Range> ranges;
};

Helper& State() {
  static Helper* helper = new Helper();
  return *helper;
}

void* NewSlab() {
  void* raw = std::aligned_alloc(kFreshSlabBytes, kFreshSlabBytes);
  if (!raw) std::abort();
  return raw;
}

// Faults the range in; false where the system has no way to do so without
// writing, which the helper must not do to memory it does not own.
bool Populate(void* base, size_t bytes) {
#if defined(__linux__)
  return madvise(base, bytes, MADV_POPULATE_WRITE) == 0;
#else
  (void)base;
  (void)bytes;
  return false;
#endif
}

// A slab the helper owns until it hands it over: writing one byte per page
// faults it in where populating is not known.
void FaultInSlab(void* slab) {
  if (Populate(slab, kFreshSlabBytes)) return;
  auto* bytes = static_cast<volatile char*>(slab);
  for (size_t i = 0; i < kFreshSlabBytes; i += 4096) bytes[i] = 0;
}

bool WorkWanted(const Helper& h) { return !h.ranges.empty() || h.ready.size() + h.making < kReadySlabs; }

// With the lock held and work wanted: does the next piece of it, the lock
// released meanwhile, so that the helper and a lender may work at once.
void DoWork(Helper& h, std::unique_lock<std::mutex>& lock) {
  if (!h.ranges.empty()) {
    const Range r = h.ranges.back();
    h.ranges.pop_back();
    lock.unlock();
    (void)Populate(r.base, r.bytes);
    lock.lock();
    return;
  }
  ++h.making;
  lock.unlock();
  void* slab = NewSlab();
  FaultInSlab(slab);
  lock.lock();
  --h.making;
  h.ready.push_back(slab);
}

void Run(Helper& h) {
  std::unique_lock<std::mutex> lock(h.mutex);
  for (;;) {
    h.wake.wait(lock, [&] { return h.stop || WorkWanted(h); });
    if (h.stop) return;
    DoWork(h, lock);
  }
}

// A helper gains only where a core is free for it: on a machine whose
// cores are busy it would take its time from the reader and hold memory
// ahead for nothing. The cores counted are those the process may run on:
// held to one or two, it has none to spare however quiet the machine is.
bool CoreIsFree() {
  unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  double load = 0;
  return cores > 1 && getloadavg(&load, 1) == 1 && load + 1.0 < static_cast<double>(cores);
}

}  // namespace

void BeginFreshMemory(FreshMemoryStart start) {
  Helper& h = State();
  std::lock_guard<std::mutex> lock(h.mutex);
  if (h.users++ > 0 || h.helping) return;
  if (start == FreshMemoryStart::WhenACoreIsFree && !CoreIsFree()) return;
  h.stop = false;
  h.helping = true;
  h.thread = std::thread([&h] { Run(h); });
}

void EndFreshMemory() {
  Helper& h = State();
  std::thread finished;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.users == 0 || --h.users > 0 || !h.helping) return;
    h.stop = true;
    h.helping = false;
    if (h.lent == 0) h.ranges.clear();
    finished = std::move(h.thread);
  }
  h.wake.notify_all();
  finished.join();
}

bool FreshMemoryHelped() {
  Helper& h = State();
  std::lock_guard<std::mutex> lock(h.mutex);
  return h.helping || h.lent > 0;
}

void LendFreshMemoryHelp() {
  Helper& h = State();
  std::lock_guard<std::mutex> lock(h.mutex);
  ++h.lent;
}

void EndLentFreshMemoryHelp() {
  Helper& h = State();
  std::lock_guard<std::mutex> lock(h.mutex);
  if (h.lent == 0 || --h.lent > 0) return;
  // Ranges nobody faulted in are faulted by their owner as it writes them.
  if (!h.helping) h.ranges.clear();
}

bool DoFreshMemoryWork() {
  Helper& h = State();
  std::unique_lock<std::mutex> lock(h.mutex);
  if (h.lent == 0 || !WorkWanted(h)) return false;
  DoWork(h, lock);
  return true;
}

void* TakeFreshSlab() {
  Helper& h = State();
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.ready.empty()) {
      void* slab = h.ready.back();
      h.ready.pop_back();
      if (h.helping) h.wake.notify_one();
      return slab;
    }
  }
  return NewSlab();
}

void FaultInAhead(void* base, size_t bytes) {
  Helper& h = State();
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.helping && h.lent == 0) return;
    h.ranges.push_back({base, bytes});
  }
  h.wake.notify_one();
}

}  // namespace ifc
