// The tree views of Pnl's dialogs: the item model (insertion, relations,
// removal, selection, texts), the calls an add-on makes through the table,
// and the steps of a scripted answer that choose a row by its path, a
// popup entry by its text or value, and resize the dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// Builds a tree from lines "PARENT-TEXT > TEXT" (an empty parent for the
// top level) and answers the item of each text.
struct Built {
  TreeViewModel tree;
  std::map<std::string, int32_t> item;
};
// Each parent must stand in an earlier row, since item.at throws for a text not inserted yet.
// Texts must differ too, because the map keeps one handle per text. Top-level rows go in at
// position 0, rows below an item at kAfterChildren.
Built Build(const std::vector<std::pair<std::string, std::string>>& rows) {
  Built b;
  for (const auto& [parent, text] : rows) {
    const int32_t p = parent.empty() ? 0 : b.item.at(parent);
    const int32_t n = b.tree.Insert(p, p == 0 ? 0 : TreeViewModel::kAfterChildren);
    b.tree.SetText(n, text);
    b.item[text] = n;
  }
  return b;
}

// Eight items, with Project and Loose at the top level. Loose comes last and so holds the highest
// handle, which the removal test compares against.
const std::vector<std::pair<std::string, std::string>> kRows = {
    {"", "Project"},       {"Project", "Site"},     {"Site", "Building"},
    {"Building", "Level 1"}, {"Building", "Level 2"}, {"Level 1", "Walls"},
    {"Project", "Attributes"}, {"", "Loose"}};

TEST(TreeViewModel, RelatedItemsFollowTheOrderOfInsertion) {
  Built b = Build(kRows);
  struct Case {
    std::string item;
    int32_t relation;
    std::string expected;  // "" for none
  };
  const std::vector<Case> cases = {
      {"Project", PlTree_FirstChild, "Site"},   {"Site", PlTree_NextSibling, "Attributes"},
      {"Attributes", PlTree_NextSibling, ""},   {"Level 1", PlTree_Parent, "Building"},
      {"Project", PlTree_Parent, ""},           {"Project", PlTree_NextSibling, "Loose"},
      {"Level 2", PlTree_FirstChild, ""},       {"Level 1", PlTree_NextSibling, "Level 2"},
      {"Walls", 2, ""},
  };
  for (const Case& c : cases) {
    // Related answers -1 for no item, not 0, because 0 stands for the root and is itself a valid
    // starting point.
    const int32_t expected = c.expected.empty() ? -1 : b.item.at(c.expected);
    EXPECT_EQ(b.tree.Related(b.item.at(c.item), c.relation), expected)
        << c.item << " relation " << c.relation;
  }
  EXPECT_EQ(b.tree.Related(0, PlTree_FirstChild), b.item.at("Project")) << "the root's first child";
  EXPECT_EQ(b.tree.Related(999, PlTree_Parent), -1);
  EXPECT_EQ(b.tree.Count(), 8);
}

TEST(TreeViewModel, InsertionsThatNameNoPlaceAreRefused) {
  Built b = Build(kRows);
  struct Case {
    int32_t parent, position;
    bool made;
  };
  // Insert answers the new handle, or 0 when it refuses. The cases share one tree, so the accepted
  // ones add to it, but no case depends on what an earlier one added.
  const std::vector<Case> cases = {
      {0, 0, true},
      {0, PlTree_AfterChildren, true},
      {b.item.at("Site"), PlTree_AfterChildren, true},
      {b.item.at("Site"), 0, false},   // only the top level takes position 0
      {b.item.at("Site"), 1, false},
      {0, -65535, false},
      {999, PlTree_AfterChildren, false},  // no such parent
  };
  for (const Case& c : cases)
    EXPECT_EQ(b.tree.Insert(c.parent, c.position) != 0, c.made)
        << "parent " << c.parent << " position " << c.position;
}

TEST(TreeViewModel, RemovalTakesTheChildrenAndTheirSelectionAndNeverReusesAHandle) {
  Built b = Build(kRows);
  b.tree.Select(b.item.at("Walls"));
  b.tree.Select(b.item.at("Attributes"));
  // Selecting Walls again neither adds it twice nor moves it to the end. The selection stays
  // Walls, Attributes, so Selected still answers Attributes.
  b.tree.Select(b.item.at("Walls"));  // once only
  EXPECT_EQ(b.tree.Selection(), (std::vector<int32_t>{b.item.at("Walls"), b.item.at("Attributes")}));
  EXPECT_EQ(b.tree.Selected(), b.item.at("Attributes")) << "the item selected last";
  ASSERT_TRUE(b.tree.Remove(b.item.at("Site")));
  // Of the eight items, removing Site takes five: itself and the four below it. Project,
  // Attributes and Loose are left.
  EXPECT_EQ(b.tree.Count(), 3) << "Site, Building, both levels and Walls went";
  for (const char* gone : {"Site", "Building", "Level 1", "Level 2", "Walls"})
    EXPECT_EQ(b.tree.Find(b.item.at(gone)), nullptr) << gone;
  EXPECT_EQ(b.tree.Selection(), (std::vector<int32_t>{b.item.at("Attributes")}));
  EXPECT_EQ(b.tree.Related(b.item.at("Project"), PlTree_FirstChild), b.item.at("Attributes"));
  EXPECT_FALSE(b.tree.Remove(b.item.at("Walls"))) << "already gone";
  // Three items are left here, so a handle worked out from the count would collide with one handed
  // out before. Handles have to come from a counter that removal does not turn back.
  const int32_t fresh = b.tree.Insert(0, 0);
  EXPECT_GT(fresh, b.item.at("Loose")) << "a new item never takes a removed item's handle";
  // Removing item 0 empties the whole tree and counts as a success. Afterwards the root has no
  // first child and nothing is selected, and both answer -1.
  ASSERT_TRUE(b.tree.Remove(0));
  EXPECT_EQ(b.tree.Count(), 0);
  EXPECT_EQ(b.tree.Selected(), -1);
  EXPECT_EQ(b.tree.Related(0, PlTree_FirstChild), -1);
  EXPECT_GT(b.tree.Insert(0, 0), fresh) << "not even after the control was emptied";
}

TEST(TreeViewModel, PathsOutlinesAndTexts) {
  Built b = Build(kRows);
  // FindPath matches one text per level from the top down and must reach every part of the path.
  // It answers 0 when a part is not found, unlike Related with its -1.
  EXPECT_EQ(b.tree.FindPath({"Project", "Site", "Building", "Level 1", "Walls"}), b.item.at("Walls"));
  EXPECT_EQ(b.tree.FindPath({"Loose"}), b.item.at("Loose"));
  EXPECT_EQ(b.tree.FindPath({"Project", "Building"}), 0) << "not a child of Project";
  EXPECT_EQ(b.tree.FindPath({"Site"}), 0) << "paths start at the top level";
  // Find answers a pointer into the tree itself, so icon and state are changed in place and show
  // in the outline.
  b.tree.Find(b.item.at("Site"))->icon = 32501;
  b.tree.Find(b.item.at("Level 2"))->state = TreeViewModel::kLockedState;
  // The outline goes depth first, with two spaces for each level. Attributes therefore comes after
  // everything below Site, though it is Site's next sibling.
  EXPECT_EQ(b.tree.Outline(),
            "Project (icon 0)\n"
            "  Site (icon 32501)\n"
            "    Building (icon 0)\n"
            "      Level 1 (icon 0)\n"
            "        Walls (icon 0)\n"
            "      Level 2 (icon 0) locked\n"
            "  Attributes (icon 0)\n"
            "Loose (icon 0)\n");
  // A text that is too long is cut to kTextLength and still accepted. False is kept for an item
  // that does not exist.
  ASSERT_TRUE(b.tree.SetText(b.item.at("Loose"), std::string(300, 'x')));
  EXPECT_EQ(b.tree.Find(b.item.at("Loose"))->text.size(), TreeViewModel::kTextLength);
  EXPECT_FALSE(b.tree.SetText(999, "none"));
}

// A dialog with a tree view, a popup and an icon switch, as an add-on
// fills and reads it through the table and as a script drives it.
struct Heard {
  // The handler puts one line here for each message, as "message:item" with the values it read
  // added. The handler gets no data pointer in these tests, so it shares this state through a
  // global that each run must reset first.
  std::vector<std::string> seen;
  // What the handler answers to a click on item 1. With 1 the dialog closes, with 0 it stays open.
  int16_t okAnswer = 1;
  int32_t grow = PlGrow_Both;
} g;

const PlPnlTable& Pnl() { return *PnlEntries(); }

// Fills the dialog on the opening message, then reads back through the table what each later
// message is about. Only a click gets an answer other than 0, and that answer closes the dialog
// and becomes the result of RunModal.
int16_t TreeDialog(int32_t message, int16_t dialog, int16_t item, void*) {
  const PlPnlTable& p = Pnl();
  std::string line = std::to_string(message) + ":" + std::to_string(item);
  if (message == PlDialogMsg_Open) {
    const int32_t project = p.treeInsert(dialog, 4, 0, 0);
    p.treeSetText(dialog, 4, project, "Project");
    p.treeSetIcon(dialog, 4, project, 0, 32500);
    const int32_t site = p.treeInsert(dialog, 4, project, PlTree_AfterChildren);
    p.treeSetText(dialog, 4, site, "Site");
    p.treeSetUserValue(dialog, 4, site, 7);
    // State 2 is read back by the modeless test and printed as "locked" by the printing test, so
    // the three have to change together.
    p.treeSetState(dialog, 4, site, 2);
    p.treeSetFlags(dialog, 4, project, 16);
    p.treeChildrenAdded(dialog, 4, project);
    p.popupAppend(dialog, 6, "Site");
    // Popup entries are numbered from 1, so this is the entry "Site". Its value is 1229345614 in
    // decimal, the number a scripted step uses to choose the entry by value.
    p.popupSetEntryValue(dialog, 6, 1, 0x4946534E);
    p.popupAppend(dialog, 6, "Zone");
    p.popupSetEntryValue(dialog, 6, 2, 105);
    // The grow type is read while the dialog opens, so a test must set g.grow before it calls Run.
    p.dialogSetGrowType(dialog, g.grow);
    p.dialogSetMinSize(dialog, 300, 200);
  }
  if (message == PlDialogMsg_Changed && item == 4) {
    // The message names the tree view but not the row, so the handler asks for the selected row.
    // Project was given no user value and reads as 0, while Site reads as 7.
    const int32_t row = p.treeSelected(dialog, 4);
    char text[255];
    p.treeGetText(dialog, 4, row, text, sizeof text);
    line += std::string(" ") + text + " value " + std::to_string(p.treeGetUserValue(dialog, 4, row)) +
            " change " + std::to_string(p.dialogMessageValue(dialog, 0));
  }
  if (message == PlDialogMsg_Changed && item == 6) {
    // The popup's item value is the number of the chosen entry, and that number looks up both its
    // text and its value.
    const int32_t entry = p.itemGetValue(dialog, 6);
    char text[255];
    p.popupGetEntryText(dialog, 6, entry, text, sizeof text);
    line += std::string(" ") + text + " " + std::to_string(p.popupGetEntryValue(dialog, 6, entry));
  }
  if (message == PlDialogMsg_Resized) {
    int16_t w = 0, hgt = 0;
    // Message values 0 and 1 hold the change in width and height. Selector 1 asks for the size
    // after the change, so 400x300 resized by 50,-20 is heard as 450x280.
    p.dialogGetSize(dialog, 1, &w, &hgt);
    line += " by " + std::to_string(p.dialogMessageValue(dialog, 0)) + "," +
            std::to_string(p.dialogMessageValue(dialog, 1)) + " to " + std::to_string(w) + "x" +
            std::to_string(hgt);
  }
  g.seen.push_back(line);
  return message == PlDialogMsg_Click ? (item == 1 ? g.okAnswer : item) : 0;
}

class TreeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global outlives each test, so lines and answers of the test before would otherwise carry
    // over.
    g = Heard{};
    const PlObjectId m = h.linkInProcess("torvex");
    DialogLayout layout;
    layout.modal = true;
    layout.width = 400;
    layout.height = 300;
    const auto item = [](int32_t n, const char* kind, const char* text) {
      DialogItemLayout i;
      i.item = n;
      i.kind = kind;
      i.text = text;
      return i;
    };
    layout.items = {item(1, "button", "OK"), item(2, "button", "Cancel"), item(4, "treeview", ""),
                    item(6, "popup", ""), item(8, "iconswitch", "")};
    // The index 4 is the place in the list, which is the icon switch with item number 8. Inserting
    // an item before it shifts this index.
    layout.items[4].pages = {32514, 32515, 32516};
    h.resources("torvex").Put(PlFourCC("DLGX"), 700, EncodeDialogLayout(layout));
    ASSERT_EQ(h.host().OpenModuleResources(m), PlErr_None);
  }
  // Adds one scripted answer for dialog 700 and opens the dialog, which plays it. The result is
  // the handler's closing answer. A script that does not parse fails here with its error, not
  // later as a puzzling list of messages.
  int16_t Run(const std::string& steps) {
    std::string error;
    EXPECT_TRUE(h.answers().Add("dialog 700 " + steps, error)) << error;
    return h.dialogs().RunModal(h.host(), 700, TreeDialog, nullptr);
  }
  Harness h;
};

TEST_F(TreeDialogTest, ScriptedStepsReachTheHandlerWithTheirValues) {
  struct Case {
    std::string steps;
    std::vector<std::string> heard;  // after message 1, before message 3
  };
  // The dialog starts at 400x300 with a minimum of 300x200. A resize by -200,-500 is held at that
  // minimum, so the handler hears -100,-100. A refused step sends no message, and the steps after
  // it still run.
  const std::vector<Case> cases = {
      {"select Project/Site click 1", {"6:4 Site value 7 change 0", "4:1"}},
      {"select 4=Project click 1", {"6:4 Project value 0 change 0", "4:1"}},
      {"popup 6 Zone click 1", {"6:6 Zone 105", "4:1"}},
      {"popup 6 1229345614 click 1", {"6:6 Site 1229345614", "4:1"}},  // by value
      {"resize 50 -20 click 1", {"12:0 by 50,-20 to 450x280", "4:1"}},
      {"resize -200 -500 click 1", {"12:0 by -100,-100 to 300x200", "4:1"}},  // the minimum holds
      {"select Project/Building click 1", {"4:1"}},  // refused: no such row
      {"popup 6 Storey click 1", {"4:1"}},          // refused: no such entry
      {"popup 4 Zone click 1", {"4:1"}},            // refused: not a popup
  };
  for (const Case& c : cases) {
    g = Heard{};
    EXPECT_EQ(Run(c.steps), 1) << c.steps;
    // Every run is framed by message 1 as the dialog opens and message 3 as it closes, so the
    // cases list what lies between.
    std::vector<std::string> heard = {"1:0"};
    heard.insert(heard.end(), c.heard.begin(), c.heard.end());
    heard.push_back("3:0");
    EXPECT_EQ(g.seen, heard) << c.steps;
  }
  EXPECT_EQ(h.dialogs().Unanswered(), 3u) << "the refused steps";
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(TreeDialogTest, ADialogLeftOpenByItsDefaultIsCancelled) {
  EXPECT_EQ(Run("select Project"), 1) << "its default closes it";
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "6:4 Project value 0 change 0", "4:1", "3:0"}));
  g = Heard{};
  // When the handler answers 0 to the click on item 1, the dialog is still open and item 2 is
  // clicked next. The handler answers 2 to that, which closes the dialog and is the result.
  g.okAnswer = 0;
  EXPECT_EQ(Run("select Project"), 2);
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "6:4 Project value 0 change 0", "4:1", "4:2", "3:0"}));
  EXPECT_EQ(h.dialogs().LastOf(700)->closedBy, 2);
  // The count goes on across runs: one for each of the two scripts that ended without closing the
  // dialog.
  EXPECT_EQ(h.dialogs().Unanswered(), 2u);
}

TEST_F(TreeDialogTest, AUserResizesOnlyWhereTheGrowTypeLets) {
  struct Case {
    int32_t grow;
    std::vector<std::string> heard;
  };
  // Each script asks for 10,10. A grow type for one direction drops the other part, so Width gives
  // 410x300 and Height 400x310. That still counts as answered, and only the None case adds to the
  // unanswered steps.
  const std::vector<Case> cases = {
      {PlGrow_None, {"1:0", "4:1", "3:0"}},  // refused
      {PlGrow_Width, {"1:0", "12:0 by 10,0 to 410x300", "4:1", "3:0"}},
      {PlGrow_Height, {"1:0", "12:0 by 0,10 to 400x310", "4:1", "3:0"}},
  };
  for (const Case& c : cases) {
    g = Heard{};
    g.grow = c.grow;
    EXPECT_EQ(Run("resize 10 10 click 1"), 1);
    EXPECT_EQ(g.seen, c.heard) << "grow type " << c.grow;
  }
  EXPECT_EQ(h.dialogs().Unanswered(), 1u);
}

TEST_F(TreeDialogTest, SizesIconSwitchesAndModelessSteps) {
  std::string error;
  ASSERT_TRUE(h.answers().Add("dialog 700 select Project/Site", error));
  // The steps are played before OpenModeless returns, so the selection has been heard by the next
  // check. No click is scripted, and none is made up for a modeless dialog.
  const int16_t id = h.dialogs().OpenModeless(h.host(), 700, TreeDialog, nullptr);
  ASSERT_NE(id, 0);
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "6:4 Site value 7 change 0"}));
  EXPECT_TRUE(h.dialogs().Find(id)->open) << "a modeless dialog stays open after its steps";
  const DialogItemState* icons = h.dialogs().Item(id, 8);
  EXPECT_EQ(icons->icons, (std::vector<int32_t>{32514, 32515, 32516}));
  EXPECT_TRUE(icons->pages.empty()) << "an icon switch has no pages to open";
  EXPECT_EQ(icons->value, 1);
  int16_t w = 0, hgt = 0;
  // The change is 150-400 = -250 and 35-300 = -265. The minimum of 300x200 does not hold here,
  // since it limits a resize by the user and not one by the add-on.
  Pnl().dialogSetSize(id, 150, 35);
  EXPECT_EQ(g.seen.back(), "12:0 by -250,-265 to 150x35") << "the handler hears of the change";
  const size_t heard = g.seen.size();
  Pnl().dialogSetSize(id, 150, 35);
  EXPECT_EQ(g.seen.size(), heard) << "no change, no message";
  Pnl().dialogGetSize(id, 2, &w, &hgt);
  // Packs both sizes into one number, so 400x300 becomes 400300. Selector 2 keeps answering the
  // layout's size after the dialog has changed.
  EXPECT_EQ(w * 1000 + hgt, 400300) << "the layout's size";
  Pnl().dialogGetSize(id, 1, &w, &hgt);
  EXPECT_EQ(w * 1000 + hgt, 150035) << "the add-on sets any size";
  EXPECT_EQ(Pnl().treeCount(id, 4), 2);
  EXPECT_EQ(Pnl().treeSelectedCount(id, 4), 1);
  int32_t selected[4] = {0, 0, 0, 0};
  // The last argument is the room in the array, and the answer is the number of handles written.
  // Site is the one selected, so its state 2 and its parent Project are checked through
  // selected[0].
  EXPECT_EQ(Pnl().treeSelectedItems(id, 4, selected, 4), 1);
  EXPECT_EQ(Pnl().treeGetState(id, 4, selected[0]), 2);
  EXPECT_EQ(Pnl().treeRelated(id, 4, selected[0], PlTree_Parent), Pnl().treeRelated(id, 4, 0, PlTree_FirstChild));
  Pnl().treeRemove(id, 4, 0);
  EXPECT_EQ(Pnl().treeSelected(id, 4), -1);
  // Checked before the deliberate misuse below, so that the faults consumed there can come from
  // those calls alone.
  EXPECT_TRUE(h.faults().Empty());
  EXPECT_EQ(Pnl().treeCount(id, 6), 0) << "a popup is no tree view";
  EXPECT_EQ(h.faults().Consume("dialog-item"), 1u);
  Pnl().treeSetText(id, 4, 99, "none");
  EXPECT_EQ(h.faults().Consume("tree-item"), 1u);
  h.dialogs().Close(id);
  EXPECT_EQ(g.seen.back(), "3:0");
}

TEST_F(TreeDialogTest, TreesArePrintedAsTheirDialogCloses) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  h.dialogs().PrintTreesTo(out);
  EXPECT_EQ(Run("click 1"), 1);
  // Printing is turned off before the file is closed, so that the dialogs do not keep a closed
  // stream.
  h.dialogs().PrintTreesTo(nullptr);
  // A stream open for both must be repositioned between writing and reading, so the rewind is
  // needed for more than starting at the top.
  std::rewind(out);
  std::string printed(4096, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), out));
  std::fclose(out);
  // The heading gives the dialog and the item number, 700 and 4. The rows follow in the layout of
  // the model's outline.
  EXPECT_EQ(printed, "tree view 700.4\nProject (icon 32500)\n  Site (icon 0) locked\n");
}

}  // namespace
}  // namespace planora
