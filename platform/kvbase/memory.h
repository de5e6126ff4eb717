// KVBase's memory manager: blocks behind 32-bit ids. Every resize moves the
// block and frees the old one, so an address kept across a resize is a
// use-after-free under the sanitizers (moveOnUnlock does the same on unlock).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/host/fault_log.h"
#include "platform/host/handle_table.h"

namespace planora {

class MemoryManager {
 public:
  MemoryManager(HandleTable& handles, FaultLog& faults) : handles_(handles), faults_(faults) {}
  ~MemoryManager() = default;
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  // A new block of size bytes, all zero.
  PlHandle New(int32_t size);
  // A new block holding a copy of size bytes from `bytes`.
  PlHandle NewCopy(const void* bytes, int32_t size);
  PlErr Resize(PlHandle h, int32_t size);
  int32_t Size(PlHandle h);
  PlErr Dispose(PlHandle h);
  void* Address(PlHandle h) {
    Block* b = Find(h, "address");
    return b ? b->bytes.get() : nullptr;
  }
  int32_t State(PlHandle h, int32_t mode, int32_t value);

  // The n-th allocation from now fails (1: the next one); 0 switches it off.
  void FailAllocation(int n) { failIn_ = n; }
  void SetMoveOnUnlock(bool on) { moveOnUnlock_ = on; }
  // Blocks are charged to the module whose call is running (0: none).
  void SetOwner(uint32_t module) { owner_ = module; }
  size_t LiveBlocks() const { return live_; }
  // The bytes of the live blocks, and the most they came to since the last
  // ResetPeakBytes: what an add-on holds at once while it moves large data.
  int64_t LiveBytes() const { return liveBytes_; }
  int64_t PeakBytes() const { return peakBytes_; }
  void ResetPeakBytes() { peakBytes_ = liveBytes_; }
  size_t LiveBlocksOf(uint32_t module) const;
  // Frees and reports the blocks a module left behind; answers their count.
  size_t ReleaseBlocksOf(uint32_t module, const char* moduleName);

 private:
  struct Block {
    PlHandle id = 0;  // 0: the slot holds no block
    std::unique_ptr<uint8_t[]> bytes;
    int32_t size = 0;
    int32_t state = 0;
    uint32_t owner = 0;
  };
  // A slot holds a block's id from its New to its Dispose, the span in which
  // the handle table holds that id live as memory: the id alone proves the
  // handle, and every add-on stream asks this on each read and write, so
  // this test is inline and only another id goes through Refused.
  Block* Find(PlHandle h, const char* what) {
    const size_t slot = HandleTable::SlotOf(h);
    if (h != 0 && slot < blocks_.size() && blocks_[slot].id == h) return &blocks_[slot];
    return Refused(h, what);
  }
  // Null; an id other than 0 is recorded as stale or of another kind.
  Block* Refused(PlHandle h, const char* what);
  // A new block copied from `from`, or zeroed when it is null.
  PlHandle Make(int32_t size, const void* from);
  bool TakeAllocationFault();
  static std::unique_ptr<uint8_t[]> Allocate(int32_t size);
  bool Move(Block& b, int32_t newSize);
  void Count(int64_t bytes);

  HandleTable& handles_;
  FaultLog& faults_;
  // By the slot of their ids, which the handle table keeps dense: every
  // query of a block is one look into this array, however many there are.
  std::vector<Block> blocks_;
  size_t live_ = 0;
  int64_t liveBytes_ = 0;
  int64_t peakBytes_ = 0;
  int failIn_ = 0;
  bool moveOnUnlock_ = false;
  uint32_t owner_ = 0;
};

} // namespace planora
