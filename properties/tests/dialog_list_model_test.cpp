// The property panel laid out in a headless dialog: titles, rows that fit,
// scrolling, the lock, and storing only while the tree still shows the row.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

// Each test opens a headless dialog, hands its handle to the model, fills the panel from a node,
// and then reads the dialog items back to see what the model did. User input is imitated in two
// steps: an item's value or text is changed first, and then the model is told of the click or
// asked to store. Item 5 is the title the model writes to, and the items it makes itself are
// numbered above it.
class DialogListTest : public PanelTest {
 protected:
  // A node "Wall" with a set "Pset_A" of n optional labels, all set.
  void GiveSet(int n) {
    auto* set = new CXPropertySet("Pset_A");
    for (int i = 0; i < n; ++i) {
      const std::string name = "p" + std::to_string(i);
      set->AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString(name.c_str()), CXString("IfcLabel"), false,
                                                               true, CXString("v")));
    }
    node.AppendPropertySet(set);
  }
  // The index is not checked, so it must be below Viewers.size(), which is the number of rows
  // built, hidden ones included.
  CXPropertyViewer& Row(int i) { return *model.Viewers[size_t(i)]; }
  // A row is judged by its name item alone.
  bool Shown(int i) { return Item(Row(i).NameItem).visible; }

  TestNode node{"Wall"};
  // Declared after node, so it is destroyed first, while the properties its rows were built from
  // still exist.
  DialogListModel model{0, 5};
};

TEST_F(DialogListTest, RowsThatDoNotFitScroll) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  model.Dialog = dialog;
  GiveSet(5);
  model.FillPropertySets(&node, false, 3, CXString("Pset_A"));
  EXPECT_EQ(Item(5).text, "Properties: Wall-Pset_A");
  EXPECT_EQ(model.RowId, 3);
  ASSERT_EQ(model.Viewers.size(), 5u);
  const planora::DialogItemState& bar = Item(model.ScrollBar);
  EXPECT_EQ(model.ScrollBar, 6) << "made first, above the dialog's own items";
  EXPECT_EQ((std::vector<int>{bar.rect.left, bar.rect.top, bar.rect.right - bar.rect.left, bar.rect.bottom - bar.rect.top}),
            (std::vector<int>{290, 30, 18, 180}));
  // The last row index, 5 - 1, so the bar can bring any row to the top.
  EXPECT_EQ(bar.maximum, 4);
  EXPECT_TRUE(bar.visible);
  // 180 pixels hold three rows of 55 whole.
  EXPECT_EQ((std::vector<bool>{Shown(0), Shown(1), Shown(2), Shown(3), Shown(4)}),
            (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(Item(Row(0).NameItem).rect.top, 20 + 20 + 5);

  // The click carries no position: the model takes its first row from the bar's value, which
  // therefore has to be set before HandleClick.
  SetValue(model.ScrollBar, 2);
  model.HandleClick(model.ScrollBar);
  EXPECT_EQ(model.FirstVisible, 2);
  EXPECT_EQ((std::vector<bool>{Shown(0), Shown(1), Shown(2), Shown(3), Shown(4)}),
            (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(Item(Row(2).NameItem).rect.top, 45) << "row 2 at the top";
  EXPECT_TRUE(Item(model.ScrollBar).visible) << "hidden rows count toward the scroll bar";
}

TEST_F(DialogListTest, ARowEndingExactlyAtTheBottomIsHidden) {
  ASSERT_NE(OpenFrameDialog(130), 0);
  model.Dialog = dialog;
  GiveSet(2);
  model.FillPropertySets(&node, false, 0, CXString("Pset_A"));
  EXPECT_TRUE(Shown(0));
  // A row must end above the bottom edge, not on it: row 0 ends at 55 and shows, row 1 ends at 110
  // and does not.
  EXPECT_FALSE(Shown(1)) << "55 + 55 = 110, the available height";
  EXPECT_TRUE(Item(model.ScrollBar).visible) << "the hidden row can be scrolled to";
}

TEST_F(DialogListTest, TitlesAndSetsWithoutRows) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  model.Dialog = dialog;
  auto* set = new CXPropertySet("Pset_C");
  // A complex property gets no row in a set's panel, so this set has a title but an empty row
  // list.
  set->AddProperty(CXPropertySetFactoryXML::NewComplex(CXString("complex"), false));
  node.AppendPropertySet(set);
  model.FillPropertySets(&node, false, 0, CXString("Pset_C"));
  EXPECT_EQ(Item(5).text, "Properties: Wall-Pset_C");
  EXPECT_TRUE(model.Viewers.empty());
  EXPECT_EQ(Item(model.ScrollBar).maximum, 0) << "no scroll bar settings";
  model.FillPropertySets(&node, false, 0, CXString("Pset_None"));
  // Filling again replaces the earlier panel: a scroll bar left over from the first fill would
  // make the highest item number differ from the new bar's.
  EXPECT_EQ(Highest(), model.ScrollBar) << "one scroll bar, no rows";

  // A node of the property set class is titled by the set name alone, without the "node-set" pair
  // used for other nodes.
  TestNode setNode("Pset_A", kPropertySetNodeClassId);
  model.FillPropertySets(&setNode, false, 0, CXString("Pset_A"));
  EXPECT_EQ(Item(5).text, "Properties: Pset_A");

  // The test owns this property, and it stays alive until Clear has dropped the row made from it.
  std::unique_ptr<CXPropertyComplex> complex(CXPropertySetFactoryXML::NewComplex(CXString("Layers"), false));
  complex->AddChild(CXPropertySetFactoryXML::NewSingleValue(CXString("a"), CXString("IfcLabel"), false, true, CXString("x")));
  complex->AddChild(CXPropertySetFactoryXML::NewComplex(CXString("nested"), false));
  model.FillComplexProperty(complex.get(), false, 0);
  EXPECT_EQ(Item(5).text, "Complex property set:Layers");
  // Two children but one row, as the nested complex one is passed over.
  EXPECT_EQ(model.Viewers.size(), 1u);

  model.Clear();
  EXPECT_EQ(Item(5).text, "");
  EXPECT_EQ(model.ScrollBar, 0);
  EXPECT_EQ(model.RowId, -1);
  EXPECT_EQ(Highest(), 5) << "every item of the panel went";
}

TEST_F(DialogListTest, ALockedPanelStillStoresItsValues) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  model.Dialog = dialog;
  GiveSet(1);
  model.FillPropertySets(&node, true, 4, CXString("Pset_A"));
  EXPECT_FALSE(Item(Row(0).NameItem).enabled);
  EXPECT_FALSE(Item(Row(0).OnOffItem).enabled);
  // The cast holds because GiveSet adds single values only.
  const int16_t field = static_cast<CXPropertyViewer_SingleValue&>(Row(0)).ValueItem;
  EXPECT_TRUE(Item(field).enabled);
  SetText(field, "edited");

  TestViewer viewer;
  viewer.node = &node;
  // The panel was filled for row 4, so a viewer showing row 9 makes StoreValues leave the property
  // alone.
  viewer.shownRow = 9;
  model.StoreValues(viewer);
  auto& p = static_cast<CXPropertySingleValue&>(*node.sets[0]->PropertyAt(0));
  EXPECT_STREQ(p.Value.GetText(), "v") << "the tree no longer shows the row";
  // The refused store left the edit in the field, so the same text is stored once the rows agree.
  viewer.shownRow = 4;
  model.StoreValues(viewer);
  EXPECT_STREQ(p.Value.GetText(), "edited");
}

TEST_F(DialogListTest, ClicksGoToTheRowThatOwnsTheItem) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  model.Dialog = dialog;
  GiveSet(2);
  model.FillPropertySets(&node, false, 0, CXString("Pset_A"));
  auto& second = static_cast<CXPropertyViewer_SingleValue&>(Row(1));
  // The second row is used so that a click handed only to the first one would fail the test.
  SetValue(second.OnOffItem, 0);
  model.HandleClick(second.OnOffItem);
  EXPECT_FALSE(Item(second.ValueItem).visible);
  // Item 3 belongs to no row, and clicking it must leave the second row's value hidden.
  model.HandleClick(3);
  model.Callback(second.OnOffItem);
  EXPECT_FALSE(Item(second.ValueItem).visible) << "only the scroll bar is tracked";
  model.Destroy();
  EXPECT_TRUE(model.Viewers.empty());
}

}  // namespace
}  // namespace properties::test
