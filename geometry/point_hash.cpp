#include "geometry/point_hash.h"

#include <cstring>
#include <new>

static_assert(sizeof(P3Vector) == 24, "the hash reads the three doubles of a point and nothing else");

uint8_t CXHash<P3Vector>::HashKey(const P3Vector& key) {
  unsigned char bytes[kKeySize];
  std::memcpy(bytes, &key, sizeof bytes);
  uint32_t h = 0;
  for (unsigned char b : bytes) h = (((h << 1) | (h >> 7)) & 0xFFu) ^ b;
  return static_cast<uint8_t>(h);
}

void CXHash<P3Vector>::Clear() {
  for (int32_t c = 0; c < kPointHashChains; ++c) {
    for (Node* n = heads_[c]; n;) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    heads_[c] = nullptr;
    counts_[c] = 0;
    byX_[c].clear();
  }
}

int32_t CXHash<P3Vector>::Find(const P3Vector& key) const {
  const std::multimap<double, const Node*>& chain = byX_[HashKey(key)];
  // Equal keys differ by less than 1e-12 in x; the range is wider, Equals decides.
  const Node* newest = nullptr;
  for (auto it = chain.lower_bound(key.x - 2 * FineTolerance); it != chain.end() && it->first <= key.x + 2 * FineTolerance; ++it) {
    const Node* n = it->second;
    if (P3Vector::Equals(n->key, key) && (!newest || n->order > newest->order)) newest = n;
  }
  if (!newest) return -1;
  return newest->value >= 0 ? newest->value : -1;
}

void CXHash<P3Vector>::Add(const P3Vector& key, int32_t value) {
  const uint8_t h = HashKey(key);
  heads_[h] = new Node{key, value, heads_[h], added_++};
  byX_[h].emplace(key.x, heads_[h]);
  ++counts_[h];
}

int32_t CXHash<P3Vector>::Weld(const P3Vector& p, std::vector<P3Vector>& points) {
  const int32_t found = Find(p);
  if (found >= 0) return found;
  points.push_back(p);
  const auto index = static_cast<int32_t>(points.size() - 1);
  Add(p, index);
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
