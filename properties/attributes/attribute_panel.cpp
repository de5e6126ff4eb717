/*
 * Turns a node's attribute set into rows of dialog items through the host's panel functions,
 * scrolls them and writes the edits back. A build walks the set recursively, makes hidden items at
 * one common spot, then moves each row to its place and shows those that fit. A scroll shifts the
 * items by whole rows and decides anew which are shown. Until the store step the controls alone
 * hold the edits. The records point straight at the node's attributes, so storing has to happen
 * while those still exist.
 */
#include "properties/attributes/attribute_panel.h"

#include <cstdlib>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "properties/attributes/attribute_vocabulary.h"

namespace {

// Layout, row count and scroll distance all use this pitch and go wrong if they differ. With
// controls 20 high it leaves 10 between rows.
constexpr int32_t kRowPitch = 30;
constexpr int16_t kControlWidth = 45;
constexpr int16_t kControlHeight = 20;
constexpr int16_t kLabelWidth = 80;
constexpr int32_t kFontPlain = 4;
constexpr int32_t kFontFixed = 36;
constexpr int16_t kOnOffText = 37;       // item of string list 135
constexpr int16_t kAttributesTitle = 87;  // item of string list 135
constexpr size_t kLongestChoice = 127;

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

// The entries of a choice list: every piece before a "|", empty ones too,
// and the text after the last "|" when it is not empty.
std::vector<std::string> ChoiceEntries(const char* list) {
  std::vector<std::string> entries;
  const std::string text(list);
  size_t at = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', at)) {
    // An entry over 127 characters is cut, not split, so the entries after it keep their numbers.
    entries.push_back(text.substr(at, std::min(bar - at, kLongestChoice)));
    at = bar + 1;
  }
  // "A|B|" and "A|B" both give A and B, and an empty list gives no entries.
  if (at < text.size()) entries.push_back(text.substr(at, kLongestChoice));
  return entries;
}

}  // namespace

AttributeDialogPanel::AttributeDialogPanel(int16_t dialogId, int16_t frameItem)
    : dialog(dialogId), frame(frameItem) {}

// Also sets visibleRows, so a build and a scroll both follow the frame's present size. The 20 is
// the space above the first row: a frame 200 high holds (200 - 20) / 30 = 6 rows, and a row that
// fits only in part is not counted.
bool AttributeDialogPanel::FrameRows(PlRect& rect) {
  if (!Pnl().itemGetRect(dialog, frame, &rect)) return false;
  visibleRows = (rect.bottom - rect.top - 20) / kRowPitch;
  return true;
}

// Fills the control from the attribute's text, which is the stored form of each kind, so text that
// is no number reads as 0. The control stays hidden at x, y until BuildAttributeDialogItems places
// it. Returns 0 when the kind has no control or the host made none.
int16_t AttributeDialogPanel::MakeValueControl(CXAttribute& attribute) {
  const int32_t readOnly = attribute.fixed ? PlItem_ReadOnly : 0;
  const char* text = attribute.text.GetText();
  int16_t item = 0;
  switch (attribute.kind) {
    case kAttrKindInteger:
      item = Pnl().itemCreate(dialog, PlItem_Edit, 8, 0, x, y, kControlWidth, kControlHeight, readOnly);
      if (item) Pnl().itemSetValue(dialog, item, int32_t(std::atol(text)));
      break;
    case kAttrKindReal:
      item = Pnl().itemCreate(dialog, PlItem_Edit, 3, 0, x, y, kControlWidth, kControlHeight, readOnly);
      if (item) Pnl().itemSetReal(dialog, item, std::atof(text));
      break;
    case kAttrKindBoolean:
      item = Pnl().itemCreate(dialog, PlItem_CheckBox, 1, 0, x, y, kControlWidth, kControlHeight, readOnly);
      if (item) Pnl().itemSetValue(dialog, item, int32_t(std::atol(text)));
      break;
    case kAttrKindString:
      item = Pnl().itemCreate(dialog, PlItem_Edit, 0, 0, x, y, kControlWidth, kControlHeight, readOnly);
      if (item) Pnl().itemSetText(dialog, item, text);
      break;
    case kAttrKindEnumeration: {
      // Without a select attribute there is no pop-up, and StoreAttributeDialogValues then reads
      // no choice for the row.
      if (attribute.Tag() != CXAttributeSelect::kTag) return 0;
      item = Pnl().itemCreate(dialog, PlItem_Popup, 100, 5, x, y, kControlWidth, kControlHeight, 0);
      if (!item) return 0;
      for (const std::string& entry : ChoiceEntries(AttributeChoiceList(attribute.id)))
        Pnl().popupAppend(dialog, item, entry.c_str());
      // The text holds the number of the choice, counted from 1. With three entries "2" selects
      // the second, while "", "0" and "7" fall back to the first.
      const int32_t n = int32_t(std::atol(text));
      Pnl().itemSetValue(dialog, item, n > 1 && n <= Pnl().popupCount(dialog, item) ? n : 1);
      break;
    }
    default:
      return 0;
  }
  if (!item) return 0;
  Pnl().itemSetFont(dialog, item, kFontPlain);
  // A fixed string stays enabled; its edits are undone as they are made.
  if (attribute.fixed && attribute.kind != kAttrKindString) Pnl().itemDisable(dialog, item);
  Pnl().itemHide(dialog, item);
  return item;
}

// Appends to items, so the caller clears them first. A nested set gets no row itself; its
// attributes take the place where it stands.
void AttributeDialogPanel::AddAttributeDialogItems(CXAttributeSet& set) {
  IFCXString onOff;
  onOff.PutProgressText(kOnOffText);
  for (int32_t i = 0; i < set.Count(); ++i) {
    // A shared set holds no rows; every row's attribute is its set's own,
    // since the panel's edits write into it.
    const CXAttribute* child = set.ChildAt(i);
    if (CXAttributeSet::IsShared(child) && child->Tag() == CXAttributeSet::kTag) continue;
    CXAttribute* attribute = set.OwnChildAt(i);
    if (!attribute) continue;
    if (attribute->Tag() == CXAttributeSet::kTag) {
      AddAttributeDialogItems(static_cast<CXAttributeSet&>(*attribute));
      continue;
    }
    AttributeDialogItem record;
    record.attribute = attribute;
    if (attribute->optional) {
      record.checkItem = Pnl().itemCreate(dialog, PlItem_CheckBox, 3, 0, x, y, kControlWidth, kControlHeight, 0);
      if (record.checkItem) {
        Pnl().itemSetText(dialog, record.checkItem, onOff.GetText());
        // From here until the values are stored the box, not hasValue, tells whether the attribute
        // is on.
        Pnl().itemSetValue(dialog, record.checkItem, attribute->hasValue ? 1 : 0);
        Pnl().itemHide(dialog, record.checkItem);
      }
    }
    record.labelItem = Pnl().itemCreate(dialog, PlItem_Static, 0, 0, x, y, kLabelWidth, kControlHeight, 0);
    if (record.labelItem) {
      Pnl().itemSetText(dialog, record.labelItem, AttributeLabel(attribute->id));
      Pnl().itemSetFont(dialog, record.labelItem, attribute->fixed ? kFontFixed : kFontPlain);
      Pnl().itemHide(dialog, record.labelItem);
    }
    record.valueItem = MakeValueControl(*attribute);
    // The record is kept even without a value control, so the attribute still has a row with its
    // label.
    items.push_back(record);
  }
}

// The panel's items sit above its scroll bar, which is made first and
// stays; the scroll bar rather than the rows tells whether it exists, so
// that a node without rows leaves no scroll bar behind.
void AttributeDialogPanel::BuildAttributeDialogItems(CXAttributedNode* node, bool readOnly, int32_t viewerRow) {
  if (!node) return;
  // StoreAttributeDialogValues finds the node again by this row.
  row = viewerRow;
  PlRect r{};
  if (!FrameRows(r)) return;
  x = int16_t(r.left + 5);
  y = int16_t(r.top + 5);
  if (scrollBar) {
    Pnl().itemsDeleteFrom(dialog, int16_t(scrollBar + 1));
  } else {
    scrollBar = Pnl().itemCreate(dialog, PlItem_ScrollBar, 1, 3, int16_t(r.right - 20), int16_t(r.top + 10), 18,
                                 int16_t(r.bottom - r.top - 20), 0);
  }
  IFCXString title;
  title.PutProgressText(kAttributesTitle);
  title.PutString(node->GetName());
  Pnl().itemSetText(dialog, frame, title.GetText());
  items.clear();
  AddAttributeDialogItems(node->GetAttributeSet());
  const int32_t n = RowsCount();
  if (n == 0) return;
  Pnl().itemSetMin(dialog, scrollBar, 0);
  // The value is the index of the top row, so even the last row can be scrolled to the top: five
  // rows give 0 to 4.
  Pnl().itemSetMax(dialog, scrollBar, n - 1);
  Pnl().itemSetValue(dialog, scrollBar, 0);
  if (visibleRows >= n) {
    Pnl().itemHide(dialog, scrollBar);
  } else {
    Pnl().itemShow(dialog, scrollBar);
  }
  first = 0;
  for (int32_t i = 0; i < n; ++i) {
    const AttributeDialogItem& record = items[size_t(i)];
    // The host takes distances, so the item's present corner is subtracted from each target. With
    // the frame's top at 100, row 2 starts at 100 + 20 + 60 = 180 and its label at 185. In a frame
    // 300 wide the value control becomes 300 - 165 = 135 wide, from 90 to 225, which leaves 5
    // before the box at 230.
    const int16_t top = int16_t(r.top + 20 + kRowPitch * i);
    PlRect at{};
    if (record.labelItem && Pnl().itemGetRect(dialog, record.labelItem, &at))
      Pnl().itemMove(dialog, record.labelItem, int16_t(r.left + 5 - at.left), int16_t(top + 5 - at.top));
    if (record.valueItem && Pnl().itemGetRect(dialog, record.valueItem, &at))
      Pnl().itemMoveResize(dialog, record.valueItem, int16_t(r.left + 90 - at.left), int16_t(top - at.top),
                           int16_t(r.right - r.left - 165 - (at.right - at.left)), 0);
    if (record.checkItem && Pnl().itemGetRect(dialog, record.checkItem, &at))
      Pnl().itemMove(dialog, record.checkItem, int16_t(r.right - 70 - at.left), int16_t(top - at.top));
    for (int16_t item : {record.checkItem, record.labelItem, record.valueItem}) {
      if (readOnly && item) Pnl().itemDisable(dialog, item);
    }
    // Rows past the frame stay hidden, as they were made, until a scroll reaches them.
    if (i >= first + visibleRows) continue;
    for (int16_t item : {record.checkItem, record.labelItem}) {
      if (item) Pnl().itemShow(dialog, item);
    }
    // Presence matters to the value control alone; an absent attribute still shows its label and
    // box.
    if (record.valueItem && record.attribute->IsPresent()) Pnl().itemShow(dialog, record.valueItem);
  }
}

// Fits the scroll bar to the frame as well, so it also serves a frame that was moved or resized.
// The caller sets first beforehand, because visibility is worked out from it.
void AttributeDialogPanel::ScrollAttributeDialogItems(int16_t dx, int16_t dy, bool redraw) {
  PlRect r{};
  if (!FrameRows(r)) return;
  const int32_t n = RowsCount();
  // Comes after the frame check, so the early return cannot leave drawing suspended.
  if (redraw) Pnl().dialogSuspendDrawing(dialog);
  PlRect bar{};
  if (scrollBar && Pnl().itemGetRect(dialog, scrollBar, &bar)) {
    Pnl().itemMoveResize(dialog, scrollBar, int16_t(r.right - 20 - bar.left), int16_t(r.top + 10 - bar.top), 0,
                         int16_t((r.bottom - r.top - 20) - (bar.bottom - bar.top)));
    // With first above 0 the bar stays even when all rows would fit, so the user can scroll back
    // to the top.
    if (visibleRows >= n && first == 0) {
      Pnl().itemHide(dialog, scrollBar);
    } else {
      Pnl().itemShow(dialog, scrollBar);
    }
  }
  // With first at 2 and six visible rows, rows 2 to 7 pass.
  const auto visible = [&](int32_t i) { return first <= i && i < first + visibleRows; };
  for (int32_t i = 0; i < n; ++i) {
    const AttributeDialogItem& record = items[size_t(i)];
    for (int16_t item : {record.checkItem, record.labelItem, record.valueItem}) {
      // Hidden items move too; otherwise a row would come back into view at its old place.
      if (item) Pnl().itemMove(dialog, item, dx, dy);
    }
    for (int16_t item : {record.checkItem, record.labelItem}) {
      if (!item) continue;
      if (visible(i)) {
        Pnl().itemShow(dialog, item);
      } else {
        Pnl().itemHide(dialog, item);
      }
    }
    if (!record.valueItem) continue;
    // The box is asked because a tick has not reached the attribute yet. A row without a box
    // counts as on.
    const bool on = !record.checkItem || Pnl().itemGetValue(dialog, record.checkItem) > 0;
    if (visible(i) && on) {
      Pnl().itemShow(dialog, record.valueItem);
    } else {
      Pnl().itemHide(dialog, record.valueItem);
    }
  }
  if (!redraw) return;
  Pnl().dialogResumeDrawing(dialog);
  // The frame is redrawn before the items that lie inside it.
  Pnl().itemRedraw(dialog, frame);
  for (int32_t i = 0; i < n; ++i) {
    if (!visible(i)) continue;
    const AttributeDialogItem& record = items[size_t(i)];
    if (record.checkItem) Pnl().itemRedraw(dialog, record.checkItem);
    if (record.labelItem) Pnl().itemRedraw(dialog, record.labelItem);
    if (record.valueItem && record.attribute->IsPresent()) Pnl().itemRedraw(dialog, record.valueItem);
  }
  if (scrollBar) Pnl().itemRedraw(dialog, scrollBar);
}

void AttributeDialogPanel::OnAttributeDialogScroll() {
  const int32_t n = RowsCount();
  if (n == 0) return;
  const int32_t v = Pnl().itemGetValue(dialog, scrollBar);
  // Needs the old top row, so it comes before first is changed. Going from row 2 to row 5 gives
  // -30 * 3 = -90, which moves the items up.
  const int16_t dy = int16_t(-kRowPitch * (v - first));
  first = v < 0 ? 0 : v > n ? n : v;
  ScrollAttributeDialogItems(0, dy, true);
}

// Items numbered below the scroll bar are not the panel's. A box only shows or hides its value
// control and leaves the attribute alone, while an edited fixed string gets the attribute's text
// back.
void AttributeDialogPanel::HandleAttributeDialogItem(int16_t item) {
  if (item < scrollBar) return;
  if (item == scrollBar) {
    OnAttributeDialogScroll();
    return;
  }
  for (const AttributeDialogItem& record : items) {
    if (record.checkItem && item == record.checkItem) {
      if (!record.valueItem) return;
      if (Pnl().itemGetValue(dialog, item) > 0) {
        Pnl().itemShow(dialog, record.valueItem);
      } else {
        Pnl().itemHide(dialog, record.valueItem);
      }
      return;
    }
    if (record.valueItem && item == record.valueItem) {
      if (record.attribute->fixed && record.attribute->kind == kAttrKindString)
        Pnl().itemSetText(dialog, item, record.attribute->text.GetText());
      return;
    }
  }
}

void AttributeDialogPanel::AttributeDialogItemCallback(int16_t item) {
  // The test for 0 keeps a panel without a scroll bar from answering to item 0.
  if (scrollBar && item == scrollBar) OnAttributeDialogScroll();
}

void AttributeDialogPanel::StoreAttributeDialogValues(CXNodeViewer& viewer) {
  if (!viewer.NodeAtRow(row)) return;
  CXString newName;
  CXString newLongName;
  bool renamed = false;
  bool longRenamed = false;
  for (const AttributeDialogItem& record : items) {
    CXAttribute& attribute = *record.attribute;
    if (attribute.fixed) continue;
    const bool on = !attribute.optional || (record.checkItem && Pnl().itemGetValue(dialog, record.checkItem) > 0);
    attribute.hasValue = on;
    if (!on) {
      // The old value is dropped, so a later build does not bring it back.
      attribute.text.Empty();
      continue;
    }
    if (!record.valueItem) continue;
    switch (attribute.kind) {
      case kAttrKindInteger:
      case kAttrKindBoolean:
      case kAttrKindEnumeration:
        // Numbers, ticks and choices share one decimal form, which MakeValueControl reads back:
        // the third choice is stored as "3".
        attribute.text.Format("%d", Pnl().itemGetValue(dialog, record.valueItem));
        break;
      case kAttrKindReal:
        attribute.text.SetDouble(Pnl().itemGetReal(dialog, record.valueItem));
        break;
      case kAttrKindString: {
        const int32_t length = Pnl().itemGetTextLength(dialog, record.valueItem);
        // A text of 5 characters gets 7 bytes, and a negative length counts as 0. If the host
        // returns another length than it announced, the attribute keeps its old text; continue
        // leaves the row, not just the switch.
        std::string text(size_t(length > 0 ? length : 0) + 2, '\0');
        if (Pnl().itemGetText(dialog, record.valueItem, text.data(), int32_t(text.size())) != length) continue;
        attribute.text.Assign(text.c_str());
        if (attribute.id == attribute_id::NAME) {
          newName = attribute.text;
          renamed = true;
        } else if (attribute.id == attribute_id::LONGNAME) {
          newLongName = attribute.text;
          longRenamed = true;
        }
        break;
      }
      default:
        continue;
    }
    attribute.hasValue = true;
  }
  CXAttributedNode* node = viewer.NodeAtRow(row);
  if (!node) return;
  // The node gets its names only after the loop has written the attributes, and its viewer rows
  // are updated last.
  if (renamed) node->SetName(newName.GetText(), true);
  if (longRenamed && node->IsRealObjectNode()) node->SetLongName(newLongName.GetText());
  node->UpdateViewerRows();
}

// Deletes the scroll bar too, which a build keeps. Setting scrollBar to 0 makes the next build
// create a new one.
void AttributeDialogPanel::FreeAttributeDialogItems() {
  if (scrollBar) Pnl().itemsDeleteFrom(dialog, scrollBar);
  items.clear();
  Pnl().itemSetText(dialog, frame, "");
  scrollBar = 0;
}
