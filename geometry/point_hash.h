// CXHash<P3Vector>: welds points. A point met before gives back the index it
// received the first time, so that faces and edges share vertices and no
// point is written twice. 256 chains chosen by a byte hash of the key's bit
// patterns, no rehashing: which near-equal points weld depends on the hash
// (+0.0 and -0.0 never do), and readers and writers rely on exactly that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/constants.h"
#include "geometry/p3_vector.h"

class CXHash_T {
 public:
  CXHash_T() = default;
  CXHash_T(const CXHash_T&) = delete;
  CXHash_T& operator=(const CXHash_T&) = delete;
  virtual ~CXHash_T() = default;
};

template <class Key>
class CXHash;

template <>
class CXHash<P3Vector> : public CXHash_T {
 public:
  CXHash() = default;
  ~CXHash() override { Clear(); }

  // h = (h rotated left by one bit within 8 bits) XOR byte, over the key's
  // 24 bytes in memory order.
  static uint8_t HashKey(const P3Vector& key);
  // Destroys every node; every chain head and count becomes zero.
  void Clear();
  // Room for this many points, so that a hash filled with about as many
  // never moves its index while it grows.
  void Reserve(size_t points);

  // The value of the most recently added node of the key's chain whose key
  // equals it within 1e-12, when that value is 0 or more; else -1.
  int32_t Find(const P3Vector& key) const;
  // A new node (key, value) at the head of the key's chain.
  void Add(const P3Vector& key, int32_t value);
  // The index of p in points: the one it was given before, or a new one for
  // which p is appended.
  int32_t Weld(const P3Vector& p, std::vector<P3Vector>& points);
  // The same, and whether the index is p's for good: whether Find(p) keeps
  // answering it while points are added only through Weld. So it is when p
  // was added now or met a key equal to it bit for bit: a point added later
  // that Find(p) would meet would have met that key itself. It is not when p
  // met a key only within 1e-12 of it (a point added later may lie nearer to
  // p than to that key, and be newer), nor for a point that is not finite,
  // which Find never answers. Callers that look a point up again and again
  // keep a settled index instead of asking the hash each time.
  int32_t Weld(const P3Vector& p, std::vector<P3Vector>& points, bool* settled);

  int32_t ChainCount(uint8_t chain) const { return counts_[chain]; }
  static constexpr int32_t kKeySize = static_cast<int32_t>(sizeof(P3Vector));
  // The index files the nodes of a chain by cells of a grid of this many
  // cells a unit on each axis, their edges at odd multiples of half a cell
  // (so that round coordinates lie inside a cell, not on its edge).
  static constexpr double kCellsPerUnit = 1048576.0;

 private:
  // Nodes are kept in order of addition, so that a node's index is its age
  // and the newest of several equal ones is the one of highest index.
  struct Node {
    P3Vector key;
    int32_t value;
    // The next older node of the same cell (and chain), or -1.
    int32_t older;
  };
  // A cell of one chain: the hash of (chain, cell) and its newest node, in
  // eight bytes, so that the index of a body of a million points is half
  // the memory its random probes miss in. Cells whose hashes collide share
  // a list, which Find filters by chain and key, so a collision costs time,
  // never a wrong answer.
  struct Slot {
    uint32_t hash;
    int32_t newest;
  };
  static uint32_t CellHash(uint8_t chain, int64_t x, int64_t y, int64_t z);
  // The newest node of the cells of that hash, or -1.
  int32_t CellNewest(uint32_t hash) const;
  // The newest node of key's chain that equals it, or -1.
  int32_t NewestNode(const P3Vector& key) const;
  // The newest node of key's chain and equal to key among the cell list
  // from `from` on that is newer than `newer`; else `newer`.
  int32_t NewestEqual(int32_t from, int32_t newer, const P3Vector& key, uint8_t chain) const;
  Slot& SlotFor(uint32_t hash);
  void Grow();
  // The index in `size` slots (a power of two, more than it holds).
  void Resize(size_t size);

  std::vector<Node> nodes_;
  std::vector<Slot> slots_;
  size_t usedSlots_ = 0;
  int32_t counts_[kPointHashChains] = {};
};

// CXBit: a fixed-size set of flags indexed by integers. Bit i lives in word
// i / 32 at bit i mod 32 from the least significant bit.
class CXBit {
 public:
  // n > 0 allocates ceil(n / 32) zero words; n <= 0, or no memory, none.
  explicit CXBit(int32_t n);
  CXBit(const CXBit&) = delete;
  CXBit& operator=(const CXBit&) = delete;
  virtual ~CXBit();

  void Set(int32_t i) {
    if (i >= 0 && i < capacity_ && words_) words_[i / 32] |= 1u << (i % 32);
  }
  bool Test(int32_t i) const { return i >= 0 && i < capacity_ && words_ && (words_[i / 32] >> (i % 32)) & 1u; }
  void ClearAll();

  uint32_t* Words() const { return words_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Size() const { return size_; }

 private:
  uint32_t* words_ = nullptr;
  int32_t capacity_ = 0;
  int32_t size_ = 0;
};
