// The attribute panel in a headless dialog: rows of a node's attributes,
// protection of fixed values, scrolling and storing.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

// Each test opens a dialog with a frame 200 high, points the panel at it, fills a node's
// attributes from the factory or by hand, and builds the rows. Edits are then made on the dialog
// items and passed to the panel's handlers. The node itself changes only when the values are
// stored through the viewer, so the tests check items and attributes separately. The panel must
// have its dialog before the first build.
class AttributePanelTest : public PanelTest {
 protected:
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (const AttributeDialogItem& record : panel.items) labels.push_back(Item(record.labelItem).text);
    return labels;
  }
  // Finds a row by attribute id, not by position. The reference points into panel.items, so look
  // the row up again after each build. A missing row throws, which ends the test before it can use
  // a wrong item.
  AttributeDialogItem& RowOf(int32_t id) {
    for (AttributeDialogItem& record : panel.items) {
      if (record.attribute->id == id) return record;
    }
    throw std::logic_error("no row");
  }

  AttributeDialogPanel panel{0, 5};
  TestViewer viewer;
};

TEST_F(AttributePanelTest, AWallShowsItsAttributesFlatInSetOrder) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  panel.dialog = dialog;
  TestNode wall("W1");
  GetAttributeSetFactory()->BuildWallAttributes(wall);
  wall.attributes.OwnAttribute(GLOBALID)->text.Assign("0abcdefghijklmnopqrstu");
  panel.BuildAttributeDialogItems(&wall, false, 2);
  EXPECT_EQ(Item(5).text, "Attributes: W1");
  // The wall's groups are walked depth first, so the nested layout 27(8(7(1 9() 2 3) 6) 28) gives
  // the rows 1, 2, 3, 6, 28.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Ifc GUID", "Name", "Description", "Object type", "Tag"}))
      << "the owner-history group adds no row";
  // Item number 0 means the row has no check box: the GUID is required, so it cannot be switched
  // off. The other four are optional and get one.
  EXPECT_EQ(RowOf(GLOBALID).checkItem, 0);
  for (int32_t id : {NAME, DESCRIPTION, OBJECTTYPE, ATTR_TAG}) EXPECT_EQ(Item(RowOf(id).checkItem).text, "On/Off");
  const AttributeDialogItem& guid = RowOf(GLOBALID);
  EXPECT_EQ(Item(guid.labelItem).font, 36);
  EXPECT_TRUE(Item(guid.valueItem).enabled) << "a fixed string stays enabled";
  EXPECT_EQ(Item(guid.valueItem).flags, PlItem_ReadOnly);
  // Setting the text only changes the item; the handler call stands for the dialog reporting the
  // edit, and it puts the attribute's text back.
  SetText(guid.valueItem, "typed over");
  panel.HandleAttributeDialogItem(guid.valueItem);
  EXPECT_EQ(Item(guid.valueItem).text, "0abcdefghijklmnopqrstu") << "the edit is undone at once";
  // Row i at T + 20 + 30 i: the label 5 lower, the control at L + 90.
  const AttributeDialogItem& name = RowOf(NAME);
  // Name is row 1 of a frame whose top is 20: 20 + 20 + 30 * 1 + 5 = 75.
  EXPECT_EQ(Item(name.labelItem).rect.top, 20 + 20 + 30 + 5);
  EXPECT_EQ(Item(name.valueItem).rect.left, 100);
  EXPECT_EQ(Item(name.valueItem).rect.right - Item(name.valueItem).rect.left, 135);
  // The check box follows the control with a gap of 5: 100 + 135 + 5 = 240.
  EXPECT_EQ(Item(name.checkItem).rect.left, 240);
  EXPECT_FALSE(Item(name.valueItem).visible) << "an optional attribute without a value";
  EXPECT_TRUE(Item(guid.valueItem).visible);
}

TEST_F(AttributePanelTest, FixedEnumerationsAreDisabledAndChoicesStartAtOne) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  panel.dialog = dialog;
  TestNode slab("S");
  GetAttributeSetFactory()->BuildSlabAttributes(slab);
  panel.BuildAttributeDialogItems(&slab, false, 0);
  const AttributeDialogItem& type = RowOf(ATTR_SLABTYPE);
  // Unlike a fixed string, which stays enabled but read-only, a fixed enumeration is disabled
  // outright.
  EXPECT_FALSE(Item(type.valueItem).enabled);
  EXPECT_EQ(Item(type.valueItem).entries,
            (std::vector<std::string>{"FLOOR", "ROOF", "LANDING", "USERDEFINED", "NOTDEFINED"}));

  TestNode stair("St");
  GetAttributeSetFactory()->BuildStairAttributes(stair);
  CXAttribute* shape = stair.attributes.OwnAttribute(ATTR_STAIRTYPE);
  // Choices count from 1. "0" lies below the first and "17" is out of range, so both show choice
  // 1, while "5" is shown as it is.
  for (const auto& [text, shown] : std::vector<std::pair<const char*, int32_t>>{{"0", 1}, {"1", 1}, {"5", 5}, {"17", 1}}) {
    shape->text.Assign(text);
    // A rebuild replaces the rows but not the node's attributes, so shape stays usable while the
    // row is looked up anew each time.
    panel.BuildAttributeDialogItems(&stair, false, 0);
    EXPECT_EQ(Item(RowOf(ATTR_STAIRTYPE).valueItem).value, shown) << text;
  }
  // 16 is still a valid choice, and storing writes it back as decimal text.
  SetValue(RowOf(ATTR_STAIRTYPE).valueItem, 16);
  viewer.node = &stair;
  panel.StoreAttributeDialogValues(viewer);
  EXPECT_STREQ(shape->text.GetText(), "16");
}

TEST_F(AttributePanelTest, SwitchingAnAttributeOffClearsItWhenStored) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  panel.dialog = dialog;
  TestNode door("D");
  GetAttributeSetFactory()->BuildDoorAttributes(door);
  CXAttribute* height = door.attributes.OwnAttribute(ATTR_OVERALLHEIGHT);
  height->text.Assign("2.1");
  // The attribute is optional, so it needs the flag as well as the text for its row to start
  // switched on.
  height->hasValue = true;
  panel.BuildAttributeDialogItems(&door, false, 0);
  const AttributeDialogItem& row = RowOf(ATTR_OVERALLHEIGHT);
  EXPECT_EQ(Item(row.valueItem).real, 2.1);
  SetValue(row.checkItem, 0);
  panel.HandleAttributeDialogItem(row.checkItem);
  EXPECT_FALSE(Item(row.valueItem).visible);
  EXPECT_TRUE(height->hasValue) << "nothing changes before the values are stored";
  viewer.node = &door;
  panel.StoreAttributeDialogValues(viewer);
  EXPECT_FALSE(height->hasValue);
  EXPECT_STREQ(height->text.GetText(), "");
  // Clearing a value still counts as one change for the viewer, but only a stored name may rename
  // the node.
  EXPECT_EQ(door.viewerUpdates, 1);
  EXPECT_FALSE(door.renamedWithAttribute);
}

TEST_F(AttributePanelTest, StoringANameRenamesTheNode) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  panel.dialog = dialog;
  TestNode storey("Level 1");
  GetAttributeSetFactory()->BuildBuildingStoreyAttributes(storey);
  panel.BuildAttributeDialogItems(&storey, false, 6);
  // All three are optional and start without a value. Storing reads the check boxes themselves, so
  // they must be on for the texts to be taken, even though no handler runs here.
  for (int32_t id : {NAME, LONGNAME, DESCRIPTION}) SetValue(RowOf(id).checkItem, 1);
  SetText(RowOf(NAME).valueItem, "Ground");
  SetText(RowOf(LONGNAME).valueItem, "Ground floor");
  SetText(RowOf(DESCRIPTION).valueItem, "desc");
  viewer.node = &storey;
  // The panel was built for row 6. While the viewer has the node at row 5, storing must write
  // nothing, or the edits could land on whatever that row shows now.
  viewer.shownRow = 5;
  panel.StoreAttributeDialogValues(viewer);
  EXPECT_STREQ(storey.attributes.FindAttribute(NAME)->text.GetText(), "") << "the row shows no node any more";
  viewer.shownRow = 6;
  panel.StoreAttributeDialogValues(viewer);
  EXPECT_STREQ(storey.name.GetText(), "Ground");
  EXPECT_TRUE(storey.renamedWithAttribute);
  EXPECT_STREQ(storey.longName.GetText(), "Ground floor");
  EXPECT_STREQ(storey.attributes.FindAttribute(DESCRIPTION)->text.GetText(), "desc");
  // One update covers all three values, and the refused store before it added none.
  EXPECT_EQ(storey.viewerUpdates, 1);
}

// Twelve rows in a frame 200 high: six fit; the scroll bar at 3 moves every
// item up by 90 and shows rows 3 to 8.
TEST_F(AttributePanelTest, RowsThatDoNotFitScroll) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  panel.dialog = dialog;
  TestNode node("N");
  // Required attributes with a text are visible without a check box, so visibility below depends
  // on scrolling alone. The ids include those of groups, but each is a plain leaf here and gets
  // its row.
  for (int32_t i = 0; i < 12; ++i) node.attributes.AddAttribute(i + 1, kAttrKindString, false, false, "t");
  panel.BuildAttributeDialogItems(&node, false, 0);
  ASSERT_EQ(panel.items.size(), 12u);
  // Rows start 20 below the top of the frame and take 30 each: (200 - 20) / 30 = 6.
  EXPECT_EQ(panel.visibleRows, 6);
  EXPECT_TRUE(Item(panel.scrollBar).visible);
  // The maximum is the index of the last row, 12 - 1, so that the last row can be scrolled to the
  // top.
  EXPECT_EQ(Item(panel.scrollBar).maximum, 11);
  // The positions before scrolling are kept, because the panel moves the items themselves: three
  // rows of 30 make the 90 subtracted below.
  std::vector<int> tops;
  for (const AttributeDialogItem& record : panel.items) tops.push_back(Item(record.labelItem).rect.top);
  const auto shown = [&] {
    std::vector<bool> rows;
    for (const AttributeDialogItem& record : panel.items) rows.push_back(Item(record.labelItem).visible);
    return rows;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true, false, false, false, false, false, false}));

  SetValue(panel.scrollBar, 3);
  panel.AttributeDialogItemCallback(panel.scrollBar);
  EXPECT_EQ(panel.first, 3);
  for (size_t i = 0; i < panel.items.size(); ++i) {
    EXPECT_EQ(Item(panel.items[i].labelItem).rect.top, tops[i] - 90) << i;
    EXPECT_EQ(Item(panel.items[i].valueItem).rect.top, tops[i] - 5 - 90) << i;
  }
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true, true, true, true, true, true, false, false, false}));
  // The count must return to 0, since a suspension left over would keep the dialog from drawing.
  EXPECT_EQ(h.dialogs().Find(dialog)->suspended, 0) << "drawing resumed";
  EXPECT_GT(Item(5).redraws, 0);
}

TEST_F(AttributePanelTest, ASecondNodeKeepsTheScrollBarAndReplacesTheRest) {
  ASSERT_NE(OpenFrameDialog(200), 0);
  panel.dialog = dialog;
  TestNode wall("W");
  GetAttributeSetFactory()->BuildWallAttributes(wall);
  TestNode space("Sp");
  GetAttributeSetFactory()->BuildSpaceAttributes(space);
  panel.BuildAttributeDialogItems(&wall, true, 0);
  // The number is kept to show that the next build reuses the same item instead of adding another
  // scroll bar.
  const int16_t bar = panel.scrollBar;
  EXPECT_FALSE(Item(RowOf(NAME).labelItem).enabled) << "read-only";
  panel.BuildAttributeDialogItems(&space, false, 0);
  EXPECT_EQ(panel.scrollBar, bar);
  // A space is no product, so the wall's Tag row must be gone, and its own four attributes follow
  // the object type.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Ifc GUID", "Name", "Description", "Object type", "Long name",
                                                "Comp. type", "Int/Ext", "Elev. w/ flooring"}));
  // The space layout gives this enumeration the default "2", which shows as the second choice.
  EXPECT_EQ(Item(RowOf(ATTR_COMP_TYPE).valueItem).value, 2);
  EXPECT_TRUE(Item(bar).visible) << "eight rows, six fit";
  panel.FreeAttributeDialogItems();
  // Freeing removes every item the panel added, the scroll bar included. Item 5 belongs to the
  // dialog and stays, with its title emptied.
  EXPECT_EQ(Highest(), 5);
  EXPECT_EQ(Item(5).text, "");
  EXPECT_EQ(panel.scrollBar, 0);
}

}  // namespace
}  // namespace properties::test
