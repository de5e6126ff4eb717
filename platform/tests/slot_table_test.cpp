// The host's own slots, called as a module calls them: with this program
// playing the module in process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// Calls slots through the host's function table and then looks for what each call left behind in
// the harness: stories, memory blocks, process events, the undo log, report lines or faults. The
// fixture makes one module active before each test, and the calls mostly pass token 0, which the
// host takes for that module until it is marked as having been issued a token. Faults are taken
// out by name with Consume, which gives their number.
class SlotTableTest : public ::testing::Test {
 protected:
  // The link comes first because it yields the id that the host needs to know whose calls follow.
  void SetUp() override {
    module = h.linkInProcess("torvex");
    h.host().SetActiveModule(module);
  }
  // The three numbers differ from one another, so a product record with two fields swapped would
  // fail.
  Harness h{{.variant = 2, .mainVersion = 3, .release = 7}};
  PlObjectId module = 0;
  // Bound to the table inside h, so h has to stay declared above it: members are initialised in
  // the order of their declaration.
  const PlHostTable& t = h.host().Table();
};

TEST_F(SlotTableTest, ProductRecordFollowsTheConfiguredVariantAndRelease) {
  PlProductRecord p{};
  ASSERT_EQ(PlSlotAs<71>(t)(0, PlFourCC("APPL"), &p, nullptr), PlErr_None);
  EXPECT_EQ(p.variant, 2);
  EXPECT_EQ(p.mainVersion, 3);
  EXPECT_EQ(p.release, 7);
  // A wrong selector and a missing record get different answers: the first is refused even with a
  // good record, the second even with a good selector.
  EXPECT_EQ(PlSlotAs<71>(t)(0, PlFourCC("XXXX"), &p, nullptr), PlErr_BadParameter);
  EXPECT_EQ(PlSlotAs<71>(t)(0, PlFourCC("APPL"), nullptr, nullptr), PlErr_MissingArgument);
}

TEST_F(SlotTableTest, StoryListIsAHandleTheCallerOwnsAndStoriesCanBeRenamed) {
  // Action at byte 0, story number as 16 bits at byte 4, name at byte 24. The zero fill leaves the
  // number at 0, so the ground story is the one renamed.
  uint8_t command[72] = {};
  const int32_t rename = 5;
  std::memcpy(command, &rename, 4);
  std::strcpy(reinterpret_cast<char*>(command + 24), "Level 0");
  ASSERT_EQ(PlSlotAs<71>(t)(0, PlFourCC("CSTO"), command, nullptr), PlErr_None);
  uint8_t list[136] = {};
  ASSERT_EQ(PlSlotAs<71>(t)(0, PlFourCC("GSTO"), list, nullptr), PlErr_None);
  PlHandle entries;
  // The slot writes a handle into the list at byte 8, not the entries themselves; the entries are
  // reached through the host's memory.
  std::memcpy(&entries, list + 8, 4);
  // One story gives one entry of 64 bytes, with its name from byte 16 on.
  ASSERT_EQ(h.memory().Size(entries), 64);
  EXPECT_STREQ(static_cast<const char*>(h.memory().Address(entries)) + 16, "Level 0");
  EXPECT_EQ(h.memory().LiveBlocksOf(module), 1u) << "charged to the module that asked";
  h.memory().Dispose(entries);
  // No story has number 4, so the same command now finds nothing to rename.
  const int16_t missing = 4;
  std::memcpy(command + 4, &missing, 2);
  EXPECT_EQ(PlSlotAs<71>(t)(0, PlFourCC("CSTO"), command, nullptr), PlErr_NotFound);
}

// Every byte of the entries as the add-on reads them: number, unique id,
// level and the name cut to its field and ended by a zero, the rest zero.
TEST_F(SlotTableTest, StoryListEntriesAreTheStoriesByteForByte) {
  // The name field runs from byte 16 to byte 64, which is 48 bytes: of these 60 letters 47 are
  // kept and the last byte is the closing zero.
  const std::string longName(60, 'x');
  h.project().addStory(-1, -3.25, "Basement").addStory(1, 3.0, longName).addStory(2, 6.5, "");
  uint8_t list[136] = {};
  ASSERT_EQ(PlSlotAs<71>(t)(0, PlFourCC("GSTO"), list, nullptr), PlErr_None);
  // Checks the lowest and highest story number in one go: -1 * 100 + 2 is -98.
  EXPECT_EQ(RecordView(list).i16(0) * 100 + RecordView(list).i16(2), -100 + 2);
  PlHandle entries;
  std::memcpy(&entries, list + 8, 4);
  // Starts as zeros so that the bytes no field covers, such as 4 to 7, are compared as well.
  std::vector<uint8_t> want(4 * 64, 0);
  const struct {
    int16_t number;
    double level;
    std::string name;
  } stories[] = {{-1, -3.25, "Basement"}, {0, 0.0, "Ground"}, {1, 3.0, longName.substr(0, 47)}, {2, 6.5, ""}};
  for (size_t k = 0; k < 4; ++k) {
    uint8_t* e = want.data() + 64 * k;
    // The unique ids are given by the project, so they are read from its model rather than written
    // out here.
    const Story* story = h.project().model().stories.Find(stories[k].number);
    ASSERT_NE(story, nullptr);
    const int16_t uid = story->uid;
    std::memcpy(e, &stories[k].number, 2);
    std::memcpy(e + 2, &uid, 2);
    std::memcpy(e + 8, &stories[k].level, 8);
    std::memcpy(e + 16, stories[k].name.data(), stories[k].name.size());
  }
  ASSERT_EQ(h.memory().Size(entries), int32_t(want.size()));
  const auto* got = static_cast<const uint8_t*>(h.memory().Address(entries));
  EXPECT_EQ(std::vector<uint8_t>(got, got + want.size()), want);
  h.memory().Dispose(entries);
}

TEST_F(SlotTableTest, ProcessWindowCancelsAtTheScriptedUpdate) {
  std::string error;
  // The script lets the first question about cancelling pass and answers the second with a cancel.
  ASSERT_TRUE(h.answers().Add("cancel progress 2", error));
  int32_t one = 1, v = 50;
  PlSlotAs<72>(t)(0, PlFourCC("IPWD"), const_cast<char*>("Reading"), &one);
  PlSlotAs<72>(t)(0, PlFourCC("SPRV"), &v, nullptr);
  EXPECT_EQ(PlSlotAs<72>(t)(0, PlFourCC("CANC"), nullptr, nullptr), PlErr_None);
  PlSlotAs<72>(t)(0, PlFourCC("SPRV"), &v, nullptr);
  EXPECT_EQ(PlSlotAs<72>(t)(0, PlFourCC("CANC"), nullptr, nullptr), PlErr_Cancelled);
  PlSlotAs<72>(t)(0, PlFourCC("CPWD"), nullptr, nullptr);
  // Six calls leave four events, the opening, two values and the closing; asking about a cancel
  // records none.
  EXPECT_EQ(h.host().Process().Events().size(), 4u);
}

TEST_F(SlotTableTest, ProcessWindowTellsItsObserverEachEventAsItIsRecorded) {
  std::vector<std::string> told;
  std::vector<size_t> recordedBefore;
  ProcessWindow& w = h.host().Process();
  w.SetObserver([&](const std::string& event) {
    told.push_back(event);
    // Taken while the observer runs: a count of 1 at the first event shows that the event is
    // already in the list when it is told.
    recordedBefore.push_back(w.Events().size());
  });
  int32_t total = 10, v = 4;
  PlSlotAs<72>(t)(0, PlFourCC("IPWD"), const_cast<char*>("Writing IFC File"), nullptr);
  PlSlotAs<72>(t)(0, PlFourCC("SPRP"), const_cast<char*>("Writing"), &total);
  PlSlotAs<72>(t)(0, PlFourCC("SPRV"), &v, nullptr);
  PlSlotAs<72>(t)(0, PlFourCC("CPWD"), nullptr, nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"open Writing IFC File", "phase Writing 10", "value 4", "close"}));
  EXPECT_EQ(told, w.Events());
  EXPECT_EQ(recordedBefore, (std::vector<size_t>{1, 2, 3, 4}));
}

TEST_F(SlotTableTest, UndoableScopesAreRecordedAndAnUnbalancedEndIsAFault) {
  EXPECT_EQ(PlSlotAs<55>(t)(0, "Reading IFC 2.x File"), PlErr_None);
  EXPECT_EQ(PlSlotAs<56>(t)(0), PlErr_None);
  // The one open scope was closed by the call before, so this end has no partner. It is refused,
  // adds nothing to the undo log and leaves a fault.
  EXPECT_EQ(PlSlotAs<56>(t)(0), PlErr_BadParameter);
  EXPECT_EQ(h.host().undoLog,
            (std::vector<std::string>{"begin Reading IFC 2.x File", "end Reading IFC 2.x File"}));
  EXPECT_EQ(h.faults().Consume("undo-scope"), 1u);
}

TEST_F(SlotTableTest, ReportPiecesAndViewCountersAreRecorded) {
  PlSlotAs<60>(t)(0, "Warning: ", 0);
  // Pieces are joined until a newline ends the line, so two calls make one report line, kept
  // without its newline.
  PlSlotAs<60>(t)(0, "Storey level changed\n", 0);
  EXPECT_EQ(h.reportLines(), std::vector<std::string>{"Warning: Storey level changed"});
  PlSlotAs<74>(t)(0, PlFourCC("ZOOM"), nullptr, nullptr);
  PlSlotAs<74>(t)(0, PlFourCC("ZOOM"), nullptr, nullptr);
  EXPECT_EQ(h.host().counters["ZOOM"], 2);
  uint8_t on = 1;
  PlSlotAs<75>(t)(0, PlFourCC("SECF"), &on, nullptr);
  EXPECT_TRUE(h.host().databaseFlag);
}

TEST_F(SlotTableTest, AnUnknownTokenIsRefusedAndRecorded) {
  h.module("torvex").tokenIssued = true; // as after Initialize: 0 is no longer its token
  EXPECT_EQ(PlSlotAs<60>(t)(0, "x\n", 0), PlErr_BadToken);
  // No undo scope is open either, yet the answer is the bad token: the token is checked before the
  // scope.
  EXPECT_EQ(PlSlotAs<56>(t)(0x1234), PlErr_BadToken);
  EXPECT_EQ(h.faults().Consume("unknown-token"), 2u);
  EXPECT_TRUE(h.reportLines().empty());
}

// The module a token names is looked for again once it gave the token up
// or was removed: a slot call under that token is then refused.
TEST_F(SlotTableTest, ATokenNamesItsModuleOnlyWhileTheModuleHoldsIt) {
  ModuleRecord& other = h.host().AddModule("other", "other.adn");
  // Copied out because the reference to the record must not be used once the module is removed.
  const PlObjectId otherId = other.id;
  const PlToken token = h.host().IssueToken();
  other.token = token;
  EXPECT_EQ(PlSlotAs<60>(t)(token, "a\n", 0), PlErr_None);
  other.token = 0;  // as an unload leaves it
  EXPECT_EQ(PlSlotAs<60>(t)(token, "b\n", 0), PlErr_BadToken);
  other.token = token;
  EXPECT_EQ(PlSlotAs<60>(t)(token, "c\n", 0), PlErr_None);
  h.host().RemoveModule(otherId);
  EXPECT_EQ(PlSlotAs<60>(t)(token, "d\n", 0), PlErr_BadToken);
  EXPECT_EQ(h.faults().Consume("unknown-token"), 2u);
}

TEST_F(SlotTableTest, AnEmptyProjectHasNothingToGive) {
  // Starts at 9, and the handle below at 5, so that the zeros expected after the calls must have
  // been written by the slots.
  int32_t n = 9;
  EXPECT_EQ(PlSlotAs<140>(t)(0, 1, &n), PlErr_None);
  EXPECT_EQ(n, 0);
  PlHandle entries = 5;
  uint8_t info[64] = {};
  EXPECT_EQ(PlSlotAs<190>(t)(0, info, &entries, 0), PlErr_NothingSelected);
  EXPECT_EQ(entries, 0u);
  EXPECT_EQ(PlSlotAs<282>(t)(0, info), PlErr_NoModuleData);
  uint8_t element[600] = {};
  // The slot keeps the first byte of the element as the caller set it and clears byte 100.
  element[0] = 1;
  element[100] = 7;
  EXPECT_EQ(PlSlotAs<141>(t)(0, element, nullptr), PlErr_None);
  EXPECT_EQ(element[0], 1);
  EXPECT_EQ(element[100], 0);
}

} // namespace
} // namespace planora
