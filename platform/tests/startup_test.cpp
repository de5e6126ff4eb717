// Both add-on modules driven as planora drives them: the start-up protocol,
// the registration records byte for byte, the call order and the answers of
// early calls, empty slots and every host release and variant.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// Loads the real add-on libraries through the harness and checks what they tell the host. Loading
// only maps a library; startUp then exchanges the function tables and runs the environment check,
// the registration and the initialisation, and shutDown lets the modules free their data. Answers,
// registration records and installed handlers gather in each module's ModuleRecord, while the
// order of calls is read from the call log, split into entry calls and slot calls. Some tests stop
// after loading or run single phases by hand, to see a module in a state that startUp would pass
// through. Records are compared as hex text in memory order, so the expected strings can be split
// field by field.
std::string Hex(const void* p, size_t n) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

// The entry calls in the order the host made them, "module:name".
std::vector<std::string> EntryOrder(Harness& h) {
  std::vector<std::string> out;
  for (const CallEntry& e : h.calls().Entries())
    if (e.library == "entry") out.push_back(e.module + ":" + e.name);
  return out;
}

// The slot calls one module made, by name.
std::vector<std::string> SlotsOf(Harness& h, const std::string& module) {
  std::vector<std::string> out;
  for (const CallEntry& e : h.calls().Entries())
    if (e.library == "slot" && e.module == module) out.push_back(e.name);
  return out;
}

TEST(StartUp, RegistrationRecordsOfTheFullApplicationByteForByte) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  ModuleRecord& t = h.module("torvex");
  ASSERT_EQ(t.fileTypes.size(), 1u);
  EXPECT_EQ(Hex(&t.fileTypes[0].record, 48),
            "01000000" "54584554" "213F213F" "6966630000000000" "F47E" "F47E" "0100" "0000"
            "0800" "000000000000000000000000000000000000");
  ASSERT_EQ(t.menus.size(), 1u);
  EXPECT_EQ(Hex(&t.menus[0].record, 32),
            "F57EF57E" "05000000" "00000000" "0000000000000000000000000000000000000000");
  ASSERT_EQ(t.commands.size(), 1u);
  EXPECT_EQ(t.commands[0].code, PlFourCC("IFCI"));
  EXPECT_EQ(t.commands[0].version, 1);
  ASSERT_EQ(t.codes.size(), 1u);
  EXPECT_EQ(Hex(&t.codes[0].record, 32),
            "32583240" "00000000000000000000000000000000000000000000000000000000");
  // The pair by which other modules address this one's commands; the routing test below calls with
  // the same two words.
  EXPECT_EQ(t.idPair[0], 0x4B762F64u);
  EXPECT_EQ(t.idPair[1], 0x751E6F7Eu);

  ModuleRecord& k = h.module("kelvane");
  ASSERT_EQ(k.fileTypes.size(), 1u);
  // Differs from the other module's record only in the two bytes at offset 28, 0100 here and 0800
  // there.
  EXPECT_EQ(Hex(&k.fileTypes[0].record, 48),
            "01000000" "54584554" "213F213F" "6966630000000000" "F47E" "F47E" "0100" "0000"
            "0100" "000000000000000000000000000000000000");
  EXPECT_TRUE(k.menus.empty());
  EXPECT_TRUE(k.commands.empty());
  EXPECT_EQ(k.serviceCalls, std::vector<int32_t>{0});
  EXPECT_EQ(k.idPair[1], 0x291B6E35u);
  EXPECT_TRUE(h.faults().Empty());
}

TEST(StartUp, CallbackRecordAndEntryAnswers) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  for (const char* name : {"kelvane", "torvex"}) {
    ModuleRecord& m = h.module(name);
    EXPECT_EQ(m.callbacks.interfaceVersion, 0x40003) << name;
    for (void* word : m.callbacks.reserved) EXPECT_EQ(word, nullptr) << name;
    EXPECT_EQ(m.answers.exported, PlErr_None);
    EXPECT_EQ(m.answers.imported, PlErr_None);
    // 2 keeps the module; a module answering 0 is unloaded before it registers anything.
    EXPECT_EQ(m.answers.checkEnvironment, 2);
    EXPECT_EQ(m.answers.registerInterface, PlErr_None);
    EXPECT_EQ(m.answers.initialize, PlErr_None);
  }
  EXPECT_EQ(h.module("torvex").answers.name, "IFC 2x2");
  EXPECT_EQ(h.module("torvex").answers.description,
            "Reads and writes Industry Foundation Classes 2x2 format files.");
  EXPECT_EQ(h.module("kelvane").answers.name, "Kelvane");
  EXPECT_EQ(h.module("kelvane").answers.description, "Reads Industry Foundation Classes files.");
}

TEST(StartUp, CallOrderPhaseByPhaseAndFreeDataInReverse) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  h.shutDown();
  // The two table calls run together for one module before the next has its turn. From
  // CheckEnvironment on, every module finishes a phase before the next phase begins, and FreeData
  // goes from the last loaded back to the first.
  EXPECT_EQ(EntryOrder(h), (std::vector<std::string>{
                               "kelvane:GetExportedFuncAddrs", "kelvane:SetImportedFuncAddrs",
                               "torvex:GetExportedFuncAddrs", "torvex:SetImportedFuncAddrs",
                               "kelvane:CheckEnvironment", "torvex:CheckEnvironment",
                               "kelvane:RegisterInterface", "torvex:RegisterInterface",
                               "kelvane:Initialize", "torvex:Initialize", "torvex:FreeData",
                               "kelvane:FreeData"}));
  // Only these two phases write a debug text; Initialize and FreeData are silent.
  EXPECT_EQ(h.debugTexts(), (std::vector<std::string>{
                                "Kelvane::CheckEnvironment()\n", "Torvex::CheckEnvironment()\n",
                                "Kelvane::RegisterInterface()\n",
                                "Torvex::RegisterInterface()\n"}));
  EXPECT_TRUE(h.faults().Empty());
}

// In a process of its own: a module kept loaded would keep its state for
// the tests after it.
TEST(StartUp, ModulesKeptLoadedStayMappedAfterTheirShutDown) {
  for (bool keep : {false, true}) {
    const pid_t child = fork();
    if (child == 0) {
      HostConfig config;
      config.keepModulesLoaded = keep;
      {
        Harness h(config);
        h.load({"kelvane"});
        h.startUp();
        h.shutDown();
      }
      const std::string path = std::string(PL_BIN_DIR) + "/kelvane.adn";
      // RTLD_NOLOAD loads nothing and gives a handle only if the library is still mapped. _exit
      // leaves at once, without the test program's own exit work or the tests that follow. The
      // exit code is 1 for mapped and 0 for gone.
      _exit(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    // A child that died by a signal counts as -1, which matches neither expectation.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, keep ? 1 : 0) << (keep ? "kept" : "unloaded");
  }
}

TEST(StartUp, TorvexSlotsInTheOrderOfItsStartUp) {
  Harness h;
  h.load({"torvex"});
  h.startUp();
  h.shutDown();
  // The order matters as well as the names: Environment is asked again at registration and at
  // initialisation, and the notifications switched on during Initialize are the ones FreeData goes
  // through again.
  EXPECT_EQ(SlotsOf(h, "torvex"),
            (std::vector<std::string>{
                "Environment",  // CheckEnvironment: 'APPL'
                "Environment", "RegisterFileType", "RegisterMenu", "RegisterCommand",
                "RegisterCode",
                // Initialize
                "InstallFileTypeHandler", "Environment", "InstallMenuHandler",
                "CatchProjectEvents", "CatchNewElements", "CatchDefaultsChange",
                "InstallElementObserver", "CatchProjectEvents", "CatchSelectionChange",
                "InstallElementObserver", "InstallCommandHandler", "InstallElemDataHandler",
                // FreeData: notifications off
                "CatchNewElements", "CatchDefaultsChange", "InstallElementObserver",
                "CatchProjectEvents", "CatchSelectionChange"}));
  for (const CallEntry& e : h.calls().Entries()) {
    if (e.library != "slot") continue;
    // The log keeps answers as text, so success is the string 0.
    EXPECT_EQ(e.answer, "0") << e.name;
  }
}

TEST(StartUp, EntryCallbacksBeforeTheTableAnswerWithoutWorking) {
  Harness h;
  h.load({"torvex"});
  ModuleRecord& m = h.module("torvex");
  // Fetched from the library directly, because going through the harness's exchange would hand the
  // module its table.
  const auto get = reinterpret_cast<PlGetExportedFuncAddrsFn>(dlsym(m.library, "GetExportedFuncAddrs"));
  ASSERT_NE(get, nullptr);
  PlCallbackRecord r;
  // Filled with a pattern so that the version and the callbacks read below must have been written
  // by the call.
  std::memset(&r, 0x5A, sizeof r);
  EXPECT_EQ(get(&r), PlErr_None);
  EXPECT_EQ(r.interfaceVersion, 0x40003);
  uint8_t env[PlEnvRecordSize] = {};
  // This entry answers with a verdict, not an error code, so without a table it says 0, the same
  // as declining, and leaves the name in the record empty.
  EXPECT_EQ(r.checkEnvironment(env), 0);
  EXPECT_EQ(r.registerInterface(), PlErr_BeforeTable);
  EXPECT_EQ(r.initialize(0x1234), PlErr_BeforeTable);
  EXPECT_EQ(r.freeData(), PlErr_BeforeTable);
  EXPECT_EQ(env[PlEnvNameOffset], 0);
  EXPECT_TRUE(h.debugTexts().empty());
  EXPECT_TRUE(h.calls().Names("slot").empty()) << "nothing reached the host";
}

TEST(StartUp, AReloadedModuleStartsFresh) {
  {
    // The first harness goes through a whole start-up and ends with this block, which unloads the
    // module before the second load.
    Harness h;
    h.load({"torvex"});
    h.startUp();
  }
  Harness h;
  h.load({"torvex"});
  ModuleRecord& m = h.module("torvex");
  const auto get = reinterpret_cast<PlGetExportedFuncAddrsFn>(dlsym(m.library, "GetExportedFuncAddrs"));
  PlCallbackRecord r{};
  get(&r);
  // Only the export call was made on the second load. Had the library kept its static data, it
  // would still hold the first host's table and would try to register through it.
  EXPECT_EQ(r.registerInterface(), PlErr_BeforeTable) << "the table of the first load is gone";
}

TEST(StartUp, EnvironmentWordOneAsksForNothing) {
  Harness h;
  h.load({"kelvane", "torvex"});
  // Both modules get their tables first, so the silence below comes from the word 1 and not from a
  // missing table.
  h.exchangeTables("kelvane");
  h.exchangeTables("torvex");
  EXPECT_EQ(h.checkEnvironment("torvex", 1), 0);
  EXPECT_EQ(h.checkEnvironment("kelvane", 1), 0);
  EXPECT_EQ(h.module("torvex").answers.name, "");
  EXPECT_TRUE(h.debugTexts().empty());
  EXPECT_TRUE(h.alerts().empty());
  EXPECT_TRUE(h.calls().Names("slot").empty());
}

// One host and what is expected of it: the answers of the two modules, 2 to stay and 0 to decline,
// and whether an alert is shown.
struct ReleaseCase {
  int32_t variant;
  int16_t main;
  int16_t release;
  PlErr torvex;
  bool alert;
  PlErr kelvane;
};

TEST(StartUp, CheckEnvironmentAnswersPerReleaseAndVariant) {
  // With variant 0 the limit is release 4.2: 4.2, 4.3 and 5.0 pass while 4.1 does not. 3.9 is
  // declined too, so the main version is compared before the release. The other variants pass
  // whatever the release, as 2 does with 1.0.
  const ReleaseCase cases[] = {
      {0, 4, 2, 2, false, 2}, {0, 4, 3, 2, false, 2}, {0, 4, 1, 0, true, 0},
      {0, 3, 9, 0, true, 0},  {0, 1, 0, 0, true, 0},  {0, 5, 0, 2, false, 2},
      {2, 1, 0, 2, false, 2}, {2, 4, 1, 2, false, 2}, {7, 3, 0, 2, false, 2},
  };
  for (const ReleaseCase& c : cases) {
    Harness h({.variant = c.variant, .mainVersion = c.main, .release = c.release});
    h.load({"kelvane", "torvex"});
    h.exchangeTables("kelvane");
    h.exchangeTables("torvex");
    const std::string what = "variant " + std::to_string(c.variant) + " main " +
                             std::to_string(c.main) + " release " + std::to_string(c.release);
    EXPECT_EQ(h.checkEnvironment("torvex"), c.torvex) << what;
    EXPECT_EQ(h.checkEnvironment("kelvane"), c.kelvane) << what;
    // Counted after both modules were asked: where both decline there is still only one alert.
    ASSERT_EQ(h.alerts().size(), c.alert ? 1u : 0u) << what;
    if (c.alert) {
      const AlertRecord& a = h.alerts()[0];
      EXPECT_EQ(a.kind, -1);
      EXPECT_EQ(a.title, "Error");
      EXPECT_EQ(a.text, "IFC 2.x add-on is not regitered under Planora 8.0 release 2!\n");
      EXPECT_EQ(a.buttons, std::vector<std::string>{"Ok"});
    }
    EXPECT_EQ(h.module("torvex").answers.name, "IFC 2x2") << "filled whatever the answer";
  }
}

TEST(StartUp, DeclinedModulesAreUnloadedBeforeRegistering) {
  // Release 4.1 with the default variant, one of the declined cases of the test above.
  Harness h({.mainVersion = 4, .release = 1});
  h.load({"kelvane", "torvex"});
  h.startUp();
  EXPECT_FALSE(h.hasModule("torvex"));
  EXPECT_FALSE(h.hasModule("kelvane"));
  ASSERT_EQ(h.host().declined.size(), 2u);
  // One question about the environment from each module and no registration after it.
  EXPECT_TRUE(h.calls().Names("slot") == (std::vector<std::string>{"Environment", "Environment"}));
}

TEST(StartUp, RegisterInterfaceByVariant) {
  {
    // Here torvex registers its file type alone, for opening and saving, and kelvane registers
    // nothing, though both stay loaded.
    Harness h({.variant = 2});
    h.load({"kelvane", "torvex"});
    h.startUp();
    ModuleRecord& t = h.module("torvex");
    ASSERT_EQ(t.fileTypes.size(), 1u);
    EXPECT_EQ(t.fileTypes[0].record.flags, PlFileType_OpenSave);
    EXPECT_TRUE(t.menus.empty());
    EXPECT_TRUE(t.commands.empty());
    EXPECT_TRUE(t.codes.empty());
    EXPECT_TRUE(h.module("kelvane").fileTypes.empty());
    EXPECT_TRUE(h.module("kelvane").serviceCalls.empty());
    EXPECT_EQ(t.handlers.fileTypes.size(), 1u);
    EXPECT_TRUE(t.handlers.menus.empty()) << "handlers beyond the file type are full-application only";
  }
  {
    // With this variant torvex has nothing to register, and that still counts as success.
    Harness h({.variant = 7});
    h.load({"torvex"});
    h.startUp();
    ModuleRecord& t = h.module("torvex");
    EXPECT_EQ(t.answers.registerInterface, PlErr_None);
    EXPECT_TRUE(t.fileTypes.empty());
    EXPECT_TRUE(t.codes.empty());
  }
}

// The slot left empty, the answer then expected from RegisterInterface, and how many records of
// each kind still reach the host.
struct EmptySlotCase {
  int slot;
  PlErr registerAnswer;
  size_t fileTypes, menus, commands, codes;
};

TEST(StartUp, EmptySlotsAnswer0x81060387AndSkipWhatDependsOnThem) {
  // File type, menu and command form a chain: the first one that fails stops those after it. An
  // empty menu slot thus leaves 1 file type, 0 menus and 0 commands. The code is registered
  // whatever happened before, and its own failure does not change the answer.
  const EmptySlotCase cases[] = {
      {PlSlot_RegisterFileType, PlErr_EmptySlot, 0, 0, 0, 1},
      {PlSlot_RegisterMenu, PlErr_EmptySlot, 1, 0, 0, 1},
      {PlSlot_RegisterCommand, PlErr_EmptySlot, 1, 1, 0, 1},
      {PlSlot_RegisterCode, PlErr_None, 1, 1, 1, 0},
  };
  for (const EmptySlotCase& c : cases) {
    Harness h({.emptySlots = {c.slot}});
    h.load({"torvex"});
    h.startUp();
    ModuleRecord& t = h.module("torvex");
    EXPECT_EQ(t.answers.registerInterface, c.registerAnswer) << "slot " << c.slot;
    EXPECT_EQ(t.fileTypes.size(), c.fileTypes) << "slot " << c.slot;
    EXPECT_EQ(t.menus.size(), c.menus) << "slot " << c.slot;
    EXPECT_EQ(t.commands.size(), c.commands) << "slot " << c.slot;
    EXPECT_EQ(t.codes.size(), c.codes) << "slot " << c.slot;
  }
  // Initialize behaves alike: the failed file-type handler stops the menu handler and becomes the
  // answer, yet the selection and element data handlers are still installed.
  Harness h({.emptySlots = {PlSlot_InstallFileTypeHandler}});
  h.load({"torvex"});
  h.startUp();
  EXPECT_EQ(h.module("torvex").answers.initialize, PlErr_EmptySlot);
  EXPECT_TRUE(h.module("torvex").handlers.menus.empty()) << "later installations are skipped";
  EXPECT_NE(h.module("torvex").handlers.selection, nullptr) << "notifications go on regardless";
  EXPECT_NE(h.module("torvex").handlers.elemData, nullptr);
  Harness k({.emptySlots = {PlSlot_RegistrationService}});
  k.load({"kelvane"});
  k.startUp();
  EXPECT_EQ(k.module("kelvane").answers.registerInterface, PlErr_EmptySlot);
}

TEST(StartUp, HandlersRunAsFarAsTheirSubsystemsAndSaySo) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  // The folder does not exist, so opening and writing both have to fail.
  const std::string missing = "/tmp/planora-no-such-folder/model.ifc";
  EXPECT_EQ(h.fileType("torvex", 1, missing), -1) << "a failed import answers its failure";
  bool said = false;
  for (const std::string& line : h.reportLines())
    said = said || line.find("Couldn't open the file!") != std::string::npos;
  EXPECT_TRUE(said) << "the toolkit's message on the file reached the report";
  EXPECT_EQ(h.fileType("torvex", 4, missing), -1);
  EXPECT_EQ(h.fileType("torvex", 5, missing), -1);
  // Mode 9 answers without an error for the same path that fails in modes 1, 4 and 5.
  EXPECT_EQ(h.fileType("torvex", 9, missing), PlErr_None);
  EXPECT_EQ(h.fileType("kelvane", 4, missing), -1) << "Kelvane only opens";
  bool exportSaid = false;
  for (const std::string& line : h.reportLines())
    exportSaid = exportSaid || line.rfind("Error:   Unable to write the file: " + missing + "!", 0) == 0;
  EXPECT_TRUE(exportSaid) << "a save that cannot write its file says so";
  EXPECT_EQ(h.menu("tree view..."), PlErr_None);
  EXPECT_EQ(h.host().callbackMode, 1) << "the handlers tell their callback mode";
  EXPECT_EQ(h.module("torvex").handlers.projectEventMask, 0x50074)
      << "the file-type handler switched the notifications on again";
  // A failed import or save is an ordinary answer of the module and must not count as a fault of
  // its calls.
  EXPECT_TRUE(h.faults().Empty());
}

TEST(StartUp, CommandCallsAreRoutedByIdPairCodeAndVersion) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  ModuleRecord& k = h.module("kelvane");
  // Called as one module calls another: through the host's table, with kelvane's token and kelvane
  // as the active module.
  const auto call = PlSlotAs<PlSlot_CallAddOnCommand>(h.host().Table());
  PlFileTypeOperation op{};
  op.mode = 1;
  const uint32_t torvex[2] = {0x4B762F64, 0x751E6F7E};
  const uint32_t ifc15[2] = {0x4B762F64, 0x9AD951EE};
  h.host().SetActiveModule(k.id);
  // The -1 comes from the handler itself, so the call was routed; a routing failure would give one
  // of the error codes below.
  EXPECT_EQ(call(k.token, torvex, PlFourCC("IFCI"), 1, &op, 0, 0), -1)
      << "Torvex's 'IFCI' handler answers -1 for a record that names no file";
  // The handler closes its undo scope even when it fails, otherwise the end entry would be absent.
  EXPECT_EQ(h.host().undoLog, (std::vector<std::string>{"begin Reading IFC 2.x File",
                                                         "end Reading IFC 2.x File"}));
  // The command was registered with version 1, and a version that differs is not matched.
  EXPECT_EQ(call(k.token, torvex, PlFourCC("IFCI"), 2, &op, 0, 0), PlErr_NoSuchCommand);
  // Only the second word differs from torvex's pair, so both words take part in the match.
  EXPECT_EQ(call(k.token, ifc15, PlFourCC("IFCI"), 1, &op, 0, 0), PlErr_NoSuchCommand)
      << "the IFC 1.5.1 add-on is not installed";
  EXPECT_EQ(call(k.token, nullptr, PlFourCC("IFCI"), 1, &op, 0, 0), PlErr_MissingArgument);
  // Leaves no module active once the calls made in kelvane's name are over.
  h.host().SetActiveModule(0);
  EXPECT_TRUE(h.faults().Empty());
}

TEST(StartUp, AModuleThatIsNotThereIsRefusedWithItsReason) {
  Harness h;
  EXPECT_THROW(h.load({"/nonexistent/torvex.adn"}), std::runtime_error);
  // The failed load must not leave a half-made module in the host's list.
  EXPECT_TRUE(h.host().Modules().empty());
}

} // namespace
} // namespace planora
