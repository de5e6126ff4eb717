// Directed edges of face lists (pairs of vertex indices) with a matched
// state, and the classification of a face list as a closed, consistently
// oriented shell by pairing every edge with its reverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct EdgeEntry {
  int32_t from = 0;
  int32_t to = 0;
  int32_t edgeKind = 0;
  // -1 while no reverse edge has claimed the entry, 1 once claimed.
  int32_t matched = -1;
  int32_t id = 0;
  EdgeEntry* next = nullptr;
  // The next older entry of the same key, for the index in front of the chains.
  EdgeEntry* olderSameKey = nullptr;

  bool Matches(const int32_t key[2]) const { return from == key[0] && to == key[1]; }
};

// 256 chains, newest entry first; a key's chain is an 8-bit hash of its
// eight bytes in memory order (rotate left by one, then XOR the byte). An
// index by key in front of the chains answers a chain's newest matching
// entry without walking the chain, so that bodies of a million edges cost
// no more per edge than small ones.
class CXHashEdge {
 public:
  CXHashEdge() = default;
  CXHashEdge(const CXHashEdge&) = delete;
  CXHashEdge& operator=(const CXHashEdge&) = delete;
  virtual ~CXHashEdge();

  static uint8_t HashKey(const int32_t key[2]);
  // Room for this many keys at once, so that a face list of known length
  // fills the index without moving it while it grows; false without memory.
  bool Reserve(size_t keys);
  // key = {from, to, edgeKind, matched}; false when no entry can be had (the
  // chain's count has grown all the same).
  bool Insert(int32_t id, const int32_t key[4]);
  // The first entry of the key's chain that matches it with a negative
  // matched: claimed, and -id answered; 0 when there is none.
  int32_t TakeUnmatched(const int32_t key[2]);
  // The first unmatched entry that matches the key, or null.
  EdgeEntry* FindUnmatched(const int32_t key[2]) const;
  int32_t ChainCount(uint8_t chain) const { return counts_[chain]; }

 private:
  // A key and its newest entry side by side, so that a probe reads one
  // place; a slot without entry is free.
  struct Slot {
    uint64_t key;
    EdgeEntry* newest;
  };
  static constexpr size_t kFirstBlockEntries = 64, kBlockEntries = 4096;

  // The slot that holds the key, or the free one where it goes.
  size_t SlotOf(uint64_t key) const;
  EdgeEntry* NewestOf(uint64_t key) const;
  bool SetNewest(uint64_t key, EdgeEntry* e);
  // The slots moved into a table of `count` slots (a power of two).
  bool Rehash(size_t count);
  EdgeEntry* NewEntry(const EdgeEntry& e);
  void DropNewestEntry();

  // The entries, in blocks that never move, so that answered entries stay
  // where they are; each block twice the one before, up to kBlockEntries.
  std::vector<std::unique_ptr<EdgeEntry[]>> blocks_;
  size_t lastSize_ = 0, lastUsed_ = 0;
  EdgeEntry* chains_[256] = {};
  int32_t counts_[256] = {};
  // Open addressing from a key to its newest entry, twice as many slots as
  // keys at least.
  std::vector<Slot> slots_;
  size_t keys_ = 0;
};

// 3 when every directed edge of the list's loops is paired with its reverse
// (closed and consistently oriented), 2 when some edge has no reverse (open),
// 1 when a directed edge occurs twice with no reverse between (inconsistent).
// An empty list and a list of one entry give 3; the last entry starts no edge.
int32_t ClassifyShellEdges(const std::vector<int32_t>& faces);
