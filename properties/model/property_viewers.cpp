/*
 * Shows one property as a row of items in a host panel and writes the user's input back into it.
 * CreateItems makes the items at a provisional place, Move lays them out from the row's left edge,
 * width and height, and Show and Hide switch them. HandleClick reacts to the on/off boxes, and the
 * property itself changes only in Store. The subclasses extend these steps with their own value
 * controls. Item number 0 stands for an item that was not made, and the move, show and hide
 * helpers skip it.
 */
#include "properties/model/property_viewers.h"

#include <cstdlib>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "properties/model/enumeration_registry.h"
#include "properties/model/property_value_text.h"

namespace {

constexpr int32_t kStylePlain = 4;
// The plain style with the further bit 0x20, used for the name of a read-only property.
constexpr int32_t kStyleEmphasised = 0x24;
constexpr int16_t kOnOffText = 37;  // item of string list 135
// Only a starting width for the value controls, which Move stretches to the row; the on/off boxes
// keep it.
constexpr int16_t kFieldWidth = 45;
constexpr int16_t kFieldHeight = 20;

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

CXString OnOffText() {
  IFCXString text;
  text.PutProgressText(kOnOffText);
  return text;
}

int32_t LeadingInteger(const CXString& text) { return int32_t(std::atol(text.GetText())); }

}  // namespace

CXPropertyViewer::CXPropertyViewer(CXProperty* property, int16_t dialog)
    : Property(property), Dialog(dialog) {}

CXPropertyViewer::~CXPropertyViewer() = default;

int16_t CXPropertyViewer::MakeItem(int32_t kind, int32_t subkind, int32_t code, int16_t x, int16_t y,
                                   int16_t width, int16_t height, int32_t flags) const {
  return Pnl().itemCreate(Dialog, kind, subkind, code, x, y, width, height, flags);
}

// The host moves an item by a distance, so the current rectangle is read first: from left 10 to a
// target of 85 the distance is 75. If the rectangle cannot be read, the item stays where it is.
void CXPropertyViewer::MoveTo(int16_t item, int16_t x, int16_t y) const {
  PlRect r{};
  if (!item || !Pnl().itemGetRect(Dialog, item, &r)) return;
  Pnl().itemMove(Dialog, item, int16_t(x - r.left), int16_t(y - r.top));
}

void CXPropertyViewer::MoveTo(int16_t item, int16_t x, int16_t y, int16_t width, int16_t height) const {
  PlRect r{};
  if (!item || !Pnl().itemGetRect(Dialog, item, &r)) return;
  // The size is passed as a difference too: an item 45 wide that should be 140 wide gets 95.
  Pnl().itemMoveResize(Dialog, item, int16_t(x - r.left), int16_t(y - r.top),
                       int16_t(width - (r.right - r.left)), int16_t(height - (r.bottom - r.top)));
}

void CXPropertyViewer::ShowItem(int16_t item, bool redraw) const {
  if (!item) return;
  Pnl().itemShow(Dialog, item);
  if (redraw) Pnl().itemRedraw(Dialog, item);
}

void CXPropertyViewer::HideItem(int16_t item) const {
  if (item) Pnl().itemHide(Dialog, item);
}

int32_t CXPropertyViewer::ValueOf(int16_t item) const { return item ? Pnl().itemGetValue(Dialog, item) : 0; }

// Returns the control filled and hidden, or 0 for a kind without one. Logical is among those,
// since CXPropertyViewer_SingleValue builds its popup itself. ReadValueControl must be given the
// same kind later, as the kind selects the host call that fits the item.
int16_t CXPropertyViewer::MakeValueControl(int32_t kind, const CXString& value, int16_t x, int16_t y) const {
  const int32_t readOnly = Property->ReadOnly ? PlItem_ReadOnly : 0;
  int16_t item = 0;
  switch (kind) {
    case kValueKindInteger:
      item = MakeItem(PlItem_Edit, 8, 0, x, y, kFieldWidth, kFieldHeight, readOnly);
      if (item) Pnl().itemSetValue(Dialog, item, LeadingInteger(value));
      break;
    case kValueKindReal:
      item = MakeItem(PlItem_Edit, 3, 0, x, y, kFieldWidth, kFieldHeight, readOnly);
      if (item) Pnl().itemSetReal(Dialog, item, std::atof(value.GetText()));
      break;
    case kValueKindBoolean:
      item = MakeItem(PlItem_CheckBox, 1, 0, x, y, kFieldWidth, kFieldHeight, readOnly);
      if (item) Pnl().itemSetValue(Dialog, item, value.GetLength() == 1 && value.GetText()[0] != '0');
      break;
    case kValueKindText:
      item = MakeItem(PlItem_Edit, 0, 0, x, y, kFieldWidth, kFieldHeight, readOnly);
      if (item) Pnl().itemSetText(Dialog, item, value.GetText());
      break;
    default:
      return 0;
  }
  if (!item) return 0;
  Pnl().itemSetFont(Dialog, item, kStylePlain);
  Pnl().itemHide(Dialog, item);
  return item;
}

bool CXPropertyViewer::ReadValueControl(int16_t item, int32_t kind, CXString& value) const {
  switch (kind) {
    case kValueKindInteger:
      value.Format("%d", Pnl().itemGetValue(Dialog, item));
      return true;
    case kValueKindReal:
      value.SetDouble(Pnl().itemGetReal(Dialog, item));
      return true;
    case kValueKindBoolean:
      value.Assign(Pnl().itemGetValue(Dialog, item) == 1 ? "1" : "0");
      return true;
    case kValueKindText: {
      const int32_t length = Pnl().itemGetTextLength(Dialog, item);
      // One byte more than the length leaves room for the terminator; a negative length is treated
      // as 0.
      std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
      // A count other than the announced length is taken as a failed read, and value keeps its old
      // text.
      if (Pnl().itemGetText(Dialog, item, text.data(), int32_t(text.size())) != length) return false;
      value.Assign(text.c_str());
      return true;
    }
    case kValueKindLogical:
      // The item value of a popup is its position counted from 1, which is the number the Logical
      // rule of IfcValueFromText expects.
      value.Format("%d", Pnl().itemGetValue(Dialog, item));
      return true;
    default:
      return false;
  }
}

// Control and label switch together; a caller that has no label to switch passes 0.
void CXPropertyViewer::ShowValue(int16_t control, int16_t label, bool on, bool redraw) const {
  if (on) {
    ShowItem(control, redraw);
    ShowItem(label, redraw);
  } else {
    HideItem(control);
    HideItem(label);
  }
}

// Fails only without a property or dialog; an item the host does not make is left at 0 and the
// rest of the row is still built.
bool CXPropertyViewer::CreateItems(int16_t x, int16_t y) {
  if (!Property || Dialog == 0) return false;
  // Starts outside the panel, and Move gives it its place and size.
  SeparatorItem = MakeItem(PlItem_Separator, 0, 0, -100, -100, 5, 5);
  if (Property->Optional) {
    OnOffItem = MakeItem(PlItem_CheckBox, 3, 0, x, y, kFieldWidth, kFieldHeight);
    if (OnOffItem) {
      Pnl().itemSetValue(Dialog, OnOffItem, Property->IsSet() ? 1 : 0);
      Pnl().itemSetText(Dialog, OnOffItem, OnOffText().GetText());
      Pnl().itemHide(Dialog, OnOffItem);
    }
  }
  NameItem = MakeItem(PlItem_Static, 0, 0, x, y, 180, kFieldHeight);
  if (NameItem) {
    Pnl().itemSetText(Dialog, NameItem, Property->GetName().GetText());
    Pnl().itemSetFont(Dialog, NameItem, Property->ReadOnly ? kStyleEmphasised : kStylePlain);
    Pnl().itemHide(Dialog, NameItem);
  }
  return true;
}

// With RowWidth 300 the name runs from 5 to 225 and the on/off box starts at 230, so they do not
// overlap. With y 100 and RowHeight 55 the separator stands at 150, so RowHeight must be set
// before this call.
void CXPropertyViewer::Move(int16_t y) {
  MoveTo(SeparatorItem, int16_t(RowLeft + 5), int16_t(y + RowHeight - 5), int16_t(RowWidth - 25), 3);
  MoveTo(NameItem, int16_t(RowLeft + 5), int16_t(y + 5), int16_t(RowWidth - 80), kFieldHeight);
  MoveTo(OnOffItem, int16_t(RowLeft + RowWidth - 70), y);
}

void CXPropertyViewer::Show(bool redraw) {
  ShowItem(SeparatorItem, redraw);
  ShowItem(OnOffItem, redraw);
  ShowItem(NameItem, redraw);
}

void CXPropertyViewer::Hide() {
  HideItem(SeparatorItem);
  HideItem(OnOffItem);
  HideItem(NameItem);
}

void CXPropertyViewer::Disable() {
  if (OnOffItem) Pnl().itemDisable(Dialog, OnOffItem);
  if (NameItem) Pnl().itemDisable(Dialog, NameItem);
}

// The test for 0 matters for a property without an on/off box, whose OnOffItem is 0 and would
// otherwise match.
bool CXPropertyViewer::HandleClick(int16_t item) { return item != 0 && item == OnOffItem; }

// A property that is not optional has no box and counts as switched on.
bool CXPropertyViewer::IsSwitchedOn() const { return OnOffItem == 0 || ValueOf(OnOffItem) == 1; }

// ---------------------------------------------------------------- single and enumerated values

CXPropertyViewer_ValueRow::CXPropertyViewer_ValueRow(CXProperty* property, int16_t dialog)
    : CXPropertyViewer(property, dialog) {}

CXPropertyViewer_ValueRow::~CXPropertyViewer_ValueRow() = default;

// Makes everything but the value control, which the calling subclass creates and keeps in
// ValueItem.
bool CXPropertyViewer_ValueRow::CreateLabelledItems(int16_t x, int16_t y) {
  RowHeight = 55;
  if (!CXPropertyViewer::CreateItems(x, y)) return false;
  ValueLabelItem = MakeItem(PlItem_Static, 0, 0, x, y, 30, kFieldHeight);
  if (ValueLabelItem) {
    Pnl().itemSetText(Dialog, ValueLabelItem, "Value");
    Pnl().itemSetFont(Dialog, ValueLabelItem, kStylePlain);
  }
  return true;
}

void CXPropertyViewer_ValueRow::Move(int16_t y) {
  CXPropertyViewer::Move(y);
  MoveTo(ValueLabelItem, int16_t(RowLeft + 45), int16_t(y + 30));
  // Ends at the same right edge as the name: with RowWidth 300 it is 140 wide, from 85 to 225.
  MoveTo(ValueItem, int16_t(RowLeft + 85), int16_t(y + 25), int16_t(RowWidth - 160), kFieldHeight);
}

void CXPropertyViewer_ValueRow::Show(bool redraw) {
  CXPropertyViewer::Show(redraw);
  if (ValueItem) ShowValue(ValueItem, ValueLabelItem, IsSwitchedOn(), redraw);
}

void CXPropertyViewer_ValueRow::Hide() {
  CXPropertyViewer::Hide();
  HideItem(ValueItem);
  HideItem(ValueLabelItem);
}

// Reads the box as it stands now, so the host must have changed its state before this call. The
// property is not touched until Store.
bool CXPropertyViewer_ValueRow::HandleClick(int16_t item) {
  if (item == 0 || item != OnOffItem) return false;
  ShowValue(ValueItem, ValueLabelItem, ValueOf(OnOffItem) > 0, false);
  return true;
}

CXPropertyViewer_SingleValue::CXPropertyViewer_SingleValue(CXPropertySingleValue* property, int16_t dialog)
    : CXPropertyViewer_ValueRow(property, dialog) {}

CXPropertyViewer_SingleValue::~CXPropertyViewer_SingleValue() = default;

bool CXPropertyViewer_SingleValue::CreateItems(int16_t x, int16_t y) {
  auto* property = dynamic_cast<CXPropertySingleValue*>(Property);
  if (!property || !CreateLabelledItems(x, y)) return false;
  const int32_t kind = DataTypeValueKind(property->DataType);
  if (kind != kValueKindLogical) {
    ValueItem = MakeValueControl(kind, property->Value, x, y);
    return ValueItem != 0;
  }
  ValueItem = MakeItem(PlItem_Popup, 100, 5, x, y, kFieldWidth, kFieldHeight);
  if (!ValueItem) return false;
  const std::string choices = property->ChoiceList();
  // Splits the list at the bars: for A|B the entries start at 0 and 2, then at becomes 4 and
  // passes the size of 3. The <= keeps an empty entry after a final bar and gives an empty list
  // one empty entry.
  for (size_t at = 0; at <= choices.size();) {
    const size_t bar = choices.find('|', at);
    // npos is replaced by the size because npos + 1 would wrap to 0 and start the loop again.
    const size_t end = bar == std::string::npos ? choices.size() : bar;
    Pnl().popupAppend(Dialog, ValueItem, choices.substr(at, end - at).c_str());
    at = end + 1;
  }
  const int32_t selected = LeadingInteger(property->Value);
  const int32_t count = Pnl().popupCount(Dialog, ValueItem);
  // The value text is a position in the popup. With three entries 3 is kept, while 4 or an empty
  // text selects the first.
  Pnl().itemSetValue(Dialog, ValueItem, selected >= 1 && selected <= count ? selected : 1);
  Pnl().itemSetFont(Dialog, ValueItem, kStylePlain);
  Pnl().itemHide(Dialog, ValueItem);
  return true;
}

bool CXPropertyViewer_SingleValue::Store() {
  auto* property = dynamic_cast<CXPropertySingleValue*>(Property);
  if (!property) return false;
  // Has to come before any write: the Logical popup is made without the read-only flag, so this
  // return keeps a change made there out of the property.
  if (property->ReadOnly) return true;
  const int32_t on = property->Optional ? ValueOf(OnOffItem) : 1;
  property->HasValue = on > 0;
  if (!property->HasValue) property->Value.Empty();
  if (on == 0 || !ValueItem) return true;
  // The kind is derived again from DataType, which therefore must not change between CreateItems
  // and Store.
  if (ReadValueControl(ValueItem, DataTypeValueKind(property->DataType), property->Value))
    property->HasValue = true;
  return true;
}

CXPropertyViewer_EnumValue::CXPropertyViewer_EnumValue(CXPropertyEnumValue* property, int16_t dialog)
    : CXPropertyViewer_ValueRow(property, dialog) {}

CXPropertyViewer_EnumValue::~CXPropertyViewer_EnumValue() = default;

bool CXPropertyViewer_EnumValue::CreateItems(int16_t x, int16_t y) {
  auto* property = dynamic_cast<CXPropertyEnumValue*>(Property);
  if (!property || !CreateLabelledItems(x, y)) return false;
  // The enumeration must be registered by now. If it is not, the call fails with the name and
  // label items already made.
  const int32_t entry = EnumerationRegistry::Find(property->EnumerationName);
  if (entry < 0) return false;
  ValueItem = MakeItem(PlItem_Popup, 100, 5, x, y, kFieldWidth, kFieldHeight);
  if (!ValueItem) return false;
  const CXString current = property->Values.empty() ? CXString("") : property->Values.front().value;
  int32_t selected = 1;
  for (int32_t i = 0; i < EnumerationRegistry::Count(entry); ++i) {
    const CXString text = EnumerationRegistry::Item(entry, i);
    Pnl().popupInsert(Dialog, ValueItem, i + 1, text.GetText());
    // Kept in step with the popup: its entry i + 1 is Choices[i], and Store relies on that.
    Choices.push_back({text, CXString("IfcLabel")});
    // Case is ignored in the match. When no entry matches, the first one stays selected.
    if (text.EqualsNoCase(current)) selected = i + 1;
  }
  Pnl().itemSetValue(Dialog, ValueItem, selected);
  Pnl().itemSetFont(Dialog, ValueItem, kStylePlain);
  Pnl().itemHide(Dialog, ValueItem);
  return true;
}

// Without a popup (an enumeration that is not registered) there is no
// choice to store: the property keeps what it holds.
bool CXPropertyViewer_EnumValue::Store() {
  auto* property = dynamic_cast<CXPropertyEnumValue*>(Property);
  if (!property) return false;
  if (property->ReadOnly || !ValueItem) return true;
  const int32_t on = property->Optional ? ValueOf(OnOffItem) : 1;
  property->HasValue = on > 0;
  if (!property->HasValue) property->Values.clear();
  if (on == 0) return true;
  // The single selection replaces the whole list, so a property that held several values comes out
  // with one.
  property->Values.clear();
  // Position 3 is Choices[2]. Position 0 gives -1, fails the range test, and an empty pair is
  // added in place of a choice.
  const int32_t at = ValueOf(ValueItem) - 1;
  const bool inside = at >= 0 && size_t(at) < Choices.size();
  property->AddValue(inside ? Choices[size_t(at)] : CXValuePair{CXString(""), CXString("")});
  return true;
}

// ---------------------------------------------------------------- bounded value

CXPropertyViewer_BoundedValue::CXPropertyViewer_BoundedValue(CXPropertyBoundedValue* property,
                                                             int16_t dialog)
    : CXPropertyViewer(property, dialog) {}

CXPropertyViewer_BoundedValue::~CXPropertyViewer_BoundedValue() = default;

// Each bound has the control of its own type.
bool CXPropertyViewer_BoundedValue::CreateItems(int16_t x, int16_t y) {
  auto* property = dynamic_cast<CXPropertyBoundedValue*>(Property);
  if (!property) return false;
  RowHeight = 80;
  if (!CXPropertyViewer::CreateItems(x, y)) return false;
  LowerValueItem = MakeValueControl(DataTypeValueKind(property->LowerType), property->LowerValue, x, y);
  UpperValueItem = MakeValueControl(DataTypeValueKind(property->UpperType), property->UpperValue, x, y);
  // A missing control does not end the creation: the boxes and labels are still made, and the
  // failure is reported at the end.
  const bool controls = LowerValueItem != 0 && UpperValueItem != 0;
  const CXString onOff = OnOffText();
  // The pairs carry the addresses of the viewer's fields, so the loop stores each new item number
  // in the viewer itself.
  for (auto [item, set] : {std::pair{&LowerOnOffItem, property->LowerSet},
                           std::pair{&UpperOnOffItem, property->UpperSet}}) {
    *item = MakeItem(PlItem_CheckBox, 3, 0, x, y, kFieldWidth, kFieldHeight);
    if (!*item) continue;
    Pnl().itemSetValue(Dialog, *item, set ? 1 : 0);
    Pnl().itemSetText(Dialog, *item, onOff.GetText());
    Pnl().itemHide(Dialog, *item);
  }
  for (auto [item, text] : {std::pair{&UpperLabelItem, "UpperValue"}, std::pair{&LowerLabelItem, "LowerValue"}}) {
    *item = MakeItem(PlItem_Static, 0, 0, x, y, 60, kFieldHeight);
    if (!*item) continue;
    Pnl().itemSetText(Dialog, *item, text);
    Pnl().itemSetFont(Dialog, *item, kStylePlain);
  }
  return controls;
}

// The upper bound stands above the lower one: for y 100 they are at 125 and 150, and RowHeight 80
// puts the separator at 175.
void CXPropertyViewer_BoundedValue::Move(int16_t y) {
  CXPropertyViewer::Move(y);
  const int16_t controlX = int16_t(RowLeft + 85);
  const int16_t controlWidth = int16_t(RowWidth - 160);
  const int16_t boxX = int16_t(RowLeft + RowWidth - 70);
  MoveTo(UpperValueItem, controlX, int16_t(y + 25), controlWidth, kFieldHeight);
  MoveTo(LowerValueItem, controlX, int16_t(y + 50), controlWidth, kFieldHeight);
  MoveTo(UpperOnOffItem, boxX, int16_t(y + 25));
  MoveTo(LowerOnOffItem, boxX, int16_t(y + 50));
  MoveTo(UpperLabelItem, int16_t(RowLeft + 15), int16_t(y + 25));
  MoveTo(LowerLabelItem, int16_t(RowLeft + 15), int16_t(y + 50));
}

// The state of the whole property rules the boxes and labels; a bound's control also needs its own
// box ticked. The labels are kept out of ShowValue because a bound that is off still shows its
// label.
void CXPropertyViewer_BoundedValue::ShowBounds(bool on, bool redraw) const {
  for (int16_t item : {LowerOnOffItem, UpperOnOffItem, UpperLabelItem, LowerLabelItem}) {
    if (on) {
      ShowItem(item, redraw);
    } else {
      HideItem(item);
    }
  }
  ShowValue(LowerValueItem, 0, on && ValueOf(LowerOnOffItem) > 0, redraw);
  ShowValue(UpperValueItem, 0, on && ValueOf(UpperOnOffItem) > 0, redraw);
}

void CXPropertyViewer_BoundedValue::Show(bool redraw) {
  CXPropertyViewer::Show(redraw);
  ShowBounds(IsSwitchedOn(), redraw);
}

void CXPropertyViewer_BoundedValue::Hide() {
  CXPropertyViewer::Hide();
  for (int16_t item : {LowerValueItem, UpperValueItem, LowerOnOffItem, UpperOnOffItem, UpperLabelItem,
                       LowerLabelItem})
    HideItem(item);
}

bool CXPropertyViewer_BoundedValue::HandleClick(int16_t item) {
  if (item == 0) return false;
  if (item == OnOffItem) {
    // Goes through ShowBounds so that switching the property on does not reveal a bound whose own
    // box is unticked.
    ShowBounds(IsSwitchedOn(), false);
    return true;
  }
  if (item == LowerOnOffItem) {
    ShowValue(LowerValueItem, 0, ValueOf(LowerOnOffItem) > 0, false);
    return true;
  }
  if (item == UpperOnOffItem) {
    ShowValue(UpperValueItem, 0, ValueOf(UpperOnOffItem) > 0, false);
    return true;
  }
  return false;
}

// A bound of a text type is shown but not stored; each bound keeps its own
// type.
bool CXPropertyViewer_BoundedValue::Store() {
  auto* property = dynamic_cast<CXPropertyBoundedValue*>(Property);
  if (!property) return false;
  if (property->ReadOnly) return true;
  const int32_t lowerOn = property->Optional ? ValueOf(LowerOnOffItem) : 0;
  const int32_t upperOn = property->Optional ? ValueOf(UpperOnOffItem) : 0;
  // The set flag takes the state of the box whatever follows. The value text changes only for a
  // ticked bound with an integer or real control, and otherwise stays as it was.
  const auto store = [&](int32_t on, int16_t control, const CXString& type, CXString& value, bool& set) {
    set = on > 0;
    const int32_t kind = DataTypeValueKind(type);
    if (!set || !control || (kind != kValueKindInteger && kind != kValueKindReal)) return;
    if (ReadValueControl(control, kind, value)) property->HasValue = true;
  };
  store(lowerOn, LowerValueItem, property->LowerType, property->LowerValue, property->LowerSet);
  store(upperOn, UpperValueItem, property->UpperType, property->UpperValue, property->UpperSet);
  return true;
}

// ---------------------------------------------------------------- reference and table values

CXPropertyViewer_EditButton::CXPropertyViewer_EditButton(CXProperty* property, int16_t dialog)
    : CXPropertyViewer(property, dialog) {}

CXPropertyViewer_EditButton::~CXPropertyViewer_EditButton() = default;

bool CXPropertyViewer_EditButton::CreateItems(int16_t x, int16_t y) {
  // Asked before any item is made, so a property of the wrong kind leaves nothing behind in the
  // dialog. The virtual call reaches the subclass because the object is complete by now, which it
  // would not be in the constructor.
  if (!ViewsItsKind()) return false;
  RowHeight = 55;
  if (!CXPropertyViewer::CreateItems(x, y)) return false;
  ValueItem = MakeItem(PlItem_Button, 1, 0, x, y, 30, kFieldHeight);
  if (!ValueItem) return false;
  Pnl().itemSetText(Dialog, ValueItem, "Edit");
  Pnl().itemSetFont(Dialog, ValueItem, kStylePlain);
  // The button is visible but takes no input, and HandleClick answers only for the on/off box.
  Pnl().itemDisable(Dialog, ValueItem);
  return true;
}

void CXPropertyViewer_EditButton::Move(int16_t y) {
  CXPropertyViewer::Move(y);
  MoveTo(ValueItem, int16_t(RowLeft + 85), int16_t(y + 25), int16_t(RowWidth - 160), kFieldHeight);
}

void CXPropertyViewer_EditButton::Show(bool redraw) {
  CXPropertyViewer::Show(redraw);
  ShowItem(ValueItem, redraw);
}

void CXPropertyViewer_EditButton::Hide() {
  CXPropertyViewer::Hide();
  HideItem(ValueItem);
}

bool CXPropertyViewer_EditButton::HandleClick(int16_t item) { return item != 0 && item == OnOffItem; }

// Copies nothing into the property; the result only tells whether it is of the kind this row is
// for.
bool CXPropertyViewer_EditButton::Store() { return ViewsItsKind(); }

CXPropertyViewer_ReferenceValue::CXPropertyViewer_ReferenceValue(CXPropertyReferenceValue* property,
                                                                 int16_t dialog)
    : CXPropertyViewer_EditButton(property, dialog) {}

CXPropertyViewer_ReferenceValue::~CXPropertyViewer_ReferenceValue() = default;

bool CXPropertyViewer_ReferenceValue::ViewsItsKind() const {
  // A null Property gives false as well, since dynamic_cast of a null pointer yields null.
  return dynamic_cast<CXPropertyReferenceValue*>(Property) != nullptr;
}

CXPropertyViewer_TableValue::CXPropertyViewer_TableValue(CXPropertyTableValue* property, int16_t dialog)
    : CXPropertyViewer_EditButton(property, dialog) {}

CXPropertyViewer_TableValue::~CXPropertyViewer_TableValue() = default;

bool CXPropertyViewer_TableValue::ViewsItsKind() const {
  return dynamic_cast<CXPropertyTableValue*>(Property) != nullptr;
}
