#include "geometry/edge_hash.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "geometry/point_hash.h"

CXHashEdge::~CXHashEdge() = default;

uint8_t CXHashEdge::HashKey(const int32_t key[2]) {
  uint8_t bytes[8];
  std::memcpy(bytes, key, sizeof bytes);
  uint8_t h = 0;
  for (uint8_t b : bytes) h = uint8_t(uint8_t(h << 1 | h >> 7) ^ b);
  return h;
}

namespace {

uint64_t IndexKey(const int32_t key[2]) { return uint64_t(uint32_t(key[0])) << 32 | uint32_t(key[1]); }

uint64_t Mixed(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

// Keys whose smaller vertex lies in one run of eight numbers share a
// page of kPageSlots slots. The faces of a list meet their vertices roughly
// in order, so that the pages of the keys looked up together are few and
// stay in the processor's caches however large the list, where slots spread
// over the whole table would each be a trip to memory.
constexpr size_t kPageSlots = 64;
constexpr int kPageVertexBits = 3;

size_t PageOf(uint64_t key, size_t slots) {
  const int32_t from = int32_t(uint32_t(key >> 32)), to = int32_t(uint32_t(key));
  const auto block = uint64_t(uint32_t(std::min(from, to))) >> kPageVertexBits;
  return (size_t(Mixed(block)) & (slots / kPageSlots - 1)) * kPageSlots;
}

}  // namespace

size_t CXHashEdge::SlotOf(uint64_t key) const {
  // Within the key's page first; past a full page, on from a slot anywhere,
  // the neighbouring vertex numbers of one face mixed apart. Slots are never
  // freed, so a key is always found on the way to the first free slot.
  const size_t page = PageOf(key, slots_.size()), start = size_t(Mixed(key));
  for (size_t k = 0; k < kPageSlots; ++k) {
    const size_t slot = page + ((start + k) & (kPageSlots - 1));
    if (!slots_[slot].newest || slots_[slot].key == key) return slot;
  }
  const size_t mask = slots_.size() - 1;
  for (size_t slot = start & mask;; slot = (slot + 1) & mask)
    if (!slots_[slot].newest || slots_[slot].key == key) return slot;
}

EdgeEntry* CXHashEdge::NewestOf(uint64_t key) const {
  if (slots_.empty()) return nullptr;
  return slots_[SlotOf(key)].newest;
}

bool CXHashEdge::Rehash(size_t count) {
  std::vector<Slot> old;
  try {
    old.assign(count, Slot{0, nullptr});
  } catch (const std::bad_alloc&) {
    return false;
  }
  old.swap(slots_);
  for (const Slot& s : old)
    if (s.newest) slots_[SlotOf(s.key)] = s;
  return true;
}

bool CXHashEdge::Reserve(size_t keys) {
  size_t count = slots_.empty() ? kPageSlots : slots_.size();
  while (count < 2 * (keys + 1)) count *= 2;
  return count == slots_.size() || Rehash(count);
}

bool CXHashEdge::SetNewest(uint64_t key, EdgeEntry* e) {
  if (2 * (keys_ + 1) > slots_.size() && !Rehash(slots_.empty() ? kPageSlots : 2 * slots_.size())) return false;
  Slot& slot = slots_[SlotOf(key)];
  if (!slot.newest) ++keys_;
  slot = Slot{key, e};
  return true;
}

EdgeEntry* CXHashEdge::NewEntry(const EdgeEntry& e) {
  if (blocks_.empty() || lastUsed_ == lastSize_) {
    // Small blocks for small lists, which are many.
    const size_t size = blocks_.empty() ? kFirstBlockEntries : std::min(2 * lastSize_, kBlockEntries);
    try {
      blocks_.push_back(std::make_unique<EdgeEntry[]>(size));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    lastSize_ = size;
    lastUsed_ = 0;
  }
  EdgeEntry* slot = &blocks_.back()[lastUsed_++];
  *slot = e;
  return slot;
}

void CXHashEdge::DropNewestEntry() { --lastUsed_; }

bool CXHashEdge::Insert(int32_t id, const int32_t key[4]) {
  const uint8_t chain = HashKey(key);
  ++counts_[chain];
  EdgeEntry* e = NewEntry(EdgeEntry{key[0], key[1], key[2], key[3], id, chains_[chain]});
  if (!e) return false;
  const uint64_t index = IndexKey(key);
  e->olderSameKey = NewestOf(index);
  if (!SetNewest(index, e)) {
    DropNewestEntry();
    return false;
  }
  chains_[chain] = e;
  return true;
}

EdgeEntry* CXHashEdge::FindUnmatched(const int32_t key[2]) const {
  // Entries of one key lie in one chain in the same order, newest first, so
  // the first unmatched one here is the one the chain walk would meet.
  for (EdgeEntry* e = NewestOf(IndexKey(key)); e; e = e->olderSameKey)
    if (e->matched < 0) return e;
  return nullptr;
}

int32_t CXHashEdge::TakeUnmatched(const int32_t key[2]) {
  EdgeEntry* e = FindUnmatched(key);
  if (!e) return 0;
  e->matched = 1;
  return -e->id;
}

int32_t ClassifyShellEdges(const std::vector<int32_t>& faces) {
  const auto count = int32_t(faces.size());
  CXBit paired(count + 1);
  CXHashEdge edges;
  // Half the directed edges: each pair is filed once.
  (void)edges.Reserve(faces.size() / 2);
  int32_t n = 0;
  if (count >= 2) {
    bool loopBegins = true;
    int32_t loopFirst = 0;
    for (int32_t i = 0; i <= count - 2; ++i) {
      const int32_t a = faces[size_t(i)];
      if (a < 0) {
        loopBegins = true;
        continue;
      }
      if (loopBegins) {
        loopFirst = i;
        loopBegins = false;
      }
      const int32_t next = faces[size_t(i + 1)];
      const int32_t b = next >= 0 ? next : faces[size_t(loopFirst)];
      const int32_t forward[2] = {a, b};
      if (EdgeEntry* twice = edges.FindUnmatched(forward)) {
        twice->matched = 1;
        return 1;
      }
      const int32_t reverse[2] = {b, a};
      const int32_t taken = edges.TakeUnmatched(reverse);
      if (taken < 0) {
        paired.Set(-taken);
      } else {
        ++n;
        const int32_t key[4] = {a, b, 1, -1};
        edges.Insert(n, key);
      }
    }
  }
  for (int32_t k = 1; k <= n; ++k)
    if (!paired.Test(k)) return 2;
  return 3;
}
