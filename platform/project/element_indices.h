// Two indices of the element store that an import adds to for every element
// it makes: the elements of each unique id, and the elements touched since
// their bodies were last made. Both are flat (no heap node per element), so
// that a model of many elements neither allocates nor chases a node for
// each; they answer as a map of id lists and an ordered set would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace planora {

// Per type, the indices of the elements of each unique id in the order they
// were added (a loaded project may repeat an id). Any 32-bit id is a key.
class UniqueIdIndex {
 public:
  // The id's indices of that type: the first (0 for none) and the ones
  // after it (null for none), valid until the next addition.
  struct Indices {
    int32_t first = 0;
    const std::vector<int32_t>* more = nullptr;
  };
  // Types are 1 and above, indices 1 and above.
  void Add(int32_t type, int32_t uniqueId, int32_t index);
  Indices Find(int32_t type, int32_t uniqueId) const;
  size_t Size() const { return size_; }

 private:
  struct Slot {
    uint64_t key = 0; // 0: free; a type of 1 and above never makes it
    int32_t first = 0;
    int32_t more = 0; // 1 + the place of the further indices in more_, 0 for none
  };
  static uint64_t Key(int32_t type, int32_t uniqueId);
  size_t Probe(uint64_t key) const;
  void Grow();

  std::vector<Slot> slots_;
  size_t size_ = 0;
  std::vector<std::vector<int32_t>> more_;
};

// (type, index) pairs touched since they were last taken, each once. Added
// as a list that is sorted and made unique when it has doubled since that
// was last done, so touching one element again and again keeps it small.
class TouchedElements {
 public:
  using Pair = std::pair<int32_t, int32_t>;
  void Add(int32_t type, int32_t index);
  bool Empty() const { return pairs_.empty(); }
  // Every pair added since the last take, once, in ascending order; none
  // are left.
  std::vector<Pair> Take();

 private:
  void Compact();

  std::vector<Pair> pairs_;
  size_t compactAt_ = kFirstCompaction;
  static constexpr size_t kFirstCompaction = 1024;
};

// Sorts the pairs and keeps one of each.
void SortUnique(std::vector<TouchedElements::Pair>& pairs);

} // namespace planora
