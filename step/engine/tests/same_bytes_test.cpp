// The comparison behind the shares of short texts and lists: runs of every
// length up to past the longest shared one, at every alignment, are equal
// only when every byte is, whichever byte differs.
#include <cstddef>
#include <cstring>
#include <random>

#include "step/engine/same_bytes.h"
#include "test_support.h"

namespace ifc::test {
namespace {

TEST(SameShortBytes, AnswersEqualOnlyWhenEveryByteIs) {
  std::mt19937 rng(41);
  // Two buffers, each run taken at every offset within eight bytes, so that
  // the words read lie on every alignment.
  char a[96], b[96];
  for (char& c : a) c = static_cast<char>(rng());
  for (size_t n = 0; n <= 72; ++n) {
    for (size_t shiftA = 0; shiftA < 8; ++shiftA) {
      const size_t shiftB = (shiftA * 3 + n) % 8;
      char* x = a + shiftA;
      char* y = b + shiftB;
      std::memcpy(y, x, n);
      EXPECT_TRUE(SameShortBytes(x, y, n)) << n << " equal bytes";
      for (size_t at = 0; at < n; ++at) {
        y[at] = static_cast<char>(y[at] ^ 0x20);
        EXPECT_FALSE(SameShortBytes(x, y, n)) << n << " bytes, byte " << at << " differs";
        y[at] = x[at];
      }
    }
  }
}

}  // namespace
}  // namespace ifc::test
