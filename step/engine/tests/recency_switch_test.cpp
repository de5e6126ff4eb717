// The least-recently-used switch and its 12-entry save stack.
#include "test_support.h"

namespace ifc::test {
namespace {

// Save keeps the current value and turns the switch off; Restore takes the latest kept value back.
TEST(RecencySwitch, SavesNestRestoringWhatEachFound) {
  IfcRecencySwitch recency;
  EXPECT_TRUE(recency.IsOn());
  ASSERT_TRUE(recency.Save());
  EXPECT_FALSE(recency.IsOn());
  {
    // This second save finds the switch already off, so the end of the scope brings back off, and
    // only the outer Restore turns it on.
    IfcSwitchOffScope inner(recency);
    EXPECT_EQ(recency.Depth(), 2);
    EXPECT_FALSE(recency.IsOn());
  }
  EXPECT_FALSE(recency.IsOn());
  recency.Restore();
  EXPECT_TRUE(recency.IsOn());
  EXPECT_EQ(recency.Depth(), 0);

  recency.Set(false);
  {
    IfcSwitchOffScope scope(recency);
    // Changes the value inside the scope, so a restore that merely left the switch alone would end
    // with on.
    recency.Set(true);
  }
  EXPECT_FALSE(recency.IsOn()) << "a restore gives back the value the save found";
}

TEST(RecencySwitch, TwelveSavesFitWithoutAMessage) {
  CapturedLog log;
  IfcRecencySwitch recency;
  for (int i = 0; i < IfcRecencySwitch::kStackSize; ++i) ASSERT_TRUE(recency.Save());
  for (int i = 0; i < IfcRecencySwitch::kStackSize; ++i) recency.Restore();
  EXPECT_TRUE(recency.IsOn());
  EXPECT_TRUE(log.Codes().empty());
}

#ifdef NDEBUG
// Refused saves still count in the depth, 12 + 2 = 14, so that callers can pair every Save with a
// Restore. The first two restores only use up the refused ones, and the next twelve unwind the
// kept values down to the initial on.
TEST(RecencySwitch, ASaveBeyondTwelveIsRefusedAndReported) {
  CapturedLog log;
  IfcRecencySwitch recency;
  for (int i = 0; i < IfcRecencySwitch::kStackSize; ++i) ASSERT_TRUE(recency.Save());
  EXPECT_FALSE(recency.Save());
  EXPECT_FALSE(recency.Save());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20060, 20060}));
  EXPECT_EQ(recency.Depth(), 14);
  EXPECT_FALSE(recency.IsOn());
  recency.Restore();
  recency.Restore();
  EXPECT_FALSE(recency.IsOn()) << "refused saves give nothing back";
  for (int i = 0; i < IfcRecencySwitch::kStackSize; ++i) recency.Restore();
  EXPECT_TRUE(recency.IsOn()) << "the first save's value comes back in the end";
  recency.Restore();
  EXPECT_TRUE(recency.IsOn()) << "a restore without a save changes nothing";
  EXPECT_EQ(recency.Depth(), 0);
}
#else
// Without NDEBUG the thirteenth save ends the process, so the refusal can't be observed here;
// EXPECT_DEATH runs it in a child process and matches the text against its error output.
TEST(RecencySwitchDeathTest, ASaveBeyondTwelveStopsADebuggingBuild) {
  IfcRecencySwitch recency;
  for (int i = 0; i < IfcRecencySwitch::kStackSize; ++i) ASSERT_TRUE(recency.Save());
  EXPECT_DEATH((void)recency.Save(), "more than 12 times");
}
#endif

}  // namespace
}  // namespace ifc::test
