// The ordered lists an extrusion keeps beside its profile: the outlines of
// its openings and the direction of each. Elements are copies; reading an
// index outside the list gives the default element (a default curve, of kind
// 5 and without points, or the zero vector), so that an opening without a
// direction of its own reads as the zero vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/curve_evaluator.h"

template <class T>
class OrderedList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const T& Get(int32_t i) const {
    return i < 0 || i >= Count() ? fallback_ : items_[static_cast<std::size_t>(i)];
  }
  // Element i to change in place; i must lie inside the list.
  T& At(int32_t i) { return items_[static_cast<std::size_t>(i)]; }
  bool Append(const T& element) {
    items_.push_back(element);
    return true;
  }
  void Assign(const OrderedList& source) {
    if (this != &source) items_ = source.items_;
  }
  void Clear() { items_.clear(); }

  typename std::vector<T>::iterator begin() { return items_.begin(); }
  typename std::vector<T>::iterator end() { return items_.end(); }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<T> items_;
  T fallback_{};
};

using CurveList = OrderedList<CurveEvaluator>;
using VectorList = OrderedList<P3Vector>;
