// Torvex's host callbacks in process, with host events injected: the busy
// flag, the notifications taken off and put back around file operations and
// the 'IFCI' call, the floating-point and callback-mode prologues, and the
// answers of the handlers that catch exceptions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "addon/torvex/callback_support.h"
#include "addon/torvex/host_callbacks.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

// What the hooked slots saw while a handler ran.
struct Inside {
  // Set by the first report line, so that later lines do not deliver the notifications again.
  bool ran = false;
  bool busy = false;
  // Starts as true, so a test that expects false also proves that the hook ran and looked.
  bool projectHandlerInstalled = true;
  std::vector<PlErr> answers;
  // Entries added to the host's call log by the four handlers called from inside the hook.
  size_t callsMade = 0;
  // The three throw switches make a hooked slot throw, to reach the catch blocks of the handlers
  // under test.
  bool throwInSizedData = false;
  bool throwInInstall = false;
  bool throwInCatch = false;
  // One entry for each change: 600 element bytes followed by 608 mask bytes, so mask byte n is at
  // 600 + n.
  std::vector<std::vector<uint8_t>> defaultsChanges;
  // The 16 header bytes of the last user data call; empty means that the slot was not called.
  std::vector<uint8_t> userDataHeader;
  // The number of elements of type 1 that the hooked ElemGetNum reports.
  int32_t elementCount = 0;
} g;

// The host's own functions, saved in SetUp before the hooks replace them, so that a hook can pass
// its call on.
PlSlotSig<PlSlot_WriteReport>::type g_writeReport = nullptr;
PlSlotSig<PlSlot_GetSizedData>::type g_getSizedData = nullptr;
PlSlotSig<PlSlot_InstallFileTypeHandler>::type g_installFileType = nullptr;
PlSlotSig<PlSlot_CatchNewElements>::type g_catchNewElements = nullptr;
PlSlotSig<PlSlot_ElemGetNum>::type g_elemGetNum = nullptr;

// The first report line of the running handler: the moment to deliver
// notifications from inside its work, as a host may.
PlErr GetSizedData(PlToken t, int32_t* word, int32_t* size, void* buffer) {
  if (g.throwInSizedData) throw std::runtime_error("thrown inside the host");
  return g_getSizedData(t, word, size, buffer);
}

PlErr WriteReport(PlToken t, const char* text, uint8_t flag) {
  if (!g.ran) {
    // Set before the handlers are called: they may write report lines themselves, which come back
    // into this function and would otherwise recurse.
    g.ran = true;
    g.busy = torvex::IsBusy();
    planora::Host& host = *planora::Host::Current();
    g.projectHandlerInstalled = host.ModuleByName("torvex")->handlers.projectEvents != nullptr;
    const size_t before = host.Calls().Entries().size();
    // Three little-endian 32-bit values, 1, 1 and 3, with zeros after them; the same record serves
    // the three handlers that take one.
    const uint8_t record[32] = {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    // The braces evaluate the calls from left to right, so the answers stand in the order project,
    // selection, element, defaults.
    g.answers = {torvex::ProjectEventHandler(4), torvex::SelectionChangeHandler(record),
                 torvex::ElementEventHandler(record), torvex::DefaultsChangeHandler(record)};
    g.callsMade = host.Calls().Entries().size() - before;
  }
  return g_writeReport(t, text, flag);
}

PlErr InstallFileTypeHandler(PlToken t, int32_t index, PlFileTypeHandler handler) {
  // A bad_alloc and not a runtime_error, because the test expects the memory alert and the answer
  // 9 from Initialize for it.
  if (g.throwInInstall) throw std::bad_alloc();
  return g_installFileType(t, index, handler);
}

PlErr CatchNewElements(PlToken t, const void* filter, PlElementHandler handler) {
  if (g.throwInCatch) throw std::runtime_error("thrown while switching notifications");
  return g_catchNewElements(t, filter, handler);
}

// Gives values that differ from the 1, 1.0 and 1.0 the guard writes, so a restored default can be
// told from a changed one.
PlErr ElemGetDefaults(PlToken, void* element, void*) {
  auto* e = static_cast<uint8_t*>(element);
  const int32_t field88 = 7;
  const double field112 = 2.5, field120 = 3.5;
  std::memcpy(e + 88, &field88, 4);
  std::memcpy(e + 112, &field112, 8);
  std::memcpy(e + 120, &field120, 8);
  return PlErr_None;
}

PlErr ElemChangeDefaults(PlToken, void* element, void*, const void* mask) {
  // The bytes are copied because the caller's buffers are locals that are gone once the guard's
  // call returns.
  std::vector<uint8_t> seen(static_cast<const uint8_t*>(element),
                            static_cast<const uint8_t*>(element) + 600);
  seen.insert(seen.end(), static_cast<const uint8_t*>(mask), static_cast<const uint8_t*>(mask) + 608);
  g.defaultsChanges.push_back(seen);
  return PlErr_None;
}

PlErr ElemSetUserData(PlToken, const void*, const void* header) {
  g.userDataHeader.assign(static_cast<const uint8_t*>(header), static_cast<const uint8_t*>(header) + 16);
  return PlErr_None;
}

PlErr ElemGetNum(PlToken t, int32_t type, int32_t* count) {
  // The host is asked first, and only the count for type 1 is replaced; other types keep the
  // host's own number and the answer is passed through.
  const PlErr e = g_elemGetNum(t, type, count);
  if (type == 1) *count = g.elementCount;
  return e;
}

// Links the add-on into a test host, puts the hooks into the host's table and runs the real
// initialisation. Each test gets its own fixture object and so its own host, while the record g is
// global and has to be reset by hand.
class HostCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = Inside{};
    h.host().SetActiveModule(h.linkInProcess("torvex", PL_BIN_DIR "/torvex.rsc"));
    PlHostTable& t = h.host().MutableTable();
    // Each original is read before its slot is overwritten. In the other order the saved pointer
    // would be the hook itself, and passing a call on would never end.
    g_writeReport = PlSlotAs<PlSlot_WriteReport>(t);
    g_getSizedData = PlSlotAs<PlSlot_GetSizedData>(t);
    PlSlotSet<PlSlot_GetSizedData>(t, GetSizedData);
    g_installFileType = PlSlotAs<PlSlot_InstallFileTypeHandler>(t);
    g_catchNewElements = PlSlotAs<PlSlot_CatchNewElements>(t);
    g_elemGetNum = PlSlotAs<PlSlot_ElemGetNum>(t);
    PlSlotSet<PlSlot_WriteReport>(t, WriteReport);
    PlSlotSet<PlSlot_InstallFileTypeHandler>(t, InstallFileTypeHandler);
    PlSlotSet<PlSlot_CatchNewElements>(t, CatchNewElements);
    PlSlotSet<PlSlot_ElemGetDefaults>(t, ElemGetDefaults);
    PlSlotSet<PlSlot_ElemChangeDefaults>(t, ElemChangeDefaults);
    PlSlotSet<PlSlot_ElemSetUserData>(t, ElemSetUserData);
    PlSlotSet<PlSlot_ElemGetNum>(t, ElemGetNum);
    hostapi::AttachModule();
    hostapi::InstallHostTable(&t);
    hostapi::ForgetFileSystemFactory();
    // The hooks are in the table by now, since initialisation already goes through
    // InstallFileTypeHandler.
    ASSERT_EQ(addon::Initialize(), PlErr_None);
    // Drops the calls made by the initialisation, so the tests can count positions in the log from
    // the handler's first call.
    h.calls().Clear();
    dir = pltest::TestFolder("callbacks_");
    // The file holds just the opening line of a STEP file: it can be found, but the import fails,
    // which the tests expect as -1.
    std::ofstream(dir + "model.ifc") << "ISO-10303-21;\n";
  }
  void TearDown() override {
    // The switches go off first, because FreeData passes through the CatchNewElements hook and
    // would meet the exception again.
    g.throwInSizedData = g.throwInInstall = g.throwInCatch = false;
    // Runs while the host table is still installed, as it calls the host to take the notifications
    // off.
    addon::FreeData();
    exchange::FreeDataContainer();
    hostapi::ResetHostTable();
    hostapi::DetachModule();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(h.faults().Empty()) << h.faults().All().front().kind << ": "
                                    << h.faults().All().front().detail;
    // No test may leave a file open, whether its operation succeeded or failed.
    EXPECT_EQ(h.ferrio().LiveFiles(), 0u);
  }

  PlFileTypeOperation Operation(int16_t mode, const std::string& name = "model.ifc") {
    // The braces zero the record, so secondName is 0 unless a test sets it.
    PlFileTypeOperation op{};
    op.mode = mode;
    op.location = h.host().NewLocation(dir + name);
    return op;
  }
  // The slot calls with their arguments, "Name(arguments)".
  std::vector<std::string> Slots() {
    std::vector<std::string> out;
    for (const planora::CallEntry& e : h.calls().Entries())
      if (e.library == "slot") out.push_back(e.name + "(" + e.arguments + ")");
    return out;
  }
  // The five calls, in order, that switch the notifications: "none" takes the handlers off and
  // "handler" puts them back. The project event mask 0x50074 contains code 4 but not code 1.
  static std::vector<std::string> Notifications(const char* how) {
    const std::string h = how;
    return {"CatchNewElements(" + h + ")", "CatchDefaultsChange(" + h + ")",
            "InstallElementObserver(" + h + ")", "CatchProjectEvents(0x50074, " + h + ")",
            "CatchSelectionChange(" + h + ")"};
  }
  // Looks for run as an unbroken stretch of all, starting no earlier than from. The position is
  // written to at only when it is found.
  static bool HasRun(const std::vector<std::string>& all, const std::vector<std::string>& run,
                     size_t from, size_t* at) {
    // Written as a sum because all.size() - run.size() would wrap round to a huge unsigned number
    // when the log is shorter than the run.
    for (size_t i = from; i + run.size() <= all.size(); ++i)
      if (std::equal(run.begin(), run.end(), all.begin() + long(i))) {
        *at = i;
        return true;
      }
    return false;
  }

  planora::Harness h;
  std::string dir;
};

TEST_F(HostCallbacksTest, TheFileTypeHandlerIsBusyWithTheNotificationsOff) {
  PlFileTypeOperation op = Operation(1);
  EXPECT_EQ(torvex::FileTypeHandler(&op), -1) << "a failed import answers its failure";
  ASSERT_TRUE(g.ran);
  EXPECT_TRUE(g.busy);
  EXPECT_FALSE(g.projectHandlerInstalled) << "the notifications are off inside";
  EXPECT_EQ(g.answers, (std::vector<PlErr>{0, 0, 0, 0}));
  // The handlers are called directly here, past the host, so it is the busy flag that makes them
  // return and not the removed installation.
  EXPECT_EQ(g.callsMade, 0u) << "notifications inside the file operation return at once";
  EXPECT_FALSE(torvex::IsBusy());
  EXPECT_NE(h.module("torvex").handlers.projectEvents, nullptr) << "and on again afterwards";

  const std::vector<std::string> slots = Slots();
  ASSERT_GE(slots.size(), 2u);
  EXPECT_EQ(slots[0], "Environment('APPL')");
  EXPECT_EQ(slots[1], "SetCallbackMode(1)") << "the prologue comes first";
  size_t off = 0, on = 0;
  ASSERT_TRUE(HasRun(slots, Notifications("none"), 2, &off));
  // Entries 0 and 1 are the prologue, so the notifications go off before other work starts.
  EXPECT_EQ(off, 2u);
  ASSERT_TRUE(HasRun(slots, Notifications("handler"), off, &on));
  EXPECT_EQ(on + 5, slots.size()) << "switching them on is the last thing it does";
  // Between the two runs of five no call may begin with "Catch": nothing inside the operation may
  // switch the notifications a second time.
  for (size_t i = off + 5; i < on; ++i)
    EXPECT_EQ(slots[i].rfind("Catch", 0), std::string::npos) << slots[i];
}

TEST_F(HostCallbacksTest, AfterTheFileOperationNotificationsRunTheirPrologue) {
  PlFileTypeOperation op = Operation(9);
  EXPECT_EQ(torvex::FileTypeHandler(&op), PlErr_None) << "other modes answer 0";
  h.calls().Clear();
  // Sent through the host and not called directly, so it also proves that the handler is installed
  // again.
  EXPECT_EQ(h.projectEvent(4), 1);
  ASSERT_GE(Slots().size(), 2u);
  EXPECT_EQ(Slots()[1], "SetCallbackMode(1)");
  h.calls().Clear();
  EXPECT_EQ(h.projectEvent(1), 0) << "codes outside the mask 0x50074 are not delivered";
  EXPECT_TRUE(Slots().empty());
}

TEST_F(HostCallbacksTest, TheImportCommandSwitchesNotificationsWithoutTheBusyFlag) {
  PlFileTypeOperation op = Operation(1);
  // Taken from the host's table of commands, so the test fails if the add-on did not register this
  // one.
  const auto command = h.module("torvex").handlers.commands.at({PlFourCC("IFCI"), 1});
  EXPECT_EQ(command(&op), -1);
  ASSERT_TRUE(g.ran);
  EXPECT_FALSE(g.busy);
  EXPECT_FALSE(g.projectHandlerInstalled);
  EXPECT_GT(g.callsMade, 0u) << "without the busy flag the project event does its work";
  const std::vector<std::string> slots = Slots();
  size_t off = 0, on = 0;
  ASSERT_TRUE(HasRun(slots, Notifications("none"), 0, &off));
  // The run of five starts at entry 0, whereas for the file type handler it starts at entry 2.
  EXPECT_EQ(off, 0u) << "the import command has no prologue";
  ASSERT_TRUE(HasRun(slots, Notifications("handler"), off, &on));
  // The first call after the five that switch off, so the undo step opens with the notifications
  // already gone.
  EXPECT_EQ(slots[off + 5], "BeginUndoable(\"Reading IFC 2.x File\")");
  EXPECT_EQ(h.host().undoLog, (std::vector<std::string>{"begin Reading IFC 2.x File",
                                                         "end Reading IFC 2.x File"}));
  EXPECT_NE(h.module("torvex").handlers.projectEvents, nullptr);

  // The import fails in this test, so the second change shows that the defaults are put back on
  // failure too.
  ASSERT_EQ(g.defaultsChanges.size(), 2u) << "the wall defaults are changed and restored";
  // Reads a value of the third argument's type from the byte offset; the argument's own value is
  // overwritten.
  const auto field = [](const std::vector<uint8_t>& v, size_t at, auto value) {
    std::memcpy(&value, v.data() + at, sizeof value);
    return value;
  };
  EXPECT_EQ(field(g.defaultsChanges[0], 88, int32_t()), 1);
  EXPECT_EQ(field(g.defaultsChanges[0], 112, double()), 1.0);
  EXPECT_EQ(field(g.defaultsChanges[0], 120, double()), 1.0);
  // The second change must carry the 7, 2.5 and 3.5 that the ElemGetDefaults hook handed out.
  EXPECT_EQ(field(g.defaultsChanges[1], 88, int32_t()), 7);
  EXPECT_EQ(field(g.defaultsChanges[1], 112, double()), 2.5);
  EXPECT_EQ(field(g.defaultsChanges[1], 120, double()), 3.5);
  for (size_t i = 0; i < 608; ++i) {
    // Bytes 88 to 91 are the 32-bit field and 112 to 127 the two doubles. A further 255 would let
    // the zeros of the element record into the host's defaults.
    const bool changed = (i >= 88 && i < 92) || (i >= 112 && i < 128);
    EXPECT_EQ(g.defaultsChanges[0][600 + i], changed ? 255 : 0) << "mask byte " << i;
  }
}

TEST_F(HostCallbacksTest, ProloguesKeepTheControlWordAndTellTheCallbackMode) {
  h.host().SetFpuControlWord(0x8001F);
  // The first four bytes are 0x7EF5 in little-endian order, which is 32501, and the next four are
  // 9.
  const uint8_t menu[16] = {0xF5, 0x7E, 0, 0, 9, 0, 0, 0};
  EXPECT_EQ(torvex::MenuCommandHandler(menu), PlErr_None) << "an item that is not there";
  EXPECT_EQ(torvex::SavedFpuControlWord(), 0x8001Fu);
  EXPECT_EQ(h.host().callbackMode, 1);

  // The current word is made different from the stored 0x8001F, so the next check shows that the
  // kept bits come from the stored word.
  h.host().SetFpuControlWord(0x00C0003Fu);
  torvex::ResetFpu();
  EXPECT_EQ(h.host().FpuControlWord(), (planora::kDefaultFpuControlWord & ~torvex::kFpuKeptBits) |
                                           (0x8001Fu & torvex::kFpuKeptBits))
      << "reset, then the kept bits of the stored word";

  h.host().Config().variant = 2;
  EXPECT_EQ(torvex::ProjectEventHandler(16), PlErr_None);
  EXPECT_EQ(h.host().callbackMode, 0) << "outside the full application";
}

TEST_F(HostCallbacksTest, HandlersThatCatchAnswerTheHostsCodes) {
  PlFileTypeOperation op = Operation(4);
  g.throwInSizedData = true;
  // The exception must not leave the handler: it becomes an answer and one alert, and the busy
  // flag and the notifications are still put right.
  EXPECT_EQ(torvex::FileTypeHandler(&op), PlErr_ExceptionCaught);
  ASSERT_EQ(h.alerts().size(), 1u);
  EXPECT_EQ(h.alerts()[0].title, "Error!");
  EXPECT_EQ(h.alerts()[0].text, "Error:   IFC Object hasn't ProductShape. InstNum : #%d!\r\n");
  EXPECT_FALSE(torvex::IsBusy());
  EXPECT_NE(h.module("torvex").handlers.projectEvents, nullptr) << "notifications on again";
  g.throwInSizedData = false;

  // Releases what SetUp initialised, so that Initialize can be run again with the failing slot.
  addon::FreeData();
  g.throwInInstall = true;
  EXPECT_EQ(addon::Initialize(), 9);
  ASSERT_EQ(h.alerts().size(), 2u);
  EXPECT_EQ(h.alerts()[1].text, "Error:   Allocation failed, probably memory full!\r\n");
  g.throwInInstall = false;

  // FreeData takes the notifications off, so a throw from that slot lands in its own catch block.
  g.throwInCatch = true;
  EXPECT_EQ(addon::FreeData(), PlErr_ExceptionCaught);
  ASSERT_EQ(h.alerts().size(), 3u);
  EXPECT_EQ(h.alerts()[2].text, "Error:   Could not free up the allocated memory!\r\n");
  g.throwInCatch = false;
  // The last Initialize failed, so the flag is set by hand before TearDown calls FreeData once
  // more.
  hostapi::SetAddOnInited(true);
}

TEST_F(HostCallbacksTest, SelectionCodesEmptyOrRebuildTheContainer) {
  struct Case {
    int32_t code;
    bool asksSelection;
  };
  // The codes lie on both sides of each change: 1 and 23 rebuild from the selection, 24 and 32 do
  // not, 33 and 36 do again, and 0 and 37 lie outside.
  const Case cases[] = {{0, false}, {1, true}, {23, true}, {24, false}, {32, false},
                        {33, true}, {36, true}, {37, false}};
  for (const Case& c : cases) {
    h.calls().Clear();
    EXPECT_EQ(h.selectionChange(c.code), 1);
    // A rebuild is recognised by GetSelection being the first slot call; the size check keeps an
    // empty log from being indexed.
    const bool asked = !Slots().empty() && Slots()[0].rfind("GetSelection", 0) == 0;
    EXPECT_EQ(asked, c.asksSelection) << "code " << c.code;
  }
  exchange::FreeDataContainer();
  h.calls().Clear();
  // Code 5 lies between 1 and 23, so with a container it would be expected to ask for the
  // selection.
  h.selectionChange(5);
  EXPECT_TRUE(Slots().empty()) << "without a container nothing happens";
}

TEST_F(HostCallbacksTest, ElementEventsOfOtherTypesChangeNothing) {
  for (int32_t type : {11, 12, 16, 18, 28}) {
    h.calls().Clear();
    // The answer is 1 although nothing is done: the event is delivered and the handler itself
    // passes the type over.
    EXPECT_EQ(h.elementEvent(1, type, 3), 1);
    EXPECT_TRUE(Slots().empty()) << "type " << type;
  }
  h.calls().Clear();
  EXPECT_EQ(h.elementEvent(1, 17, 3), 1);
  const std::vector<std::string> slots = Slots();
  ASSERT_FALSE(slots.empty());
  EXPECT_EQ(slots[0].rfind("ObserveElement", 0), 0u) << "a new zone is observed";
}

TEST_F(HostCallbacksTest, ProjectSaveObservesEveryElement) {
  // Applies to type 1 alone, so the two observed elements at the end are the two walls and no
  // other type adds to them.
  g.elementCount = 2;
  EXPECT_EQ(h.projectEvent(4), 1);
  std::vector<std::string> counted, observed;
  for (const planora::CallEntry& e : h.calls().Entries()) {
    if (e.name == "ElemGetNum") counted.push_back(e.arguments);
    if (e.name == "ObserveElement") observed.push_back(e.name);
  }
  // The tree's synchronisation counts the kinds it follows, in its order;
  // then every observed kind is counted.
  EXPECT_EQ(counted, (std::vector<std::string>{"1", "2", "4", "5", "6", "8", "9", "17", "3", "1", "2", "3", "4",
                                                "5", "6", "7", "8", "9", "10", "17"}));
  EXPECT_EQ(observed.size(), 2u) << "both walls";
}

TEST_F(HostCallbacksTest, ElementDataOfEventEightIsStoredWithTheElement) {
  // A null record is answered with an error code before it is read.
  EXPECT_EQ(torvex::ElemDataHandler(nullptr), PlErr_MissingArgument);
  EXPECT_EQ(h.elemData(7, 1, 2, 0x1234), 1);
  EXPECT_TRUE(g.userDataHeader.empty()) << "other codes do nothing";
  // The handle has different first and last bytes, so the expected header also shows their order:
  // 0x01000007 is stored as 7, 0, 0, 1.
  EXPECT_EQ(h.elemData(8, 1, 2, 0x01000007), 1);
  // Version 4 and sign 0x5757 in two bytes each, then 10, a zero and the handle in four bytes
  // each.
  EXPECT_EQ(g.userDataHeader,
            (std::vector<uint8_t>{4, 0, 0x57, 0x57, 10, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 1}));
}

TEST_F(HostCallbacksTest, FilePairsTakeTheSecondNameAndNeverCutAPath) {
  PlFileTypeOperation op = Operation(4);
  const char second[] = "second.ifc";
  // sizeof counts the closing zero, so the handle holds 11 bytes and the name in it is terminated.
  op.secondName = hostapi::HandleNew(sizeof second);
  std::memcpy(hostapi::HandleAddress(op.secondName), second, sizeof second);
  torvex::FilePairs pairs;
  ASSERT_TRUE(torvex::GetFileTypePaths(&op, pairs, true));
  EXPECT_STREQ(pairs.a.name, "model.ifc");
  EXPECT_EQ(std::string(pairs.a.path), dir + "model.ifc");
  ASSERT_EQ(pairs.second, &pairs.b);
  EXPECT_STREQ(pairs.b.name, "second.ifc");
  // The second name has no folder of its own; it is placed in the folder of the first file.
  EXPECT_EQ(std::string(pairs.b.path), dir + "second.ifc");
  hostapi::HostMemDispose(op.secondName);

  torvex::FilePairs first;
  ASSERT_TRUE(torvex::GetFileTypePaths(&op, first, true));
  EXPECT_EQ(first.second, &first.a) << "without a second name pair B is pair A";

  // The name alone has 294 characters, so with the test folder in front the path goes over the
  // limit of 299.
  PlFileTypeOperation longPath = Operation(1, std::string(290, 'n') + ".ifc");
  torvex::FilePairs cut;
  EXPECT_FALSE(torvex::GetFileTypePaths(&longPath, cut, true));
  // The path is left empty, since a shortened one could name a different file.
  EXPECT_STREQ(cut.a.path, "") << "a path that does not fit is not cut";
  ASSERT_FALSE(h.reportLines().empty());
  EXPECT_EQ(h.reportLines().back().rfind("Error:   The path of the file is longer than 299", 0), 0u);
}

} // namespace
