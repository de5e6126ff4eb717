// The point hash welds by the bit patterns of its keys and the bit set keeps
// whole words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/geometry.h"

namespace {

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
    x = std::nextafter(x, 2.0);
    if (x - base.x > 1e-13) break;
    CXHash<P3Vector> hash;
    std::vector<P3Vector> points;
    (void)hash.Weld(base, points);
    const P3Vector near(x, base.y, base.z);
    const bool sameChain = CXHash<P3Vector>::HashKey(near) == CXHash<P3Vector>::HashKey(base);
    EXPECT_EQ(hash.Weld(near, points), sameChain ? 0 : 1);
    ++(sameChain ? welded : apart);
  }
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
  for (int i = 0; i < 22; ++i) h = static_cast<uint8_t>((h << 1) | (h >> 7));
  EXPECT_EQ(CXHash<P3Vector>::HashKey(key), h);
}

TEST(PointHashTest, ANegativeValueCountsAsNotFoundAndClearEmptiesEveryChain) {
  CXHash<P3Vector> hash;
  hash.Clear();
  hash.Add({1, 1, 1}, -1);
  EXPECT_EQ(hash.Find({1, 1, 1}), -1);
  std::vector<P3Vector> points = {{9, 9, 9}};
  EXPECT_EQ(hash.Weld({1, 1, 1}, points), 1) << "appended as if new";
  EXPECT_EQ(hash.Find({1, 1, 1}), 1) << "the most recent node of equal keys is found first";
  const uint8_t chain = CXHash<P3Vector>::HashKey({1, 1, 1});
  EXPECT_EQ(hash.ChainCount(chain), 2);
  hash.Clear();
  EXPECT_EQ(hash.ChainCount(chain), 0);
  EXPECT_EQ(hash.Find({1, 1, 1}), -1);
}

TEST(BitSetTest, WholeWordsAndNothingOutside) {
  CXBit bits(33);
  EXPECT_EQ(bits.Capacity(), 64);
  bits.Set(0);
  bits.Set(32);
  bits.Set(63);
  bits.Set(64);
  bits.Set(-1);
  EXPECT_TRUE(bits.Test(0));
  EXPECT_TRUE(bits.Test(63)) << "the capacity, not the size asked for, bounds the bits";
  EXPECT_FALSE(bits.Test(64));
  EXPECT_FALSE(bits.Test(-1));
  EXPECT_EQ(bits.Words()[1], 0x80000001u);
  bits.ClearAll();
  EXPECT_FALSE(bits.Test(32));
  EXPECT_EQ(bits.Capacity(), 64);
  const CXBit none(0);
  EXPECT_EQ(none.Capacity(), 0);
  EXPECT_EQ(none.Words(), nullptr);
  EXPECT_FALSE(none.Test(0));
  const CXBit negative(-5);
  EXPECT_EQ(negative.Capacity(), 0);
}

}  // namespace
