// The lists of values by cell: every key answers its own values in the
// order they were added, whether its cell shares a bucket with others or
// not, and a key never added answers none.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/project/cell_lists.h"

namespace planora {
namespace {

using Entries = std::vector<CellLists<int32_t>::Entry>;

// What a map of vectors, filled entry by entry, answers for the key.
std::vector<int32_t> Expected(const Entries& entries, uint64_t key) {
  std::vector<int32_t> out;
  for (const auto& [k, v] : entries)
    if (k == key) out.push_back(v);
  return out;
}

std::vector<int32_t> Found(const CellLists<int32_t>& lists, uint64_t key) {
  const auto values = lists.Find(key);
  return {values.begin(), values.end()};
}

TEST(CellListsTest, EachKeyAnswersItsValuesInTheOrderAdded) {
  struct Case {
    const char* name;
    Entries entries;
    std::vector<uint64_t> absent;
  };
  // Keys met in turn, the largest and the smallest keys, one key alone
  // (one bucket), and many keys for few values each, some of which share a
  // bucket.
  Entries many;
  for (uint64_t k = 0; k < 3000; ++k) many.push_back({k % 997 * 0x10001, int32_t(k)});
  const std::vector<Case> cases = {
      {"keys met in turn", {{7, 1}, {3, 2}, {7, 3}, {3, 4}, {9, 5}, {7, 6}}, {0, 4, 8, ~0ull}},
      {"extreme keys", {{~0ull, 1}, {0, 2}, {~0ull, 3}, {1ull << 63, 4}}, {1, ~0ull - 1}},
      {"one key", {{42, 5}, {42, 4}, {42, 6}}, {0, 41, 43}},
      {"many keys", many, {997 * 0x10001, 12345}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellLists<int32_t> lists(c.entries);
    std::map<uint64_t, bool> keys;
    for (const auto& e : c.entries) keys[e.first] = true;
    for (const auto& [key, _] : keys) EXPECT_EQ(Found(lists, key), Expected(c.entries, key)) << key;
    for (const uint64_t key : c.absent) EXPECT_TRUE(lists.Find(key).empty()) << key;
  }
}

TEST(CellListsTest, ListsOfNothingAnswerNone) {
  for (const CellLists<int32_t>& lists : {CellLists<int32_t>(), CellLists<int32_t>(Entries{})}) {
    EXPECT_TRUE(lists.Find(0).empty());
    EXPECT_TRUE(lists.Find(~0ull).empty());
  }
}

}  // namespace
}  // namespace planora
