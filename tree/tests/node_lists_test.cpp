// The nodes' small lists: entries in order across every growth (the move of
// the first entry out of the list's own room, each new block), entries
// changed in place, entries appended from the list itself, and lists
// emptied and filled again; and a node's links and property sets read over
// the ones it held.
#include <vector>

#include "properties/tests/properties_fixture.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

using properties::test::BytesOf;
using properties::test::Load;

HostElementLink LinkAt(int32_t i, int32_t round) { return {1000 * round + i, i % 7 - 3}; }
CXPropertySet* SetAt(int32_t i, int32_t round) {
  return reinterpret_cast<CXPropertySet*>(uintptr_t(0x10000 * (round + 1) + 16 * i));
}
ViewerItem ItemAt(int32_t i, int32_t round) {
  return {reinterpret_cast<CXIfcTreeViewer*>(uintptr_t(0x20000 * (round + 1) + 16 * i)), i - 1};
}

bool operator==(const HostElementLink& a, const HostElementLink& b) {
  return a.uniqueId == b.uniqueId && a.elementType == b.elementType;
}
bool operator==(const ViewerItem& a, const ViewerItem& b) { return a.viewer == b.viewer && a.item == b.item; }

// The list holds exactly the entries of the expected list, in order, by
// index, by iteration and at the front.
template <class List, class T>
void ExpectHolds(const List& list, const std::vector<T>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_EQ(list.empty(), expected.empty());
  EXPECT_EQ(size_t(list.end() - list.begin()), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(list[i] == expected[i]) << "entry " << i;
  if (!expected.empty()) {
    EXPECT_TRUE(list.front() == expected.front());
  }
}

// Fills the list to each size in two rounds (the second after a clear),
// checking it after every append; changes the first and last entries in
// place; appends copies of its own first and last entries, which lie in the
// room or block an append may replace.
template <class List, class T>
void FillAcrossGrowths(T (*entryAt)(int32_t, int32_t)) {
  List list;
  for (const int32_t size : {0, 1, 2, 3, 4, 5, 8, 9, 16, 17, 33}) {
    SCOPED_TRACE("size " + std::to_string(size));
    for (int32_t round = 0; round < 2; ++round) {
      list.clear();
      std::vector<T> expected;
      ExpectHolds(list, expected);
      for (int32_t i = 0; i < size; ++i) {
        list.push_back(entryAt(i, round));
        expected.push_back(entryAt(i, round));
        ExpectHolds(list, expected);
      }
      if (size == 0) continue;
      list[0] = entryAt(500, round);
      expected[0] = entryAt(500, round);
      list[size_t(size - 1)] = entryAt(501, round);
      expected[size_t(size - 1)] = entryAt(501, round);
      ExpectHolds(list, expected);
      list.push_back(list.front());
      expected.push_back(expected.front());
      list.push_back(list[list.size() - 1]);
      expected.push_back(expected.back());
      ExpectHolds(list, expected);
    }
  }
}

TEST(NodeListsTest, KeepTheirEntriesInOrderAcrossEveryGrowth) {
  {
    SCOPED_TRACE("host links");
    FillAcrossGrowths<FirstInlineList<HostElementLink>>(&LinkAt);
  }
  {
    SCOPED_TRACE("property sets");
    FillAcrossGrowths<PackedList<CXPropertySet*>>(&SetAt);
  }
  {
    SCOPED_TRACE("viewer entries");
    FillAcrossGrowths<PackedList<ViewerItem>>(&ItemAt);
  }
}

using NodeListsOfANodeTest = TreeTest;

// A wall's record with each count of links and property sets, read into a
// wall that holds other counts of both: the read replaces them all, and the
// wall writes the record again byte for byte.
TEST_F(NodeListsOfANodeTest, AReadReplacesTheLinksAndSetsANodeHeld) {
  const int32_t counts[] = {0, 1, 2, 3, 5};
  const auto filled = [](int32_t links, int32_t sets, int32_t round) {
    auto wall = std::make_unique<IFCWallTreeNode>();
    wall->keepsHostLinks = true;
    for (int32_t i = 0; i < links; ++i) wall->ShowInViewer(LinkAt(i, round).uniqueId, LinkAt(i, round).elementType);
    for (int32_t i = 0; i < sets; ++i)
      EXPECT_TRUE(wall->AppendPropertySet(new CXPropertySet(("Pset_" + std::to_string(round * 10 + i)).c_str())));
    return wall;
  };
  for (const int32_t links : counts) {
    for (const int32_t held : counts) {
      SCOPED_TRACE(std::to_string(links) + " links and sets over " + std::to_string(held));
      const auto stored = filled(links, links, 1);
      CXStream out;
      ASSERT_TRUE(stored->Write(out));
      const std::string bytes = BytesOf(out);

      const auto back = filled(held, held, 2);
      CXStream in;
      Load(in, bytes, 11);
      ASSERT_TRUE(back->Read(in));
      EXPECT_EQ(in.Remaining(), 0);
      std::vector<HostElementLink> expected;
      for (int32_t i = 0; i < links; ++i) expected.push_back(LinkAt(i, 1));
      ExpectHolds(back->hostLinks, expected);
      ASSERT_EQ(back->PropertySetCount(), links);
      for (int32_t i = 0; i < links; ++i)
        EXPECT_EQ(std::string(back->PropertySetAt(i)->GetName().GetText()), "Pset_" + std::to_string(10 + i));
      CXStream again;
      ASSERT_TRUE(back->Write(again));
      EXPECT_EQ(BytesOf(again), bytes);
    }
  }
}

}  // namespace
}  // namespace tree::test
