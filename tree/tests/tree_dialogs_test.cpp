// The tree window as the menu opens it: its trees, where its items stand in
// each view mode and sub-view and after a resize, and what its buttons do.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

// Steps are queued as text answers before the window opens, so a test drives the whole session in
// advance and then checks the record the harness kept of the dialog.
class TreeWindowTest : public TreeTest {
 protected:
  // Closes a window the test left open before the base fixture is torn down. The result is dropped
  // because many tests have already closed it, and closing again returns false.
  void TearDown() override {
    (void)CloseTreeViewer();
    TreeTest::TearDown();
  }
  // The window opened with these steps of its user.
  const planora::DialogRecord* Open(const std::string& steps) {
    // Empty steps queue no answer, so the window is seen just as it opens.
    if (!steps.empty()) {
      std::string error;
      EXPECT_TRUE(h.answers().Add("dialog 32661 " + steps, error)) << error;
    }
    // Passes if either the call reports success or the window is open afterwards.
    EXPECT_TRUE(OpenTreeViewDialog(0) || TreeViewerIsOpen());
    // LastOf still finds the record after the window has closed, which is why tests can go on
    // reading items, trees and events from it.
    const planora::DialogRecord* d = h.dialogs().LastOf(32661);
    EXPECT_NE(d, nullptr);
    return d;
  }
  // Formats an item's rectangle as "left,top WIDTHxHEIGHT", so the corners 570,345 and 635,369
  // give "570,345 65x24". An item number the record lacks makes at() throw, which fails the test.
  static std::string Rect(const planora::DialogRecord& d, int16_t item) {
    const PlRect r = d.items.at(item).rect;
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
  }
};

// Item 8 sets the view mode and item 11 the sub-view. Each row gives the window size and the
// rectangles of the OK button (1), the main tree (4), the editor area (5) and the second tree (10)
// after its steps.
TEST_F(TreeWindowTest, ItemsStandWhereTheViewModeAndSubViewPutThem) {
  struct Case {
    std::string steps;
    std::string size, ok, mainTree, editors, second;  // "" where not checked
    bool subViewSwitch;
  };
  // Resizing adds to the 650x384 layout: with 100 50 the button moves from 570,345 to 670,395, the
  // main tree grows by both amounts, and the editors move right by 100 and grow only in height. In
  // sub-view 2 the tree's 225 units split into 105, a gap of 15 and 105, so the second tree starts
  // at 155 and ends at 260, where the single tree ended.
  const std::vector<Case> cases = {
      {"", "650x384", "570,345 65x24", "15,35 285x225", "315,8 320x326", "", true},
      {"set 8=2", "315x384", "235,345 65x24", "15,35 285x225", "330,15 320x326", "", true},
      {"set 8=3", "150x35", "74,5 65x24", "", "", "", false},
      {"set 8=3 set 8=1", "650x384", "570,345 65x24", "15,35 285x225", "315,8 320x326", "", true},
      {"set 11=2", "650x384", "570,345 65x24", "15,35 285x105", "", "15,155 285x105", true},
      {"resize 100 50", "750x434", "670,395 65x24", "15,35 385x275", "415,8 320x376", "", true},
      {"resize -100 -50", "650x384", "570,345 65x24", "15,35 285x225", "", "", true},  // not below the layout
      {"set 8=2 resize 20 0 set 8=1", "670x384", "590,345 65x24", "15,35 305x225", "", "", true},
  };
  // Every case opens its own window. The case after "set 11=2" expects the full-height main tree
  // again, so the sub-view must not carry over from one opening to the next.
  for (const Case& c : cases) {
    const planora::DialogRecord* d = Open(c.steps);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::to_string(d->size.width) + "x" + std::to_string(d->size.height), c.size) << c.steps;
    EXPECT_EQ(Rect(*d, 1), c.ok) << c.steps;
    const std::pair<int16_t, std::string> rects[] = {{4, c.mainTree}, {5, c.editors}, {10, c.second}};
    // An empty expectation skips the item, so the mode 3 case checks no tree or editor rectangle.
    for (const auto& [item, rect] : rects) {
      if (!rect.empty()) {
        EXPECT_EQ(Rect(*d, item), rect) << c.steps << " item " << item;
      }
    }
    EXPECT_EQ(d->items.at(11).visible, c.subViewSwitch) << c.steps;
    // The expected visibility is tied to the literal steps of one case. A new case that ends in
    // sub-view 2 with other steps needs this condition changed too.
    EXPECT_EQ(d->items.at(10).visible, c.steps == "set 11=2") << c.steps;
    // Must succeed before the next case, since opening while a window is still up brings no new
    // dialog and its steps would not start from a fresh layout.
    ASSERT_TRUE(CloseTreeViewer());
  }
}

TEST_F(TreeWindowTest, OpeningAgainBringsTheWindowToTheFrontAndClosingLetsTheTreeGo) {
  const planora::DialogRecord* d = Open("select \"IFC data/Containment structure\"");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->open);
  // With a heading row selected, Delete (7) and "Show on plan" (9) are hidden, and so is the
  // second tree (10), as the sub-view has not been switched.
  for (int32_t hidden : {2, 7, 9, 10}) EXPECT_FALSE(d->items.at(hidden).visible) << hidden;
  EXPECT_TRUE(d->items.at(3).visible) << "a project can be made in the containment structure";
  EXPECT_EQ(d->items.at(6).entries, (std::vector<std::string>{"Project"}));
  ASSERT_NE(ViewerTree(), nullptr);
  // The number of dialog records is taken before the second call. If it is unchanged afterwards,
  // the call reused the open window.
  const size_t opened = h.dialogs().All().size();
  EXPECT_TRUE(OpenTreeViewDialog(0));
  EXPECT_EQ(h.dialogs().All().size(), opened) << "no second window";
  EXPECT_TRUE(CloseTreeViewer());
  EXPECT_FALSE(TreeViewerIsOpen());
  // The viewer's tree is reachable only while the window is open, so a pointer taken from
  // ViewerTree() earlier must not be used after closing.
  EXPECT_EQ(ViewerTree(), nullptr);
  EXPECT_FALSE(h.dialogs().LastOf(32661)->open);
  // The return value tells whether there was a window to close.
  EXPECT_FALSE(CloseTreeViewer()) << "it was closed";
}

// The popup (6) chooses what to create and button 3 creates it below the selected row, so the
// steps must keep the order select, popup, click.
TEST_F(TreeWindowTest, AZoneIsCreatedThroughThePopupAndDeletedWithItsRows) {
  const planora::DialogRecord* d = Open("select \"IFC data/Grouping information/IFC Zones\" popup 6 Zone click 3");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->items.at(6).entries, (std::vector<std::string>{"Zone"}));
  // The popup entry carries the number 105, the same one FindNode is given below to look for a
  // zone.
  EXPECT_EQ(d->items.at(6).entryValues, (std::vector<int32_t>{105}));
  // Both trees are checked although the second is hidden here: a new node has to get its row in
  // each of them, or switching the sub-view would show an outdated tree.
  for (int32_t tree : {4, 10})
    EXPECT_NE(d->items.at(tree).tree.Outline().find("    IFC Zones (icon 5)\n      New Zone (icon 32511)\n"),
              std::string::npos)
        << d->items.at(tree).tree.Outline();
  ASSERT_TRUE(CloseTreeViewer());
  // The zone was not saved: the window closed without its Close button.
  d = Open("select \"IFC data/Grouping information/IFC Zones\" popup 6 Zone click 3 "
           "select \"IFC data/Grouping information/IFC Zones/New Zone\" click 7");
  // The second session creates a zone again, then selects its row and deletes it with button 7.
  ASSERT_NE(d, nullptr);
  // Searching the whole outline for the name catches a leftover row at any depth, in the visible
  // tree and in the hidden one.
  for (int32_t tree : {4, 10})
    EXPECT_EQ(d->items.at(tree).tree.Outline().find("New Zone"), std::string::npos)
        << "no row left naming the deleted zone: " << d->items.at(tree).tree.Outline();
  EXPECT_FALSE(d->items.at(7).visible);
  // No zone at all is left in the window's tree, which also shows that the one from the first
  // session was never stored.
  EXPECT_FALSE(ViewerTree()->FindNode(105));
  // Faults the harness recorded on the way become test failures with their kind and detail, and
  // the list is then emptied.
  for (const auto& f : h.faults().All()) ADD_FAILURE() << f.kind << ": " << f.detail;
  h.faults().Clear();
}

// Nothing is selected on the plan, so "Select in Tree" (12) has nothing to look up and must answer
// with an alert.
TEST_F(TreeWindowTest, SelectInTreeWithoutASelectionWarns) {
  ASSERT_NE(Open("click 12"), nullptr);
  // Stops the test when there is no alert, because back() on an empty list is undefined.
  ASSERT_FALSE(h.alerts().empty());
  EXPECT_EQ(h.alerts().back().text, "No element is selected!");
}

// The window over a stored tree of one building whose storey holds a space
// with its common set and a wall, beside a zone: what the user's drops and
// edits make of the tree the project stores.
class TreeWindowEditTest : public TreeWindowTest {
 protected:
  // Row texts joined by slashes, as the select and drag steps expect them. A change to the names
  // StoreTree gives its nodes must be made here too.
  static constexpr const char* kStorey =
      "IFC data/Containment structure/Default Project/Default Site/Default Building/Level 1";
  // The target row of the drops. Its last part is the name StoreTree gives the zone.
  static constexpr const char* kZone = "IFC data/Grouping information/IFC Zones/Flat";
  void SetUp() override {
    TreeWindowTest::SetUp();
    h.dialogs().SetQuiet(true);
    // Story 11 is the number StoreTree ties the storey node to through ShowInViewer, so both
    // places must agree.
    SetStories({{11, "Level 1"}});
    StoreTree();
  }
  // The project's tree made again as each case starts.
  void StoreTree() {
    // The tree lives only until this function returns. What remains is the saved copy in the
    // project and the node indexes kept in space, wall and zone, which the tests use again on
    // freshly loaded trees.
    std::unique_ptr<CXIfcTarvosTree> t(CreateIfcTree());
    // A failing ASSERT here leaves StoreTree only. When a test calls it inside a loop, the test
    // itself carries on with the failure recorded.
    ASSERT_TRUE(t->CreateSpatialNodes(true, "P", "S", "B"));
    int32_t building = -1;
    ASSERT_TRUE(t->FindNode(kBuildingNode, &building));
    IFCRealObjectNode* storey = AsRealObject(t->AddNode(kStoreyNode, building, false, nullptr, "Level 1"));
    storey->ShowInViewer(11, 0);
    IFCRealObjectNode* hall = AsRealObject(t->AddNode(kSpaceNode, storey->ownIndex, false, nullptr, "Hall"));
    hall->SetLongName("Hall");
    space = hall->ownIndex;
    // Built by the factory from the definition of that name, so the set arrives with its
    // properties and the loop below only has to fill in two of them.
    CXPropertySet* set = t->AtNode(space)->AddPropertySet(*GetPropertySetFactory(), CXString("Pset_SpaceCommon"));
    ASSERT_NE(set, nullptr);
    for (const auto& [name, value] : {std::pair{"FloorCovering", "Tiles"}, std::pair{"GrossPlannedArea", "20."}}) {
      // Value and HasValue are reached through the single-value type. The cast gives null both for
      // a name that is not found and for a property of another kind, and the check below stops on
      // either.
      auto* property = dynamic_cast<CXPropertySingleValue*>(set->FindProperty(CXString(name)));
      ASSERT_NE(property, nullptr) << name;
      property->Value = CXString(value);
      // The text alone is not enough: a property whose HasValue is false counts as unset when the
      // tests read it back.
      property->HasValue = true;
    }
    // Only the index is kept, as the node itself goes away with this tree.
    wall = t->AddNode(kWallNode, storey->ownIndex, false, nullptr, "W1")->ownIndex;
    zone = t->AddNode(kZoneNode, t->FindNodeIndex(kZonesNode), false, nullptr, "Flat")->ownIndex;
    // Without saving, the window and Stored() would not see any of this, since both work from the
    // project's stored tree.
    ASSERT_TRUE(t->Save());
  }
  // The window after these steps of its user, which may close it.
  const planora::DialogRecord* Run(const std::string& steps) {
    // Unlike Open, this does not require the window to be open afterwards, because steps ending in
    // "click 1" close it during the call. The record returned is then that of the closed window.
    std::string error;
    EXPECT_TRUE(h.answers().Add("dialog 32661 " + steps, error)) << error;
    (void)OpenTreeViewDialog(0);
    return h.dialogs().LastOf(32661);
  }
  // The tree the project holds now.
  std::unique_ptr<CXIfcTree> Stored() {
    // Loads a separate copy on each call, owned by the caller. It shows what has been saved, so
    // edits still pending in an open window do not appear in it.
    std::unique_ptr<CXIfcTree> stored(CreateIfcTree());
    bool missing = false;
    EXPECT_TRUE(stored->Load(&missing));
    return stored;
  }
  // Puts the whole path in quotes because row names contain spaces. Path("Walls/W1") gives the
  // storey's path followed by /Walls/W1 as one quoted word.
  static std::string Path(const std::string& below) { return "\"" + std::string(kStorey) + "/" + below + "\""; }
  // An index without a node gives an empty list, and negative entries are left out, so only real
  // members are compared.
  static std::vector<int32_t> Members(const CXIfcTree& tree, int32_t id) {
    std::vector<int32_t> members;
    const IFCRealObjectNode* node = tree.AtNode(id);
    for (int32_t k = 0; node && k < node->MemberCount(); ++k)
      if (node->MemberAt(k) >= 0) members.push_back(node->MemberAt(k));
    return members;
  }
  // Indexes into the stored tree, -1 until StoreTree has run. They are expected to stay the same
  // through Save and Load.
  int32_t space = -1, wall = -1, zone = -1;
};

// Each drop is checked twice: in the row shown under the zone and in the member list of the stored
// tree. Only a space on a zone may change them.
TEST_F(TreeWindowEditTest, ASpaceDroppedOnAZoneBecomesItsMemberAndNothingElseIsTaken) {
  struct Case {
    std::string what, steps;
    bool member;  // the space is the zone's member after Close
  };
  // Starts with a space because it is appended directly to the quoted source path of a drag step.
  const std::string onZone = std::string(" \"") + kZone + "\"";
  const std::vector<Case> cases = {
      {"a space on a zone", "drag " + Path("Spaces/Hall (Hall)") + onZone, true},
      {"the same space twice", "drag " + Path("Spaces/Hall (Hall)") + onZone + " drag " + Path("Spaces/Hall (Hall)") + onZone,
       true},
      {"a wall on a zone", "drag " + Path("Walls/W1") + onZone, false},
      {"a space on a storey", "drag " + Path("Spaces/Hall (Hall)") + " \"" + kStorey + "\"", false},
      {"a space on a wall", "drag " + Path("Spaces/Hall (Hall)") + " " + Path("Walls/W1"), false},
      {"a zone on itself", std::string("drag \"") + kZone + "\"" + onZone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const planora::DialogRecord* d = Run(c.steps + " click 1");
    ASSERT_NE(d, nullptr);
    const std::string outline = d->items.at(4).tree.Outline();
    // The zone's row with its two headings marks the place where a member row would follow at
    // once. The indentation matters, as it fixes the depth in the outline.
    const std::string under = "      Flat (icon 32511)\n        Attributes (icon 5)\n        Property sets (icon 5)\n";
    const size_t at = outline.find(under);
    ASSERT_NE(at, std::string::npos) << outline;
    const std::string member = "        Hall (Hall) (icon 32504)\n";
    // Compares exactly the text after the headings instead of searching for it, so a Hall row
    // elsewhere in the tree cannot pass for a member.
    EXPECT_EQ(outline.compare(at + under.size(), member.size(), member) == 0, c.member) << outline;
    // Starts one character into the first possible member row, so that row is not found again but
    // a second one would be. This is what catches a space added twice by the repeated drop.
    EXPECT_EQ(outline.find(member, at + under.size() + 1), std::string::npos) << "one member row at most: " << outline;
    EXPECT_FALSE(TreeViewerIsOpen()) << "closed by its Close button";
    // The member is compared by node index, so a different node that merely shows the same name
    // would fail.
    EXPECT_EQ(Members(*Stored(), zone), c.member ? std::vector<int32_t>{space} : std::vector<int32_t>{});
    // Close has stored this case's result, so the tree is made anew or the next case would start
    // with Hall already in the zone.
    StoreTree();
  }
}

// Typing in the editor changes only the pending text. The cases differ in what happens next:
// Close, a move to another row followed by Close, or closing without the button, which must leave
// "W1" in place.
TEST_F(TreeWindowEditTest, TheAttributeEditorsEditsReachTheNodeWhenStored) {
  struct Case {
    std::string what, steps;
    bool close;  // Close clicked, which stores the tree
    const char* wallName;
  };
  const std::string attributes = "select " + Path("Walls/W1/Attributes");
  const std::vector<Case> cases = {
      {"stored by Close", attributes + " text \"[Name]=Outer wall\"", true, "Outer wall"},
      {"stored on moving to another row", attributes + " text \"[Name]=Inner wall\" select " + Path("Spaces/Hall (Hall)"),
       true, "Inner wall"},
      {"not stored when the window closes otherwise", attributes + " text \"[Name]=Lost wall\"", false, "W1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have renamed the wall in the stored tree, and the paths used here look
    // for a row called W1.
    StoreTree();
    const planora::DialogRecord* d = Run(c.steps + (c.close ? " click 1" : ""));
    ASSERT_NE(d, nullptr);
    if (!c.close) {
      // Makes sure the editor had really loaded the wall. Otherwise an unchanged name would prove
      // nothing about a discarded edit.
      EXPECT_NE(d->items.at(5).text.find("W1"), std::string::npos) << "the editor shows the wall: " << d->items.at(5).text;
      ASSERT_TRUE(CloseTreeViewer());
    }
    EXPECT_FALSE(TreeViewerIsOpen());
    std::unique_ptr<CXIfcTree> stored = Stored();
    const IFCRealObjectNode* node = stored->AtNode(wall);
    ASSERT_NE(node, nullptr);
    // The name is held twice, as the node's own field and as the text of attribute 2. Both have to
    // carry the edit after loading.
    EXPECT_EQ(std::string(node->name.GetText()), c.wallName);
    // The cast is there only to call FindAttribute on a const node; nothing is changed through it.
    const CXAttribute* name = const_cast<IFCRealObjectNode*>(node)->attributes.FindAttribute(2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->text.GetText()), c.wallName);
  }
}

TEST_F(TreeWindowEditTest, ThePropertyListsEditsReachTheNodesSet) {
  // A taller window shows more of the list's rows.
  const std::string showSet = "resize 0 200 select " + Path("Spaces/Hall (Hall)/Property sets/Pset_SpaceCommon");
  // Category starts without a value, so it is switched on before its text is set. The two
  // properties filled by StoreTree can be edited directly.
  const planora::DialogRecord* d = Run(showSet + " text [FloorCovering]=Oak text [GrossPlannedArea]=25.5 "
                                              "set \"[Category]<=on\" text [Category]=Office click 1");
  ASSERT_NE(d, nullptr);
  // A step that cannot be carried out leaves an event beginning with "refused". Counting them
  // shows that all the edits were really entered.
  EXPECT_EQ(std::count_if(d->events.begin(), d->events.end(),
                          [](const std::string& e) { return e.rfind("refused", 0) == 0; }),
            0);
  // Loads the stored tree on every call, so it reads the result of the latest Close. It returns a
  // copied string because the tree is gone when the lambda ends, and "<unset>" when the property
  // is absent or has no value.
  const auto valueOf = [&](const char* name) {
    std::unique_ptr<CXIfcTree> stored = Stored();
    const IFCRealObjectNode* node = stored->AtNode(space);
    const CXPropertySet* set = node && node->PropertySetCount() == 1 ? node->PropertySetAt(0) : nullptr;
    const auto* property =
        set ? dynamic_cast<const CXPropertySingleValue*>(set->FindProperty(CXString(name))) : nullptr;
    return property && property->HasValue ? std::string(property->Value.GetText()) : std::string("<unset>");
  };
  EXPECT_EQ(valueOf("FloorCovering"), "Oak");
  // Compared as a number so that the way the field writes it does not matter. An unset value would
  // be read as 0 and fail.
  EXPECT_DOUBLE_EQ(std::atof(valueOf("GrossPlannedArea").c_str()), 25.5) << valueOf("GrossPlannedArea");
  EXPECT_EQ(valueOf("Category"), "Office") << "switched on, then given its value";
  EXPECT_EQ(valueOf("Reference"), "<unset>");

  // A number field refuses a text that is no number, and the value stays.
  d = Run(showSet + " text [GrossPlannedArea]=large click 1");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(std::find(d->events.begin(), d->events.end(),
                      "refused: 'text [GrossPlannedArea]=large': 'large' is no number"),
            d->events.end());
  EXPECT_DOUBLE_EQ(std::atof(valueOf("GrossPlannedArea").c_str()), 25.5);
}

// "Select in Tree" selects the rows of the host's selected elements that
// have nodes; "Show on plan" selects the host elements of the selected
// node's row.
TEST_F(TreeWindowEditTest, PlanAndTreeSelectEachOther) {
  const int32_t w1 = AddElement(1, 0, "W1");
  const int32_t w2 = AddElement(1, 0, "W2");
  {
    // The link between the wall node and the element W1 must be in the stored tree before the
    // window opens, as the window works on its own loaded copy.
    std::unique_ptr<CXIfcTree> stored = Stored();
    stored->AtNode(wall)->ShowInViewer(UniqueIdOf(1, w1), 1);
    ASSERT_TRUE(stored->Save());
  }
  // W2 has no node: it is passed over.
  h.project().select({{1, w1}, {1, w2}});
  const planora::DialogRecord* d = Run("click 12");
  ASSERT_NE(d, nullptr);
  const planora::TreeViewModel& rows = d->items.at(4).tree;
  // Fatal on purpose: the next line takes the first selected row, which needs the list not to be
  // empty.
  ASSERT_EQ(rows.Selection().size(), 1u) << rows.Outline();
  EXPECT_EQ(rows.Find(rows.Selection().front())->text, "W1");
  ASSERT_TRUE(CloseTreeViewer());

  // Clears the plan selection left from the first half. Otherwise W1 would still be selected and
  // the check below could pass without button 9 doing anything.
  h.project().select({});
  d = Run("select " + Path("Walls/W1") + " click 9");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(h.host().GetProject().selection.Contains(1, w1));
  EXPECT_FALSE(h.host().GetProject().selection.Contains(1, w2));
  ASSERT_TRUE(CloseTreeViewer());
}

// A node's "Property sets" heading offers the default sets of its kind that
// it does not own yet; the one chosen goes under the heading at once and
// into the stored tree with Close.
TEST_F(TreeWindowEditTest, TheHeadingsPopupAddsADefaultSetTheNodeLacks) {
  struct Case {
    std::string what, heading;
    std::vector<std::string> offered;
  };
  // The space already owns Pset_SpaceCommon, so only the second of its default sets is left to
  // offer. The wall owns none and is offered its common set.
  const std::vector<Case> cases = {
      {"a space owning its common set", "Spaces/Hall (Hall)/Property sets", {"Pset_SpaceHvacInformation"}},
      {"a wall without sets", "Walls/W1/Property sets", {"Pset_WallCommon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const planora::DialogRecord* d = Run("select " + Path(c.heading));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->items.at(3).visible);
    EXPECT_EQ(d->items.at(6).entries, c.offered);
    // One 0 per entry: unlike the entries that create nodes, these carry no number of their own
    // and are told apart by their text.
    EXPECT_EQ(d->items.at(6).entryValues, std::vector<int32_t>(c.offered.size(), 0));
    ASSERT_TRUE(CloseTreeViewer());
  }
  const planora::DialogRecord* d =
      Run("select " + Path("Spaces/Hall (Hall)/Property sets") + " popup 6 Pset_SpaceHvacInformation click 3");
  ASSERT_NE(d, nullptr);
  const std::string outline = d->items.at(4).tree.Outline();
  // The new set's row has to follow the existing one at the same depth while the window is still
  // open.
  EXPECT_NE(outline.find("                Property sets (icon 5)\n                  Pset_SpaceCommon (icon 5)\n"
                         "                  Pset_SpaceHvacInformation (icon 5)\n"),
            std::string::npos)
      << outline;
  EXPECT_FALSE(d->items.at(3).visible) << "nothing more to offer";
  EXPECT_TRUE(d->items.at(6).entries.empty());
  ASSERT_TRUE(CloseTreeViewer());
  // The window showed two sets, but the stored tree still has the one from StoreTree.
  EXPECT_EQ(Stored()->AtNode(space)->PropertySetCount(), 1) << "closed without Close: not stored";

  // The window's Close stores the tree with the new set, built from its
  // definition.
  d = Run("select " + Path("Walls/W1/Property sets") + " popup 6 Pset_WallCommon click 3 click 1");
  ASSERT_NE(d, nullptr);
  const std::unique_ptr<CXIfcTree> stored = Stored();
  const IFCRealObjectNode* w1 = stored->AtNode(wall);
  ASSERT_NE(w1, nullptr);
  ASSERT_EQ(w1->PropertySetCount(), 1);
  EXPECT_STREQ(w1->PropertySetAt(0)->GetName().GetText(), "Pset_WallCommon");
  // A property of the definition is looked up to show that the stored set was filled, not just
  // named.
  EXPECT_NE(w1->PropertySetAt(0)->FindProperty(CXString("FireRating")), nullptr);
}

// The property-sets folder offers every definition; the one chosen becomes
// a property-set node of that name, whose properties the list edits.
TEST_F(TreeWindowEditTest, TheFoldersPopupMakesAPropertySetNodeOfADefinition) {
  const planora::DialogRecord* d = Run("select \"IFC data/New Property sets\"");
  ASSERT_NE(d, nullptr);
  // Refers into the record of this first window and is not used after the next Run.
  const std::vector<std::string>& offered = d->items.at(6).entries;
  EXPECT_GT(offered.size(), 100u);
  EXPECT_NE(std::find(offered.begin(), offered.end(), "Pset_WallCommon"), offered.end());
  // All entries carry the same number, so the chosen text alone decides which definition the new
  // node is made from.
  EXPECT_EQ(d->items.at(6).entryValues, std::vector<int32_t>(offered.size(), 119));
  ASSERT_TRUE(CloseTreeViewer());

  // The order is essential: the row of the new node exists only after "click 3", and FireRating
  // needs switching on before it takes a text.
  d = Run("select \"IFC data/New Property sets\" popup 6 Pset_WallCommon click 3 select "
          "\"IFC data/New Property sets/Pset_WallCommon/Properties\" set \"[FireRating]<=on\" text [FireRating]=F90 "
          "click 1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::count_if(d->events.begin(), d->events.end(),
                          [](const std::string& e) { return e.rfind("refused", 0) == 0; }),
            0);
  EXPECT_NE(d->items.at(4).tree.Outline().find("  New Property sets (icon 5)\n    Pset_WallCommon (icon 32525)\n"
                                                "      Attributes (icon 5)\n      Properties (icon 5)\n"),
            std::string::npos)
      << d->items.at(4).tree.Outline();
  const std::unique_ptr<CXIfcTree> stored = Stored();
  const IFCTreeNode* folder = stored->GetTreeNode(stored->FindNodeIndex(kPsetsNode));
  ASSERT_NE(folder, nullptr);
  // The folder was empty before, so its first child is the node just made.
  const IFCRealObjectNode* made = stored->AtNode(folder->firstChild);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), kPropertySetNode);
  EXPECT_STREQ(made->Name().GetText(), "Pset_WallCommon");
  // The node made from a definition holds the properties in a single set of its own, and the
  // edited value is read from there.
  ASSERT_EQ(made->PropertySetCount(), 1);
  const auto* rating =
      dynamic_cast<const CXPropertySingleValue*>(made->PropertySetAt(0)->FindProperty(CXString("FireRating")));
  ASSERT_NE(rating, nullptr);
  EXPECT_TRUE(rating->HasValue);
  EXPECT_STREQ(rating->Value.GetText(), "F90");
}

// A complex property of a set has its row under the set's row, and a
// complex property it holds under its own; selecting one shows the
// properties it holds in the list, whose edits reach them.
TEST_F(TreeWindowEditTest, ComplexPropertiesHaveRowsThatShowWhatTheyHold) {
  {
    // The set is put together by hand and saved before any window opens: Layers holds Material and
    // the complex property Finish, and Finish holds Colour.
    std::unique_ptr<CXIfcTree> stored = Stored();
    auto* set = new CXPropertySet("Wall_Layers");
    CXPropertyComplex* layers = CXPropertySetFactoryXML::NewComplex(CXString("Layers"), false);
    CXPropertyComplex* finish = CXPropertySetFactoryXML::NewComplex(CXString("Finish"), false);
    finish->AddChild(
        CXPropertySetFactoryXML::NewSingleValue(CXString("Colour"), CXString("IfcLabel"), false, false, CXString("Red")));
    layers->AddChild(CXPropertySetFactoryXML::NewSingleValue(CXString("Material"), CXString("IfcLabel"), false, false,
                                                             CXString("Brick")));
    layers->AddChild(finish);
    set->AddProperty(layers);
    ASSERT_TRUE(stored->AtNode(wall)->AppendPropertySet(set));
    ASSERT_TRUE(stored->Save());
  }
  const std::string rows = Path("Walls/W1/Property sets/Wall_Layers/Layers");
  // There is no "click 1" here, so the window stays open for its rows and labels to be examined,
  // and the edit is not the one checked in the stored tree.
  const planora::DialogRecord* d = Run("select " + rows + " text [Material]=Stone");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->items.at(4).tree.Outline().find("                  Wall_Layers (icon 5)\n"
                                                "                    Layers (icon 32527)\n"
                                                "                      Finish (icon 32527)\n"),
            std::string::npos)
      << d->items.at(4).tree.Outline();
  // Looks only at visible static items created while the dialog ran, which are the labels of the
  // property list. The dialog's fixed texts are left out by the created flag.
  const auto labelShown = [&](const std::string& text) {
    for (const auto& [number, item] : d->items)
      if (item.created && item.kind == PlItem_Static && item.visible && item.text == text) return true;
    return false;
  };
  EXPECT_TRUE(labelShown("Material"));
  EXPECT_FALSE(labelShown("Colour")) << "the nested complex property's own properties are its row's";
  EXPECT_EQ(d->items.at(5).text.find("Layers") != std::string::npos, true) << d->items.at(5).text;
  ASSERT_TRUE(CloseTreeViewer());

  // Edits the inner property first and then goes back up to the outer one, so the change to Colour
  // has to survive the move to another row before Close stores both.
  d = Run("select " + rows + "/Finish text [Colour]=Blue select " + rows + " text [Material]=Stone click 1");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::count_if(d->events.begin(), d->events.end(),
                          [](const std::string& e) { return e.rfind("refused", 0) == 0; }),
            0);
  const std::unique_ptr<CXIfcTree> stored = Stored();
  // The set belongs to the loaded tree, so stored has to stay alive as long as set and valueOf are
  // used.
  const CXPropertySet* set = stored->AtNode(wall)->FindPropertySet(CXString("Wall_Layers"));
  ASSERT_NE(set, nullptr);
  const auto valueOf = [&](const char* name) {
    const auto* p = dynamic_cast<const CXPropertySingleValue*>(set->FindProperty(CXString(name)));
    return p ? std::string(p->Value.GetText()) : std::string("<none>");
  };
  EXPECT_EQ(valueOf("Material"), "Stone");
  EXPECT_EQ(valueOf("Colour"), "Blue");
}

// Dragging the thumb of the right-hand area's scroll bar (message 7)
// scrolls the property list's rows. (No node has more attributes than the
// attribute editor shows at once, so its scroll bar stays hidden.)
TEST_F(TreeWindowEditTest, TrackingTheScrollBarScrollsThePropertyList) {
  // The labels shown, from the top; the list's scroll bar is the first
  // item it made.
  constexpr int16_t kScrollBar = 13;
  // Runs one whole session with the given extra steps and returns the visible property labels from
  // top to bottom, closing the window each time so that both runs start from the unscrolled list.
  const auto shown = [&](const std::string& steps) {
    const planora::DialogRecord* d = Run("select " + Path("Spaces/Hall (Hall)/Property sets/Pset_SpaceCommon") + steps);
    std::vector<std::string> labels;
    EXPECT_TRUE(d && d->items.count(kScrollBar) && d->items.at(kScrollBar).kind == PlItem_ScrollBar);
    if (!d) return labels;
    EXPECT_EQ(std::count_if(d->events.begin(), d->events.end(),
                            [](const std::string& e) { return e.rfind("refused", 0) == 0; }),
              0);
    // Items come in number order, which need not be their order on screen, so each label is kept
    // with its top edge and sorted by it.
    std::vector<std::pair<int16_t, std::string>> rows;
    for (const auto& [number, item] : d->items)
      if (item.created && item.kind == PlItem_Static && item.visible) rows.emplace_back(item.rect.top, item.text);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& row : rows) labels.push_back(row.second);
    EXPECT_TRUE(CloseTreeViewer());
    return labels;
  };
  // The second run moves the thumb to position 2, so the third label of the first run,
  // FloorCovering, must become the first one shown.
  const std::vector<std::string> before = shown(""), after = shown(" track 13=2");
  // Guards the indexes 0 and 2 used below.
  ASSERT_GT(before.size(), 3u);
  EXPECT_EQ(before[0], "Reference");
  EXPECT_EQ(before[2], "FloorCovering");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "FloorCovering") << "two rows scrolled away";
  EXPECT_EQ(std::find(after.begin(), after.end(), "Reference"), after.end());
}

}  // namespace
}  // namespace tree::test

namespace tree::test {
namespace {

// planora as a user runs it: the sample imported into a project, then the
// tree window of that project printed as it closes.
TEST(TreeWindowThroughPlanora, TheTreesOfAnImportedProjectArePrintedAsTheWindowCloses) {
  // Works through the built program and files in a test folder of its own, so nothing is shared
  // with the fixtures above.
  const std::string dir = pltest::TestFolder("tree_window_");
  const std::string planora = std::string(PL_BIN_DIR) + "/planora -q ";
  const std::string project = dir + "p.pnf", out = dir + "out.txt", err = dir + "err.txt";
  ASSERT_EQ(std::system((planora + "-o " + project + " open " + PL_SOURCE_DIR +
                         "/samples/two_storey_building.ifc >" + out + " 2>" + err)
                            .c_str()),
            0)
      << pltest::Slurp(err);
  // These steps are placed between single quotes on the command line below, so they may contain
  // double quotes but no apostrophe.
  const std::string steps =
      "dialog 32661 select \"IFC data/Containment structure/Sample house/Site/House/Ground floor\" "
      "set 11=2 click 7 click 1";
  // The output files are written anew, so what is read below comes from this run only and not from
  // the import.
  const int status = std::system((planora + "-p " + project + " --print-trees --answer '" + steps +
                                  "' menu \"Tree View...\" >" + out + " 2>" + err)
                                     .c_str());
  EXPECT_EQ(status, 0) << pltest::Slurp(err);
  const std::string printed = pltest::Slurp(out);
  // Splits the output at the header of the second tree. Were that header missing, main would be
  // the whole text and second would be empty, which the later check on the header reports.
  const std::string main = printed.substr(0, printed.find("tree view 32661.10\n"));
  EXPECT_EQ(main.rfind("tree view 32661.4\n", 0), 0u) << printed;
  EXPECT_NE(main.find("    Sample house (icon 32500)\n      Attributes (icon 5)\n      Property sets (icon 5)\n"
                      "      Site (icon 32501)\n"),
            std::string::npos)
      << main;
  EXPECT_NE(main.find("          Ground floor (icon 32503)\n"), std::string::npos) << main;
  EXPECT_NE(printed.find("tree view 32661.10\nIFC data (icon 32512)\n  Containment structure (icon 5)\n"
                         "    Sample house (icon 32500)\n      Site (icon 32501)\n        House (icon 32502)\n"
                         "          Ground floor (icon 32503)\n"),
            std::string::npos)
      << printed;
  const std::string second = printed.substr(main.size());
  // Walls and Doors rows belong under the storey in the main tree only. The second tree must end
  // its branch at the spatial nodes.
  for (const char* collector : {"            Walls (icon 32527)\n", "            Doors (icon 32527)\n"}) {
    EXPECT_NE(main.find(collector), std::string::npos) << "under the storey in the main tree: " << main;
    EXPECT_EQ(second.find(collector), std::string::npos) << "the second tree has none: " << second;
  }
  // The click on the disabled button is reported on the error output but does not end the run: the
  // following "click 1" still closes the window and the exit status stays 0.
  EXPECT_NE(pltest::Slurp(err).find("'click 7': item 7 is disabled"), std::string::npos)
      << "a storey cannot be deleted, so Delete is not offered";
}

}  // namespace
}  // namespace tree::test

namespace tree::test {
namespace {

// The selection dialog of an import over a tree of one project, site and
// building with two storeys and a wall.
class SelectionDialogTest : public TreeTest {
 protected:
  // The tree is built in memory and handed to the dialog directly; nothing is stored in the
  // project.
  void SetUp() override {
    TreeTest::SetUp();
    tree.reset(CreateIfcTree());
    ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
    int32_t building = -1;
    ASSERT_TRUE(tree->FindNode(kBuildingNode, &building));
    const int32_t storey = tree->AddNode(kStoreyNode, building, false, nullptr, "Level 1")->ownIndex;
    tree->AddNode(kWallNode, storey, false, nullptr, "W1");
    tree->AddNode(kStoreyNode, building, false, nullptr, "Level 2");
    // Starts with no selection, so what a test finds there afterwards was put in by the dialog.
    tree->spatialSelection.clear();
    h.dialogs().SetQuiet(true);
  }
  // Returns the dialog's own result: true when a choice was accepted, false when it was cancelled.
  bool Run(const std::string& steps) {
    std::string error;
    EXPECT_TRUE(h.answers().Add("dialog 32650 " + steps, error)) << error;
    return RunTreeSelectionDialog(*tree);
  }
  std::unique_ptr<CXIfcTarvosTree> tree;
};

TEST_F(SelectionDialogTest, ItShowsTheSpatialNodesAndTakesABuildingWithItsAncestors) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  h.dialogs().PrintTreesTo(out);
  EXPECT_TRUE(Run("select \"Default Project/Default Site/Default Building\" click 1"));
  // Printing is switched off before the file is closed, so no later dialog can write to a closed
  // stream.
  h.dialogs().PrintTreesTo(nullptr);
  std::rewind(out);
  // The buffer limits what is read to 8192 bytes and is then cut to the bytes really read. A much
  // larger expected outline would need a bigger one.
  std::string printed(8192, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), out));
  std::fclose(out);
  // The whole text is compared, so any extra row fails. The wall W1 exists in the tree but must
  // not appear, and each node has a heading row without text between Attributes and Properties.
  EXPECT_EQ(printed,
            "tree view 32650.4\n"
            "Default Project (icon 32500)\n"
            "  Attributes (icon 5)\n     (icon 5)\n  Properties (icon 5)\n"
            "  Default Site (icon 32501)\n"
            "    Attributes (icon 5)\n       (icon 5)\n    Properties (icon 5)\n"
            "    Default Building (icon 32502)\n"
            "      Attributes (icon 5)\n         (icon 5)\n      Properties (icon 5)\n"
            "      Level 1 (icon 32503)\n"
            "        Attributes (icon 5)\n           (icon 5)\n        Properties (icon 5)\n"
            "      Level 2 (icon 32503)\n"
            "        Attributes (icon 5)\n           (icon 5)\n        Properties (icon 5)\n")
      << "no element row";
  int32_t building = -1, site = -1, project = -1;
  ASSERT_TRUE(tree->FindNode(kBuildingNode, &building));
  ASSERT_TRUE(tree->FindNode(kSiteNode, &site));
  ASSERT_TRUE(tree->FindNode(kProjectNode, &project));
  // The chosen building comes first, followed by its ancestors going upwards.
  const std::vector<int32_t> expected = {building, site, project};
  EXPECT_EQ(std::vector<int32_t>(tree->SpatialSelection().begin(), tree->SpatialSelection().begin() + 3), expected);
  EXPECT_EQ(tree->ViewerCount(), 0) << "the viewer went with the dialog";
}

TEST_F(SelectionDialogTest, AStoreyIsRefusedWithAWarningAndCancelEndsTheImport) {
  // The first click is refused and leaves the dialog open, so the steps need "click 2" to end it.
  EXPECT_FALSE(Run("select \"Default Project/Default Site/Default Building/Level 1\" click 1 click 2"));
  ASSERT_FALSE(h.alerts().empty());
  EXPECT_EQ(h.alerts().back().text, "Please select a project, site or building type item from the tree!");
  EXPECT_EQ(h.dialogs().LastOf(32650)->closedBy, 2);
  // Neither the refused storey nor the cancel may leave anything in the selection the import would
  // use.
  EXPECT_TRUE(tree->SpatialSelection().empty());
  EXPECT_FALSE(Run("click 2"));
}

}  // namespace
}  // namespace tree::test

namespace tree::test {
namespace {

// The structure dialog a save shows over its own tree: OK keeps the save's
// site choice to what the tree holds and stores the tree, Cancel changes
// neither, and the window of the menu is not the dialog's.
class SaveStructureDialogTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    tree.reset(CreateIfcTree());
    h.dialogs().SetQuiet(true);
  }
  // Returns true for OK and false for Cancel, while the tree passed in stays the test's own.
  bool Run(const std::string& steps) {
    std::string error;
    EXPECT_TRUE(h.answers().Add("dialog 32660 " + steps, error)) << error;
    return RunSaveStructureDialog(*tree);
  }
  std::unique_ptr<CXIfcTarvosTree> tree;
};

// On OK the choice is changed only where it contradicts the tree: 0 becomes 1 when there is a
// site, 4 becomes 0 when there is none, and a 3 with a site stays 3.
TEST_F(SaveStructureDialogTest, OkKeepsTheSiteChoiceToTheTreeAndStoresTheTree) {
  struct Case {
    const char* what;
    bool site;        // the tree has a site node
    int32_t before;   // the save's site choice
    const char* steps;
    bool ok;
    int32_t after;
    bool stored;
  };
  const Case cases[] = {
      {"a site with no site chosen", true, 0, "click 1", true, 1, true},
      {"a site with a site chosen", true, 3, "click 1", true, 3, true},
      {"no site with a site chosen", false, 4, "click 1", true, 0, true},
      {"no site with none chosen", false, 0, "click 1", true, 0, true},
      {"cancelled", true, 0, "click 2", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.reset(CreateIfcTree());
    // Overwrites what the previous case stored with an empty tree. Without it the cancelled case
    // would find the building of an earlier OK.
    ASSERT_TRUE(tree->Save()) << "the project's tree holds no building before";
    // Done after saving, so the building exists in memory only and reaches the project just when
    // the dialog stores it.
    ASSERT_TRUE(tree->CreateSpatialNodes(c.site, "P", "S", "B"));
    exchange::GetOptions()->image.siteExport = c.before;
    EXPECT_EQ(Run(c.steps), c.ok);
    EXPECT_EQ(exchange::GetSiteOption(), c.after);
    std::unique_ptr<CXIfcTree> stored(CreateIfcTree());
    bool missing = false;
    ASSERT_TRUE(stored->Load(&missing));
    EXPECT_EQ(stored->FindNodeIndex(kBuildingNode) >= 0, c.stored);
    EXPECT_EQ(tree->ViewerCount(), 0) << "the viewers went with the dialog";
  }
  // The last record is that of the cancelled case, whose tree must have been shown all the same.
  const planora::DialogRecord* d = h.dialogs().LastOf(32660);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->items.at(4).tree.Outline().find("Default Building (icon 32502)"), std::string::npos)
      << d->items.at(4).tree.Outline();
}

TEST_F(SaveStructureDialogTest, TheMenusTreeWindowStaysOpenBesideIt) {
  std::string error;
  ASSERT_TRUE(h.answers().Add("dialog 32661 select \"IFC data/Containment structure\"", error)) << error;
  ASSERT_TRUE(OpenTreeViewDialog(0) || TreeViewerIsOpen());
  // Kept to compare identity: after the save's dialog has run and gone, the menu's window must
  // still hold this same tree object.
  CXIfcTree* window = ViewerTree();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  EXPECT_TRUE(Run("click 1"));
  EXPECT_TRUE(TreeViewerIsOpen());
  EXPECT_EQ(ViewerTree(), window) << "the window keeps its own tree";
  EXPECT_NE(tree->NodeCount(), 0) << "the save's tree is the save's";
  EXPECT_TRUE(CloseTreeViewer());
}

}  // namespace
}  // namespace tree::test
