// The point hash welds by the bit patterns of its keys and the bit set keeps
// whole words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

// Weld looks the point up first and appends it to the list only when it is not found. The size of
// 2 after three calls shows that the repeated point was not stored again.
TEST(PointHashTest, APointMetBeforeGivesItsFirstIndex) {
  CXHash<P3Vector> hash;
  std::vector<P3Vector> points;
  EXPECT_EQ(hash.Weld({1, 2, 3}, points), 0);
  EXPECT_EQ(hash.Weld({1, 2, 3}, points), 0);
  EXPECT_EQ(hash.Weld({4, 5, 6}, points), 1);
  EXPECT_EQ(points.size(), 2u);
}

TEST(PointHashTest, SignedZerosNeverWeld) {
  CXHash<P3Vector> hash;
  std::vector<P3Vector> points;
  const P3Vector plus(0, 0, 0), minus(-0.0, 0, 0);
  ASSERT_TRUE(P3Vector::Equals(plus, minus));
  // The sign of zero sits in a single byte, and one changed byte changes the hash. The two points
  // land in different chains and are never compared, although Equals would accept them.
  EXPECT_NE(CXHash<P3Vector>::HashKey(plus), CXHash<P3Vector>::HashKey(minus)) << "one byte differs";
  EXPECT_EQ(hash.Weld(plus, points), 0);
  EXPECT_EQ(hash.Weld(minus, points), 1);
}

TEST(PointHashTest, NearlyEqualPointsWeldOnlyWhenTheyHashAlike) {
  // Among points up to 1e-13 apart in x, those in the first point's chain
  // weld to it and the others get their own index. One changed byte always
  // changes the hash; two can cancel.
  const P3Vector base(1, 2, 3);
  int welded = 0, apart = 0;
  double x = base.x;
  for (int i = 0; i < 1000; ++i) {
    // Doubles just above 1 are about 2.2e-16 apart, so the 1e-13 limit ends the loop after some
    // 450 steps, before the 1000 allowed.
    x = std::nextafter(x, 2.0);
    if (x - base.x > 1e-13) break;
    // A fresh hash for each neighbour leaves the base point as the only one it can weld to.
    CXHash<P3Vector> hash;
    std::vector<P3Vector> points;
    (void)hash.Weld(base, points);
    const P3Vector near(x, base.y, base.z);
    const bool sameChain = CXHash<P3Vector>::HashKey(near) == CXHash<P3Vector>::HashKey(base);
    EXPECT_EQ(hash.Weld(near, points), sameChain ? 0 : 1);
    ++(sameChain ? welded : apart);
  }
  // Both outcomes have to occur, or the comparison above would have tested one branch only.
  EXPECT_GT(welded, 0);
  EXPECT_GT(apart, 0);
}

TEST(PointHashTest, TheHashRotatesAndXorsTheKeysBytes) {
  P3Vector key;
  unsigned char bytes[24] = {};
  bytes[0] = 0x81;
  bytes[1] = 0x01;
  std::memcpy(&key, bytes, sizeof bytes);
  // h = 0x81, then rotl(0x81) = 0x03, ^ 0x01 = 0x02, then 22 more rotations.
  uint8_t h = 0x02;
  // The remaining 22 bytes are zero, so they only rotate. Eight rotations cancel out, which leaves
  // six: 0x02 becomes 0x80.
  for (int i = 0; i < 22; ++i) h = static_cast<uint8_t>((h << 1) | (h >> 7));
  EXPECT_EQ(CXHash<P3Vector>::HashKey(key), h);
}

TEST(PointHashTest, ANegativeValueCountsAsNotFoundAndClearEmptiesEveryChain) {
  CXHash<P3Vector> hash;
  hash.Clear();
  // The stored value doubles as the answer of Find, so a node holding -1 cannot be told from a
  // missing one, and Weld below treats the point as new.
  hash.Add({1, 1, 1}, -1);
  EXPECT_EQ(hash.Find({1, 1, 1}), -1);
  // The list already holds one point, so the welded index is 1: it comes from the list's size, not
  // from the number of nodes in the hash.
  std::vector<P3Vector> points = {{9, 9, 9}};
  EXPECT_EQ(hash.Weld({1, 1, 1}, points), 1) << "appended as if new";
  EXPECT_EQ(hash.Find({1, 1, 1}), 1) << "the most recent node of equal keys is found first";
  const uint8_t chain = CXHash<P3Vector>::HashKey({1, 1, 1});
  // Weld added a second node for the same key and left the one holding -1 in the chain.
  EXPECT_EQ(hash.ChainCount(chain), 2);
  hash.Clear();
  EXPECT_EQ(hash.ChainCount(chain), 0);
  EXPECT_EQ(hash.Find({1, 1, 1}), -1);
}

TEST(PointHashTest, TheHashIsTheRotateAndXorOfEveryByteInTurn) {
  std::mt19937_64 rng(4417);
  for (int k = 0; k < 2000; ++k) {
    unsigned char bytes[24];
    // Random bytes also reach patterns such as NaN, which is fine because the hash reads bytes and
    // not numbers.
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(rng());
    P3Vector key;
    std::memcpy(&key, bytes, sizeof bytes);
    uint32_t h = 0;
    // The mask keeps the rotation within eight bits. In this wider integer h << 1 would otherwise
    // carry the top bit into bit 8 as well as bringing it round to bit 0.
    for (unsigned char b : bytes) h = (((h << 1) | (h >> 7)) & 0xFFu) ^ b;
    ASSERT_EQ(CXHash<P3Vector>::HashKey(key), static_cast<uint8_t>(h)) << k;
  }
}

// What a walk of the key's chain from its newest node answers, against the
// hash, for keys jittered around bases of one kind.
void ExpectNewestEqualNodes(const std::vector<P3Vector>& bases, double jitter, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, bases.size() - 1);
  std::uniform_real_distribution<double> shift(-jitter, jitter);
  CXHash<P3Vector> hash;
  geomtest::ChainWalk chains;
  for (int step = 0; step < 3000; ++step) {
    P3Vector p = bases[pick(rng)];
    // The coordinates are shifted at different strides, so some steps, such as step 2, ask for a
    // base point exactly and others for one shifted along up to three axes.
    if (step % 2) p.x += shift(rng);
    if (step % 3 == 0) p.y += shift(rng);
    if (step % 5 == 0) p.z += shift(rng);
    ASSERT_EQ(hash.Find(p), chains.Find(p)) << "step " << step << " at " << p.x << " " << p.y << " " << p.z;
    // Every third step only asks, so lookups of points that are not added afterwards are covered
    // as well.
    if (step % 3 != 1) {
      // Some nodes store -1, so a newest node that reads as not found has to hide older equal ones
      // in both structures.
      const int32_t value = step % 11 == 0 ? -1 : step;
      hash.Add(p, value);
      chains.Add(p, value);
    }
  }
  // The hash is one byte, so these 256 values cover all the chains.
  for (int c = 0; c < 256; ++c) ASSERT_EQ(hash.ChainCount(uint8_t(c)), chains.Count(uint8_t(c)));
}

TEST(PointHashTest, TheIndexFindsTheNewestEqualNodeOfTheChainWhereverTheKeysLie) {
  // Half the width of a cell, so 2 * edge in the last case is one whole cell.
  const double edge = 0.5 / CXHash<P3Vector>::kCellsPerUnit;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<P3Vector> bases;
    double jitter;
  };
  const std::vector<Case> cases = {
      {"on the edges of cells", {{edge, -edge, 3 * edge}, {-edge, edge, 0}, {5 * edge, 1 + edge, -7 * edge}}, 3e-12},
      {"round coordinates and signed zeros", {{0, 0, 0}, {-0.0, 0, -0.0}, {1, 2, 3}, {0.25, -0.5, 0}}, 3e-12},
      {"large coordinates, some never equal to themselves", {{4000.5, 1, 2}, {9000, 1, 2}, {30000, -1, 0}}, 4e-12},
      {"beyond the last cell", {{1e13, 1, 1}, {-1e13, 1, 1}, {1e300, 1e300, 0}}, 3e-12},
      {"infinite and NaN coordinates", {{inf, 0, 0}, {0, -inf, 0}, {nan, 1, 1}, {1, 1, 1}}, 3e-12},
      {"points a cell apart", {{0, 0, 0}, {2 * edge, 0, 0}, {0, 2 * edge, 2 * edge}, {4 * edge, 2 * edge, 0}}, 3e-12},
  };
  uint64_t seed = 61;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNewestEqualNodes(c.bases, c.jitter, ++seed);
  }
}

// A settled index is what Find answers for that point however many points
// are welded after it; an index that is not settled can change, which is
// why callers ask the hash again for those.
TEST(PointHashTest, ASettledIndexStaysWhatFindAnswersWhileMorePointsAreWelded) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<P3Vector> bases;
    double jitter;
  } cases[] = {
      {"points within the tolerance of one another", {{1, 2, 3}, {1 + 1e-12, 2, 3}, {0.5, 0.5, 0}}, 2.5e-12},
      {"signed zeros", {{0, 0, 0}, {-0.0, 0, 0}, {0, -0.0, -0.0}}, 1e-12},
      {"infinite and NaN coordinates", {{inf, 0, 0}, {nan, 1, 1}, {1, 1, 1}}, 2e-12},
      {"points far apart", {{0, 0, 0}, {10, 0, 0}, {0, 10, 10}}, 0},
  };
  int moved = 0;
  uint64_t seed = 3301;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 rng(++seed);
    std::uniform_int_distribution<size_t> pick(0, c.bases.size() - 1);
    std::uniform_real_distribution<double> shift(-c.jitter, c.jitter);
    // The twin welds the same points without asking for the flag, which shows that asking for it
    // does not change the indices.
    CXHash<P3Vector> hash, twin;
    std::vector<P3Vector> points, twinPoints;
    struct Answer {
      P3Vector p;
      int32_t index;
      bool settled;
    };
    std::vector<Answer> answers;
    for (int step = 0; step < 4000; ++step) {
      P3Vector p = c.bases[pick(rng)];
      if (step % 2) p.x += shift(rng);
      if (step % 3 == 0) p.y += shift(rng);
      bool settled = false;
      const int32_t index = hash.Weld(p, points, &settled);
      ASSERT_EQ(index, twin.Weld(p, twinPoints)) << "step " << step;
      answers.push_back({p, index, settled});
      // Checking all earlier answers at every step would grow with the square of the steps, so it
      // is done every 97 steps and after the last.
      if (step % 97 == 0 || step == 3999)
        for (const Answer& a : answers) {
          // A later point within the tolerance and in the same chain gets a newer node, which Find
          // reaches first. A settled answer must be immune to that; the others are only counted
          // when they change.
          if (a.settled) ASSERT_EQ(hash.Find(a.p), a.index) << "step " << step;
          else moved += hash.Find(a.p) != a.index;
        }
    }
  }
  EXPECT_GT(moved, 0) << "no unsettled index changed: the cases do not reach the point of the flag";
}

TEST(BitSetTest, WholeWordsAndNothingOutside) {
  // 33 bits need two words of 32, so the capacity is rounded up to 64.
  CXBit bits(33);
  EXPECT_EQ(bits.Capacity(), 64);
  bits.Set(0);
  bits.Set(32);
  bits.Set(63);
  // Setting a bit at or beyond the capacity, or a negative one, is ignored, and testing it gives
  // false.
  bits.Set(64);
  bits.Set(-1);
  EXPECT_TRUE(bits.Test(0));
  EXPECT_TRUE(bits.Test(63)) << "the capacity, not the size asked for, bounds the bits";
  EXPECT_FALSE(bits.Test(64));
  EXPECT_FALSE(bits.Test(-1));
  // Bits 32 and 63 are bits 0 and 31 of the second word: 0x00000001 | 0x80000000.
  EXPECT_EQ(bits.Words()[1], 0x80000001u);
  bits.ClearAll();
  EXPECT_FALSE(bits.Test(32));
  EXPECT_EQ(bits.Capacity(), 64);
  const CXBit none(0);
  // A size of zero or less gives no words at all, so Words returns null and Test has to check the
  // range before it reads.
  EXPECT_EQ(none.Capacity(), 0);
  EXPECT_EQ(none.Words(), nullptr);
  EXPECT_FALSE(none.Test(0));
  const CXBit negative(-5);
  EXPECT_EQ(negative.Capacity(), 0);
}

}  // namespace
