// The numbering of 3D bodies over the elements, kept as running counts,
// against a plain walk of the store in element order: the count, every
// element's range and the element of every number stay the same while a
// project grows, its walls change length (and so gain or lose their made
// body), elements with given bodies come and go and elements are deleted.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/harness/harness.h"
#include "platform/project/body_numbers.h"

namespace planora {
namespace {

// The answers of the numbering, found the way the host found them first:
// one walk over every live element in element order per question.
struct Walked {
  int32_t total = 0;
  std::vector<std::pair<int32_t, int32_t>> ranges;  // per live or deleted element in order
  std::vector<BodyRef> owners;                      // per body number - 1
};

Walked Walk(Project& p) {
  Walked w;
  for (int32_t type = 1; type <= PlElemTypeMax; ++type)
    for (const Element& e : p.elements.OfType(type)) {
      // Bodies due to be made are made by asking for one.
      if (!e.deleted) p.BodyOf({type, e.Index(), 0});
      const auto count = e.deleted ? 0 : int32_t(e.bodies.size());
      w.ranges.push_back(count ? std::pair{w.total + 1, w.total + count} : std::pair{0, 0});
      for (int32_t k = 0; k < count; ++k) w.owners.push_back({type, e.Index(), size_t(k)});
      w.total += count;
    }
  return w;
}

void ExpectSameAsWalk(Project& p, const char* step) {
  const int32_t total = p.BodyCount();
  const Walked w = Walk(p);
  ASSERT_EQ(total, w.total) << step;
  size_t at = 0;
  for (int32_t type = 1; type <= PlElemTypeMax; ++type)
    for (int32_t i = 1; i <= p.elements.Count(type); ++i)
      EXPECT_EQ(p.BodyRange(type, i), w.ranges[at++]) << step << ": element " << type << ":" << i;
  for (int32_t n = 0; n <= total + 1; ++n) {
    BodyRef ref;
    const bool found = p.FindBody(n, ref);
    ASSERT_EQ(found, n >= 1 && n <= total) << step << ": body " << n;
    if (!found) continue;
    const BodyRef& want = w.owners[size_t(n - 1)];
    EXPECT_EQ(std::tuple(ref.type, ref.index, ref.position), std::tuple(want.type, want.index, want.position))
        << step << ": body " << n;
  }
}

class BodyNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p().scriptNotes.echo = false;
    h.project().addStory(1, 3.0, "First");
  }
  Project& p() { return h.project().model(); }

  void AddWall(double length) {
    Element w;
    w.bytes = DefaultElement(1);
    PutField<int16_t>(w.bytes.data(), PlElem_Story, 1);
    PutField<double>(w.bytes.data(), 96, 2.5);
    PutField<double>(w.bytes.data(), 112, 0.2);
    SetLength(w.bytes, length);
    ASSERT_EQ(p().Create(w), PlErr_None);
  }
  static void SetLength(ElementBytes& wall, double length) {
    PutField<double>(wall.data(), 208, 0);
    PutField<double>(wall.data(), 216, 0);
    PutField<double>(wall.data(), 224, length);
    PutField<double>(wall.data(), 232, 0);
  }
  // An element of a type whose bodies the host does not make, given some.
  void AddGiven(int32_t type, int32_t bodies) {
    Element e;
    e.bytes = DefaultElement(type);
    PutField<int16_t>(e.bytes.data(), PlElem_Story, 1);
    for (int32_t k = 0; k < bodies; ++k) e.bodies.push_back(MakeBox({0, 0, 0}, {1.0 + k, 1, 1}, 1));
    ASSERT_EQ(p().Create(e), PlErr_None);
  }
  void ChangeWallLength(int32_t index, double length) {
    ElementBytes record = p().elements.Find(1, index)->bytes;
    SetLength(record, length);
    ElementBytes mask{};
    for (size_t k = 208; k < 240; ++k) mask[k] = 255;
    ASSERT_EQ(p().Change(record.data(), mask.data()), PlErr_None);
  }

  Harness h;
};

TEST_F(BodyNumbersTest, RunningCountsAnswerAsAWalkOverAProjectThatGrowsChangesAndDeletes) {
  ExpectSameAsWalk(p(), "empty");
  std::mt19937 random(2026);
  const auto pick = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
  const int32_t givenTypes[] = {2, 3, 8, 9};
  for (int round = 0; round < 12; ++round) {
    // Bodies are asked for between most steps, as an import asks after
    // each element it makes, and sometimes only after several.
    const int32_t steps = 1 + pick(6);
    for (int32_t s = 0; s < steps; ++s) {
      switch (pick(4)) {
        case 0: AddWall(pick(3) == 0 ? 0.0 : 1.0 + pick(5)); break;
        case 1: AddGiven(givenTypes[pick(4)], pick(4)); break;
        case 2:
          if (const int32_t n = p().elements.Count(1)) {
            const int32_t i = 1 + pick(n);
            if (p().elements.Live(1, i)) ChangeWallLength(i, pick(2) ? 0.0 : 2.0);
          }
          break;
        default: {
          const int32_t type = pick(2) ? 1 : givenTypes[pick(4)];
          if (const int32_t n = p().elements.Count(type)) {
            const int32_t i = 1 + pick(n);
            if (p().elements.Live(type, i)) {
              ASSERT_EQ(p().Delete(type, i), PlErr_None);
            }
          }
        }
      }
    }
    ExpectSameAsWalk(p(), ("round " + std::to_string(round)).c_str());
  }
  EXPECT_GT(p().BodyCount(), 0);
}

TEST_F(BodyNumbersTest, BodiesChangedInPlaceAreCountedAgain) {
  AddGiven(2, 1);
  AddGiven(8, 2);
  ExpectSameAsWalk(p(), "given");
  h.project().element(2, 1).bodies.clear();
  ExpectSameAsWalk(p(), "cleared in place");
  h.project().element(8, 1).deleted = true;
  ExpectSameAsWalk(p(), "deleted in place");
  EXPECT_EQ(p().BodyCount(), 0);
}

// The counts on their own, against a plain list, where an element can be
// set far past a type's end and back to zero.
TEST(BodyNumbers, TotalsRangesAndNumbersFollowEverySetCount) {
  BodyNumbers numbers;
  std::vector<std::vector<int32_t>> plain(PlElemTypeMax);
  std::mt19937 random(7);
  for (int step = 0; step < 3000; ++step) {
    const auto type = int32_t(1 + random() % 4 * 7);
    auto& counts = plain[size_t(type - 1)];
    const auto index = int32_t(1 + random() % (counts.size() + 3));
    const auto count = int32_t(random() % 3 == 0 ? 0 : random() % 5);
    numbers.Set(type, index, count);
    if (counts.size() < size_t(index)) counts.resize(size_t(index), 0);
    counts[size_t(index - 1)] = count;
    if (step % 97 != 0) continue;
    int32_t n = 0;
    for (int32_t t = 1; t <= PlElemTypeMax; ++t) {
      ASSERT_EQ(numbers.Size(t), int32_t(plain[size_t(t - 1)].size()));
      for (size_t i = 0; i < plain[size_t(t - 1)].size(); ++i) {
        const int32_t c = plain[size_t(t - 1)][i];
        const auto want = c ? std::pair{n + 1, n + c} : std::pair{0, 0};
        ASSERT_EQ(numbers.Range(t, int32_t(i + 1)), want) << "step " << step;
        for (int32_t k = 0; k < c; ++k) {
          BodyRef ref;
          ASSERT_TRUE(numbers.Find(n + k + 1, ref));
          ASSERT_EQ(std::tuple(ref.type, ref.index, ref.position), std::tuple(t, int32_t(i + 1), size_t(k)));
        }
        n += c;
      }
    }
    ASSERT_EQ(numbers.Total(), n);
    BodyRef ref;
    EXPECT_FALSE(numbers.Find(n + 1, ref));
    EXPECT_FALSE(numbers.Find(0, ref));
  }
}

}  // namespace
}  // namespace planora
