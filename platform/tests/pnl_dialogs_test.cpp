// Pnl's dialogs in the stand-in host: layouts read from the resources,
// modeless dialogs that take clicks and scripted cancels, modal runs driven
// by the answers, the file dialog answered from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// A layout of items {kind, text}, numbered from 1.
std::vector<uint8_t> Layout(const std::vector<std::pair<std::string, std::string>>& items) {
  DialogLayout layout;
  layout.title = "Title";
  for (const auto& [kind, text] : items)
    layout.items.push_back({int32_t(layout.items.size() + 1), kind, 5, 5, 5, 5, text});
  return EncodeDialogLayout(layout);
}

struct Calls {
  std::vector<std::string> seen;
  int16_t answerToClicks = 0;
} g;

int16_t Handler(int32_t message, int16_t, int16_t item, void*) {
  g.seen.push_back(std::to_string(message) + ":" + std::to_string(item));
  return message == PlDialogMsg_Click ? g.answerToClicks : 0;
}

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = Calls{};
    const PlObjectId m = h.linkInProcess("torvex");
    h.resources("torvex").Put(PlFourCC("DLGX"), 500,
                              Layout({{"progress", ""}, {"text", "line"}, {"button", "Cancel"}}));
    h.resources("torvex").Put(PlFourCC("DLGX"), 501, {1, 0, 0, 0, 9});
    ASSERT_EQ(h.host().OpenModuleResources(m), PlErr_None);
  }
  void Answer(const std::string& line) {
    std::string error;
    ASSERT_TRUE(h.answers().Add(line, error)) << error;
  }
  Harness h;
};

TEST(DialogLayout, BadLayoutsAreRefused) {
  DialogLayout layout;
  std::string error;
  EXPECT_TRUE(ParseDialogLayout(Layout({{"button", "OK"}}), layout, error));
  ASSERT_EQ(layout.items.size(), 1u);
  EXPECT_EQ(layout.items[0].kind, "button");
  EXPECT_EQ(layout.items[0].text, "OK");
  EXPECT_EQ(layout.title, "Title");
  std::vector<uint8_t> cut = Layout({{"button", "OK"}});
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(ParseDialogLayout(cut, layout, error));
  EXPECT_FALSE(ParseDialogLayout({2, 0, 0, 0}, layout, error)) << "another format";
  std::vector<uint8_t> huge = Layout({});
  huge[huge.size() - 4] = 0xFF;
  huge[huge.size() - 1] = 0x7F;
  EXPECT_FALSE(ParseDialogLayout(huge, layout, error)) << "a count the bytes cannot hold";
}

TEST_F(DialogsTest, ModelessDialogsTakeClicksAndAScriptedCancel) {
  Answer("cancel 500 2");
  const int16_t id = h.dialogs().OpenModeless(h.host(), 500, Handler, nullptr);
  ASSERT_NE(id, 0);
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0"}));
  h.dialogs().SetValue(id, 1, 10);
  EXPECT_EQ(h.dialogs().Find(id)->updates, 0) << "updates count once the dialog is shown";
  h.dialogs().Show(id);
  h.dialogs().SetValue(id, 1, 20);
  h.dialogs().SetText(id, 2, "changed");
  h.dialogs().SetValue(id, 2, 5);
  EXPECT_EQ(g.seen.size(), 1u) << "only the progress bar counts";
  h.dialogs().SetValue(id, 1, 30);
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:3"})) << "Cancel is clicked at update 2";
  EXPECT_EQ(h.dialogs().Find(id)->items.at(2).text, "changed");
  h.dialogs().Close(id);
  EXPECT_FALSE(h.dialogs().Click(id, 3)) << "a closed dialog takes no clicks";
  EXPECT_EQ(h.dialogs().OpenModeless(h.host(), 999, Handler, nullptr), 0) << "no such layout";
  EXPECT_EQ(h.dialogs().OpenModeless(h.host(), 501, Handler, nullptr), 0);
  EXPECT_EQ(h.faults().Consume("dialog-layout"), 1u);
}

TEST_F(DialogsTest, ModalRunsFollowTheAnswersOrTakeTheirDefault) {
  Answer("dialog 500 click 2 click 3");
  g.answerToClicks = 0;
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 500, Handler, nullptr), 1)
      << "no click closed it, so its default closes it";
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:2", "4:3", "4:1"}));
  EXPECT_EQ(h.dialogs().Unanswered(), 1u);
  g = Calls{};
  g.answerToClicks = 1;
  Answer("dialog 500 click 3 click 2");
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 500, Handler, nullptr), 3) << "a non-zero answer closes";
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:3"}));
}

TEST_F(DialogsTest, FileDialogsAreAnsweredInOrder) {
  Answer("file /a/one.ifc");
  Answer("file cancel");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "/a/one.ifc");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "");
  EXPECT_EQ(h.fileDialogs().Unanswered(), 1u) << "the third had no answer";
}


// The item operations as an add-on reaches them, through the table.
class DialogItemsTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    DialogLayout layout;
    layout.items.push_back({5, "frame", 10, 20, 300, 200, "Frame"});
    h.resources("torvex").Put(PlFourCC("DLGX"), 502, EncodeDialogLayout(layout));
    id = h.dialogs().OpenModeless(h.host(), 502, Handler, nullptr);
    ASSERT_NE(id, 0);
  }
  const DialogItemState& Item(int16_t item) { return h.dialogs().Find(id)->items.at(item); }
  const PlPnlTable& pnl = *PnlEntries();
  int16_t id = 0;
};

TEST_F(DialogItemsTest, ItemsAreMadeAboveTheHighestAndKeepWhatIsDoneToThem) {
  PlRect frame{};
  ASSERT_EQ(pnl.itemGetRect(id, 5, &frame), 1);
  EXPECT_EQ((std::vector<int>{frame.left, frame.top, frame.right, frame.bottom}),
            (std::vector<int>{10, 20, 310, 220}));
  const int16_t bar = pnl.itemCreate(id, PlItem_ScrollBar, 1, 3, 290, 30, 18, 180, 0);
  const int16_t edit = pnl.itemCreate(id, PlItem_Edit, 8, 0, 15, 25, 45, 20, PlItem_ReadOnly);
  EXPECT_EQ(bar, 6);
  EXPECT_EQ(edit, 7);
  EXPECT_EQ(Item(edit).flags, PlItem_ReadOnly);
  EXPECT_EQ((std::vector<int>{Item(edit).kind, Item(edit).subkind, Item(edit).code}),
            (std::vector<int>{PlItem_Edit, 8, 0}));

  pnl.itemMove(id, edit, 5, -10);
  pnl.itemMoveResize(id, edit, 0, 0, 55, 0);
  EXPECT_EQ((std::vector<int>{Item(edit).rect.left, Item(edit).rect.top, Item(edit).rect.right,
                              Item(edit).rect.bottom}),
            (std::vector<int>{20, 15, 120, 35}));
  pnl.itemHide(id, edit);
  pnl.itemDisable(id, edit);
  EXPECT_FALSE(Item(edit).visible);
  EXPECT_FALSE(Item(edit).enabled);
  pnl.itemShow(id, edit);
  EXPECT_TRUE(Item(edit).visible);

  pnl.itemSetText(id, edit, "abcdef");
  char small[4];
  EXPECT_EQ(pnl.itemGetTextLength(id, edit), 6);
  EXPECT_EQ(pnl.itemGetText(id, edit, small, sizeof small), 3) << "room - 1 characters and a zero";
  EXPECT_STREQ(small, "abc");
  pnl.itemSetReal(id, edit, 2.5);
  EXPECT_EQ(pnl.itemGetReal(id, edit), 2.5);
  pnl.itemSetMin(id, bar, 0);
  pnl.itemSetMax(id, bar, 11);
  pnl.itemSetValue(id, bar, 3);
  EXPECT_EQ(pnl.itemGetValue(id, bar), 3);
  EXPECT_EQ(Item(bar).maximum, 11);

  pnl.itemsDeleteFrom(id, edit);
  EXPECT_EQ(h.dialogs().Find(id)->items.count(edit), 0u);
  EXPECT_EQ(pnl.itemCreate(id, PlItem_Static, 0, 0, 0, 0, 80, 20, 0), edit)
      << "the next item takes the number again";
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(DialogItemsTest, PopupsAndListsCountFromOne) {
  const int16_t popup = pnl.itemCreate(id, PlItem_Popup, 100, 5, 0, 0, 45, 20, 0);
  pnl.popupAppend(id, popup, "b");
  pnl.popupInsert(id, popup, 1, "a");
  pnl.popupAppend(id, popup, "d");
  pnl.popupInsert(id, popup, 3, "c");
  pnl.popupSetEntryText(id, popup, 4, "D");
  pnl.popupSetEntryText(id, popup, 5, "beyond");
  EXPECT_EQ(pnl.popupCount(id, popup), 4);
  EXPECT_EQ(Item(popup).entries, (std::vector<std::string>{"a", "b", "c", "D"}));

  pnl.listInsertRow(id, 5, 1);
  pnl.listInsertRow(id, 5, 2);
  pnl.listInsertRow(id, 5, 1);
  pnl.listSetRowText(id, 5, 1, "first");
  pnl.listSetRowValue(id, 5, 1, 119);
  pnl.listSetRowText(id, 5, 3, "third");
  ASSERT_EQ(Item(5).rows.size(), 3u);
  EXPECT_EQ(Item(5).rows[0].text, "first");
  EXPECT_EQ(Item(5).rows[0].value, 119);
  EXPECT_EQ(Item(5).rows[2].text, "third");
  pnl.listRemoveAll(id, 5);
  EXPECT_TRUE(Item(5).rows.empty());
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(DialogItemsTest, CallsOnItemsThatAreNotThereAreTheCallersFault) {
  PlRect r{1, 2, 3, 4};
  EXPECT_EQ(pnl.itemGetRect(id, 40, &r), 0);
  EXPECT_EQ(r.left, 1) << "the rectangle stays";
  pnl.itemShow(id, 40);
  EXPECT_EQ(pnl.itemGetValue(id, 40), 0);
  char text[8] = "x";
  EXPECT_EQ(pnl.itemGetText(id, 40, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  pnl.itemSetValue(id, 41, 1);
  EXPECT_EQ(h.dialogs().Find(id)->items.count(41), 0u) << "setting a value makes no item";
  EXPECT_EQ(h.faults().Consume("dialog-item"), 5u);
  pnl.dialogClose(id);
  EXPECT_EQ(pnl.itemCreate(id, PlItem_Static, 0, 0, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(h.faults().Consume("dialog-item"), 1u);
}

} // namespace
} // namespace planora
