// The element's and memo's rarely filled maps: a map with no entries holds
// none of its own, yet every call answers as an empty map's; once filled it
// answers as the map, its references kept while entries are added, its
// copies its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/project/sparse_map.h"

namespace planora {
namespace {

using Lists = SparseMap<int32_t, std::vector<uint8_t>>;
using Plain = std::map<int32_t, std::vector<uint8_t>>;

Plain Entries(const Lists& m) { return Plain(m.begin(), m.end()); }

// The ways a map comes to have no entries: never filled, filled and then
// emptied, made from an empty map, a copy of one of those.
std::vector<std::pair<const char*, Lists>> EmptyMaps() {
  Lists erased;
  erased[4] = {1};
  erased.erase(4);
  Lists cleared;
  cleared[2] = {2};
  cleared.clear();
  Lists assigned;
  assigned = Plain{};
  Lists copied(erased);
  return {{"never filled", Lists{}}, {"emptied by erase", std::move(erased)},
          {"cleared", std::move(cleared)}, {"given an empty map", std::move(assigned)},
          {"a copy of an emptied map", std::move(copied)}};
}

TEST(SparseMapTest, AMapOfNoEntriesAnswersAsAnEmptyMap) {
  for (auto& [name, m] : EmptyMaps()) {
    SCOPED_TRACE(name);
    const Lists& c = m;
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.count(4), 0u);
    EXPECT_TRUE(m.begin() == m.end());
    EXPECT_TRUE(c.begin() == c.end());
    EXPECT_TRUE(m.find(4) == m.end());
    EXPECT_TRUE(c.find(4) == c.end());
    EXPECT_EQ(m.erase(4), 0u);
    EXPECT_THROW(m.at(4), std::out_of_range);
    EXPECT_THROW(c.at(4), std::out_of_range);
    EXPECT_TRUE(static_cast<const Plain&>(c).empty());
    EXPECT_EQ(m, Lists{});
    // Looking did not add: the map is still empty.
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m, Lists{});
  }
}

TEST(SparseMapTest, EntriesKeepTheirOrderAndPlaceAsEntriesAreAdded) {
  Lists m;
  std::vector<uint8_t>& first = m[30];
  first = {3};
  std::vector<uint8_t>& second = m[10];
  second = {1};
  for (int32_t key = 100; key < 200; ++key) m[key] = {uint8_t(key)};
  m[20] = {2};
  // What a map answers after the same additions.
  Plain want{{30, {3}}, {10, {1}}, {20, {2}}};
  for (int32_t key = 100; key < 200; ++key) want[key] = {uint8_t(key)};
  EXPECT_EQ(Entries(m), want);
  EXPECT_EQ(static_cast<const Plain&>(m), want);
  EXPECT_EQ(&m[30], &first);
  EXPECT_EQ(&m.at(10), &second);
  EXPECT_EQ(m.find(20)->second, std::vector<uint8_t>{2});
  EXPECT_EQ(m.count(150), 1u);
  EXPECT_EQ(m.size(), want.size());
  EXPECT_EQ(m.erase(150), 1u);
  want.erase(150);
  EXPECT_EQ(Entries(m), want);
}

TEST(SparseMapTest, CopiesAndAssignmentsHoldTheirOwnEntries) {
  Lists a;
  a[1] = {1, 1};
  a[2] = {2};
  const Plain before = Entries(a);

  Lists copy(a);
  copy[1].push_back(9);
  copy[3] = {3};
  Lists assigned;
  assigned[7] = {7};
  assigned = a;
  assigned.erase(2);
  EXPECT_EQ(Entries(a), before);
  EXPECT_EQ(Entries(copy), (Plain{{1, {1, 1, 9}}, {2, {2}}, {3, {3}}}));
  EXPECT_EQ(Entries(assigned), (Plain{{1, {1, 1}}}));
  EXPECT_NE(copy, a);
  EXPECT_NE(assigned, a);

  Lists same(a);
  EXPECT_EQ(same, a);

  Lists fromMap;
  fromMap = before;
  EXPECT_EQ(fromMap, a);
  Lists moved(std::move(fromMap));
  EXPECT_EQ(Entries(moved), before);
  Lists empty;
  moved = empty;
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(Entries(a), before);
}

} // namespace
} // namespace planora
