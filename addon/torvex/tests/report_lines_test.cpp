// Torvex's shell in process: the report lines it writes through the host's
// table.
#include <gtest/gtest.h>

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

namespace {

// Sets the initialised flag by hand in place of the add-on's initialisation, since report text is
// held back while it is off. TearDown clears it before the host table goes.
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

TEST_F(TorvexShellTest, ReportLinesGoInPiecesOf255AndWaitForTheInitialisedFlag) {
  // 601 characters with the newline: two full pieces of 255 and a rest of 91, which the host joins
  // into one line of 600.
  const std::string text = std::string(600, 'x') + "\n";
  ReportStream().Put(text.c_str());
  EXPECT_EQ(h.host().Report().Pieces(), 3u) << "255 + 255 + 91";
  ASSERT_EQ(h.reportLines().size(), 1u);
  EXPECT_EQ(h.reportLines()[0].size(), 600u);
  hostapi::SetAddOnInited(false);
  ReportStream().Put("lost\n");
  EXPECT_EQ(h.reportLines().size(), 1u);
  // Setting the flag sends nothing by itself here; the test ends the line to bring the held text
  // out.
  hostapi::SetAddOnInited(true);
  ReportStream().EndLine();
  ASSERT_EQ(h.reportLines().size(), 2u) << "text put before initialisation waits in the line";
  EXPECT_EQ(h.reportLines()[1], "lost");
}

} // namespace
