// The edge hash: its index by key answers what a walk of the key's chain,
// newest entry first, answers, while entries are added and claimed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/edge_hash.h"

namespace {

// The literal structure: every entry in insertion order, walked newest first.
struct LiteralEdges {
  std::vector<EdgeEntry> entries;

  EdgeEntry* FindUnmatched(const int32_t key[2]) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->Matches(key) && it->matched < 0) return &*it;
    return nullptr;
  }
};

TEST(EdgeHashTest, TheIndexAnswersTheFirstUnmatchedEntryOfAChainWalk) {
  // Few vertices, so that keys repeat, reverse each other and share chains;
  // negative vertex numbers and numbers past 16 bits set the key's high bits.
  const struct {
    const char* name;
    int32_t low, high;
  } ranges[] = {{"small", 0, 12}, {"signed", -6, 6}, {"wide", -(1 << 30), 1 << 30}, {"near 2^16", 65530, 65542}};
  for (const auto& range : ranges) {
    std::mt19937 rng(977);
    std::uniform_int_distribution<int32_t> vertex(range.low, range.high);
    CXHashEdge hash;
    LiteralEdges literal;
    std::vector<int32_t> counts(256, 0);
    for (int32_t step = 1; step <= 8000; ++step) {
      const int32_t key[2] = {vertex(rng), vertex(rng)};
      EdgeEntry* expected = literal.FindUnmatched(key);
      EdgeEntry* found = hash.FindUnmatched(key);
      ASSERT_EQ(found != nullptr, expected != nullptr) << range.name << " step " << step;
      if (found) {
        ASSERT_EQ(found->id, expected->id) << range.name << " step " << step;
      }
      if (step % 3 == 0) {
        const int32_t taken = hash.TakeUnmatched(key);
        ASSERT_EQ(taken, expected ? -expected->id : 0) << range.name << " step " << step;
        if (expected) expected->matched = 1;
      } else {
        const int32_t full[4] = {key[0], key[1], 1, -1};
        ASSERT_TRUE(hash.Insert(step, full));
        literal.entries.push_back(EdgeEntry{key[0], key[1], 1, -1, step});
        ++counts[CXHashEdge::HashKey(key)];
      }
    }
    for (int c = 0; c < 256; ++c) ASSERT_EQ(hash.ChainCount(uint8_t(c)), counts[size_t(c)]) << range.name;
  }
}

TEST(EdgeHashTest, AnsweredEntriesStayWhereTheyAreWhileTheHashGrows) {
  CXHashEdge hash;
  const int32_t first[4] = {1, 2, 1, -1};
  ASSERT_TRUE(hash.Insert(1, first));
  EdgeEntry* entry = hash.FindUnmatched(first);
  ASSERT_NE(entry, nullptr);
  for (int32_t k = 0; k < 100000; ++k) {
    const int32_t key[4] = {k + 10, k + 11, 1, -1};
    ASSERT_TRUE(hash.Insert(k + 2, key));
  }
  EXPECT_EQ(hash.FindUnmatched(first), entry);
  EXPECT_EQ(entry->from, 1);
  EXPECT_EQ(entry->to, 2);
  EXPECT_EQ(hash.TakeUnmatched(first), -1);
  EXPECT_EQ(hash.FindUnmatched(first), nullptr);
}

}  // namespace
