// Kelvane in process: what its handlers answer when the host throws at
// them, and a request other than opening.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "addon/hostapi/hostapi.h"
#include "dispatch/dispatch.h"
#include "platform/harness/harness.h"

namespace {

PlErr ThrowingCommand(PlToken, const uint32_t*, uint32_t, int32_t, void*, int32_t, int32_t) {
  throw std::runtime_error("thrown inside the host");
}

// Throws another exception type than the command above, so the callbacks cannot pass by catching
// runtime errors alone.
PlErr ThrowingInstall(PlToken, int32_t, PlFileTypeHandler) { throw std::bad_alloc(); }

class KelvaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.host().SetActiveModule(h.linkInProcess("kelvane", PL_BIN_DIR "/kelvane.rsc"));
    hostapi::AttachModule();
    hostapi::ForgetFileSystemFactory();
  }
  void TearDown() override {
    hostapi::ResetHostTable();
    hostapi::DetachModule();
    // Checked last, so that faults recorded while the module is detached count as well.
    EXPECT_TRUE(h.faults().Empty());
  }
  planora::Harness h;
};

TEST_F(KelvaneTest, ExceptionsInsideItsCallbacksBecomeTheirAnswers) {
  PlHostTable t = h.host().Table();
  // Only these two slots throw; the rest of the harness's table stays in place, so the file is
  // really read and recognised before the hand-over fails.
  PlSlotSet<PlSlot_CallAddOnCommand>(t, ThrowingCommand);
  PlSlotSet<PlSlot_InstallFileTypeHandler>(t, ThrowingInstall);
  hostapi::InstallHostTable(&t);
  EXPECT_EQ(addon::Initialize(), 9);
  // Freeing must succeed even though the initialisation before it failed.
  EXPECT_EQ(addon::FreeData(), PlErr_None);

  const std::string dir = testing::TempDir();
  // The temporary stream closes the file at the end of this statement, before it is opened for
  // recognition. The text has 128 bytes, enough to pass the limit of 100.
  std::ofstream(dir + "kelvane_2x2.ifc")
      << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\n";
  PlFileTypeOperation op{};
  op.mode = 1;
  op.location = h.host().NewLocation(dir + "kelvane_2x2.ifc");
  EXPECT_EQ(dispatch::DispatchIfcFile(&op), -1) << "the hand-over threw";
  // An unrecognised file would also answer -1, but with an alert; having none shows that the
  // failure came from the command call.
  EXPECT_TRUE(h.alerts().empty()) << "a recognised file needs no alert";
  // Any mode other than 1 is turned away before the location is looked at.
  op.mode = 4;
  EXPECT_EQ(dispatch::DispatchIfcFile(&op), -1);
  EXPECT_EQ(dispatch::DispatchIfcFile(nullptr), -1);
  h.host().ReleaseLocation(op.location);
}

} // namespace
