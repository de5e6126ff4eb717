// The current IFC file released takes its model's memory with it.
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

class CurrentFileTest : public ExchangeTest {};

// What the process holds in memory now, from the system's count of its pages.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// A model of many small instances made as an export makes them, made the
// current file and released: the pages its instances took leave the
// process's resident memory with it, rather than staying resident for the
// rest of the host's session.
TEST_F(CurrentFileTest, AReleasedFileGivesTheSystemItsModelsPagesBack) {
  if (!PL_SMALL_BLOCKS_POOLED) GTEST_SKIP() << "blocks come from malloc under the sanitizer";
  if (!std::ifstream("/proc/self/statm")) GTEST_SKIP() << "no count of resident pages";
  const int64_t before = ResidentBytes();
  auto* file = new FI2File(nullptr, FI2File::kLowerLimit, FI2File::kUpperLimit);
  for (int i = 0; i < 500000; ++i) {
    IfcList<IfcLengthMeasure> coordinates;
    for (const double v : {0.5 * i, 1.0, 2.0}) coordinates.Add(IfcReal(v));
    const IfcCartesianPoint_Hnd point = CreateIfcCartesianPoint(*file, coordinates);
    ASSERT_TRUE(IsLiveInstance(point.instance));
  }
  const int64_t grown = ResidentBytes() - before;
  ASSERT_GT(grown, int64_t{30} << 20) << "the model takes memory of its own";
  SetCurrentIfcFile(file);
  ReleaseCurrentIfcFile();
  EXPECT_EQ(GetCurrentIfcFile(), nullptr);
  const int64_t kept = ResidentBytes() - before;
  EXPECT_LT(kept, grown / 4) << kept << " of the model's " << grown << " bytes still resident";
}

}  // namespace
}  // namespace exchange::test
