// CXPagedArray: pages and index levels at their boundaries, elements that
// never move, the spare element, auto-grow and growth that fails.
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

class PagedArrayTest : public HostTest {};

// Touching one index per page reaches the top table in 65537 steps: At(p * 256) raises the count
// from (p - 1) * 256 + 1 to p * 256 + 1 and makes exactly one page.
TEST_F(PagedArrayTest, LevelsAreAddedAtTheirBoundariesAndElementsNeverMove) {
  CXPagedArray<uint8_t> a;
  a.SetAutoGrow(true);
  // The first element of each page, taken as the page is made; the 257th,
  // 65537th and 16777217th elements open the level-1, level-2 and top tables.
  std::vector<uint8_t*> pageStarts;
  // 65537 is 256 * 256 + 1, so the last page starts at index 16777216, the first one that needs
  // the top table.
  const int32_t pages = 65537;
  for (int32_t p = 0; p < pages; ++p) {
    uint8_t* e = a.At(p * 256);
    ASSERT_EQ(a.Count(), p * 256 + 1) << "reading an index of an auto-growing array raises the count";
    ASSERT_EQ(a.Capacity(), (p + 1) * 256);
    *e = uint8_t(p);
    pageStarts.push_back(e);
  }
  // Grow adds a page beyond the count; the loop after it compares every page start again with the
  // pointer kept when that page was made.
  EXPECT_TRUE(a.Grow()) << "pages made before they are used do not move the others";
  for (int32_t p = 0; p < pages; ++p) {
    ASSERT_EQ(a.Get(p * 256), pageStarts[size_t(p)]) << p;
    ASSERT_EQ(*a.Get(p * 256), uint8_t(p)) << p;
  }
  const int32_t last = pages * 256 - 1;
  // Get answers the spare element for an index at or past the count, so At must first raise the
  // count to the end of page 65537. Without it the last mark below would be written to the spare.
  ASSERT_NE(a.At(last), a.Get(-1));
  // Index 255 ends the first page, 65535 the first 256 pages and 16777215 the first 65536 pages;
  // 257, 65537 and 16777217 lie just past those ends.
  const int32_t marks[] = {1, 255, 257, 65535, 65537, 16777215, 16777217, last};
  for (int32_t i : marks) *a.Get(i) = uint8_t(i * 7 + 1);
  for (int32_t i : marks) EXPECT_EQ(*a.Get(i), uint8_t(i * 7 + 1)) << i;
}

TEST_F(PagedArrayTest, AppendsCrossThePageAndLevelBoundaries) {
  CXPagedArray<int32_t> a;
  std::vector<int32_t*> kept;
  for (int32_t i = 0; i < 65537 + 300; ++i) {
    int32_t* e = a.Append(i);
    ASSERT_EQ(*e, i);
    // These are the first and last elements of page 0, the first of page 1, and the two on either
    // side of the step from 256 pages to 257.
    if (i == 0 || i == 255 || i == 256 || i == 65535 || i == 65536) kept.push_back(e);
  }
  EXPECT_EQ(a.Count(), 65837);
  // 65837 elements need 258 pages, the last one partly used: 258 * 256 = 66048.
  EXPECT_EQ(a.Capacity(), 66048);
  EXPECT_EQ(kept[0], a.Get(0));
  EXPECT_EQ(kept[1], a.Get(255));
  EXPECT_EQ(kept[2], a.Get(256));
  EXPECT_EQ(kept[3], a.Get(65535));
  EXPECT_EQ(kept[4], a.Get(65536));
  // 997 is no multiple of 256, so the samples fall at changing offsets within the pages.
  for (int32_t i = 0; i < a.Count(); i += 997) EXPECT_EQ(*a.Get(i), i);
}

TEST_F(PagedArrayTest, SpareElementAnswersEveryIndexOutside) {
  CXPagedArray<int32_t> a;
  a.SetDefaults(true);
  a.SetFill(5);
  // Fill and spare value differ so that a result tells its source: 5 is an element built inside
  // the array, -9 an answer for an index outside it.
  a.SetSpare(-9);
  a.Append(1);
  // The spare is one shared element. What is written through this pointer lasts only until the
  // next access outside the array resets it.
  int32_t* spare = a.Get(-1);
  EXPECT_EQ(*spare, -9);
  *spare = 123;
  EXPECT_EQ(a.Get(1), spare) << "Get(count) is the spare element";
  EXPECT_EQ(*a.Get(1), -9) << "reset to the spare value when handed out again";
  EXPECT_EQ(a.At(1), spare) << "no auto-grow";
  EXPECT_EQ(*a.Get(0), 1);

  a.SetAutoGrow(true);
  // The count goes from 1 to 11. Defaults and fill were set before the first Append made the page,
  // so indexes 1 to 10 hold 5.
  EXPECT_EQ(*a.At(10), 5);
  EXPECT_EQ(a.Count(), 11);
  EXPECT_EQ(*a.Get(3), 5) << "elements between hold the fill value";
  EXPECT_EQ(a.At(CXPagedArray<int32_t>::kMaxElements), a.Get(-1)) << "2^30 is never reached";
  EXPECT_EQ(a.At(-5), a.Get(-1));
  EXPECT_EQ(a.Count(), 11);
  EXPECT_EQ(a.Capacity(), 256);
}

TEST_F(PagedArrayTest, FailedGrowthLeavesTheArrayAsItWas) {
  CXPagedArray<int32_t> a;
  for (int32_t i = 0; i < 256; ++i) a.Append(i);
  // The argument counts allocations from here: 1 refuses the next one, 2 lets one through and
  // refuses the second. Later ones succeed again.
  foundation::FailBlockAllocation(1);
  int32_t* answer = a.Append(999);
  EXPECT_EQ(answer, a.Get(-1)) << "the spare element, the value not stored";
  EXPECT_EQ(a.Count(), 256);
  EXPECT_EQ(a.Capacity(), 256);

  foundation::FailBlockAllocation(2); // the page is had, its level-1 table not
  EXPECT_FALSE(a.Grow());
  EXPECT_EQ(a.Capacity(), 256);
  // The refusal was for one allocation only, so the append grows the array afresh and lands at
  // index 256.
  EXPECT_EQ(*a.Append(256), 256);

  a.SetAutoGrow(true);
  // Index 1000 needs four pages and two exist. The third is made, the fourth refused: capacity
  // stays at 3 * 256 = 768, and the page gained is kept although the count does not move.
  foundation::FailBlockAllocation(2);
  EXPECT_EQ(a.At(1000), a.Get(-1));
  EXPECT_EQ(a.Count(), 257) << "growth stopped before the index was reached";
  EXPECT_EQ(a.Capacity(), 768);
}

TEST_F(PagedArrayTest, StringsKeepTheirTextsAndAClearFreesEveryPage) {
  CXPagedArray<CXString> a;
  for (int32_t i = 0; i < 600; ++i) a.Append(CXString(std::to_string(i).c_str()));
  EXPECT_STREQ(a.Get(599)->GetText(), "599");
  // Index 700 lies within the three pages' 768 slots but past the count of 600, so it too answers
  // the spare, a string without a buffer.
  EXPECT_FALSE(a.Get(700)->HasBuffer());
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  a.Append(CXString("again"));
  EXPECT_STREQ(a.Get(0)->GetText(), "again");
}

// An element that counts the live ones, to see which the array builds.
struct Counted {
  static inline int live = 0;
  // A default element holds 7 and the fill below 5, which tells the two apart.
  int value = 7;
  Counted() { ++live; }
  Counted(const Counted& o) : value(o.value) { ++live; }
  // Assignment builds and destroys nothing, so it leaves the count alone.
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};

TEST_F(PagedArrayTest, ElementsAreBuiltAsTheCountReachesThemAndPagesWithDefaultsAtOnce) {
  Counted::live = 0;
  {
    CXPagedArray<Counted> a;
    // The array holds elements of its own even when empty; they are subtracted from every count
    // that follows.
    const int own = Counted::live;  // the fill, the spare value and the spare
    a.Append(Counted());
    a.Append(Counted());
    EXPECT_EQ(Counted::live - own, 2) << "a page of 256 holds only the two appended";
    a.SetAutoGrow(true);
    EXPECT_EQ(a.At(300)->value, 7);
    EXPECT_EQ(a.Capacity(), 512);
    EXPECT_EQ(Counted::live - own, 301) << "auto-grow builds the elements up to the index";
    EXPECT_EQ(a.Get(150)->value, 7) << "elements between are default ones";

    Counted fill;
    fill.value = 5;
    a.SetDefaults(true);
    a.SetFill(fill);
    ASSERT_TRUE(a.Grow());
    // The extra 1 is the local fill. Before Grow 301 elements were built; Grow completes the two
    // old pages to 512 and builds the new one whole, 512 + 256 = 768.
    EXPECT_EQ(Counted::live - own - 1, 768) << "a page grown with defaults is built whole, and those before it";
    EXPECT_EQ(a.At(400)->value, 7) << "a page grown before the defaults holds default elements";
    EXPECT_EQ(a.At(600)->value, 5) << "the page grown with them holds the fill";
    a.Clear();
    EXPECT_EQ(Counted::live - own - 1, 0) << "every element built is destroyed, no other";
    a.SetDefaults(false);
    a.Append(fill);
    EXPECT_EQ(a.Get(0)->value, 5);
  }
  // The inner scope has ended, so the array's own elements and the local fill must be gone as
  // well.
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(PagedArrayTest, AssignReusesPagesOrClearsFirst) {
  CXPagedArray<int32_t> big;
  for (int32_t i = 0; i < 700; ++i) big.Append(i * 2);
  big.SetDefaults(true);
  big.SetFill(-1);
  big.SetSpare(-2);

  CXPagedArray<int32_t> target;
  target.Append(77);
  int32_t* first = target.Get(0);
  // The target's one page stays where it is and two more join it for the 700 elements, so the
  // pointer taken before still holds.
  ASSERT_TRUE(target.Assign(big));
  EXPECT_EQ(target.Get(0), first) << "a larger source reuses this array's pages";
  EXPECT_EQ(target.Count(), 700);
  EXPECT_EQ(*target.Get(699), 1398);
  // Index 700 equals the count, so this reads the spare value copied from the source.
  EXPECT_EQ(*target.Get(700), -2) << "the defaults came along";
  EXPECT_FALSE(target.GetAutoGrow());

  CXPagedArray<int32_t> small;
  small.Append(5);
  ASSERT_TRUE(target.Assign(small));
  EXPECT_EQ(target.Count(), 1);
  EXPECT_EQ(target.Capacity(), 256) << "a smaller source clears this array first";
  EXPECT_EQ(*target.Get(0), 5);
  EXPECT_TRUE(target.Assign(target));
}

TEST_F(PagedArrayTest, PointsAreEqualWithinATolerance) {
  EXPECT_TRUE(P3Vector(0, 0, 0).Equals(P3Vector(1e-13, 0, 0)));
  // Along one axis 1e-13 still counts as equal and 1e-12 no longer does.
  EXPECT_FALSE(P3Vector(0, 0, 0).Equals(P3Vector(1e-12, 0, 0)));
  EXPECT_FALSE(P3Vector(1, 2, 3).Equals(P3Vector(1, 2, 3.1)));
  CXPagedArray<P3Vector> points;
  points.Append(P3Vector(1, 2, 3));
  EXPECT_TRUE(points.Get(0)->Equals(P3Vector(1, 2, 3)));
  CXPagedArray<ElemRef> related;
  related.SetAutoGrow(true);
  EXPECT_EQ(related.At(300)->elemIndex, 0) << "element records start all zero";
  EXPECT_EQ(related.Get(17)->elemType, 0);
}

} // namespace
