// The host's libraries as an add-on reaches them: through addon/hostapi, with
// this test program playing the module in process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

namespace {

// Runs the layer's string, resource, handle, text and clock calls against a harness host whose
// clock and guid seed are fixed, so results can be compared exactly. SetUp links the module, fills
// its resources and attaches; TearDown undoes the attachment. The initialised flag is off after
// attaching, and tests that read strings or set handle states turn it on first.
constexpr uint32_t kStrs = PlFourCC("STRS");
constexpr uint32_t kText = PlFourCC("TEXT");

class KvAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.linkInProcess("torvex");
    auto& r = h.resources("torvex");
    r.PutStrings(kStrs, 32000, {"IFC 2x2", "Reads and writes Industry Foundation Classes 2x2 format files."});
    r.PutWithLength(kText, 1000, "35238 (17-10-2003)\r\n");
    // The length word claims 255 bytes where one follows. The next resource has two bytes, too few
    // for the four-byte length word itself.
    std::vector<uint8_t> lying = {0xFF, 0, 0, 0, 'x'};
    r.Put(kText, 1001, lying);
    r.Put(kText, 1002, {1, 0});
    hostapi::AttachModule();
  }
  void TearDown() override {
    // The flag is set through a free function and so outlives the fixture object. Left on, it
    // would break the tests that expect a refusal before initialisation.
    hostapi::SetAddOnInited(false);
    hostapi::DetachModule();
  }
  planora::Harness h{{.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"), .guidSeed = 3}};
};

TEST_F(KvAccessTest, AttachOpensTheOwnResourceFileWithoutChangingTheCurrentOne) {
  ASSERT_NE(hostapi::GetInstanceHandle(), 0u);
  EXPECT_EQ(hostapi::OwnResourceFile(), int32_t(hostapi::GetInstanceHandle()));
  // The module's file is open but not made current, so -1, no current file, is still reported.
  EXPECT_EQ(hostapi::Kv().resCurrent(), -1);
  EXPECT_EQ(h.host().WindowMessages(), std::vector<std::string>{"commdlg_FileNameOK"});
  EXPECT_NE(std::string(hostapi::ModulePath()), "");
}

TEST_F(KvAccessTest, StringReadsNeedTheInitialisedFlagAndRestoreTheCurrentFile) {
  char buf[128];
  hostapi::GetLocString(buf, sizeof buf, 32000, 1);
  EXPECT_STREQ(buf, "Warning at GetLocString: Extension is not inited yet/already!\n");
  hostapi::SetAddOnInited(true);
  EXPECT_STREQ(hostapi::GetLocString(buf, sizeof buf, 32000, 1), "IFC 2x2");
  // Items count from 1 and the list holds two, so 3 is the first index past its end.
  EXPECT_STREQ(hostapi::GetLocString(buf, sizeof buf, 32000, 3),
               "Warning at GetLocString: PLAPI_Resource_GetLocStr Failed!\n");
  EXPECT_STREQ(hostapi::GetFixString(buf, sizeof buf, 32000, 1),
               "Warning at GetFixString: PLAPI_Resource_GetFixStr Failed!\n")
      << "a localised list is no fixed list";
  // Checked after a successful read and two failed ones: a failure has to put the current file
  // back too.
  EXPECT_EQ(hostapi::Kv().resCurrent(), -1);
  EXPECT_EQ(hostapi::GetLocString(nullptr, 10, 32000, 1), nullptr);
}

TEST_F(KvAccessTest, LongItemsAreCutToTheBuffer) {
  hostapi::SetAddOnInited(true);
  char buf[16];
  std::memset(buf, 'z', sizeof buf);
  hostapi::GetLocString(buf, 10, 32000, 2);
  // Ten bytes hold nine characters and the terminator. The next check looks at the first byte past
  // the size passed in, which must keep its fill.
  EXPECT_STREQ(buf, "Reads and");
  EXPECT_EQ(buf[10], 'z');
  EXPECT_TRUE(PLAPI_Resource_GetLocStr(buf, sizeof buf, 32000, 1));
  EXPECT_FALSE(PLAPI_Resource_GetLocStr(buf, sizeof buf, 31999, 1));
  // A failed read empties the buffer, so the text of the call before cannot be taken for a result.
  EXPECT_STREQ(buf, "");
}

TEST_F(KvAccessTest, RawResourcesComeWithTheirLengthWordChecked) {
  PlHandle text = hostapi::LoadResourceData(kText, 1000);
  ASSERT_NE(text, 0u);
  // The size is that of the text alone, 20 bytes; the length word in front is not part of the
  // handle's data.
  ASSERT_EQ(hostapi::HandleSize(text), 20);
  EXPECT_EQ(std::memcmp(hostapi::HandleAddress(text), "35238 (17-10-2003)\r\n", 20), 0);
  hostapi::HostMemDispose(text);
  EXPECT_EQ(text, 0u);
  EXPECT_EQ(hostapi::LoadResourceData(kText, 1001), 0u) << "length word past the resource";
  EXPECT_EQ(hostapi::LoadResourceData(kText, 1002), 0u) << "shorter than its length word";
  EXPECT_EQ(hostapi::LoadResourceData(kText, 4242), 0u);
  EXPECT_EQ(h.memory().LiveBlocks(), 0u);
}

TEST_F(KvAccessTest, HandlesResizeLockAndDisposeThroughTheHost) {
  PlHandle m = hostapi::HandleNew(16);
  ASSERT_NE(m, 0u);
  EXPECT_EQ(hostapi::HandleResize(m, 64), m);
  EXPECT_EQ(hostapi::HandleSize(m), 64);
  // A zero handle is refused, not treated as a request for a new block.
  EXPECT_EQ(hostapi::HandleResize(0, 64), 0u);
  // Lock and unlock each return the state the handle had before the call, hence 0 first and locked
  // second.
  EXPECT_EQ(hostapi::HandleLock(m), 0);
  EXPECT_EQ(hostapi::HandleUnlock(m), PlMemState_Locked);
  EXPECT_FALSE(hostapi::HandleSetState(m, 1)) << "only while initialised";
  hostapi::SetAddOnInited(true);
  EXPECT_TRUE(hostapi::HandleSetState(m, 1));
  EXPECT_EQ(hostapi::HostMemSetState(m, 0), 1);
  hostapi::HostMemDispose(m);
  EXPECT_EQ(m, 0u);
  // The first dispose set m to zero, and disposing zero must raise no fault in the host.
  hostapi::HostMemDispose(m);
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(KvAccessTest, TextServicesGoThroughTheCharacterService) {
  EXPECT_TRUE(hostapi::CompareText("IfcWall", "IFCWALL", false));
  EXPECT_FALSE(hostapi::CompareText("IfcWall", "IFCWALL", true));
  EXPECT_EQ(hostapi::HostCompareTextNoCase("abc", "ABC"), 0);
  // 0x61 alone is the letter a, but here it is the second byte of a two-byte character. Raising
  // case byte by byte would turn it into 0x41 and change the character.
  char t[] = "ifc\x82\x61";
  hostapi::UpperCaseText(t);
  EXPECT_STREQ(t, "IFC\x82\x61");
}

TEST_F(KvAccessTest, GuidsClockAndDebugChannelAreTheHosts) {
  const PlKvTable& kv = hostapi::Kv();
  PlGuid a{}, b{};
  ASSERT_EQ(kv.guidNew(&a), PlErr_None);
  // Seeded with 3 like the fixture's host, so the first guid of each must agree. This holds only
  // while attaching draws no guid.
  planora::GuidManager same;
  same.Seed(3);
  ASSERT_EQ(same.New(&b), PlErr_None);
  EXPECT_EQ(kv.guidCompare(&a, &b), 0) << "the seed fixes the sequence";
  h.guids().NullNext();
  // The call still reports success, so a null guid shows only by comparing the value.
  ASSERT_EQ(kv.guidNew(&a), PlErr_None);
  EXPECT_EQ(kv.guidCompare(&a, kv.nullGuid), 0);
  EXPECT_EQ(kv.systemFileTime(), *planora::FileTimeFromIso("2003-10-17T12:00:00"));
  PlDateTime d{};
  ASSERT_EQ(kv.localTime(&d), PlErr_None);
  EXPECT_EQ(d.hour, 12);
  kv.debugWrite("Torvex::CheckEnvironment()\n");
  EXPECT_EQ(h.debugTexts(), std::vector<std::string>{"Torvex::CheckEnvironment()\n"});
}

// Uses no fixture, so nothing is attached here. The -1 asserted first is the precondition; a
// module left attached by another test would fail it.
TEST(KvDetach, DetachWithoutAnOpenResourceFileClosesNothing) {
  planora::Harness h;
  h.calls().SetLogLibraryCalls(true);
  ASSERT_EQ(hostapi::OwnResourceFile(), -1);
  hostapi::DetachModule();
  EXPECT_TRUE(h.calls().Names("kv").empty());
}

TEST_F(KvAccessTest, LibraryCallsAreLoggedOnDemand) {
  // Switched on after SetUp has attached the module, so the list holds just the two calls below.
  h.calls().SetLogLibraryCalls(true);
  PlHandle m = hostapi::HandleNew(4);
  hostapi::HostMemDispose(m);
  const auto names = h.calls().Names("kv");
  EXPECT_EQ(names, (std::vector<std::string>{"memNew", "memDispose"}));
}

} // namespace
