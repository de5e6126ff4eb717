// Pnl's dialogs in the stand-in host: layouts read from the resources,
// modeless dialogs that take clicks and scripted cancels, modal runs driven
// by the answers, the file dialog answered from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// A layout of items {kind, text}, numbered from 1.
std::vector<uint8_t> Layout(const std::vector<std::pair<std::string, std::string>>& items) {
  DialogLayout layout;
  layout.title = "Title";
  // The braced initialiser reads items.size() before push_back appends, so the first item gets
  // number 1, the second 2, and so on.
  for (const auto& [kind, text] : items)
    layout.items.push_back({int32_t(layout.items.size() + 1), kind, 5, 5, 5, 5, text});
  return EncodeDialogLayout(layout);
}

// Handler is a plain function that gets no fixture pointer, so what it hears goes into this one
// global record. It outlives a single test, which is why SetUp and some tests reset it.
struct Calls {
  std::vector<std::string> seen;
  // Handler returns this for each click message; in a modal run a non-zero value closes the
  // dialog, while 0 leaves it open.
  int16_t answerToClicks = 0;
} g;

// Records each message as "message:item", so "4:3" is a click on item 3, and "1:0" and "3:0" are
// the opening and closing, which concern no item.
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
    // Resource 501 exists but its five bytes are no layout, so opening it tests a parse failure,
    // where 999 tests a resource that is not there.
    h.resources("torvex").Put(PlFourCC("DLGX"), 501, {1, 0, 0, 0, 9});
    ASSERT_EQ(h.host().OpenModuleResources(m), PlErr_None);
  }
  // Returns void because ASSERT_TRUE leaves the function with a plain return. A refused line marks
  // the test as failed, but the caller still goes on to its next statement.
  void Answer(const std::string& line) {
    std::string error;
    ASSERT_TRUE(h.answers().Add(line, error)) << error;
  }
  // googletest builds a new fixture object for each test, so the harness starts afresh each time,
  // unlike the global g.
  Harness h;
};

TEST(DialogLayout, BadLayoutsAreRefused) {
  DialogLayout layout;
  std::string error;
  // The untouched encoding has to parse first; otherwise the refusals below could come from the
  // encoder and would prove nothing about the damage done to the bytes.
  EXPECT_TRUE(ParseDialogLayout(Layout({{"button", "OK"}}), layout, error));
  ASSERT_EQ(layout.items.size(), 1u);
  EXPECT_EQ(layout.items[0].kind, "button");
  EXPECT_EQ(layout.items[0].text, "OK");
  EXPECT_EQ(layout.title, "Title");
  std::vector<uint8_t> cut = Layout({{"button", "OK"}});
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(ParseDialogLayout(cut, layout, error));
  EXPECT_FALSE(ParseDialogLayout({2, 0, 0, 0}, layout, error)) << "another format";
  // With no items the encoding ends in its four-byte item count. Setting the lowest byte to 0xFF
  // and the highest to 0x7F makes it 0x7F0000FF, over two billion and still positive, so a check
  // for negative counts alone would not catch it.
  std::vector<uint8_t> huge = Layout({});
  huge[huge.size() - 4] = 0xFF;
  huge[huge.size() - 1] = 0x7F;
  EXPECT_FALSE(ParseDialogLayout(huge, layout, error)) << "a count the bytes cannot hold";
}

TEST_F(DialogsTest, ModelessDialogsTakeClicksAndAScriptedCancel) {
  // Scripts a click on Cancel at the second counted update of dialog 500. The line must be added
  // before the updates it is meant to count.
  Answer("cancel 500 2");
  const int16_t id = h.dialogs().OpenModeless(h.host(), 500, Handler, nullptr);
  ASSERT_NE(id, 0);
  // The open message arrives before OpenModeless returns, so a handler cannot rely on its caller
  // already having the dialog's number.
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0"}));
  h.dialogs().SetValue(id, 1, 10);
  EXPECT_EQ(h.dialogs().Find(id)->updates, 0) << "updates count once the dialog is shown";
  h.dialogs().Show(id);
  // This is update 1. The next two calls address item 2, a text, and do not count, so the value 30
  // below is update 2 and the click on item 3 reaches the handler from within that SetValue.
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
  // The two failed opens above leave one layout fault between them, and Consume returns that
  // number.
  EXPECT_EQ(h.faults().Consume("dialog-layout"), 1u);
}

TEST_F(DialogsTest, ModalRunsFollowTheAnswersOrTakeTheirDefault) {
  Answer("dialog 500 click 2 click 3");
  g.answerToClicks = 0;
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 500, Handler, nullptr), 3)
      << "no click closed it, nor did its default, so its Cancel button closes it";
  // The handler answers 0 throughout, so the scripted clicks on 2 and 3 close nothing. With the
  // script used up, the run clicks the default, item 1, then Cancel, item 3, which closes the
  // dialog whatever the handler answers.
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:2", "4:3", "4:1", "4:3", "3:0"}));
  // A run whose script ends without closing the dialog counts as unanswered, even though the
  // script did supply some clicks.
  EXPECT_EQ(h.dialogs().Unanswered(), 1u);
  g = Calls{};
  g.answerToClicks = 1;
  Answer("dialog 500 click 3 click 2");
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 500, Handler, nullptr), 3) << "a non-zero answer closes";
  // The first click already closes the dialog, so the scripted click on 2 is never sent. RunModal
  // returned the clicked item, 3, and not the handler's answer, 1.
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:3", "3:0"}));
}

TEST_F(DialogsTest, FileDialogsAreAnsweredInOrder) {
  Answer("file /a/one.ifc");
  Answer("file cancel");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "/a/one.ifc");
  // A scripted cancel and a missing answer both give an empty path; only the Unanswered count
  // tells them apart.
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "");
  EXPECT_EQ(h.fileDialogs().Unanswered(), 1u) << "the third had no answer";
}


// The item operations as an add-on reaches them, through the table.
class DialogItemsTest : public DialogsTest {
 protected:
  void SetUp() override {
    // The base has to run first: it clears g, links the module and opens the resources from which
    // layout 502 is then read.
    DialogsTest::SetUp();
    DialogLayout layout;
    // The only item is numbered 5 and not 1, so that numbering from the highest item (next is 6)
    // can be told from numbering by count (next would be 2).
    layout.items.push_back({5, "frame", 10, 20, 300, 200, "Frame"});
    h.resources("torvex").Put(PlFourCC("DLGX"), 502, EncodeDialogLayout(layout));
    id = h.dialogs().OpenModeless(h.host(), 502, Handler, nullptr);
    ASSERT_NE(id, 0);
  }
  // Reads the host's own record and not the table, so what a table call stored is checked
  // independently of the table's getters. The dialog must still be found by its id, and at()
  // throws for an item that does not exist.
  const DialogItemState& Item(int16_t item) { return h.dialogs().Find(id)->items.at(item); }
  const PlPnlTable& pnl = *PnlEntries();
  int16_t id = 0;
};

TEST_F(DialogItemsTest, ItemsAreMadeAboveTheHighestAndKeepWhatIsDoneToThem) {
  PlRect frame{};
  ASSERT_EQ(pnl.itemGetRect(id, 5, &frame), 1);
  // The layout gives a position and a size, the rectangle gives edges: left 10 plus width 300 is
  // right 310, and top 20 plus height 200 is bottom 220.
  EXPECT_EQ((std::vector<int>{frame.left, frame.top, frame.right, frame.bottom}),
            (std::vector<int>{10, 20, 310, 220}));
  const int16_t bar = pnl.itemCreate(id, PlItem_ScrollBar, 1, 3, 290, 30, 18, 180, 0);
  // After the kind come subkind 8 and code 0, then left, top, width and height, then the flags.
  const int16_t edit = pnl.itemCreate(id, PlItem_Edit, 8, 0, 15, 25, 45, 20, PlItem_ReadOnly);
  EXPECT_EQ(bar, 6);
  EXPECT_EQ(edit, 7);
  EXPECT_EQ(Item(edit).flags, PlItem_ReadOnly);
  EXPECT_EQ((std::vector<int>{Item(edit).kind, Item(edit).subkind, Item(edit).code}),
            (std::vector<int>{PlItem_Edit, 8, 0}));

  // The edit starts as 15, 25, 60, 45. Moving by 5 and -10 shifts all four edges to 20, 15, 65,
  // 35; the next call takes changes and not new sizes, so 55 widens the right edge to 120.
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
  // Too small on purpose: itemGetTextLength reports the full 6 characters, while itemGetText
  // returns the number it copied.
  char small[4];
  EXPECT_EQ(pnl.itemGetTextLength(id, edit), 6);
  EXPECT_EQ(pnl.itemGetText(id, edit, small, sizeof small), 3) << "room - 1 characters and a zero";
  EXPECT_STREQ(small, "abc");
  pnl.itemSetReal(id, edit, 2.5);
  // 2.5 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(pnl.itemGetReal(id, edit), 2.5);
  pnl.itemSetMin(id, bar, 0);
  pnl.itemSetMax(id, bar, 11);
  pnl.itemSetValue(id, bar, 3);
  EXPECT_EQ(pnl.itemGetValue(id, bar), 3);
  EXPECT_EQ(Item(bar).maximum, 11);

  // Removes item 7 and anything above it. The scroll bar, 6, is then the highest again, so the
  // next item made is 7.
  pnl.itemsDeleteFrom(id, edit);
  EXPECT_EQ(h.dialogs().Find(id)->items.count(edit), 0u);
  EXPECT_EQ(pnl.itemCreate(id, PlItem_Static, 0, 0, 0, 0, 80, 20, 0), edit)
      << "the next item takes the number again";
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(DialogItemsTest, PopupsAndListsCountFromOne) {
  // The entries grow as b; a, b; a, b, d; a, b, c, d. Entry 4 then becomes D, and setting entry 5
  // of four changes nothing and raises no fault.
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
  // Inserting at row 1 again pushes the two existing rows down, so there are three rows and the
  // third can be given a text.
  pnl.listInsertRow(id, 5, 1);
  pnl.listSetRowText(id, 5, 1, "first");
  pnl.listSetRowValue(id, 5, 1, 119);
  pnl.listSetRowText(id, 5, 3, "third");
  ASSERT_EQ(Item(5).rows.size(), 3u);
  // Rows count from 1 in the table's calls but from 0 in the record, so row 1 is rows[0] and row 3
  // is rows[2].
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
  // The failed call still wrote a terminating zero, so a caller that ignores the result finds an
  // empty text and not its old "x".
  EXPECT_STREQ(text, "");
  pnl.itemSetValue(id, 41, 1);
  EXPECT_EQ(h.dialogs().Find(id)->items.count(41), 0u) << "setting a value makes no item";
  // Each of the five calls above, getter or setter, raises one fault.
  EXPECT_EQ(h.faults().Consume("dialog-item"), 5u);
  pnl.dialogClose(id);
  // Once the dialog is closed even making an item fails, with 0 as its number and the same kind of
  // fault.
  EXPECT_EQ(pnl.itemCreate(id, PlItem_Static, 0, 0, 0, 0, 1, 1, 0), 0);
  EXPECT_EQ(h.faults().Consume("dialog-item"), 1u);
}

// A dialog of two tab pages, and what a user does to it as the answers
// script it: the steps of the answer in order, each with its message.
class ItemModelTest : public DialogsTest {
 protected:
  // Takes the item's number explicitly, unlike Layout, and leaves position, group, entries and
  // limits at their defaults for SetUp to fill in where a test needs them.
  static DialogItemLayout Item(int32_t n, const char* kind, const char* text = "") {
    DialogItemLayout item;
    item.item = n;
    item.kind = kind;
    item.text = text;
    return item;
  }
  void SetUp() override {
    DialogsTest::SetUp();
    DialogLayout main;
    main.modal = true;
    main.items = {Item(1, "button", "OK"), Item(2, "button", "Cancel"), Item(3, "check", "Keep"),
                  Item(4, "tab")};
    // Item 4 holds the pages by resource number. Their order gives the page numbers: 610 is page 1
    // and 620 is page 2.
    main.items[3].pages = {610, 620};
    DialogLayout first;
    first.page = true;
    first.items = {Item(1, "popup"), Item(2, "radio", "a"), Item(3, "radio", "b"), Item(4, "radio", "c"),
                   Item(5, "edit")};
    first.items[0].entries = {"Meter", "Millimeter", "Inch"};
    // Indices 1 to 3 are items 2 to 4. All get group 1, then item 4 is moved to group 2, which
    // leaves radios a and b as one group and c alone in another.
    for (int k : {1, 2, 3}) first.items[size_t(k)].group = 1;
    first.items[3].group = 2;
    first.items[4].maxLength = 4;
    DialogLayout second;
    second.page = true;
    second.items = {Item(1, "list"), Item(2, "button", "Edit")};
    h.resources("torvex").Put(PlFourCC("DLGX"), 600, EncodeDialogLayout(main));
    h.resources("torvex").Put(PlFourCC("DLGX"), 610, EncodeDialogLayout(first));
    h.resources("torvex").Put(PlFourCC("DLGX"), 620, EncodeDialogLayout(second));
  }
  // The handler fills the list on opening and records what it hears, with
  // the resource of the dialog each message names.
  static int16_t Recording(int32_t message, int16_t dialog, int16_t item, void*) {
    const PlPnlTable& p = *PnlEntries();
    if (message == PlDialogMsg_Open) {
      // This works only because the pages are already open when their parent hears its open
      // message.
      const int16_t list = p.tabPageDialog(dialog, 620);
      for (const char* row : {"Walls", "Roof", "Slab"}) {
        // The row goes in after the last one. The count is then read again, now one higher, so the
        // text lands on the new row.
        p.listInsertRow(list, 1, p.listRowCount(list, 1) + 1);
        p.listSetRowText(list, 1, p.listRowCount(list, 1), row);
      }
    }
    // Dialog numbers are given out at run time, so the resource number is recorded instead:
    // "6:610.1" is message 6 for item 1 of page 610.
    g.seen.push_back(std::to_string(message) + ":" + std::to_string(p.dialogResourceId(dialog)) + "." +
                     std::to_string(item));
    // Only OK and Cancel of dialog 600 close the run. The resource check matters because page 620
    // has an item 2 as well, whose click must leave the dialog open.
    return message == PlDialogMsg_Click && item <= 2 && p.dialogResourceId(dialog) == 600 ? item : 0;
  }
  // LastOf still finds the record after the dialog has closed, so tests can look at the items once
  // RunModal has returned. The resource must have been opened before, as the result is
  // dereferenced.
  const DialogRecord& Page(int32_t resource) { return *h.dialogs().LastOf(resource); }
  const PlPnlTable& pnl = *PnlEntries();
};

TEST_F(ItemModelTest, ScriptedStepsChangeTheItemsAndSendTheirMessages) {
  Answer("dialog 600 track 610.1=2 set 610.1=3 set 3=on text 610.5=\"abcdefg\" set 610.3=on set 610.4=on "
         "set 610.2=on dclick 620.1=2 set 620.1=3 click 620.2 click 1");
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 600, Recording, nullptr), 1);
  // Pages send their items' messages to the same handler but no opening or closing of their own.
  // Choosing radio a sends one message, for 610.2; radio b going off as a result sends none.
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:600.0", "7:610.1", "6:610.1", "6:600.3", "6:610.5", "6:610.3", "6:610.4",
                                               "6:610.2", "5:620.1", "6:620.1", "4:620.2", "4:600.1",
                                               "3:600.0"}));
  const DialogRecord& first = Page(610);
  EXPECT_EQ(first.items.at(1).value, 3) << "the popup's entry";
  EXPECT_EQ(first.items.at(5).text, "abcd") << "cut at its longest";
  EXPECT_EQ(first.items.at(2).value, 1) << "radio a chosen last in group 1";
  EXPECT_EQ(first.items.at(3).value, 0);
  EXPECT_EQ(first.items.at(4).value, 1) << "another group";
  EXPECT_EQ(Page(620).items.at(1).value, 3) << "the list's selected row";
  EXPECT_EQ(h.dialogs().LastOf(600)->items.at(3).value, 1);
  EXPECT_FALSE(first.open) << "pages close with their dialog";
  EXPECT_EQ(first.parent, h.dialogs().LastOf(600)->id);
  EXPECT_EQ(h.dialogs().Unanswered(), 0u);
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(ItemModelTest, WhatAUserCannotDoIsRefused) {
  // Captures nothing, so it converts to the plain function pointer RunModal takes. On opening it
  // locks the check box, page 2 and the popup's first entry, then leaves the recording and the
  // answer to Recording.
  const auto locking = [](int32_t message, int16_t dialog, int16_t item, void* data) -> int16_t {
    const PlPnlTable& p = *PnlEntries();
    if (message == PlDialogMsg_Open) {
      p.itemDisable(dialog, 3);
      p.tabPageEnable(dialog, 4, 2, 0);
      p.popupEnableEntry(p.tabPageDialog(dialog, 610), 1, 1, 0);
    }
    return Recording(message, dialog, item, data);
  };
  struct Case {
    const char* steps;
    const char* line;  // of the refusal in the dialog's events
  };
  // Each step runs in a dialog of its own, followed by a click on Cancel that shows the script
  // went on.
  const Case cases[] = {
      {"set 3=on", "refused: 'set 3=on': item 3 is disabled"},
      {"set 620.1=1", "refused: 'set 620.1=1': item 620.1 is on a disabled page"},
      {"set 610.1=1", "refused: 'set 610.1=1': the popup does not offer entry 1"},
      {"set 610.1=4", "refused: 'set 610.1=4': the popup does not offer entry 4"},
      {"set 610.2=off", "refused: 'set 610.2=off': a radio button goes off only when another is chosen"},
      {"set 9=1", "refused: 'set 9=1': there is no item 9"},
      {"set 610.9=1", "refused: 'set 610.9=1': there is no item 610.9"},
      {"press 1", "refused: 'press 1' is not a step"},
      {"set 610.1", "refused: 'set 610.1' is not a step"},
      {"set 610.1=x", "refused: 'set 610.1=x': 'x' is no value"},
      {"track 3=1", "refused: 'track 3=1': item 3 is disabled"},
      {"track 610.1", "refused: 'track 610.1' is not a step"},
  };
  h.dialogs().SetQuiet(true);
  for (const Case& c : cases) {
    g = Calls{};
    Answer(std::string("dialog 600 ") + c.steps + " click 2");
    // The count keeps growing over the loop, so each case compares with the value from just before
    // its run.
    const size_t before = h.dialogs().Unanswered();
    const int16_t closed = h.dialogs().RunModal(h.host(), 600, locking, nullptr);
    const std::vector<std::string>& events = h.dialogs().LastOf(600)->events;
    // rfind with position 0 matches only at the start, so an event may carry more text after the
    // expected line.
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [&](const std::string& e) { return e.rfind(c.line, 0) == 0; }),
              events.end())
        << c.steps;
    EXPECT_EQ(h.dialogs().Unanswered(), before + 1) << c.steps;
    EXPECT_EQ(closed, 2) << "the steps after a refusal still run: " << c.steps;
    EXPECT_EQ(g.seen, (std::vector<std::string>{"1:600.0", "4:600.2", "3:600.0"}))
        << "no message for the refused step";
  }
  g = Calls{};
  Answer("dialog 600 click");
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 600, locking, nullptr), 1) << "then its default";
  // Two more events follow the refusal before the run ends, which puts it third from the end.
  EXPECT_EQ(h.dialogs().LastOf(600)->events[h.dialogs().LastOf(600)->events.size() - 3],
            "refused: 'click' without its item");
}

TEST_F(ItemModelTest, ListsRadioGroupsAndPagesThroughTheTable) {
  const int16_t id = h.dialogs().OpenModeless(h.host(), 600, Recording, nullptr);
  const int16_t first = pnl.tabPageDialog(id, 610), second = pnl.tabPageDialog(id, 620);
  ASSERT_NE(first, 0);
  EXPECT_EQ(pnl.tabPageDialog(id, 999), 0);
  EXPECT_EQ(pnl.dialogResourceId(second), 620);
  // A popup starts at entry 1, whereas a radio group starts with nothing chosen, which
  // radioGroupSelected reports as 0.
  EXPECT_EQ(pnl.itemGetValue(first, 1), 1) << "a popup shows its first entry";
  EXPECT_EQ(pnl.radioGroupSelected(first, 1), 0);
  // Choosing b and then a through the table clears b, the same rule that a user's scripted steps
  // follow. The group reports the chosen item's number, 2, not its place in the group.
  pnl.itemSetValue(first, 3, 1);
  pnl.itemSetValue(first, 2, 1);
  EXPECT_EQ(pnl.radioGroupSelected(first, 1), 2);
  EXPECT_EQ(pnl.itemGetValue(first, 3), 0) << "one of a group";
  EXPECT_EQ(pnl.listRowCount(second, 1), 3);
  char row[8];
  EXPECT_EQ(pnl.listGetRowText(second, 1, 2, row, sizeof row), 4);
  EXPECT_STREQ(row, "Roof");
  EXPECT_EQ(pnl.listGetRowText(second, 1, 4, row, sizeof row), 0);
  pnl.listSelectRow(second, 1, 3);
  EXPECT_EQ(pnl.listSelectedRow(second, 1), 3);
  pnl.listSelectRow(second, 1, 4);
  EXPECT_EQ(pnl.listSelectedRow(second, 1), 3) << "no row 4";
  // Slab is selected as row 3. Deleting Walls moves it up to row 2 and the selection follows;
  // deleting row 2 removes Slab itself, so the selection drops to 0 and only Roof is left.
  pnl.listDeleteRow(second, 1, 1);
  EXPECT_EQ(pnl.listSelectedRow(second, 1), 2) << "the selection stays on its row";
  pnl.listDeleteRow(second, 1, 2);
  EXPECT_EQ(pnl.listSelectedRow(second, 1), 0) << "and goes with it";
  EXPECT_EQ(pnl.listRowCount(second, 1), 1);
  pnl.tabPageEnable(id, 4, 2, 0);
  EXPECT_TRUE(h.dialogs().Find(id)->items.at(4).pageDisabled[1]);
  pnl.dialogClose(id);
  // Asking about a closed dialog gives 0 without a fault, as the last check shows, unlike making
  // an item in one.
  EXPECT_EQ(pnl.tabPageDialog(id, 610), 0) << "closed with its dialog";
  EXPECT_EQ(pnl.dialogResourceId(first), 0);
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(DialogsTest, AMissingPageIsTheLayoutsFault) {
  DialogLayout main;
  DialogItemLayout tab;
  tab.item = 1;
  tab.kind = "tab";
  tab.pages = {777};
  main.items = {tab};
  h.resources("torvex").Put(PlFourCC("DLGX"), 700, EncodeDialogLayout(main));
  // The dialog opens without its page, so a caller learns of the missing layout from the fault and
  // not from the returned number.
  EXPECT_NE(h.dialogs().OpenModeless(h.host(), 700, Handler, nullptr), 0);
  EXPECT_EQ(h.faults().Consume("dialog-layout"), 1u);
}

TEST(DialogLayout, FormatTwoKeepsEntriesGroupsPagesAndLimits) {
  DialogLayout layout;
  layout.page = true;
  DialogItemLayout item;
  item.item = 3;
  item.kind = "popup";
  // The empty entry in the middle must survive the round trip, or later entries would shift and
  // their numbers would change.
  item.entries = {"a", "", "c"};
  item.group = 4;
  item.pages = {1, 2};
  item.maxLength = 255;
  layout.items = {item};
  DialogLayout back;
  std::string error;
  ASSERT_TRUE(ParseDialogLayout(EncodeDialogLayout(layout), back, error)) << error;
  EXPECT_TRUE(back.page);
  EXPECT_FALSE(back.modal);
  EXPECT_EQ(back.items[0].entries, item.entries);
  EXPECT_EQ(back.items[0].group, 4);
  EXPECT_EQ(back.items[0].pages, item.pages);
  EXPECT_EQ(back.items[0].maxLength, 255);
  std::vector<uint8_t> bytes = EncodeDialogLayout(layout);
  bytes.resize(bytes.size() - 2);
  EXPECT_FALSE(ParseDialogLayout(bytes, back, error));
  bytes = EncodeDialogLayout(layout);
  // The byte after the four-byte format number holds the kind of dialog. The rest of the encoding
  // is intact, so the refusal can come only from this value.
  bytes[4] = 3;
  EXPECT_FALSE(ParseDialogLayout(bytes, back, error)) << "no fourth kind of dialog";
}

} // namespace
} // namespace planora
