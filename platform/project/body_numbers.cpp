/*
 * Numbers bodies through one binary indexed tree per type, beside the plain counts and a total.
 * Set is the only way in and keeps the three in step; Range turns an element into its numbers and
 * Find goes back from a number, both passing whole types by their totals before using a tree.
 */
#include "platform/project/body_numbers.h"

namespace planora {

namespace {

// The lowest set bit, which is how many counts a node covers: 12 gives 4.
int32_t LowBit(int32_t i) { return i & -i; }

}  // namespace

int64_t BodyNumbers::Prefix(const Type& t, int32_t index) {
  int64_t sum = 0;
  // Each step drops the lowest bit, so index 6 adds node 6 (counts 5 and 6) and node 4 (counts 1
  // to 4).
  for (int32_t i = index; i > 0; i -= LowBit(i)) sum += t.tree[size_t(i - 1)];
  return sum;
}

void BodyNumbers::Append(Type& t, int32_t count) {
  // The new node covers (i - lowbit(i), i]: its own count and the nodes
  // below it, which the prefix sums before it give.
  const auto i = int32_t(t.counts.size() + 1);
  const int64_t below = Prefix(t, i - 1) - Prefix(t, i - LowBit(i));
  t.counts.push_back(count);
  t.tree.push_back(below + count);
  t.total += count;
}

void BodyNumbers::Set(int32_t type, int32_t index, int32_t count) {
  if (type < 1 || type > PlElemTypeMax || index < 1) return;
  Type& t = types_[size_t(type - 1)];
  while (int32_t(t.counts.size()) < index - 1) Append(t, 0);
  if (int32_t(t.counts.size()) == index - 1) {
    Append(t, count);
    return;
  }
  const int64_t delta = int64_t(count) - t.counts[size_t(index - 1)];
  if (delta == 0) return;
  t.counts[size_t(index - 1)] = count;
  t.total += delta;
  const auto n = int32_t(t.tree.size());
  // Visits just the nodes that cover this index: with 8 elements, a change at 3 reaches nodes 3, 4
  // and 8.
  for (int32_t i = index; i <= n; i += LowBit(i)) t.tree[size_t(i - 1)] += delta;
}

int32_t BodyNumbers::Count(int32_t type, int32_t index) const {
  if (type < 1 || type > PlElemTypeMax || index < 1 || index > Size(type)) return 0;
  return types_[size_t(type - 1)].counts[size_t(index - 1)];
}

int32_t BodyNumbers::Total() const {
  int64_t n = 0;
  for (const Type& t : types_) n += t.total;
  return int32_t(n);
}

std::pair<int32_t, int32_t> BodyNumbers::Range(int32_t type, int32_t index) const {
  const int32_t count = Count(type, index);
  if (count == 0) return {0, 0};
  int64_t before = 0;
  for (int32_t k = 1; k < type; ++k) before += types_[size_t(k - 1)].total;
  before += Prefix(types_[size_t(type - 1)], index - 1);
  return {int32_t(before + 1), int32_t(before + count)};
}

bool BodyNumbers::Find(int32_t number, BodyRef& out) const {
  if (number < 1) return false;
  int64_t left = number;
  for (int32_t type = 1; type <= PlElemTypeMax; ++type) {
    const Type& t = types_[size_t(type - 1)];
    if (left > t.total) {
      left -= t.total;
      continue;
    }
    // Descends the tree to the last index whose prefix stays below `left`;
    // the element after it holds the body.
    const auto n = int32_t(t.tree.size());
    int32_t step = 1;
    while (step * 2 <= n) step *= 2;
    int32_t at = 0;
    for (; step > 0; step /= 2)
      if (at + step <= n && t.tree[size_t(at + step - 1)] < left) {
        at += step;
        left -= t.tree[size_t(at - 1)];
      }
    out = {type, at + 1, size_t(left - 1)};
    return true;
  }
  return false;
}

} // namespace planora
