// The flat tables that stand where the import and the links kept node-based
// hash containers: for random additions and lookups they answer what
// std::unordered_map::emplace and find and std::unordered_set::insert
// answer, through growth, a reservation made part way and a clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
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

// Texts held in an array of the caller's, found through their positions:
// the first position of each text is kept through growth and a reservation
// made part way, whether the hashes of different texts differ, are alike in
// the bits kept or fall on few values, and texts not added are not found.
TEST(FlatTableTest, APositionTableKeepsTheFirstPositionOfEachKeyAsAnUnorderedMapDoes) {
  struct Case {
    const char* name;
    size_t (*hash)(const std::string&);
  };
  const Case cases[] = {
      {"hashes of their own", [](const std::string& t) { return std::hash<std::string>()(t); }},
      {"hashes alike in the 32 bits kept", [](const std::string& t) { return std::hash<std::string>()(t) << 40; }},
      {"few hashes, many texts each", [](const std::string& t) { return std::hash<std::string>()(t) % 37; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(18);
    std::uniform_int_distribution<int32_t> text(0, 6000);
    std::vector<std::string> held;
    const auto keyAt = [&held](uint32_t position) -> const std::string& { return held[position]; };
    PositionTable table;
    std::unordered_map<std::string, uint32_t> old;
    for (int32_t i = 0; i < 12000; ++i) {
      const std::string key = "id" + std::to_string(text(random));
      const auto position = static_cast<uint32_t>(held.size());
      const auto [at, added] = table.Emplace(key, c.hash(key), position, keyAt);
      const auto [oldAt, oldAdded] = old.emplace(key, position);
      ASSERT_EQ(added, oldAdded) << key;
      ASSERT_NE(at, nullptr);
      ASSERT_EQ(*at, oldAt->second) << key;
      if (added) held.push_back(key);
      if (i == 3000) table.Reserve(20000);
    }
    EXPECT_EQ(table.Size(), old.size());
    for (const auto& [key, position] : old) {
      const uint32_t* found = table.Find(key, c.hash(key), keyAt);
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*found, position) << key;
    }
    const std::string absent = "id6001";
    EXPECT_EQ(table.Find(absent, c.hash(absent), keyAt), nullptr);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(held.front(), c.hash(held.front()), keyAt), nullptr);
  }
}

}  // namespace
}  // namespace exchange::test
