#include "step/engine/record_store.h"

#include "step/engine/fresh_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define PL_RECORD_STORE_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PL_RECORD_STORE_ON_HEAP 1
#endif
#endif

#ifndef PL_RECORD_STORE_ON_HEAP
#include <sys/mman.h>
#endif

namespace ifc {
namespace {

constexpr size_t kSmallStep = size_t{64} << 10;
constexpr size_t kLargeStep = size_t{2} << 20;

#ifdef PL_RECORD_STORE_ON_HEAP
// The leak checker looks for pointers in heap blocks, not in mapped memory:
// under the sanitizers the segments are heap blocks, committed whole.
char* Reserve(size_t bytes) {
  void* p = std::calloc(1, bytes);
  if (!p) std::abort();
  return static_cast<char*>(p);
}
void Release(char* base, size_t) { std::free(base); }
void MakeUsable(char*, size_t, size_t) {}
#else
char* Reserve(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) std::abort();
  return static_cast<char*>(p);
}
void Release(char* base, size_t bytes) { munmap(base, bytes); }
void MakeUsable(char* base, size_t from, size_t to) {
  if (mprotect(base + from, to - from, PROT_READ | PROT_WRITE) != 0) std::abort();
}
#endif

}  // namespace

void IfcRecordStore::Commit(uint32_t s, size_t upTo) {
  Segment& seg = segments_[s];
  if (!seg.base) {
    seg.reserved = static_cast<size_t>(SegmentRecords(s)) * size_;
    seg.base = Reserve(seg.reserved);
    seg.origin = reinterpret_cast<uintptr_t>(seg.base) - uintptr_t{SegmentStart(s)} * size_;
  }
  const size_t step = s == 0 ? kSmallStep : kLargeStep;
  size_t target = (upTo + step - 1) / step * step;
  if (target > seg.reserved) target = seg.reserved;
  if (target <= seg.committed) return;
  // While a helper faults memory in, the large steps are committed one
  // ahead, and the helper takes the step after the one in use.
  size_t ahead = target;
#ifndef PL_RECORD_STORE_ON_HEAP
  if (s > 0 && FreshMemoryHelped()) ahead = target + kLargeStep <= seg.reserved ? target + kLargeStep : seg.reserved;
#endif
  MakeUsable(seg.base, seg.committed, ahead);
  if (ahead > target) FaultInAhead(seg.base + target, ahead - target);
  seg.committed = ahead;
}

void* IfcRecordStore::NewInNewRoom(uint32_t* number) {
  const uint32_t n = next_;
  // The last numbers of the 32-bit range are never handed out: a store of
  // four billion records has no memory left in any case.
  if (n >= SegmentStart(kSegments)) std::abort();
  const uint32_t s = SegmentOf(n);
  const size_t end = static_cast<size_t>(n - SegmentStart(s) + 1) * size_;
  if (end > segments_[s].committed) Commit(s, end);
  ++next_;
  *number = n;
  // The room ends where the committed bytes do, which is never past the
  // segment's last record: the next segment starts with a call here.
  const Segment& seg = segments_[s];
  roomEnd_ = SegmentStart(s) + static_cast<uint32_t>(seg.committed / size_);
  roomNext_ = seg.base + end;
  return seg.base + end - size_;
}

uint32_t IfcRecordStore::NumberOf(const void* record) const {
  if (next_ == 1) return 0;
  const char* p = static_cast<const char*>(record);
  // From the newest segment down: the records asked about are mostly the
  // latest ones.
  for (uint32_t s = SegmentOf(next_ - 1) + 1; s-- > 0;) {
    const Segment& seg = segments_[s];
    if (p < seg.base || p >= seg.base + seg.committed) continue;
    const auto at = static_cast<size_t>(p - seg.base);
    if (at % size_ != 0) return 0;
    const uint32_t n = SegmentStart(s) + static_cast<uint32_t>(at / size_);
    return n < next_ && n != 0 ? n : 0;
  }
  return 0;
}

void IfcRecordStore::Reset() {
  for (Segment& seg : segments_) {
    if (seg.base) Release(seg.base, seg.reserved);
    seg = Segment{};
  }
  next_ = 1;
  roomEnd_ = 0;
  roomNext_ = nullptr;
}

uint64_t IfcRecordStore::CommittedBytes() const {
  uint64_t bytes = 0;
  for (const Segment& seg : segments_) bytes += seg.committed;
  return bytes;
}

}  // namespace ifc
