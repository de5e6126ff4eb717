// A map that is empty for most of its owners: it holds one pointer, and
// its entries in a map of their own only once one is added. It answers as
// the map does (the same order, the same references kept while entries are
// added), copies its entries, and equals any map of the same entries.
#pragma once

#include <map>
#include <memory>
#include <utility>

namespace planora {

template <class Key, class Value>
class SparseMap {
public:
  using Map = std::map<Key, Value>;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;
  using value_type = typename Map::value_type;
  using key_type = Key;
  using mapped_type = Value;

  SparseMap() = default;
  SparseMap(const SparseMap& other) : map_(Copy(other.map_)) {}
  SparseMap(SparseMap&&) noexcept = default;
  SparseMap& operator=(const SparseMap& other) {
    if (this != &other) map_ = Copy(other.map_);
    return *this;
  }
  SparseMap& operator=(SparseMap&&) noexcept = default;
  SparseMap& operator=(Map entries) {
    map_ = entries.empty() ? nullptr : std::make_unique<Map>(std::move(entries));
    return *this;
  }
  ~SparseMap() = default;

  // The entries as a map (an empty one while there are none).
  operator const Map&() const { return map_ ? *map_ : None(); }

  bool empty() const { return !map_ || map_->empty(); }
  size_t size() const { return map_ ? map_->size() : 0; }
  size_t count(const Key& key) const { return map_ ? map_->count(key) : 0; }

  iterator begin() { return map_ ? map_->begin() : None().end(); }
  iterator end() { return map_ ? map_->end() : None().end(); }
  const_iterator begin() const { return map_ ? map_->cbegin() : None().cend(); }
  const_iterator end() const { return map_ ? map_->cend() : None().cend(); }

  iterator find(const Key& key) { return map_ ? map_->find(key) : None().end(); }
  const_iterator find(const Key& key) const { return map_ ? map_->find(key) : None().cend(); }
  Value& at(const Key& key) { return map_ ? map_->at(key) : None().at(key); }
  const Value& at(const Key& key) const { return static_cast<const Map&>(*this).at(key); }

  Value& operator[](const Key& key) { return Own()[key]; }
  size_t erase(const Key& key) { return map_ ? map_->erase(key) : 0; }
  void clear() { map_.reset(); }

  friend bool operator==(const SparseMap& a, const SparseMap& b) {
    return static_cast<const Map&>(a) == static_cast<const Map&>(b);
  }

private:
  std::unique_ptr<Map> map_;

  // Only ever empty: its end is every missing map's begin and end.
  static Map& None() {
    static Map none;
    return none;
  }
  static std::unique_ptr<Map> Copy(const std::unique_ptr<Map>& from) {
    return from && !from->empty() ? std::make_unique<Map>(*from) : nullptr;
  }
  Map& Own() {
    if (!map_) map_ = std::make_unique<Map>();
    return *map_;
  }
};

} // namespace planora
