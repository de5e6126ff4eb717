// Object pages: slots of every size that keep their bytes apart, slots
// given back and taken again, pages given back with their last object, and
// classes whose objects are deleted through a base.
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "host_fixture.h"

namespace {

// Each object's bytes, all of the size asked for, hold its number.
void Fill(void* object, size_t bytes, uint32_t number) {
  auto* b = static_cast<unsigned char*>(object);
  for (size_t i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>(number * 131u + i);
}

bool Holds(const void* object, size_t bytes, uint32_t number) {
  const auto* b = static_cast<const unsigned char*>(object);
  for (size_t i = 0; i < bytes; ++i)
    if (b[i] != static_cast<unsigned char>(number * 131u + i)) return false;
  return true;
}

TEST(ObjectPagesTest, SlotsKeepTheirBytesAreTakenAgainAndPagesGoBackWithTheirLastObject) {
  // Sizes at the slot step's edges, the tree's own objects and the largest
  // paged one; each fills more than three pages.
  for (const size_t bytes : {size_t{1}, size_t{8}, size_t{9}, size_t{40}, size_t{56}, size_t{64}, size_t{120},
                             foundation::kLargestPagedObject}) {
    SCOPED_TRACE(bytes);
    const size_t pagesBefore = foundation::ObjectPageCount();
    const uint32_t n = uint32_t(3 * 65536 / ((bytes + 7) / 8 * 8) + 17);
    std::vector<void*> objects(n);
    for (uint32_t i = 0; i < n; ++i) {
      objects[i] = foundation::AllocateObject(bytes);
      ASSERT_NE(objects[i], nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(objects[i]) % 8, 0u);
      Fill(objects[i], bytes, i);
    }
    const size_t pagesFull = foundation::ObjectPageCount();
    EXPECT_GE(pagesFull, pagesBefore + 3) << "four pages or more, one of them perhaps kept empty before";
    EXPECT_EQ(std::set<void*>(objects.begin(), objects.end()).size(), size_t{n});
    for (uint32_t i = 0; i < n; ++i) ASSERT_TRUE(Holds(objects[i], bytes, i)) << i;

    // Every other object freed, then as many made again: the freed slots are
    // taken, no page is added, and the objects kept keep their bytes.
    for (uint32_t i = 0; i < n; i += 2) foundation::FreeObject(objects[i], bytes);
    for (uint32_t i = 1; i < n; i += 2) ASSERT_TRUE(Holds(objects[i], bytes, i)) << i;
    for (uint32_t i = 0; i < n; i += 2) {
      objects[i] = foundation::AllocateObject(bytes);
      ASSERT_NE(objects[i], nullptr);
      Fill(objects[i], bytes, i + n);
    }
    EXPECT_EQ(foundation::ObjectPageCount(), pagesFull);
    for (uint32_t i = 0; i < n; ++i) ASSERT_TRUE(Holds(objects[i], bytes, i % 2 ? i : i + n)) << i;

    // Every page keeps objects while the odd ones go, and keeps them whole;
    // once the even ones go too, the pages go back but one kept empty.
    for (uint32_t i = 1; i < n; i += 2) foundation::FreeObject(objects[i], bytes);
    EXPECT_EQ(foundation::ObjectPageCount(), pagesFull);
    for (uint32_t i = 0; i < n; i += 2) ASSERT_TRUE(Holds(objects[i], bytes, i + n)) << i;
    for (uint32_t i = 0; i < n; i += 2) foundation::FreeObject(objects[i], bytes);
    EXPECT_LE(foundation::ObjectPageCount(), pagesBefore + 1);
  }
}

TEST(ObjectPagesTest, ObjectsAboveTheLargestPagedSizeComeFromTheHeap) {
  const size_t pagesBefore = foundation::ObjectPageCount();
  std::vector<void*> objects;
  for (int i = 0; i < 1000; ++i) {
    objects.push_back(foundation::AllocateObject(foundation::kLargestPagedObject + 1));
    ASSERT_NE(objects.back(), nullptr);
    Fill(objects.back(), foundation::kLargestPagedObject + 1, uint32_t(i));
  }
  EXPECT_EQ(foundation::ObjectPageCount(), pagesBefore);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(Holds(objects[size_t(i)], foundation::kLargestPagedObject + 1, uint32_t(i)));
  for (void* object : objects) foundation::FreeObject(object, foundation::kLargestPagedObject + 1);
}

// A paged class and subclasses on both sides of the largest paged size,
// made by both forms of new and deleted through the base.
struct Base : foundation::PagedObject {
  explicit Base(uint32_t n) : number(n) {}
  virtual ~Base() = default;
  virtual uint32_t Check() const { return number; }
  uint32_t number;
};

template <size_t kBytes>
struct Larger : Base {
  explicit Larger(uint32_t n) : Base(n) { Fill(payload, kBytes, n); }
  uint32_t Check() const override { return Holds(payload, kBytes, number) ? number : ~number; }
  unsigned char payload[kBytes];
};

TEST(ObjectPagesTest, ObjectsDeletedThroughTheirBaseGiveBackTheSlotTheyTook) {
  static_assert(sizeof(Base) == 16, "the paged base adds no bytes");
  const size_t pagesBefore = foundation::ObjectPageCount();
  std::vector<std::unique_ptr<Base>> objects;
  for (uint32_t i = 0; i < 6000; ++i) {
    Base* made = nullptr;
    switch (i % 3) {
      case 0:
        made = new (std::nothrow) Base(i);
        break;
      case 1:
        made = new Larger<100>(i);
        break;
      default:
        made = new (std::nothrow) Larger<foundation::kLargestPagedObject>(i);  // above: from the heap
        break;
    }
    ASSERT_NE(made, nullptr);
    objects.emplace_back(made);
  }
  EXPECT_GT(foundation::ObjectPageCount(), pagesBefore);
  for (uint32_t i = 0; i < 6000; ++i) ASSERT_EQ(objects[i]->Check(), i);
  objects.clear();
  EXPECT_LE(foundation::ObjectPageCount(), pagesBefore + 2);
}

} // namespace
