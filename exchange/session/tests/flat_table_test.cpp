// The flat tables that stand where the import and the links kept node-based
// hash containers: for random additions and lookups they answer what
// std::unordered_map::emplace and find and std::unordered_set::insert
// answer, through growth, a reservation made part way and a clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "exchange/session/flat_table.h"

namespace exchange::test {
namespace {

// Keys from a narrow range (many repeated), the edges of the range and
// keys spread over all 32 bits, each given a value the first time.
TEST(FlatTableTest, AnInt32MapAnswersAsAnUnorderedMapDoes) {
  std::mt19937 random(18);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int32_t> narrow(-50, 3000);
  const auto draw = [&](int32_t i) -> int32_t {
    switch (i % 3) {
      case 0: return narrow(random);
      case 1: return any(random);
      default: return std::vector<int32_t>{0, -1, 1, INT32_MIN, INT32_MAX}[static_cast<size_t>(i / 3 % 5)];
    }
  };
  Int32Map<int32_t> map;
  std::unordered_map<int32_t, int32_t> old;
  for (int32_t round = 0; round < 2; ++round) {
    for (int32_t i = 0; i < 30000; ++i) {
      const int32_t key = draw(i);
      const auto [value, added] = map.Emplace(key, i);
      const auto [at, oldAdded] = old.emplace(key, i);
      ASSERT_EQ(added, oldAdded) << key;
      ASSERT_NE(value, nullptr);
      ASSERT_EQ(*value, at->second) << key;
      const int32_t probe = draw(i + 1);
      const int32_t* found = map.Find(probe);
      const auto oldFound = old.find(probe);
      ASSERT_EQ(found != nullptr, oldFound != old.end()) << probe;
      if (found) {
        ASSERT_EQ(*found, oldFound->second) << probe;
      }
      if (i == 12345) map.Reserve(100000);
    }
    ASSERT_EQ(map.Size(), old.size());
    for (const auto& [key, value] : old) {
      const int32_t* found = map.Find(key);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, value) << key;
    }
    map.Clear();
    old.clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(INT32_MIN), nullptr);
  }
}

// Records 32 bytes apart, as a pool holds them, taken in a shuffled order
// and each several times, and pointers from elsewhere; null is never held.
TEST(FlatTableTest, APointerSetTakesEachPointerOnceAsAnUnorderedSetDoes) {
  struct Record {
    char bytes[32];
  };
  std::vector<Record> pool(20000);
  std::vector<const Record*> order;
  for (int32_t times = 0; times < 3; ++times)
    for (const Record& r : pool) order.push_back(&r);
  std::vector<Record> elsewhere(100);
  for (const Record& r : elsewhere) order.push_back(&r);
  std::mt19937 random(18);
  std::shuffle(order.begin(), order.end(), random);
  PointerSet<const Record> set;
  std::unordered_set<const Record*> old;
  for (const Record* r : order) ASSERT_EQ(set.Emplace(r).second, old.insert(r).second);
  EXPECT_EQ(set.Size(), old.size());
  for (const Record& r : pool) EXPECT_TRUE(set.Contains(&r));
  const Record outside{};
  EXPECT_FALSE(set.Contains(&outside));
  EXPECT_FALSE(set.Emplace(nullptr).second);
  EXPECT_FALSE(set.Contains(nullptr));
  EXPECT_EQ(set.Size(), old.size());
}

}  // namespace
}  // namespace exchange::test
