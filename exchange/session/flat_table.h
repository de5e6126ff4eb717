// Keys to values in one flat table (open addressing, linear probing, at
// most three quarters full): an import or a save that keeps an entry per
// instance or per element then makes no heap node per entry, follows no
// chain of them and divides by no prime per lookup. Entries are added,
// never removed one by one, and nothing walks the table, so the order it
// keeps them in reaches no output.
//
// Keys says of a key its hash and whether it is the free key, the one no
// entry has: a slot that holds it is free, and that key is never added.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace exchange {

// The slots a table needs to hold n entries at most three quarters full: a
// power of two, 16 at least.
inline size_t SlotsFor(size_t n) {
  size_t capacity = 16;
  while (3 * capacity < 4 * n) capacity *= 2;
  return capacity;
}

// The slots of a flat table and how many are in use, with what the tables
// do alike with them; Table, the table itself, rehashes into a capacity.
template <class Slot, class Table>
class SlotArray {
 public:
  // Room for n entries without growing.
  void Reserve(size_t n) {
    if (const size_t capacity = SlotsFor(n); capacity > slots_.size()) static_cast<Table&>(*this).Rehash(capacity);
  }
  void Clear() {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
  }
  size_t Size() const { return size_; }

 protected:
  // Room for one more entry: the slots double before they pass three
  // quarters in use.
  void MakeRoomForOne() {
    if (4 * (size_ + 1) > 3 * slots_.size()) static_cast<Table&>(*this).Rehash(std::max<size_t>(16, 2 * slots_.size()));
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// The value of a table that only tells which keys it holds.
struct NoValue {};

template <class K, class V, class Keys>
struct KeyValueSlot {
  K key = Keys::Free();
  [[no_unique_address]] V value{};
};

template <class K, class V, class Keys>
class FlatTable : public SlotArray<KeyValueSlot<K, V, Keys>, FlatTable<K, V, Keys>> {
 public:
  // The value of the key, the given one added when the key is new; whether
  // it was added. Null for the free key. The pointer holds until the next
  // addition.
  std::pair<V*, bool> Emplace(const K& key, const V& value = V()) {
    if (Keys::IsFree(key)) return {nullptr, false};
    this->MakeRoomForOne();
    Slot& slot = slots_[Probe(key)];
    if (!Keys::IsFree(slot.key)) return {&slot.value, false};
    slot.key = key;
    slot.value = value;
    ++size_;
    return {&slot.value, true};
  }
  const V* Find(const K& key) const {
    if (size_ == 0 || Keys::IsFree(key)) return nullptr;
    const Slot& slot = slots_[Probe(key)];
    return Keys::IsFree(slot.key) ? nullptr : &slot.value;
  }
  bool Contains(const K& key) const { return Find(key) != nullptr; }

 private:
  using Slot = KeyValueSlot<K, V, Keys>;
  using Base = SlotArray<Slot, FlatTable>;
  friend Base;
  using Base::size_;
  using Base::slots_;

  // The slot that holds the key, or the free one where it would go.
  size_t Probe(const K& key) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = Keys::Hash(key) & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (Keys::IsFree(slot.key) || slot.key == key) return at;
    }
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (Slot& slot : old)
      if (!Keys::IsFree(slot.key)) slots_[Probe(slot.key)] = slot;
  }
};

// Positions of keys that the caller holds in an array of its own, found by
// key, in slots of eight bytes: a position and its key's hash, so that a
// table of large keys (GlobalId texts) holds no copy of them, and a search
// compares keys only where the hashes agree. Each call is given the key's
// hash and `keyAt`, which answers the key of a position; growth needs
// neither, the hashes being kept. As in FlatTable, the first position added
// for a key is the one it keeps, nothing is removed one by one and nothing
// walks the table.
struct PositionSlot {
  static constexpr uint32_t kFree = UINT32_MAX;
  uint32_t position = kFree;
  uint32_t hash = 0;
};

class PositionTable : public SlotArray<PositionSlot, PositionTable> {
 public:
  // The position the key has, `position` when the key is new; whether it
  // was added. The pointer holds until the next addition.
  template <class Key, class KeyAt>
  std::pair<uint32_t*, bool> Emplace(const Key& key, size_t hash, uint32_t position, KeyAt&& keyAt) {
    MakeRoomForOne();
    Slot& slot = slots_[Probe(key, static_cast<uint32_t>(hash), keyAt)];
    if (slot.position != kFree) return {&slot.position, false};
    slot.position = position;
    slot.hash = static_cast<uint32_t>(hash);
    ++size_;
    return {&slot.position, true};
  }
  template <class Key, class KeyAt>
  const uint32_t* Find(const Key& key, size_t hash, KeyAt&& keyAt) const {
    if (size_ == 0) return nullptr;
    const Slot& slot = slots_[Probe(key, static_cast<uint32_t>(hash), keyAt)];
    return slot.position == kFree ? nullptr : &slot.position;
  }

 private:
  using Slot = PositionSlot;
  friend SlotArray<PositionSlot, PositionTable>;
  static constexpr uint32_t kFree = PositionSlot::kFree;

  // The slot of the key's position, or the free one where it would go.
  template <class Key, class KeyAt>
  size_t Probe(const Key& key, uint32_t hash, KeyAt& keyAt) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.position == kFree || (slot.hash == hash && keyAt(slot.position) == key)) return at;
    }
  }
  // Where a kept slot goes in the new table: its hash picks it, and no two
  // kept slots hold the same key.
  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.position == kFree) continue;
      size_t at = slot.hash & mask;
      while (slots_[at].position != kFree) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }
};

// Mixes the bits of a word so that its low bits, which pick the slot, depend
// on all of them: pointers of records in one pool differ in their middle
// bits, element keys in their low ones.
inline size_t MixWord(uint64_t word) {
  word ^= word >> 33;
  word *= 0xFF51AFD7ED558CCDull;
  word ^= word >> 33;
  return static_cast<size_t>(word);
}

// Pointer keys; null is the free key.
template <class T>
struct PointerKeys {
  static constexpr T* Free() { return nullptr; }
  static bool IsFree(T* key) { return key == nullptr; }
  static size_t Hash(T* key) { return MixWord(reinterpret_cast<uintptr_t>(key)); }
};

// Keys of 32 bits, every one of them a key: each is held widened, and the
// free key is one no 32-bit value widens to.
struct Int32Keys {
  static constexpr int64_t Free() { return INT64_MIN; }
  static bool IsFree(int64_t key) { return key == INT64_MIN; }
  static size_t Hash(int64_t key) { return MixWord(static_cast<uint64_t>(key)); }
};

template <class T>
using PointerSet = FlatTable<T*, NoValue, PointerKeys<T>>;
template <class T, class V>
using PointerMap = FlatTable<T*, V, PointerKeys<T>>;
template <class V>
using Int32Map = FlatTable<int64_t, V, Int32Keys>;

}  // namespace exchange
