// The levels of the storeys an import makes, and the report lines they
// write through the host's table.
#include <gtest/gtest.h>

#include "addon/elements/tests/element_fixture.h"

namespace {

using StoreyLevelsTest = ElementTest;

TEST_F(StoreyLevelsTest, StoreyLevelsAreRaisedClearOfEachOtherAndReported) {
  StoreyLevelList list;
  list.Init();
  EXPECT_EQ(list.Snap(0.0), 0.0);
  EXPECT_EQ(list.Snap(3.0), 3.0);
  // 0.0005 is less than 0.001 from the level 0.0, so it is raised by 0.001 to 0.0015, which is
  // clear.
  EXPECT_DOUBLE_EQ(list.Snap(0.0005), 0.0015);
  // 0.001001 and 0.002001 both lie within 0.001 of 0.0015, so only the third step is free. Raised
  // levels therefore count as taken too.
  EXPECT_DOUBLE_EQ(list.Snap(0.000001), 0.003001) << "raised three times, past two levels";
  EXPECT_EQ(h.reportLines(),
            (std::vector<std::string>{"Warning: Storey level changed from 0.0005 to 0.0015",
                                      "Warning: Storey level changed from 1e-06 to 0.003001"}));
  EXPECT_EQ(list.Levels().size(), 4u);
  list.Init();
  EXPECT_EQ(list.Snap(0.0005), 0.0005) << "an empty list changes nothing";
}

TEST_F(StoreyLevelsTest, EqualLevelsStepUpByTheSpacing) {
  StoreyLevelList list;
  list.Init();
  list.Snap(1.0);
  EXPECT_DOUBLE_EQ(list.Snap(1.0), 1.001);
  // Passes 1.0 and then the raised 1.001. Only changed levels are reported, hence two lines for
  // three calls.
  EXPECT_DOUBLE_EQ(list.Snap(1.0), 1.002);
  EXPECT_EQ(h.reportLines().size(), 2u);
}

} // namespace
