// The numbering of 3D bodies over the elements: bodies count from 1 over
// every live element in element order (types 1 to 28, each by index), so an
// element's numbers depend on the bodies of all the elements before it. The
// count of each element is kept in a prefix-sum tree per type, so that the
// total, an element's range and the element of a number each take a few
// steps rather than a walk of the whole model.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/project/model3d.h"

namespace planora {

class BodyNumbers {
 public:
  // The element (type, index from 1) has `count` numbered bodies from now on
  // (0 for a deleted one); an index past the type's last grows the type, the
  // elements between counting none.
  void Set(int32_t type, int32_t index, int32_t count);
  int32_t Count(int32_t type, int32_t index) const;
  int32_t Total() const;
  // First and last number of the element's bodies; (0, 0) without bodies.
  std::pair<int32_t, int32_t> Range(int32_t type, int32_t index) const;
  // The element and the position among its bodies of body `number`.
  bool Find(int32_t number, BodyRef& out) const;
  // Elements known of a type: a store that holds another number of them was
  // changed behind the numbering's back.
  int32_t Size(int32_t type) const { return int32_t(types_[size_t(type - 1)].counts.size()); }
  void Clear() { types_ = {}; }

 private:
  struct Type {
    std::vector<int32_t> counts;
    // tree[i - 1] sums counts (i - lowbit(i), i].
    std::vector<int64_t> tree;
    int64_t total = 0;
  };
  static int64_t Prefix(const Type& t, int32_t index);
  static void Append(Type& t, int32_t count);

  std::array<Type, PlElemTypeMax> types_;
};

} // namespace planora
