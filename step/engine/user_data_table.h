// The table of records to the first object of their user data: one flat
// table (open addressing, linear probing, at most three quarters full), so
// that a file whose every product carries user data makes no heap node per
// record and divides by no prime per look-up. A removal moves back the
// entries after it that would no longer be found, so no slot is left marked
// and the table never fills with removed entries. An empty table holds
// nothing on the heap. Nothing walks it: the order it keeps reaches no
// output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ifc {

struct IfcInstance;
class IfcUserData;

class UserDataTable {
 public:
  IfcUserData* Find(const IfcInstance* record) const {
    if (size_ == 0) return nullptr;
    const Slot& slot = slots_[Probe(record)];
    return slot.record ? slot.data : nullptr;
  }
  // The record's first object, added or replaced; a null record is none.
  void Set(const IfcInstance* record, IfcUserData* data) {
    if (!record) return;
    if (4 * (size_ + 1) > 3 * slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
    Slot& slot = slots_[Probe(record)];
    if (!slot.record) {
      slot.record = record;
      ++size_;
    }
    slot.data = data;
  }
  void Erase(const IfcInstance* record) {
    if (size_ == 0 || !record) return;
    const size_t mask = slots_.size() - 1;
    size_t hole = Probe(record);
    if (!slots_[hole].record) return;
    slots_[hole] = Slot();
    if (--size_ == 0) {
      std::vector<Slot>().swap(slots_);
      return;
    }
    // An entry after the hole stays where it is when its home lies
    // cyclically after the hole and not after the entry; else a look-up
    // from its home would stop at the hole, and it moves into it.
    for (size_t at = (hole + 1) & mask; slots_[at].record; at = (at + 1) & mask) {
      const size_t home = Home(slots_[at].record);
      const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
      if (stays) continue;
      slots_[hole] = slots_[at];
      slots_[at] = Slot();
      hole = at;
    }
  }
  size_t Size() const { return size_; }

 private:
  struct Slot {
    const IfcInstance* record = nullptr;  // null: the slot is free
    IfcUserData* data = nullptr;
  };
  // Records of one pool differ in their middle bits: mixed, every bit
  // reaches the low ones that pick the slot.
  size_t Home(const IfcInstance* record) const {
    uint64_t word = reinterpret_cast<uintptr_t>(record);
    word ^= word >> 33;
    word *= 0xFF51AFD7ED558CCDull;
    word ^= word >> 33;
    return static_cast<size_t>(word) & (slots_.size() - 1);
  }
  // The slot that holds the record, or the free one where it would go.
  size_t Probe(const IfcInstance* record) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = Home(record);; at = (at + 1) & mask)
      if (!slots_[at].record || slots_[at].record == record) return at;
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.record) slots_[Probe(slot.record)] = slot;
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace ifc
