// The record store: numbers from 1 without a gap across its segments, the
// way back from an address to its number, records that stay where they are,
// and a reset that starts again.
#include "test_support.h"

namespace ifc::test {
namespace {

struct Small {
  uint32_t a, b, c;
};

TEST(RecordStore, NumbersRunWithoutAGapAcrossSegmentsAndLeadBackToTheirRecords) {
  IfcRecordStore store(sizeof(Small));
  // Past the first segment (65536 records) and the second (131072 more).
  constexpr uint32_t kCount = 200000;
  std::vector<Small*> records;
  for (uint32_t i = 1; i <= kCount; ++i) {
    uint32_t number = 0;
    auto* r = static_cast<Small*>(store.New(&number));
    ASSERT_EQ(number, i);
    // A record size that divides no commit step: each room ends inside a
    // record, which the next record must not take.
    ASSERT_EQ(r, store.At(i)) << i;
    ASSERT_EQ(r->a | r->b | r->c, 0u) << "a new record is zero";
    *r = {i, ~i, i * 3};
    records.push_back(r);
  }
  EXPECT_EQ(store.Count(), kCount);
  for (uint32_t i : {1u, 2u, 65535u, 65536u, 65537u, 196607u, 196608u, kCount}) {
    EXPECT_EQ(store.At(i), records[i - 1]) << i;
    EXPECT_EQ(store.NumberOf(records[i - 1]), i) << i;
    EXPECT_EQ(records[i - 1]->b, ~i) << "nothing moved or was overwritten";
  }
  EXPECT_EQ(store.NumberOf(reinterpret_cast<char*>(records[10]) + 1), 0u) << "inside a record";
  Small outside{};
  EXPECT_EQ(store.NumberOf(&outside), 0u);
  EXPECT_GE(store.CommittedBytes(), uint64_t{kCount} * sizeof(Small));
  store.Reset();
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(store.CommittedBytes(), 0u);
  uint32_t number = 0;
  auto* again = static_cast<Small*>(store.New(&number));
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(again->a, 0u);
  EXPECT_EQ(store.At(1), again) << "the room of before the reset is not handed out";
  EXPECT_EQ(store.NumberOf(again), 1u);
  EXPECT_EQ(store.NumberOf(records[kCount - 1]), 0u) << "a record of before the reset";
}

TEST(RecordStore, ASmallStoreCommitsLittle) {
  IfcRecordStore store(32);
  uint32_t number = 0;
  for (int i = 0; i < 10; ++i) (void)store.New(&number);
  EXPECT_LE(store.CommittedBytes(), uint64_t{64} << 10);
}

}  // namespace
}  // namespace ifc::test
