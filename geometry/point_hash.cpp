#include "geometry/point_hash.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

static_assert(sizeof(P3Vector) == 24, "the hash reads the three doubles of a point and nothing else");
static_assert(std::endian::native == std::endian::little, "the hash folds the key's bytes in memory order");

namespace {

// Keys further apart than this on an axis are never equal: 1e-12, with room
// for the rounding of the comparison.
constexpr double kEqualReach = 10 * FineTolerance;
// Cells are counted in 64 bits; coordinates beyond 2^42 share the last cell
// on their side, which costs time on such keys, never an answer.
constexpr int64_t kLastCell = int64_t(1) << 62;

int64_t CellOf(double v) {
  const double c = std::floor(v * CXHash<P3Vector>::kCellsPerUnit + 0.5);
  if (c >= static_cast<double>(kLastCell)) return kLastCell;
  if (c <= -static_cast<double>(kLastCell)) return -kLastCell;
  return static_cast<int64_t>(c);
}

// A key with an infinite or NaN coordinate equals no key, itself included.
bool Finite(const P3Vector& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

uint8_t CXHash<P3Vector>::HashKey(const P3Vector& key) {
  // Byte i ends up turned left by (23 - i) mod 8, so bytes eight apart are
  // turned alike: fold the three words first, then turn each byte once.
  uint64_t words[3];
  std::memcpy(words, &key, sizeof words);
  const uint64_t folded = words[0] ^ words[1] ^ words[2];
  uint32_t h = 0;
  for (int j = 0; j < 8; ++j) {
    const uint32_t b = static_cast<uint32_t>(folded >> (8 * j)) & 0xFFu;
    const int turn = 7 - j;
    h ^= ((b << turn) | (b >> (8 - turn))) & 0xFFu;
  }
  return static_cast<uint8_t>(h);
}

void CXHash<P3Vector>::Clear() {
  std::vector<Node>().swap(nodes_);
  std::vector<Slot>().swap(slots_);
  usedSlots_ = 0;
  for (int32_t& count : counts_) count = 0;
}

uint32_t CXHash<P3Vector>::CellHash(uint8_t chain, int64_t x, int64_t y, int64_t z) {
  return uint32_t(Mix(static_cast<uint64_t>(x) + Mix(static_cast<uint64_t>(y) + Mix(static_cast<uint64_t>(z) + chain))));
}

int32_t CXHash<P3Vector>::CellNewest(uint32_t hash) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.newest < 0) return -1;
    if (slot.hash == hash) return slot.newest;
  }
}

int32_t CXHash<P3Vector>::NewestEqual(int32_t from, int32_t newer, const P3Vector& key, uint8_t chain) const {
  for (int32_t n = from; n > newer; n = nodes_[size_t(n)].older) {
    const P3Vector& k = nodes_[size_t(n)].key;
    if (P3Vector::Equals(k, key) && HashKey(k) == chain) return n;
  }
  return newer;
}

int32_t CXHash<P3Vector>::Find(const P3Vector& key) const {
  const int32_t newest = NewestNode(key);
  if (newest < 0) return -1;
  const int32_t value = nodes_[size_t(newest)].value;
  return value >= 0 ? value : -1;
}

int32_t CXHash<P3Vector>::NewestNode(const P3Vector& key) const {
  if (nodes_.empty() || !Finite(key)) return -1;
  const uint8_t chain = HashKey(key);
  // Every key equal to this one lies in these cells: one on each axis unless
  // the key is within reach of a cell's edge.
  const int64_t x0 = CellOf(key.x - kEqualReach), x1 = CellOf(key.x + kEqualReach);
  const int64_t y0 = CellOf(key.y - kEqualReach), y1 = CellOf(key.y + kEqualReach);
  const int64_t z0 = CellOf(key.z - kEqualReach), z1 = CellOf(key.z + kEqualReach);
  int32_t newest = -1;
  for (int64_t x = x0; x <= x1; ++x)
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t z = z0; z <= z1; ++z) newest = NewestEqual(CellNewest(CellHash(chain, x, y, z)), newest, key, chain);
  return newest;
}

void CXHash<P3Vector>::Reserve(size_t points) {
  // At least double: a hash reserved again for each body it welds in turn
  // still copies its nodes a bounded number of times.
  if (points > nodes_.capacity()) nodes_.reserve(std::max(points, 2 * nodes_.capacity()));
  // The size that doubling would reach, in one step: doubling an index that
  // is still empty writes every smaller table in turn.
  size_t size = std::max<size_t>(64, slots_.size());
  while (2 * (points + 1) > size) size *= 2;
  if (size > slots_.size()) Resize(size);
}

void CXHash<P3Vector>::Grow() { Resize(std::max<size_t>(64, 2 * slots_.size())); }

void CXHash<P3Vector>::Resize(size_t size) {
  std::vector<Slot> old(size, Slot{0, -1});
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.newest < 0) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].newest >= 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

CXHash<P3Vector>::Slot& CXHash<P3Vector>::SlotFor(uint32_t hash) {
  if (2 * (usedSlots_ + 1) > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  while (slots_[i].newest >= 0 && slots_[i].hash != hash) i = (i + 1) & mask;
  if (slots_[i].newest < 0) {
    slots_[i].hash = hash;
    ++usedSlots_;
  }
  return slots_[i];
}

void CXHash<P3Vector>::Add(const P3Vector& key, int32_t value) {
  const uint8_t chain = HashKey(key);
  ++counts_[chain];
  const auto index = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(Node{key, value, -1});
  // Such a node can never be found; it only counts in its chain.
  if (!Finite(key)) return;
  Slot& slot = SlotFor(CellHash(chain, CellOf(key.x), CellOf(key.y), CellOf(key.z)));
  nodes_.back().older = slot.newest;
  slot.newest = index;
}

int32_t CXHash<P3Vector>::Weld(const P3Vector& p, std::vector<P3Vector>& points) {
  bool settled = false;
  return Weld(p, points, &settled);
}

int32_t CXHash<P3Vector>::Weld(const P3Vector& p, std::vector<P3Vector>& points, bool* settled) {
  const int32_t newest = NewestNode(p);
  if (newest >= 0 && nodes_[size_t(newest)].value >= 0) {
    const Node& node = nodes_[size_t(newest)];
    *settled = std::memcmp(&node.key, &p, sizeof p) == 0;
    return node.value;
  }
  points.push_back(p);
  const auto index = static_cast<int32_t>(points.size() - 1);
  Add(p, index);
  *settled = Finite(p);
  return index;
}

CXBit::CXBit(int32_t n) : size_(n) {
  // A capacity of whole words must stay an int32_t.
  if (n <= 0 || n > 0x7FFFFFE0) return;
  const int32_t words = (n - 1) / 32 + 1;
  words_ = new (std::nothrow) uint32_t[static_cast<size_t>(words)]();
  if (words_) capacity_ = words * 32;
}

CXBit::~CXBit() { delete[] words_; }

void CXBit::ClearAll() {
  if (words_) std::memset(words_, 0, static_cast<size_t>(capacity_ / 32) * sizeof(uint32_t));
}
