// The first values of the process-wide GlobalId counters, which start at
// zero once per process.
#include <string>

#include "host_fixture.h"

namespace {

class GlobalIdCountersTest : public HostTest {};

TEST_F(GlobalIdCountersTest, CountersStartAtZeroInAProcess) {
  h.guids().NullNext();
  const std::string first = CXString::NewGlobalId().GetText();
  h.guids().NullNext();
  const std::string second = CXString::NewGlobalId().GetText();
  EXPECT_EQ(first.substr(18), "0000");
  EXPECT_EQ(second.substr(18), "0001");

  CXString made;
  EXPECT_FALSE(GlobalIdToGuidText(CXString(""), made));
  EXPECT_EQ(std::string(made.GetText()).substr(9), "-0000-0001-****-************}");
}

} // namespace
