#include "geometry/edge_hash.h"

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

// The slot a key's search starts at: its bits mixed, so that the
// neighbouring vertex numbers of one face do not crowd one run of slots.
size_t FirstSlot(uint64_t key, size_t mask) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return size_t(key) & mask;
}

}  // namespace

EdgeEntry* CXHashEdge::NewestOf(uint64_t key) const {
  if (slotNewest_.empty()) return nullptr;
  const size_t mask = slotNewest_.size() - 1;
  for (size_t slot = FirstSlot(key, mask);; slot = (slot + 1) & mask) {
    if (!slotNewest_[slot]) return nullptr;
    if (slotKeys_[slot] == key) return slotNewest_[slot];
  }
}

bool CXHashEdge::SetNewest(uint64_t key, EdgeEntry* e) {
  if (2 * (keys_ + 1) > slotNewest_.size()) {
    std::vector<uint64_t> oldKeys;
    std::vector<EdgeEntry*> oldNewest;
    try {
      const size_t slots = slotNewest_.empty() ? 64 : 2 * slotNewest_.size();
      oldKeys.assign(slots, 0);
      oldNewest.assign(slots, nullptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
    oldKeys.swap(slotKeys_);
    oldNewest.swap(slotNewest_);
    const size_t mask = slotNewest_.size() - 1;
    for (size_t k = 0; k < oldNewest.size(); ++k) {
      if (!oldNewest[k]) continue;
      size_t slot = FirstSlot(oldKeys[k], mask);
      while (slotNewest_[slot]) slot = (slot + 1) & mask;
      slotKeys_[slot] = oldKeys[k];
      slotNewest_[slot] = oldNewest[k];
    }
  }
  const size_t mask = slotNewest_.size() - 1;
  size_t slot = FirstSlot(key, mask);
  while (slotNewest_[slot] && slotKeys_[slot] != key) slot = (slot + 1) & mask;
  if (!slotNewest_[slot]) ++keys_;
  slotKeys_[slot] = key;
  slotNewest_[slot] = e;
  return true;
}

bool CXHashEdge::Insert(int32_t id, const int32_t key[4]) {
  const uint8_t chain = HashKey(key);
  ++counts_[chain];
  EdgeEntry* e = nullptr;
  try {
    e = &entries_.emplace_back(EdgeEntry{key[0], key[1], key[2], key[3], id, chains_[chain]});
  } catch (const std::bad_alloc&) {
    return false;
  }
  const uint64_t index = IndexKey(key);
  e->olderSameKey = NewestOf(index);
  if (!SetNewest(index, e)) {
    entries_.pop_back();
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
