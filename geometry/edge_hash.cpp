#include "geometry/edge_hash.h"

#include <cstring>
#include <new>

#include "geometry/point_hash.h"

CXHashEdge::~CXHashEdge() {
  for (EdgeEntry*& head : chains_) {
    while (head) {
      EdgeEntry* next = head->next;
      delete head;
      head = next;
    }
  }
}

uint8_t CXHashEdge::HashKey(const int32_t key[2]) {
  uint8_t bytes[8];
  std::memcpy(bytes, key, sizeof bytes);
  uint8_t h = 0;
  for (uint8_t b : bytes) h = uint8_t(uint8_t(h << 1 | h >> 7) ^ b);
  return h;
}

namespace {

uint64_t IndexKey(const int32_t key[2]) { return uint64_t(uint32_t(key[0])) << 32 | uint32_t(key[1]); }

}  // namespace

bool CXHashEdge::Insert(int32_t id, const int32_t key[4]) {
  const uint8_t chain = HashKey(key);
  ++counts_[chain];
  auto* e = new (std::nothrow) EdgeEntry{key[0], key[1], key[2], key[3], id, chains_[chain]};
  if (!e) return false;
  chains_[chain] = e;
  EdgeEntry*& newest = newest_[IndexKey(key)];
  e->olderSameKey = newest;
  newest = e;
  return true;
}

EdgeEntry* CXHashEdge::FindUnmatched(const int32_t key[2]) const {
  // Entries of one key lie in one chain in the same order, newest first, so
  // the first unmatched one here is the one the chain walk would meet.
  const auto it = newest_.find(IndexKey(key));
  if (it == newest_.end()) return nullptr;
  for (EdgeEntry* e = it->second; e; e = e->olderSameKey)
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
