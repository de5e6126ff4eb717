/*
 * Looks up elements by type and unique id in one open-addressed table, and gathers touched
 * elements as a flat list of pairs. UniqueIdIndex's Add and Find reach a slot through Probe, which
 * ends only at a free slot or the key, so Add grows the table before it fills and Find answers
 * early while it is empty. Touched pairs are sorted and made unique at a size limit and when
 * taken.
 */
#include "platform/project/element_indices.h"

#include <algorithm>

namespace planora {

uint64_t UniqueIdIndex::Key(int32_t type, int32_t uniqueId) {
  return (uint64_t(uint32_t(type)) << 32) | uint32_t(uniqueId);
}

// Linear probing from a mixed key: ids made by one counter differ in their
// low bits only, which alone would fill neighbouring slots in runs.
size_t UniqueIdIndex::Probe(uint64_t key) const {
  uint64_t h = key ^ (key >> 33);
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  const size_t mask = slots_.size() - 1;
  for (size_t at = size_t(h) & mask;; at = (at + 1) & mask)
    if (slots_[at].key == 0 || slots_[at].key == key) return at;
}

void UniqueIdIndex::Grow() {
  std::vector<Slot> old(std::max<size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.key != 0) slots_[Probe(slot.key)] = slot;
}

void UniqueIdIndex::Add(int32_t type, int32_t uniqueId, int32_t index) {
  // Growing replaces slots_, so it must come before the slot reference is taken. With 48 of 64
  // slots used, the next addition doubles the table.
  if (4 * (size_ + 1) > 3 * slots_.size()) Grow();
  const uint64_t key = Key(type, uniqueId);
  Slot& slot = slots_[Probe(key)];
  if (slot.key == 0) {
    slot = {key, index, 0};
    ++size_;
    return;
  }
  if (slot.more == 0) {
    more_.emplace_back();
    slot.more = int32_t(more_.size());
  }
  more_[size_t(slot.more - 1)].push_back(index);
}

UniqueIdIndex::Indices UniqueIdIndex::Find(int32_t type, int32_t uniqueId) const {
  if (size_ == 0) return {};
  const Slot& slot = slots_[Probe(Key(type, uniqueId))];
  if (slot.key == 0) return {};
  return {slot.first, slot.more ? &more_[size_t(slot.more - 1)] : nullptr};
}

void SortUnique(std::vector<TouchedElements::Pair>& pairs) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

void TouchedElements::Compact() {
  SortUnique(pairs_);
  // With 800 distinct pairs left the next limit is 1600; with 100 it stays 1024.
  compactAt_ = std::max(kFirstCompaction, 2 * pairs_.size());
}

void TouchedElements::Add(int32_t type, int32_t index) {
  pairs_.emplace_back(type, index);
  if (pairs_.size() >= compactAt_) Compact();
}

std::vector<TouchedElements::Pair> TouchedElements::Take() {
  SortUnique(pairs_);
  compactAt_ = kFirstCompaction;
  return std::exchange(pairs_, {});
}

} // namespace planora
