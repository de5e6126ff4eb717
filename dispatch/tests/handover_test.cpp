// Kelvane and Torvex as the host runs them: opening an IFC 2x2 file through
// Kelvane reaches Torvex's 'IFCI' handler with the host's own file-type
// record, and a file that is not handed on gets an alert saying why.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

// Three recording functions sit on the way from the host's open request to Torvex: KelvaneHandler,
// then CallAddOnCommand in the host's table, then TorvexImport. Each notes its arguments in the
// one global g and then calls the real function that SetUp saved there, so the add-ons still do
// their own work. The tests compare what g holds afterwards; a record pointer that is still null
// means that stage was not reached.
struct Seen {
  const void* kelvaneRecord = nullptr;
  const void* commandBlock = nullptr;
  const void* torvexRecord = nullptr;
  uint32_t idPair[2] = {0, 0};
  uint32_t code = 0;
  std::string locationPath;
  PlFileTypeHandler kelvane = nullptr;
  PlCommandHandler torvex = nullptr;
  PlSlotSig<PlSlot_CallAddOnCommand>::type call = nullptr;
} g;

PlErr KelvaneHandler(void* record) {
  g.kelvaneRecord = record;
  return g.kelvane(record);
}

// The block is untyped, so the operation is copied out with memcpy. The path is looked up before
// the real handler runs; a location the host does not know leaves locationPath empty.
PlErr TorvexImport(void* block) {
  g.torvexRecord = block;
  PlFileTypeOperation op;
  std::memcpy(&op, block, sizeof op);
  if (const std::string* path = planora::Host::Current()->LocationPath(op.location))
    g.locationPath = *path;
  return g.torvex(block);
}

// Everything is recorded before the call is passed on, so the ids can be checked even when the
// host finds no add-on for them. A null pair leaves idPair at zeros.
PlErr CallAddOnCommand(PlToken t, const uint32_t* pair, uint32_t code, int32_t version, void* block,
                       int32_t a, int32_t b) {
  g.commandBlock = block;
  if (pair) std::memcpy(g.idPair, pair, sizeof g.idPair);
  g.code = code;
  return g.call(t, pair, code, version, block, a, b);
}

class HandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // g outlives each fixture, so it is cleared first; otherwise a null check could see pointers
    // left by the test before.
    g = Seen{};
    h.load({"kelvane", "torvex"});
    // The real entry must be saved before the table is changed, or CallAddOnCommand would call
    // itself without end. Both come before startUp, so the add-ons start with the recording entry
    // in place.
    g.call = PlSlotAs<PlSlot_CallAddOnCommand>(h.host().Table());
    PlSlotSet<PlSlot_CallAddOnCommand>(h.host().MutableTable(), CallAddOnCommand);
    h.startUp();
    // Taken by reference, so that the assignment below replaces the module's own entry and not a
    // local copy; the same goes for Torvex's command.
    auto& kelvane = h.module("kelvane").handlers.fileTypes[1];
    g.kelvane = kelvane;
    kelvane = KelvaneHandler;
    auto& torvex = h.module("torvex").handlers.commands[{PlFourCC("IFCI"), 1}];
    g.torvex = torvex;
    torvex = TorvexImport;
    dir = pltest::TestFolder("handover_");
  }
  // The temporary stream closes at the end of its statement, so the file is complete when the path
  // is returned.
  std::string Write(const std::string& name, const std::string& schema) {
    std::ofstream(dir + name) << "ISO-10303-21;\nHEADER;\n"
                                 "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                                 "FILE_NAME('x','2003-10-17T12:00:00',(''),(''),'','','');\n"
                                 "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\nENDSEC;\n"
                                 "END-ISO-10303-21;\n";
    return dir + name;
  }
  planora::Harness h;
  std::string dir;
};

TEST_F(HandoverTest, An2x2FileReachesTorvexsImportWithTheHostsOwnRecord) {
  const std::string path = Write("model.ifc", "IFC2X2_FINAL");
  EXPECT_EQ(h.fileType("kelvane", 1, path), PlErr_None)
      << "Torvex read the file and answers its success";
  ASSERT_NE(g.kelvaneRecord, nullptr);
  // Addresses are compared, not contents: handing on a copy of the record would fail here.
  EXPECT_EQ(g.commandBlock, g.kelvaneRecord) << "Kelvane passes the host's record itself";
  EXPECT_EQ(g.torvexRecord, g.kelvaneRecord) << "and the host hands it to Torvex unchanged";
  EXPECT_EQ(g.idPair[0], 0x4B762F64u);
  EXPECT_EQ(g.idPair[1], 0x751E6F7Eu);
  EXPECT_EQ(g.code, PlFourCC("IFCI"));
  EXPECT_EQ(g.locationPath, path);
  EXPECT_EQ(h.host().undoLog, (std::vector<std::string>{"begin Reading IFC 2.x File",
                                                         "end Reading IFC 2.x File"}));
  bool named = false;
  for (const std::string& line : h.reportLines()) named = named || line == "Name:                x";
  EXPECT_TRUE(named) << "Torvex's report shows the header of the file it was handed";
  EXPECT_TRUE(h.alerts().empty());
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(HandoverTest, EachReleaseGoesToItsOwnAddOnAndAMissingOneAnswersTheHosts) {
  EXPECT_EQ(h.fileType("kelvane", 1, Write("x.ifc", "IFC2X_FINAL")), PlErr_NoSuchCommand)
      << "no IFC 2x add-on is installed; the host's answer is passed back";
  // The call went out with the id for IFC 2x, which neither loaded module answers to, so
  // TorvexImport was not reached.
  EXPECT_EQ(g.idPair[1], 0xFDF15B36u);
  EXPECT_EQ(g.torvexRecord, nullptr);
}

TEST_F(HandoverTest, FilesThatAreNotHandedOnGetAnAlertThatSaysWhy) {
  struct Case {
    std::string path;
    const char* text;
  };
  // These 14 bytes fall under the length a file needs before its header is examined.
  std::ofstream(dir + "short.ifc") << "ISO-10303-21;\n";
  const Case cases[] = {
      {Write("x3.ifc", "IFC2X3"), "is written in the schema 'IFC2X3', which is not an IFC release"},
      {dir + "short.ifc", "is too short to be an IFC file"},
      {dir + "missing.ifc", "cannot be read"},
  };
  for (const Case& c : cases) {
    // Counted anew for each case, so that each must add exactly one alert; the ASSERT below also
    // keeps back() off an empty list.
    const size_t before = h.alerts().size();
    EXPECT_EQ(h.fileType("kelvane", 1, c.path), -1) << c.path;
    ASSERT_EQ(h.alerts().size(), before + 1) << c.path;
    const planora::AlertRecord& a = h.alerts().back();
    EXPECT_EQ(a.title, "Error!");
    EXPECT_NE(a.text.find(c.path), std::string::npos) << a.text;
    EXPECT_NE(a.text.find(c.text), std::string::npos) << a.text;
  }
  EXPECT_EQ(g.commandBlock, nullptr) << "nothing was handed on";
  // The file is a good 2x2 one, so the refusal comes from the operation, 4 instead of 1.
  EXPECT_EQ(h.fileType("kelvane", 4, Write("save.ifc", "IFC2X2_FINAL")), -1)
      << "Kelvane only opens";
  EXPECT_EQ(h.alerts().size(), 3u) << "a save request gets no alert";
  EXPECT_TRUE(h.faults().Empty());
}

} // namespace
