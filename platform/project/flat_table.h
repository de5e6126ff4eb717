// An open-addressed table from a key to a slot, for the bodies' builders:
// a key added costs no allocation of its own, where a node-based map would
// make one for every point or edge of every body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace planora {

// A slot is in use when `Slot::Used` says so; it holds its `key`.
template <class Key, class Slot, class Hash>
class FlatTable {
 public:
  // Room for this many keys without growing.
  explicit FlatTable(size_t most) {
    size_t size = 16;
    while (size < 2 * most + 2) size *= 2;
    slots_.resize(size);
  }
  const Slot* Find(const Key& key) const {
    for (size_t i = Start(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (!slots_[i].Used()) return nullptr;
      if (slots_[i].key == key) return &slots_[i];
    }
  }
  // The slot of the key; a new one holds the key and is not in use until
  // the caller fills it.
  Slot& Insert(const Key& key) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t i = Start(key);
    for (; slots_[i].Used(); i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].key == key) return slots_[i];
    ++count_;
    slots_[i].key = key;
    return slots_[i];
  }

 private:
  size_t Start(const Key& key) const {
    return size_t((Hash{}(key) * 0x9E3779B97F4A7C15ull) >> 17) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.Used()) Insert(s.key) = s;
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

} // namespace planora
