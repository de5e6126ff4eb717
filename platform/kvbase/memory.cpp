/*
 * Hands out byte blocks under handles, zeroed or copied, and keeps the running and peak byte
 * totals. A handle's slot indexes the block array and the id stored there must equal the handle;
 * Find makes that test, and Refused records why another handle failed it. Making, resizing and
 * freeing a block have to keep the array, the handle table, the live count and the byte total in
 * step. Growing the array relocates its Block records, so a Block pointer is good only until the
 * next Make.
 */
#include "platform/kvbase/memory.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/host/call_log.h"

namespace planora {

std::unique_ptr<uint8_t[]> MemoryManager::Allocate(int32_t size) {
  // One byte at least, so an empty block still has an address of its own.
  std::unique_ptr<uint8_t[]> p(new (std::nothrow) uint8_t[size_t(size > 0 ? size : 1)]);
  return p;
}

void MemoryManager::Count(int64_t bytes) {
  liveBytes_ += bytes;
  if (liveBytes_ > peakBytes_) peakBytes_ = liveBytes_;
}

// Counts failIn_ down and answers true once, on reaching 0: set to 3, it gives false, false, true,
// then false again. The callers test the size first, so a refused size does not use up a count.
bool MemoryManager::TakeAllocationFault() {
  if (failIn_ <= 0) return false;
  return --failIn_ == 0;
}

MemoryManager::Block* MemoryManager::Refused(PlHandle h, const char* what) {
  if (h == 0) return nullptr;
  const HandleKind kind = handles_.KindOf(h);
  if (kind == HandleKind::None)
    faults_.Add("stale-id", std::string(what) + " of memory handle " + HexId(h));
  else
    faults_.Add("wrong-kind", std::string(what) + " of " + HandleKindName(kind) + " id " +
                                  HexId(h) + " as a memory handle");
  return nullptr;
}

PlHandle MemoryManager::New(int32_t size) { return Make(size, nullptr); }

PlHandle MemoryManager::NewCopy(const void* bytes, int32_t size) { return Make(size, bytes); }

PlHandle MemoryManager::Make(int32_t size, const void* from) {
  if (size < 0 || size > PlMaxHandleSize || TakeAllocationFault()) return 0;
  auto bytes = Allocate(size);
  if (!bytes) return 0;
  const PlHandle h = handles_.Issue(HandleKind::Memory);
  // Nothing has been counted or stored yet, so leaving here only lets the unique_ptr free the
  // bytes.
  if (h == 0) return 0;
  // A copy overwrites every byte the block has: clearing it first would be
  // work thrown away, and the blocks the host fills for an answer are many.
  if (from && size > 0)
    std::memcpy(bytes.get(), from, size_t(size));
  else
    std::memset(bytes.get(), 0, size_t(size > 0 ? size : 1));
  const size_t slot = HandleTable::SlotOf(h);
  if (slot >= blocks_.size()) blocks_.resize(slot + 1);
  Block& b = blocks_[slot];
  ++live_;
  Count(size);
  b.id = h;
  b.bytes = std::move(bytes);
  b.size = size;
  b.owner = owner_;
  return h;
}

bool MemoryManager::Move(Block& b, int32_t newSize) {
  auto fresh = Allocate(newSize);
  if (!fresh) return false; // the block stays as it was
  // Both blocks live while the bytes are copied.
  Count(newSize);
  // Going from 8 to 12 bytes copies 8 and zeroes the last 4; going from 12 to 8 keeps the first 8.
  const size_t keep = size_t(newSize < b.size ? newSize : b.size);
  std::memcpy(fresh.get(), b.bytes.get(), keep);
  if (newSize > b.size) std::memset(fresh.get() + keep, 0, size_t(newSize) - keep);
  b.bytes = std::move(fresh);
  // The old size comes off only after the new one was added: a lone block of 100 bytes moved to
  // 150 raises the peak to 250, then the live total settles at 150.
  Count(-int64_t(b.size));
  b.size = newSize;
  return true;
}

PlErr MemoryManager::Resize(PlHandle h, int32_t size) {
  Block* b = Find(h, "resize");
  if (!b) return PlErr_BadId;
  if (size < 0 || size > PlMaxHandleSize) return PlErr_BadParameter;
  if (TakeAllocationFault() || !Move(*b, size)) return PlErr_OutOfMemory;
  return PlErr_None;
}

// Answers -1 for a refused handle, since 0 is the size of a valid empty block.
int32_t MemoryManager::Size(PlHandle h) {
  Block* b = Find(h, "size");
  return b ? b->size : -1;
}

PlErr MemoryManager::Dispose(PlHandle h) {
  if (h == 0) return PlErr_None;
  Block* b = Find(h, "dispose");
  if (!b) return PlErr_BadId;
  // The size must be read before the slot is reset, which sets it to 0.
  Count(-int64_t(b->size));
  *b = Block{};
  --live_;
  handles_.Release(h, HandleKind::Memory);
  return PlErr_None;
}

// Answers the flags as they were before the call. An unknown mode changes nothing, so it works as
// a plain query.
int32_t MemoryManager::State(PlHandle h, int32_t mode, int32_t value) {
  Block* b = Find(h, "state");
  if (!b) return -1;
  const int32_t previous = b->state;
  switch (mode) {
    case PlMemState_Lock: b->state |= PlMemState_Locked; break;
    case PlMemState_Unlock:
      b->state &= ~PlMemState_Locked;
      // A move to the same size changes only the address. If it fails, the block stays where it
      // was, already unlocked, and the caller still gets the previous flags.
      if (moveOnUnlock_ && !Move(*b, b->size)) faults_.Add("host", "unlock could not move");
      break;
    case PlMemState_Set: b->state = value; break;
    default: break;
  }
  return previous;
}

size_t MemoryManager::LiveBlocksOf(uint32_t module) const {
  size_t n = 0;
  for (const Block& b : blocks_)
    if (b.id && b.owner == module) ++n;
  return n;
}

size_t MemoryManager::ReleaseBlocksOf(uint32_t module, const char* moduleName) {
  size_t n = 0;
  int64_t bytes = 0;
  for (Block& b : blocks_) {
    if (!b.id || b.owner != module) continue;
    bytes += b.size;
    Count(-int64_t(b.size));
    handles_.Release(b.id, HandleKind::Memory);
    // Reset in place and not erased, because a block's position is derived from its handle.
    b = Block{};
    --live_;
    ++n;
  }
  if (n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s left %zu blocks (%lld bytes)", moduleName, n,
                  static_cast<long long>(bytes));
    faults_.Add("leaked-block", buf);
  }
  return n;
}

} // namespace planora
