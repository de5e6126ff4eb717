// Torvex's shell in process: the storey levels and the report lines it writes
// through the host's table.
#include <gtest/gtest.h>

#include "addon/hostapi/hostapi.h"
#include "addon/torvex/neighbour_services.h"
#include "platform/harness/harness.h"

namespace {

// Links the module and installs the host table without running the add-on's initialisation. The
// initialised flag is set by hand, because report lines are held back until it is on.
class TorvexShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.host().SetActiveModule(h.linkInProcess("torvex"));
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::SetAddOnInited(true);
  }
  void TearDown() override {
    hostapi::SetAddOnInited(false);
    hostapi::ResetHostTable();
  }
  planora::Harness h;
};

TEST_F(TorvexShellTest, StoreyLevelsAreRaisedClearOfEachOtherAndReported) {
  torvex::StoreyLevelList list;
  list.Init();
  EXPECT_EQ(list.Snap(0.0), 0.0);
  EXPECT_EQ(list.Snap(3.0), 3.0);
  EXPECT_DOUBLE_EQ(list.Snap(0.0005), 0.0015);
  // The stored levels are 0.0, 3.0 and 0.0015. The candidate goes from 0.000001 to 0.001001, still
  // too near 0.0015, then to 0.002001, only 0.000501 above it, and is clear at 0.003001.
  EXPECT_DOUBLE_EQ(list.Snap(0.000001), 0.003001) << "raised three times, past two levels";
  // Two lines for four calls: 0.0 and 3.0 were clear and are not reported.
  EXPECT_EQ(h.reportLines(),
            (std::vector<std::string>{"Warning: Storey level changed from 0.0005 to 0.0015",
                                      "Warning: Storey level changed from 1e-06 to 0.003001"}));
  EXPECT_EQ(list.Levels().size(), 4u);
  list.Init();
  EXPECT_EQ(list.Snap(0.0005), 0.0005) << "an empty list changes nothing";
}

TEST_F(TorvexShellTest, EqualLevelsStepUpByTheSpacing) {
  torvex::StoreyLevelList list;
  list.Init();
  list.Snap(1.0);
  EXPECT_DOUBLE_EQ(list.Snap(1.0), 1.001);
  // 1.0 and 1.001 are both taken by now, so two raises are needed.
  EXPECT_DOUBLE_EQ(list.Snap(1.0), 1.002);
  EXPECT_EQ(h.reportLines().size(), 2u);
}

TEST_F(TorvexShellTest, ReportLinesGoInPiecesOf255AndWaitForTheInitialisedFlag) {
  const std::string text = std::string(600, 'x') + "\n";
  ReportStream().Put(text.c_str());
  // The newline counts too, which makes 601 characters.
  EXPECT_EQ(h.host().Report().Pieces(), 3u) << "255 + 255 + 91";
  ASSERT_EQ(h.reportLines().size(), 1u);
  EXPECT_EQ(h.reportLines()[0].size(), 600u);
  hostapi::SetAddOnInited(false);
  ReportStream().Put("lost\n");
  EXPECT_EQ(h.reportLines().size(), 1u);
  hostapi::SetAddOnInited(true);
  // Ends the line that still holds "lost", now that the flag is on.
  ReportStream().EndLine();
  ASSERT_EQ(h.reportLines().size(), 2u) << "text put before initialisation waits in the line";
  EXPECT_EQ(h.reportLines()[1], "lost");
}

} // namespace
