// The item operations of Pnl's dialogs: what an add-on does to the items of
// an open dialog, kept in the item states so that tests read a layout
// without a screen. Every change is also one line of the dialog's events.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "platform/pnl/dialogs.h"

namespace planora {

namespace {

std::string Number(int32_t n) { return std::to_string(n); }

std::string ItemEvent(const char* operation, int16_t item) {
  return std::string(operation) + " " + Number(item);
}

} // namespace

// Finds an item of an open dialog, and reports a miss to the host as a fault naming the operation.
// The owner is set only on success, so callers must test the returned state before they touch the
// dialog record.
DialogItemState* Dialogs::FindItem(int16_t dialog, int16_t item, const char* operation,
                                   DialogRecord** owner) {
  DialogRecord* d = FindOpen(dialog);
  if (d) {
    const auto it = d->items.find(item);
    if (it != d->items.end()) {
      if (owner) *owner = d;
      return &it->second;
    }
  }
  // Without a host a miss goes unreported and the caller just gets null.
  if (host_)
    host_->Faults().Add("dialog-item", std::string(operation) + ": dialog " + Number(dialog) +
                                           (d ? " has no item " : " is not open, item ") +
                                           Number(item));
  return nullptr;
}

// On a miss the caller's rect is left as it was.
bool Dialogs::ItemRect(int16_t dialog, int16_t item, PlRect& rect) {
  const DialogItemState* state = FindItem(dialog, item, "rect");
  if (!state) return false;
  rect = state->rect;
  return true;
}

int16_t Dialogs::CreateItem(int16_t dialog, int32_t kind, int32_t subkind, int32_t code,
                            PlRect rect, int32_t flags) {
  DialogRecord* d = FindOpen(dialog);
  if (!d) {
    if (host_) host_->Faults().Add("dialog-item", "create: dialog " + Number(dialog) + " is not open");
    return 0;
  }
  // The items are ordered by number, so the last key is the highest. Items 1, 2 and 7 give the new
  // item number 8; the gap is not filled, and an empty dialog starts at 1.
  const int32_t highest = d->items.empty() ? 0 : d->items.rbegin()->first;
  // The number must fit int16_t; once 32767 is taken, the call returns 0 and leaves the dialog
  // unchanged.
  if (highest >= INT16_MAX) return 0;
  const int16_t item = int16_t(highest + 1);
  DialogItemState& state = d->items[item];
  state.created = true;
  state.kind = kind;
  state.subkind = subkind;
  state.code = code;
  state.flags = flags;
  state.rect = rect;
  char line[160];
  std::snprintf(line, sizeof line, "create %d kind %d.%d.%d at %d,%d size %dx%d flags 0x%x", item,
                kind, subkind, code, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, unsigned(flags));
  d->events.push_back(line);
  return item;
}

void Dialogs::DeleteItemsFrom(int16_t dialog, int16_t first) {
  DialogRecord* d = FindOpen(dialog);
  if (!d) return;
  // Removes the item numbered first and those above it, whether or not first itself exists. With
  // items 1, 2, 5 and 6, deleting from 3 leaves 1 and 2, and the next CreateItem gives 3.
  d->items.erase(d->items.lower_bound(first), d->items.end());
  d->events.push_back(ItemEvent("delete from", first));
}

void Dialogs::MoveItem(int16_t dialog, int16_t item, int16_t dx, int16_t dy, int16_t dw,
                       int16_t dh) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, "move", &d);
  if (!state) return;
  state->rect.left = int16_t(state->rect.left + dx);
  state->rect.top = int16_t(state->rect.top + dy);
  // The far edges take both the shift and the growth, so the size changes by dw and dh alone. Left
  // 10 and right 50 with dx 5 and dw 3 become 15 and 58: the width goes from 40 to 43.
  state->rect.right = int16_t(state->rect.right + dx + dw);
  state->rect.bottom = int16_t(state->rect.bottom + dy + dh);
  d->events.push_back(ItemEvent("move", item) + " by " + Number(dx) + "," + Number(dy) + " size " +
                      Number(dw) + "," + Number(dh));
}

void Dialogs::ShowItem(int16_t dialog, int16_t item, bool visible) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, visible ? "show" : "hide", &d);
  if (!state) return;
  state->visible = visible;
  // The event is written even when the item already had this visibility, so the events list calls
  // rather than changes.
  d->events.push_back(ItemEvent(visible ? "show" : "hide", item));
}

void Dialogs::EnableItem(int16_t dialog, int16_t item, bool enabled) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, enabled ? "enable" : "disable", &d);
  if (!state) return;
  state->enabled = enabled;
  d->events.push_back(ItemEvent(enabled ? "enable" : "disable", item));
}

void Dialogs::RedrawItem(int16_t dialog, int16_t item) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, "redraw", &d);
  if (!state) return;
  ++state->redraws;
  d->events.push_back(ItemEvent("redraw", item));
}

void Dialogs::SuspendDrawing(int16_t dialog, bool suspend) {
  DialogRecord* d = FindOpen(dialog);
  if (!d) return;
  // Suspensions nest: two suspends need two resumes before the count is back at 0. A resume at 0
  // leaves the count there, but still adds its event.
  if (suspend) {
    ++d->suspended;
  } else if (d->suspended > 0) {
    --d->suspended;
  }
  d->events.push_back(suspend ? "suspend drawing" : "resume drawing");
}

int32_t Dialogs::GetValue(int16_t dialog, int16_t item) {
  const DialogItemState* state = FindItem(dialog, item, "get value");
  // A missing item reads as 0, just like a stored 0; only the fault FindItem reports tells them
  // apart.
  return state ? state->value : 0;
}

double Dialogs::GetReal(int16_t dialog, int16_t item) {
  const DialogItemState* state = FindItem(dialog, item, "get real");
  return state ? state->real : 0.0;
}

void Dialogs::SetReal(int16_t dialog, int16_t item, double value) {
  if (DialogItemState* state = FindItem(dialog, item, "set real")) state->real = value;
}

const std::string* Dialogs::GetText(int16_t dialog, int16_t item) {
  const DialogItemState* state = FindItem(dialog, item, "get text");
  // Null means no such item, an empty string an item without text. The pointer leads into the
  // item's state, so it must not be kept once the item may be deleted.
  return state ? &state->text : nullptr;
}

void Dialogs::SetFont(int16_t dialog, int16_t item, int32_t font) {
  if (DialogItemState* state = FindItem(dialog, item, "font")) state->font = font;
}

// Sets one end of the range; the item's present value is not adjusted to it.
void Dialogs::SetRange(int16_t dialog, int16_t item, int32_t value, bool maximum) {
  DialogItemState* state = FindItem(dialog, item, maximum ? "set maximum" : "set minimum");
  if (!state) return;
  (maximum ? state->maximum : state->minimum) = value;
}

void Dialogs::InsertEntry(int16_t dialog, int16_t item, int32_t position, const char* text) {
  DialogItemState* state = FindItem(dialog, item, "insert entry");
  if (!state) return;
  // Positions count from 1 and name the place the new entry takes. With three entries, position 3
  // gives index 2, before the old third; position 9 is held to index 3, the end; 0 or less goes to
  // the front.
  const size_t at = position < 1 ? 0 : std::min(size_t(position - 1), state->entries.size());
  state->entries.insert(state->entries.begin() + std::ptrdiff_t(at), text ? text : "");
}

void Dialogs::SetEntryText(int16_t dialog, int16_t item, int32_t position, const char* text) {
  DialogItemState* state = FindItem(dialog, item, "entry text");
  // A position outside the list is ignored without a fault, since only a missing item is reported.
  if (!state || position < 1 || size_t(position) > state->entries.size()) return;
  state->entries[size_t(position - 1)] = text ? text : "";
}

int32_t Dialogs::EntryCount(int16_t dialog, int16_t item) {
  const DialogItemState* state = FindItem(dialog, item, "entry count");
  return state ? int32_t(state->entries.size()) : 0;
}

void Dialogs::RemoveRows(int16_t dialog, int16_t item) {
  if (DialogItemState* state = FindItem(dialog, item, "remove rows")) state->rows.clear();
}

void Dialogs::InsertRow(int16_t dialog, int16_t item, int32_t row) {
  DialogItemState* state = FindItem(dialog, item, "insert row");
  if (!state) return;
  // Same placing as in InsertEntry: below 1 means the front, past the end means append. The row
  // starts out with default contents, which SetRow fills in.
  const size_t at = row < 1 ? 0 : std::min(size_t(row - 1), state->rows.size());
  state->rows.insert(state->rows.begin() + std::ptrdiff_t(at), DialogListRow{});
}

void Dialogs::SetRow(int16_t dialog, int16_t item, int32_t row, const char* text,
                     const int32_t* value) {
  DialogItemState* state = FindItem(dialog, item, "row");
  if (!state || row < 1 || size_t(row) > state->rows.size()) return;
  DialogListRow& r = state->rows[size_t(row - 1)];
  // A null argument leaves that part of the row as it is, so text and value can be set in separate
  // calls.
  if (text) r.text = text;
  if (value) r.value = *value;
}

int32_t Dialogs::RowCount(int16_t dialog, int16_t item) {
  const DialogItemState* state = FindItem(dialog, item, "row count");
  return state ? int32_t(state->rows.size()) : 0;
}

const DialogListRow* Dialogs::Row(int16_t dialog, int16_t item, int32_t row) {
  const DialogItemState* state = FindItem(dialog, item, "row text");
  if (!state || row < 1 || size_t(row) > state->rows.size()) return nullptr;
  // The pointer leads into the row vector and holds only until rows are inserted or removed.
  return &state->rows[size_t(row - 1)];
}

// For a list, the item's value is its selected row counted from 1, with 0 for none. With row 3
// selected, deleting row 2 makes the value 2, deleting row 3 makes it 0, and deleting row 4 leaves
// it.
void Dialogs::DeleteRow(int16_t dialog, int16_t item, int32_t row) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, "delete row", &d);
  if (!state || row < 1 || size_t(row) > state->rows.size()) return;
  state->rows.erase(state->rows.begin() + std::ptrdiff_t(row - 1));
  // The selection stays on its row, and goes when its row goes.
  if (state->value == row)
    state->value = 0;
  else if (state->value > row)
    --state->value;
  d->events.push_back(ItemEvent("delete row", item) + " " + Number(row));
}

void Dialogs::SelectRow(int16_t dialog, int16_t item, int32_t row) {
  DialogItemState* state = FindItem(dialog, item, "select row");
  // Row 0 is accepted and clears the selection; a row past the end leaves the old one in place.
  if (state && row >= 0 && size_t(row) <= state->rows.size()) state->value = row;
}

void Dialogs::EnableEntry(int16_t dialog, int16_t item, int32_t position, bool enabled) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, "entry availability", &d);
  if (!state || position < 1) return;
  // The flags grow only as far as the highest position ever set, and are not tied to the number of
  // entries, so an entry can be withheld before it is inserted.
  if (state->entryUnavailable.size() < size_t(position)) state->entryUnavailable.resize(size_t(position), false);
  state->entryUnavailable[size_t(position - 1)] = !enabled;
  d->events.push_back(ItemEvent(enabled ? "offer entry" : "withhold entry", item) + " " + Number(position));
}

bool Dialogs::EntryAvailable(int16_t dialog, int16_t item, int32_t position) {
  const DialogItemState* state = FindItem(dialog, item, "entry availability");
  if (!state || position < 1 || size_t(position) > state->entries.size()) return false;
  // An entry past the end of the flags was never withheld and counts as available: with five
  // entries and two flags, entry 5 is offered.
  return size_t(position) > state->entryUnavailable.size() || !state->entryUnavailable[size_t(position - 1)];
}

int16_t Dialogs::RadioSelected(int16_t dialog, int32_t group) {
  const DialogRecord* d = FindOpen(dialog);
  if (!d) return 0;
  // Goes through the items by rising number and returns the first selected radio of the group; 0
  // means none is selected or the dialog is not open.
  for (const auto& [item, state] : d->items)
    if (state.layoutKind == "radio" && state.group == group && state.value != 0) return int16_t(item);
  return 0;
}

int16_t Dialogs::PageDialog(int16_t dialog, int32_t pageResource) {
  // The open list holds indexes into dialogs_, so only a page that is open now can be found,
  // matched by both its parent and its resource.
  for (const size_t at : open_) {
    const DialogRecord& d = dialogs_[at];
    if (d.parent == dialog && d.resourceId == pageResource) return d.id;
  }
  return 0;
}

void Dialogs::EnablePage(int16_t dialog, int16_t tabItem, int32_t page, bool enabled) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, tabItem, "page availability", &d);
  if (!state || page < 1 || size_t(page) > state->pages.size()) return;
  // The page is checked against pages but written to pageDisabled, so the two must be kept at the
  // same length wherever pages are filled.
  state->pageDisabled[size_t(page - 1)] = !enabled;
  d->events.push_back(ItemEvent(enabled ? "enable page" : "disable page", tabItem) + " " + Number(page));
}

int32_t Dialogs::ResourceOf(int16_t dialog) {
  const DialogRecord* d = FindOpen(dialog);
  return d ? d->resourceId : 0;
}

// Looks an item up without reporting a fault, unlike FindItem, so callers can ask whether an item
// exists.
const DialogItemState* Dialogs::Item(int16_t dialog, int16_t item) {
  DialogRecord* d = FindOpen(dialog);
  if (!d) return nullptr;
  const auto it = d->items.find(item);
  return it == d->items.end() ? nullptr : &it->second;
}

} // namespace planora
