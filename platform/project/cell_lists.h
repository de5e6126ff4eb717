// Lists of values by a cell's key, made once and then only read: the cells
// and their values lie in a few arrays, where a map of vectors would hold a
// node and a block of its own for every cell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace planora {

template <class T>
class CellLists {
 public:
  using Entry = std::pair<uint64_t, T>;

  CellLists() = default;
  // The entries in the order their values were added: a key's values keep
  // that order.
  explicit CellLists(std::vector<Entry> entries) {
    if (entries.empty()) return;
    shift_ = 64;
    size_t buckets = 1;
    while (buckets < entries.size()) {
      buckets *= 2;
      --shift_;
    }
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
      const size_t ba = Bucket(a.first), bb = Bucket(b.first);
      return ba != bb ? ba < bb : a.first < b.first;
    });
    firstCell_.assign(buckets + 1, 0);
    values_.reserve(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
      if (k == 0 || entries[k].first != entries[k - 1].first) {
        keys_.push_back(entries[k].first);
        firstValue_.push_back(uint32_t(values_.size()));
        ++firstCell_[Bucket(entries[k].first) + 1];
      }
      values_.push_back(entries[k].second);
    }
    firstValue_.push_back(uint32_t(values_.size()));
    for (size_t b = 0; b < buckets; ++b) firstCell_[b + 1] += firstCell_[b];
    keys_.shrink_to_fit();
    firstValue_.shrink_to_fit();
  }

  // The key's values, none for a key never added.
  std::span<const T> Find(uint64_t key) const {
    if (firstCell_.empty()) return {};
    const size_t b = Bucket(key);
    for (uint32_t c = firstCell_[b]; c < firstCell_[b + 1]; ++c)
      if (keys_[c] == key) return {values_.data() + firstValue_[c], values_.data() + firstValue_[c + 1]};
    return {};
  }

 private:
  // The bucket of a key is the top bits of its scrambled value.
  size_t Bucket(uint64_t key) const {
    return shift_ >= 64 ? 0 : size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  int shift_ = 64;
  // The first cell of each bucket, and one past the last.
  std::vector<uint32_t> firstCell_;
  // Each cell's key and its first value, by bucket.
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> firstValue_;
  std::vector<T> values_;
};

}  // namespace planora
