// The editors of single properties in a headless dialog: which items a row
// makes, what it shows, and what Store writes back.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

// Runs the row editors of single properties in a dialog without a screen and checks both
// directions between property and dialog items. View asks the property for its viewer, makes the
// items, places the row and shows it. The tests then change items directly, as a user would, and
// call Store to write them back. Item numbers are read from the viewer after CreateItems, and 0
// means that the item was not made. The property is declared before its viewer, so it outlives it.
class ViewersTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_NE(OpenFrameDialog(200), 0);
  }
  // The viewer of the property with its items made, laid out at y 40 and
  // shown.
  std::unique_ptr<CXPropertyViewer> View(CXProperty& property, bool* made = nullptr) {
    std::unique_ptr<CXPropertyViewer> viewer(property.CreateViewer(dialog));
    const bool ok = viewer->CreateItems(15, 25);
    // Handed to the caller instead of asserted, because some tests expect CreateItems to fail and
    // still look at the row that results.
    if (made) *made = ok;
    // Left edge and width are set before Move, so that the placement can use them: with 10 here
    // and y 40, the name lands at 15, 45.
    viewer->RowLeft = 10;
    viewer->RowWidth = 300;
    viewer->Move(40);
    viewer->Show(true);
    return viewer;
  }
  // Value and hasValue are set independently, so a test can build a property that carries a text
  // while its value is switched off.
  static std::unique_ptr<CXPropertySingleValue> Single(const char* type, const char* value, bool optional,
                                                       bool hasValue) {
    auto p = std::make_unique<CXPropertySingleValue>();
    p->SetName("P");
    p->DataType.Assign(type);
    p->Value.Assign(value);
    p->Optional = optional;
    p->HasValue = hasValue;
    return p;
  }
};

TEST_F(ViewersTest, ASwitchedOffRowShowsItsNameAndBoxOnly) {
  // Optional with no value: the row starts with its box at 0 and its value items hidden, although
  // the text 2.5 is there.
  auto p = Single("IfcReal", "2.5", true, false);
  const auto viewer = View(*p);
  auto* single = static_cast<CXPropertyViewer_SingleValue*>(viewer.get());
  EXPECT_EQ(viewer->RowHeight, 55);
  EXPECT_TRUE(Item(viewer->NameItem).visible);
  EXPECT_EQ(Item(viewer->NameItem).text, "P");
  EXPECT_EQ(Item(viewer->NameItem).font, 4);
  EXPECT_EQ(Item(viewer->OnOffItem).text, "On/Off");
  EXPECT_EQ(Item(viewer->OnOffItem).value, 0);
  EXPECT_FALSE(Item(single->ValueItem).visible);
  EXPECT_FALSE(Item(single->ValueLabelItem).visible);
  EXPECT_EQ(Item(single->ValueItem).subkind, 3) << "a real field";
  // The hidden field is filled all the same, so switching the row on shows the earlier value and
  // not an empty field.
  EXPECT_EQ(Item(single->ValueItem).real, 2.5);

  // SetValue only changes the item. The viewer learns of it through HandleClick, which shows the
  // value items and returns true; a click on the value item itself is not handled and returns
  // false.
  SetValue(viewer->OnOffItem, 1);
  EXPECT_TRUE(viewer->HandleClick(viewer->OnOffItem));
  EXPECT_TRUE(Item(single->ValueItem).visible);
  EXPECT_TRUE(Item(single->ValueLabelItem).visible);
  EXPECT_FALSE(viewer->HandleClick(single->ValueItem));
  // Row placement: the name at (L + 5, y + 5), the control at (L + 85, y + 25).
  EXPECT_EQ(Item(viewer->NameItem).rect.left, 15);
  EXPECT_EQ(Item(viewer->NameItem).rect.top, 45);
  EXPECT_EQ(Item(single->ValueItem).rect.left, 95);
  EXPECT_EQ(Item(single->ValueItem).rect.right - Item(single->ValueItem).rect.left, 140);
  EXPECT_EQ(Item(viewer->OnOffItem).rect.left, 240);
}

TEST_F(ViewersTest, StoringWritesTheControlsOrClearsASwitchedOffValue) {
  auto off = Single("IfcLabel", "old", true, true);
  auto viewer = View(*off);
  // No HandleClick follows, so Store has to read the state of the box from the item itself.
  // Switching off also empties the text: "old" is not kept for later.
  SetValue(viewer->OnOffItem, 0);
  ASSERT_TRUE(viewer->Store());
  EXPECT_FALSE(off->HasValue);
  EXPECT_STREQ(off->Value.GetText(), "");

  struct Case {
    const char* type;
    std::function<void(int16_t)> edit;
    const char* stored;
  };
  // Each edit sets the part of the item its control uses: a whole number, a real or a text. A real
  // is stored with fifteen decimals, so 0.25 becomes 0.250000000000000.
  const Case cases[] = {
      {"IfcInteger", [this](int16_t item) { SetValue(item, 42); }, "42"},
      {"IfcLengthMeasure", [this](int16_t item) { SetReal(item, 0.25); }, "0.250000000000000"},
      {"IfcBoolean", [this](int16_t item) { SetValue(item, 1); }, "1"},
      {"IfcText", [this](int16_t item) { SetText(item, "edited"); }, "edited"},
      {"IfcLogical", [this](int16_t item) { SetValue(item, 3); }, "3"},
  };
  for (const Case& c : cases) {
    // Starts neither optional nor with a value, so HasValue being true afterwards is the work of
    // Store.
    auto p = Single(c.type, "", false, false);
    auto v = View(*p);
    c.edit(static_cast<CXPropertyViewer_SingleValue&>(*v).ValueItem);
    ASSERT_TRUE(v->Store());
    EXPECT_STREQ(p->Value.GetText(), c.stored) << c.type;
    EXPECT_TRUE(p->HasValue) << "not optional: always a value";
  }
}

TEST_F(ViewersTest, ControlsShowTheValueTextsOfTheirKind) {
  struct Case {
    const char* type;
    const char* value;
    int32_t shown;
  };
  // Texts outside a control's range fall back: a logical of 7 or an empty one selects entry 1. A
  // boolean is on for "1" but not for "01", and an integer takes its leading digits, so 12abc
  // shows 12.
  const Case cases[] = {
      {"IfcLogical", "3", 3}, {"IfcLogical", "7", 1}, {"IfcLogical", "", 1},
      {"IfcBoolean", "1", 1}, {"IfcBoolean", "01", 0}, {"IfcInteger", "12abc", 12},
  };
  for (const Case& c : cases) {
    auto p = Single(c.type, c.value, false, true);
    auto v = View(*p);
    const int16_t item = static_cast<CXPropertyViewer_SingleValue&>(*v).ValueItem;
    EXPECT_EQ(Item(item).value, c.shown) << c.type << " " << c.value;
    if (std::string(c.type) == "IfcLogical") {
      // Popup entries count from 1, so the order of this list gives the stored numbers their
      // meaning: 1 is UNKNOWN, 2 FALSE and 3 TRUE. Reordering it would change what existing values
      // say.
      EXPECT_EQ(Item(item).entries, (std::vector<std::string>{"UNKNOWN", "FALSE", "TRUE"}));
    }
  }
  bool made = true;
  auto blank = Single("IfcBoolean ", "1", true, true);
  auto v = View(*blank, &made);
  EXPECT_FALSE(made) << "a data type with a blank has no control";
  EXPECT_EQ(static_cast<CXPropertyViewer_SingleValue&>(*v).ValueItem, 0);
  EXPECT_TRUE(Item(v->NameItem).visible);
}

TEST_F(ViewersTest, EnumeratedValuesChooseFromTheirRegisteredItems) {
  int32_t entry = -1;
  ASSERT_TRUE(EnumerationRegistry::Add(CXString("PEnum_ViewerTest"), entry));
  // The order of adding is the order of the popup, so Green is entry 2 and Blue entry 3.
  for (const char* item : {"Red", "Green", "Blue"}) EnumerationRegistry::AddItem(entry, CXString(item));
  CXPropertyEnumValue p;
  p.EnumerationName.Assign("penum_viewertest");
  p.Values.push_back({CXString("green"), CXString("IfcLabel")});
  auto v = View(p);
  auto& e = static_cast<CXPropertyViewer_EnumValue&>(*v);
  EXPECT_EQ(Item(e.ValueItem).entries, (std::vector<std::string>{"Red", "Green", "Blue"}));
  EXPECT_EQ(Item(e.ValueItem).value, 2) << "matched without case";
  SetValue(e.ValueItem, 3);
  // Store writes the item as it was registered, Blue, with the type IfcLabel, while the
  // enumeration name keeps the property's own lower case spelling.
  ASSERT_TRUE(v->Store());
  EXPECT_EQ(Describe(p), "=[Blue:IfcLabel,]penum_viewertest");

  // With no value to match, the popup stands on entry 1. Store then writes Red, so storing an
  // untouched row gives the property a value.
  CXPropertyEnumValue nothing;
  nothing.EnumerationName.Assign("PEnum_ViewerTest");
  auto first = View(nothing);
  EXPECT_EQ(Item(static_cast<CXPropertyViewer_EnumValue&>(*first).ValueItem).value, 1);
  ASSERT_TRUE(first->Store());
  EXPECT_EQ(Describe(nothing), "=[Red:IfcLabel,]PEnum_ViewerTest");
}

// Without a registered enumeration there is no popup, and storing keeps
// the values the property has instead of reading a popup never made.
TEST_F(ViewersTest, AnEnumerationThatIsNotRegisteredStoresNothing) {
  CXPropertyEnumValue p;
  p.EnumerationName.Assign("PEnum_NeverRegistered");
  p.AddValue({CXString("kept"), CXString("IfcLabel")});
  bool made = true;
  auto v = View(p, &made);
  EXPECT_FALSE(made);
  EXPECT_EQ(static_cast<CXPropertyViewer_EnumValue&>(*v).ValueItem, 0);
  // Store still returns true: having no popup to read is not a failure, so the caller can go on
  // with its other rows.
  ASSERT_TRUE(v->Store());
  EXPECT_EQ(Describe(p), "=[kept:IfcLabel,]PEnum_NeverRegistered");
}

// Each bound takes the control of its own type and keeps it when stored.
TEST_F(ViewersTest, BoundsKeepTheirOwnTypes) {
  CXPropertyBoundedValue p;
  p.SetName("B");
  p.Optional = true;
  p.LowerType.Assign("IfcInteger");
  p.LowerValue.Assign("1");
  p.UpperType.Assign("IfcReal");
  p.UpperValue.Assign("9.5");
  auto v = View(p);
  auto& b = static_cast<CXPropertyViewer_BoundedValue&>(*v);
  EXPECT_EQ(v->RowHeight, 80);
  // Subkind 8 is the integer field and 3 the real field, so the two bounds of one row really have
  // different controls.
  EXPECT_EQ(Item(b.LowerValueItem).subkind, 8);
  EXPECT_EQ(Item(b.UpperValueItem).subkind, 3);
  EXPECT_EQ(Item(b.UpperValueItem).real, 9.5);
  // A bound has a switch of its own beside the switch of the row. All three are turned on, so that
  // Store takes both bounds.
  for (int16_t item : {v->OnOffItem, b.LowerOnOffItem, b.UpperOnOffItem}) SetValue(item, 1);
  SetValue(b.LowerValueItem, 2);
  SetReal(b.UpperValueItem, 7.25);
  ASSERT_TRUE(v->Store());
  EXPECT_EQ(Describe(p), "B=2:IfcInteger..7.250000000000000:IfcReal");
  EXPECT_TRUE(p.LowerSet && p.UpperSet);

  CXPropertyBoundedValue text;
  text.Optional = true;
  text.LowerType.Assign("IfcLabel");
  text.UpperType.Assign("IfcLabel");
  text.LowerValue.Assign("a");
  text.UpperValue.Assign("z");
  auto t = View(text);
  auto& tb = static_cast<CXPropertyViewer_BoundedValue&>(*t);
  EXPECT_EQ(Item(tb.LowerValueItem).text, "a");
  // The switches are on just as for the numbers above, so it is the text type that keeps "changed"
  // from being written.
  for (int16_t item : {t->OnOffItem, tb.LowerOnOffItem, tb.UpperOnOffItem}) SetValue(item, 1);
  SetText(tb.LowerValueItem, "changed");
  ASSERT_TRUE(t->Store());
  EXPECT_EQ(Describe(text), "=a:IfcLabel..z:IfcLabel?") << "text bounds are shown, not stored";
}

TEST_F(ViewersTest, AReadOnlyPropertyIsShownEmphasisedAndNeverStored) {
  auto p = Single("IfcLabel", "fixed", false, true);
  p->ReadOnly = true;
  auto v = View(*p);
  // The normal name font is 4; a read-only row adds the bit 0x20.
  EXPECT_EQ(Item(v->NameItem).font, 0x24);
  const int16_t item = static_cast<CXPropertyViewer_SingleValue&>(*v).ValueItem;
  EXPECT_EQ(Item(item).flags, PlItem_ReadOnly);
  // The text is put into the item past its read-only flag. The property stays "fixed" only because
  // Store itself respects ReadOnly.
  SetText(item, "edited");
  ASSERT_TRUE(v->Store());
  EXPECT_STREQ(p->Value.GetText(), "fixed");
}

TEST_F(ViewersTest, ReferenceAndTableRowsHaveADisabledEditButton) {
  CXPropertyReferenceValue reference;
  reference.Optional = true;
  CXPropertyTableValue table;
  // The list type is spelled out because the two addresses have different pointer types, from
  // which a braced list cannot deduce one.
  for (CXProperty* p : std::initializer_list<CXProperty*>{&reference, &table}) {
    auto v = View(*p);
    const int16_t button = static_cast<CXPropertyViewer_EditButton&>(*v).ValueItem;
    EXPECT_EQ(Item(button).text, "Edit");
    EXPECT_FALSE(Item(button).enabled);
    EXPECT_TRUE(Item(button).visible);
    EXPECT_TRUE(v->Store());
  }
  CXPropertySingleValue other;
  CXPropertyViewer_TableValue wrong(nullptr, dialog);
  // Property is set after construction, so that a table viewer meets a single value and
  // CreateItems has to notice the wrong kind.
  wrong.Property = &other;
  EXPECT_FALSE(wrong.CreateItems(0, 0)) << "a property of another kind makes no items";
  CXPropertyViewer_SingleValue noDialog(&other, 0);
  EXPECT_FALSE(noDialog.CreateItems(0, 0));
}

}  // namespace
}  // namespace properties::test
