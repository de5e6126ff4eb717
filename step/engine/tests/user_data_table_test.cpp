// The table of records to their first user data object, against a std::
// unordered_map given the same random additions, replacements, removals
// and look-ups: removals that wrap round the end of the table and runs of
// records that share a home leave every other record found.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "step/engine/user_data_table.h"

namespace ifc {
namespace {

TEST(UserDataTableTest, AnswersAsAnUnorderedMapThroughAdditionsAndRemovals) {
  // Records 32 bytes apart, as a pool holds them; the objects are only
  // compared, never used.
  std::vector<char> pool(32 * 3000);
  const auto record = [&](size_t k) { return reinterpret_cast<const IfcInstance*>(pool.data() + 32 * k); };
  const auto object = [](int32_t n) { return reinterpret_cast<IfcUserData*>(static_cast<uintptr_t>(8 * n + 8)); };
  std::mt19937 random(18);
  UserDataTable table;
  std::unordered_map<const IfcInstance*, IfcUserData*> old;
  for (const size_t range : {size_t{40}, size_t{3000}}) {
    std::uniform_int_distribution<size_t> pick(0, range - 1);
    for (int32_t step = 0; step < 60000; ++step) {
      const IfcInstance* r = record(pick(random));
      // More additions than removals while the table grows, then as many.
      const int32_t what = static_cast<int32_t>(random() % (step < 30000 ? 3 : 2));
      if (what == 1) {
        table.Erase(r);
        old.erase(r);
      } else {
        table.Set(r, object(step));
        old[r] = object(step);
      }
      const IfcInstance* probe = record(pick(random));
      const auto at = old.find(probe);
      ASSERT_EQ(table.Find(probe), at == old.end() ? nullptr : at->second) << step;
      ASSERT_EQ(table.Size(), old.size()) << step;
    }
    for (size_t k = 0; k < range; ++k) {
      const auto at = old.find(record(k));
      ASSERT_EQ(table.Find(record(k)), at == old.end() ? nullptr : at->second) << k;
    }
    for (size_t k = 0; k < range; ++k) table.Erase(record(k));
    old.clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(record(0)), nullptr);
  }
  table.Set(nullptr, object(1));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Find(nullptr), nullptr);
}

}  // namespace
}  // namespace ifc
