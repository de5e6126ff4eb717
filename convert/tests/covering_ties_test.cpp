// The association values of covering ties: host unique ids stored as
// numbers, read back as the 32 bits they were.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "convert/coverings/coverings.h"

namespace {

TEST(CoveringTies, UniqueIdsAreStoredAsTheir32BitsUnsigned) {
  const struct {
    double stored;
    bool valid;
    int32_t id;
  } cases[] = {
      {1.0, true, 1},
      {2147483647.0, true, 2147483647},
      {2147483648.0, true, std::numeric_limits<int32_t>::min()},
      {4294967295.0, true, -1},
      {7.9, true, 7},
      {0.0, false, 0},
      {0.5, false, 0},
      {-3.0, false, 0},
      {4294967296.0, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const auto& c : cases) {
    int32_t id = 0;
    EXPECT_EQ(convert::UniqueIdFromParam(c.stored, &id), c.valid) << c.stored;
    if (!c.valid) continue;
    EXPECT_EQ(id, c.id) << c.stored;
    if (c.stored == std::floor(c.stored)) {
      EXPECT_EQ(convert::UniqueIdAsParam(id), c.stored) << "back as stored";
    }
  }
}

}  // namespace
