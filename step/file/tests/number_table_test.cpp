// The instance-number table: dense numbers in pages, numbers far from the
// others in the hash table, entries replaced and removed, and the size it
// starts with.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

TEST(NumberTable, DenseAndScatteredNumbersFindTheirEntries) {
  IfcNumberTable table;
  table.Open(600000);
  EXPECT_EQ(table.Slots(), 16384u);
  for (uint32_t n = 1; n <= 50000; ++n) ASSERT_EQ(table.Set(n, n + 7), 0u);
  EXPECT_GE(table.Slots(), 50000u) << "the pages grow with the numbers";
  const uint32_t far[] = {0xFFFFFFFFu, 4000000000u, 123456789u, 70000u};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(table.Set(far[i], i + 1), 0u);
  for (uint32_t n : {1u, 4096u, 4097u, 50000u}) EXPECT_EQ(table.Find(n), n + 7) << n;
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(table.Find(far[i]), i + 1) << far[i];
  EXPECT_EQ(table.Find(50001u), 0u);
  EXPECT_EQ(table.Find(0xFFFFFFFEu), 0u);
  EXPECT_LT(table.Slots(), uint64_t{200000}) << "scattered numbers take no pages of their own";
  // A number defined again, and its entry given back.
  EXPECT_EQ(table.Set(17, 99), 24u);
  EXPECT_EQ(table.Find(17), 99u);
  EXPECT_EQ(table.Set(17, 24), 99u);
  EXPECT_EQ(table.Set(4000000000u, 0), 2u);
  EXPECT_EQ(table.Find(4000000000u), 0u);
  table.Close();
  EXPECT_EQ(table.Slots(), 1u);
  EXPECT_EQ(table.Find(1), 0u);
}

TEST(NumberTable, ANumberEnteredBeforeItsPageKeepsItsEntryWhenThePageComes) {
  IfcNumberTable table;
  table.Open(100);
  // Far from every number entered so far: the hash table takes it.
  EXPECT_EQ(table.Set(3000000, 5), 0u);
  // Enough numbers that pages up to it are made.
  for (uint32_t n = 1; n <= 200000; ++n) (void)table.Set(n, 1);
  const uint64_t before = table.Slots();
  for (uint32_t n = 2999000; n < 3001000; ++n) {
    if (n != 3000000) (void)table.Set(n, 1);
  }
  ASSERT_GT(table.Slots(), before) << "the numbers near it took a page";
  EXPECT_EQ(table.Find(3000000), 5u);
  EXPECT_EQ(table.Set(3000000, 6), 5u);
  EXPECT_EQ(table.Find(3000000), 6u);
}

}  // namespace
}  // namespace ifc::test
