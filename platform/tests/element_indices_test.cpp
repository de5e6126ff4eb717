// The element store's flat indices against the containers they replace, on
// random input with fixed seeds: the unique-id index answers as a map of id
// lists per type, the touched elements as an ordered set, through growth,
// repeats and any 32-bit id or index.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/project/element_indices.h"

namespace planora {
namespace {

std::vector<int32_t> IndicesOf(const UniqueIdIndex& index, int32_t type, int32_t id) {
  const UniqueIdIndex::Indices found = index.Find(type, id);
  std::vector<int32_t> out;
  if (found.first == 0) {
    EXPECT_EQ(found.more, nullptr);
    return out;
  }
  out.push_back(found.first);
  if (found.more) {
    EXPECT_FALSE(found.more->empty());
    out.insert(out.end(), found.more->begin(), found.more->end());
  }
  return out;
}

TEST(ElementIndicesTest, TheUniqueIdIndexAnswersAsAMapOfIdListsPerType) {
  std::mt19937 random(18);
  // Counter ids (narrow, as a project makes them), ids of any width, and the
  // edges; some repeated, as a loaded project may.
  const int32_t edges[] = {0, 1, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1};
  for (const int32_t width : {500, 0}) {
    UniqueIdIndex index;
    std::map<int32_t, std::unordered_map<int32_t, std::vector<int32_t>>> old;
    std::map<int32_t, int32_t> next;
    std::vector<std::pair<int32_t, int32_t>> asked;
    for (int k = 0; k < 40000; ++k) {
      const auto type = int32_t(1 + random() % 28);
      int32_t id;
      if (random() % 50 == 0)
        id = edges[random() % 6];
      else if (width)
        id = int32_t(random() % uint32_t(width * 40));
      else
        id = int32_t(random());
      const int32_t at = ++next[type];
      index.Add(type, id, at);
      old[type][id].push_back(at);
      asked.emplace_back(type, id);
      if (k % 97 == 0) {
        // Ids never added, of a type that has them and of one that has not.
        asked.emplace_back(type, int32_t(random()));
        asked.emplace_back(type % 28 + 1, id);
      }
    }
    size_t keys = 0;
    for (const auto& [type, ids] : old) keys += ids.size();
    EXPECT_EQ(index.Size(), keys);
    for (const auto& [type, id] : asked) {
      const auto ids = old[type].find(id);
      const std::vector<int32_t> expected = ids == old[type].end() ? std::vector<int32_t>{} : ids->second;
      ASSERT_EQ(IndicesOf(index, type, id), expected) << "type " << type << ", id " << id;
    }
  }
  EXPECT_EQ(UniqueIdIndex().Find(1, 0).first, 0) << "an empty index holds no id";
}

TEST(ElementIndicesTest, TouchedElementsAreTakenAsAnOrderedSetTakesThem) {
  std::mt19937 random(7);
  TouchedElements touched;
  std::set<std::pair<int32_t, int32_t>> old;
  // A few elements touched again and again, runs of fresh ones, and indices
  // read from a record that may hold anything.
  for (int round = 0; round < 60; ++round) {
    const int adds = int(random() % 6000);
    for (int k = 0; k < adds; ++k) {
      const auto type = int32_t(1 + random() % 28);
      int32_t index;
      switch (random() % 4) {
        case 0: index = int32_t(1 + random() % 20); break;
        case 1: index = int32_t(random()); break;
        case 2: index = k % 3 ? int32_t(round * 6000 + k) : INT32_MIN; break;
        default: index = int32_t(1 + random() % 3000);
      }
      touched.Add(type, index);
      old.insert({type, index});
      ASSERT_FALSE(touched.Empty());
    }
    if (round % 3 == 2 || random() % 2) {
      const std::vector<TouchedElements::Pair> taken = touched.Take();
      ASSERT_EQ(taken, std::vector<TouchedElements::Pair>(old.begin(), old.end())) << "round " << round;
      old.clear();
      EXPECT_TRUE(touched.Empty());
      EXPECT_TRUE(touched.Take().empty()) << "nothing left after a take";
    }
  }
}

}  // namespace
}  // namespace planora
