// The instance-number table: dense numbers in pages, numbers far from the
// others in the hash table, entries replaced and removed, and the size it
// starts with; pages that hold one run, and the same answers as a plain map
// whatever order the numbers come in.
#include <map>
#include <random>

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

TEST(NumberTable, RecordsDefinedInTheOrderOfTheirNumbersTakeNoArrays) {
  IfcNumberTable table;
  table.Open(60 * 100000);
  // Numbers with a gap between pages, as a file that skips a range has.
  for (uint32_t n = 1; n <= 100000; ++n) ASSERT_EQ(table.Set(n + (n > 50000 ? 9000 : 0), n + 3), 0u);
  EXPECT_EQ(table.ArrayPages(), 0u);
  for (uint32_t n : {1u, 4095u, 4096u, 50000u}) EXPECT_EQ(table.Find(n), n + 3) << n;
  EXPECT_EQ(table.Find(50001u), 0u) << "the gap holds nothing";
  EXPECT_EQ(table.Find(59001u), 50004u);
  EXPECT_EQ(table.Find(109000u), 100003u);
  EXPECT_EQ(table.Find(109001u), 0u);
  // The last entry given back and taken again keeps the run.
  EXPECT_EQ(table.Set(109000u, 0), 100003u);
  EXPECT_EQ(table.Find(109000u), 0u);
  EXPECT_EQ(table.Set(109000u, 100003u), 0u);
  EXPECT_EQ(table.ArrayPages(), 0u);
  // A later record of a number defined already, and forward references
  // into the gap, met before the numbers below them: each breaks the run of
  // its page.
  EXPECT_EQ(table.Set(17, 200000), 20u);
  EXPECT_EQ(table.Set(52000, 200001), 0u);
  EXPECT_EQ(table.Set(53000, 200002), 0u);
  EXPECT_EQ(table.ArrayPages(), 2u);
  EXPECT_EQ(table.Find(16), 19u);
  EXPECT_EQ(table.Find(17), 200000u);
  EXPECT_EQ(table.Find(18), 21u);
  EXPECT_EQ(table.Find(50000), 50003u);
  EXPECT_EQ(table.Find(50001), 0u);
  EXPECT_EQ(table.Find(52000), 200001u);
  EXPECT_EQ(table.Find(53000), 200002u);
}

// Random operations of the kinds a read makes (runs of new numbers, numbers
// defined again, forward references, entries given back) against a map,
// with look-ups between them.
TEST(NumberTable, AnswersAsAMapWouldInAnyOrder) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 engine(seed);
    auto random = [&] { return static_cast<uint32_t>(engine()); };
    IfcNumberTable table;
    table.Open(1000);
    std::map<uint32_t, uint32_t> expected;
    uint32_t next = 1, record = 1;
    for (int step = 0; step < 60000; ++step) {
      const uint32_t roll = random() % 100;
      uint32_t number, value;
      if (roll < 80) {
        number = next++;
        value = record++;
        if (roll < 2) next += random() % 20000;
      } else if (roll < 88) {
        number = next + random() % 5000;
        value = record++;
      } else if (roll < 95) {
        number = 1 + random() % next;
        value = record++;
      } else if (roll < 99) {
        number = next - 1 - random() % 3;
        value = 0;
      } else {
        number = static_cast<uint32_t>(random());
        value = record++;
      }
      const auto it = expected.find(number);
      const uint32_t was = it == expected.end() ? 0 : it->second;
      ASSERT_EQ(table.Set(number, value), was) << "seed " << seed << " step " << step << " number " << number;
      if (value == 0) {
        expected.erase(number);
      } else {
        expected[number] = value;
      }
      // Asked as a read asks while it goes: the number just set, and the
      // numbers about to be defined or referred to ahead of their records,
      // at and above the highest one entered.
      ASSERT_EQ(table.Find(number), value) << "seed " << seed << " step " << step << " number " << number;
      const uint32_t ahead = next - 2 + random() % 8;
      const auto at = expected.find(ahead);
      ASSERT_EQ(table.Find(ahead), at == expected.end() ? 0u : at->second)
          << "seed " << seed << " step " << step << " number " << ahead;
    }
    for (uint32_t n = 0; n < next + 6000; ++n) {
      const auto it = expected.find(n);
      ASSERT_EQ(table.Find(n), it == expected.end() ? 0u : it->second) << "seed " << seed << " number " << n;
    }
    for (const auto& [number, value] : expected) ASSERT_EQ(table.Find(number), value) << number;
  }
}

}  // namespace
}  // namespace ifc::test
