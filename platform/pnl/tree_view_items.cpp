// The tree views, popup entry values and size of Pnl's dialogs, and the
// steps of a scripted answer that use them: a tree row chosen by its path
// of texts, a row dragged onto another, a popup entry chosen by its text or
// value, a resize.
#include <algorithm>
#include <charconv>
#include <string>

#include "platform/host/host.h"
#include "platform/pnl/dialogs.h"

namespace planora {

namespace {

// The whole text must be a number: "12a" fails, and so does "+5", as from_chars takes no plus
// sign. After a failure value may still have changed ("12a" leaves 12), so callers must not read
// it then.
bool ParseInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && !text.empty();
}

// "a/b" gives "a" and "b", and an empty path gives one empty text, so the result is never empty.
// There is no escape for a slash, so a row with one in its text cannot be named.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> texts;
  size_t from = 0;
  for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
    texts.push_back(path.substr(from, slash - from));
  texts.push_back(path.substr(from));
  return texts;
}

} // namespace

// The result points into the item's own state and must not be used after that item is gone.
TreeViewModel* Dialogs::Tree(int16_t dialog, int16_t item, const char* operation) {
  DialogItemState* state = FindItem(dialog, item, operation);
  if (!state) return nullptr;
  if (state->layoutKind != "treeview") {
    if (host_)
      host_->Faults().Add("dialog-item", std::string(operation) + ": item " + std::to_string(item) +
                                             " of dialog " + std::to_string(dialog) +
                                             " is no tree view");
    return nullptr;
  }
  return &state->tree;
}

void Dialogs::SetEntryValue(int16_t dialog, int16_t item, int32_t position, int32_t value) {
  DialogItemState* state = FindItem(dialog, item, "entry value");
  if (!state || position < 1 || size_t(position) > state->entries.size()) return;
  // Values are stored only as far as one was set, so this list may be shorter than the entries.
  // Setting position 3 first makes it 0, 0, value.
  if (state->entryValues.size() < size_t(position)) state->entryValues.resize(size_t(position), 0);
  state->entryValues[size_t(position - 1)] = value;
}

int32_t Dialogs::EntryValue(int16_t dialog, int16_t item, int32_t position) {
  const DialogItemState* state = FindItem(dialog, item, "entry value");
  // Checked against the values, not the entries: an entry that was never given a value answers 0.
  if (!state || position < 1 || size_t(position) > state->entryValues.size()) return 0;
  return state->entryValues[size_t(position - 1)];
}

const std::string* Dialogs::EntryText(int16_t dialog, int16_t item, int32_t position) {
  const DialogItemState* state = FindItem(dialog, item, "entry text");
  if (!state || position < 1 || size_t(position) > state->entries.size()) return nullptr;
  return &state->entries[size_t(position - 1)];
}

void Dialogs::RemoveEntries(int16_t dialog, int16_t item) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, "remove entries", &d);
  if (!state) return;
  // The three lists are matched by index, so they are emptied together. The value is the chosen
  // position counted from 1, and 0 leaves nothing chosen.
  state->entries.clear();
  state->entryValues.clear();
  state->entryUnavailable.clear();
  state->value = 0;
  d->events.push_back("remove entries " + std::to_string(item));
}

DialogSize* Dialogs::Size(int16_t dialog, const char* operation) {
  DialogRecord* d = FindOpen(dialog);
  if (!d && host_)
    host_->Faults().Add("dialog-item", std::string(operation) + ": dialog " + std::to_string(dialog) +
                                           " is not open");
  return d ? &d->size : nullptr;
}

void Dialogs::SetSize(int16_t dialog, int16_t width, int16_t height) {
  DialogSize* size = Size(dialog, "set size");
  if (!size) return;
  // Held in 32 bits because the difference of two 16-bit sizes may not fit in 16.
  const int32_t changeX = width - size->width, changeY = height - size->height;
  size->width = width;
  size->height = height;
  // Sent after the new size is stored, so a handler that asks for the size gets the new one.
  // Setting the same size again sends nothing, which also ends a handler that sets its own size in
  // reply.
  if (changeX != 0 || changeY != 0) Send(*FindOpen(dialog), PlDialogMsg_Resized, 0, changeX, changeY);
}

// On false the outputs are left as they were; DialogGetSize relies on this to answer 0.
bool Dialogs::LayoutSize(int16_t dialog, int16_t& width, int16_t& height) {
  const DialogRecord* d = FindOpen(dialog);
  if (!d) return false;
  width = int16_t(d->layout.width);
  height = int16_t(d->layout.height);
  return true;
}

int32_t Dialogs::MessageValue(int16_t dialog, int32_t which) {
  const DialogRecord* d = FindOpen(dialog);
  return d && (which == 0 || which == 1) ? d->messageValue[which] : 0;
}

DialogItemState* Dialogs::TreeViewOf(DialogRecord& d, const std::string& argument, const std::string& step,
                                     int16_t& item, std::string& path) {
  // "ITEM=PATH" names the tree view; a bare path goes to the first one
  // that shows.
  item = 0;
  path = argument;
  const size_t eq = argument.find('=');
  int32_t number = 0;
  // "5=Walls/Outer" gives item 5 and path "Walls/Outer". In "A=B" the part before the sign is no
  // item number, so the whole text stays the path.
  if (eq != std::string::npos && ParseInt(argument.substr(0, eq), number) && number > 0 &&
      number <= INT16_MAX) {
    item = int16_t(number);
    path = argument.substr(eq + 1);
  }
  DialogItemState* state = nullptr;
  for (auto& [n, s] : d.items)
    if (s.layoutKind == "treeview" && (item ? n == item : s.visible)) {
      // A view named by number is taken even when hidden, so that the check below can refuse it by
      // its number. A bare path stops at the first visible view, even if that one is disabled.
      item = int16_t(n);
      state = &s;
      break;
    }
  if (!state) {
    Refuse(d.id, "'" + step + "': there is no tree view to select in");
    return nullptr;
  }
  if (!state->enabled || !state->visible) {
    Refuse(d.id, "'" + step + "': tree view " + std::to_string(item) + " is disabled");
    return nullptr;
  }
  return state;
}

// The dialog must be open. False means the step was refused and nothing was changed or sent.
bool Dialogs::SelectPath(int16_t dialog, const std::string& argument) {
  DialogRecord* d = FindOpen(dialog);
  const std::string step = "select " + argument;
  int16_t item = 0;
  std::string path;
  DialogItemState* state = TreeViewOf(*d, argument, step, item, path);
  if (!state) return false;
  const int32_t row = state->tree.FindPath(SplitPath(path));
  if (row == 0) {
    Refuse(dialog, "'" + step + "': tree view " + std::to_string(item) + " has no row " + path);
    return false;
  }
  // Select adds to the selection, so it is cleared first to leave just this row.
  state->tree.Select(0);
  state->tree.Select(row);
  d->events.push_back("select " + std::to_string(item) + " row " + std::to_string(row));
  Send(*d, PlDialogMsg_Changed, item, PlTreeChange_Selection);
  return true;
}

// Only from may name the tree view; onto is a plain path looked up in the same view. The rows are
// not moved here: the handler is told of the drop and decides what becomes of them.
bool Dialogs::Drag(int16_t dialog, const std::string& from, const std::string& onto) {
  DialogRecord* d = FindOpen(dialog);
  const std::string step = "drag " + from + " " + onto;
  int16_t item = 0;
  std::string path;
  DialogItemState* state = TreeViewOf(*d, from, step, item, path);
  if (!state) return false;
  const int32_t dragged = state->tree.FindPath(SplitPath(path));
  const int32_t target = state->tree.FindPath(SplitPath(onto));
  if (dragged == 0 || target == 0) {
    Refuse(dialog, "'" + step + "': tree view " + std::to_string(item) + " has no row " + (dragged ? onto : path));
    return false;
  }
  // A row is never dropped on itself or on a row below it.
  for (int32_t at = target; at > 0; at = state->tree.Related(at, TreeViewModel::kParent)) {
    // The loop climbs from the target through its parents until Related gives -1. Dropping row 1
    // on its grandchild 3 goes 3, 2, 1 and is refused; dropping 3 on 1 meets only 1 and goes
    // ahead.
    if (at == dragged) {
      Refuse(dialog, "'" + step + "': a row cannot be dropped on itself or a row below it");
      return false;
    }
  }
  // The row pressed on becomes the selection, as the user sees it.
  state->tree.Select(0);
  state->tree.Select(dragged);
  d->events.push_back("select " + std::to_string(item) + " row " + std::to_string(dragged));
  Send(*d, PlDialogMsg_Changed, item, PlTreeChange_Selection);
  // The handler may close the dialog on the selection message, and the record must not be used
  // after that. The step still counts as done.
  if (!FindOpen(dialog)) return true;
  d->events.push_back("drop " + std::to_string(item) + " row " + std::to_string(dragged) + " on " +
                      std::to_string(target));
  // Only the target is passed; the handler finds the dragged row as the selected one.
  Send(*d, PlDialogMsg_Changed, item, PlTreeChange_Dropped, target);
  return true;
}

bool Dialogs::ChoosePopup(int16_t dialog, const std::string& itemText, const std::string& entry) {
  DialogRecord* d = FindOpen(dialog);
  const std::string step = "popup " + itemText + " " + entry;
  int32_t number = 0;
  // A text that is no number is taken as a label. This also replaces whatever a failed parse left
  // in number.
  if (!ParseInt(itemText, number)) number = LabelledItem(*d, itemText);
  const auto found = number > 0 ? d->items.find(number) : d->items.end();
  if (found == d->items.end() || found->second.layoutKind != "popup") {
    Refuse(dialog, "'" + step + "': there is no popup " + itemText);
    return false;
  }
  DialogItemState& state = found->second;
  if (!state.enabled || !state.visible) {
    Refuse(dialog, "'" + step + "': item " + itemText + " is disabled");
    return false;
  }
  // The entry of that text, else the entry of that value.
  size_t at = size_t(std::find(state.entries.begin(), state.entries.end(), entry) - state.entries.begin());
  int32_t value = 0;
  if (at == state.entries.size() && ParseInt(entry, value))
    at = size_t(std::find(state.entryValues.begin(), state.entryValues.end(), value) -
                state.entryValues.begin());
  const bool offered = at < state.entries.size() &&
                       (at >= state.entryUnavailable.size() || !state.entryUnavailable[at]);
  if (!offered) {
    Refuse(dialog, "'" + step + "': the popup does not offer " + entry);
    return false;
  }
  // The index counts from 0 and the value from 1, so the third entry is stored as 3.
  state.value = int32_t(at + 1);
  d->events.push_back("set " + itemText + "=" + std::to_string(at + 1));
  Send(*d, PlDialogMsg_Changed, int16_t(number));
  return true;
}

bool Dialogs::Resize(int16_t dialog, const std::string& dxText, const std::string& dyText) {
  DialogRecord* d = FindOpen(dialog);
  const std::string step = "resize " + dxText + " " + dyText;
  int32_t dx = 0, dy = 0;
  if (!ParseInt(dxText, dx) || !ParseInt(dyText, dy)) {
    Refuse(dialog, "'" + step + "' is not a step (resize DX DY)");
    return false;
  }
  DialogSize& size = d->size;
  if (size.growType == PlGrow_None) {
    Refuse(dialog, "'" + step + "': the dialog cannot be resized");
    return false;
  }
  // Its user resizes it only in the directions it grows in, never below
  // its minimum.
  const auto grown = [](int32_t now, int32_t by, int32_t least, bool grows) {
    // A direction that does not grow keeps its size, even one below the minimum. Otherwise width
    // 300 with DX -250 and minimum 200 comes to 50 and is raised to 200. A negative minimum counts
    // as 0.
    if (!grows) return now;
    return std::clamp(now + by, std::max<int32_t>(least, 0), int32_t(INT16_MAX));
  };
  const int32_t width = grown(size.width, dx, size.minWidth, size.growType & PlGrow_Width);
  const int32_t height = grown(size.height, dy, size.minHeight, size.growType & PlGrow_Height);
  // The change that really happened, not the one asked for: -100 in that example, and this is what
  // the event and the message carry.
  const int32_t changeX = width - size.width, changeY = height - size.height;
  size.width = int16_t(width);
  size.height = int16_t(height);
  d->events.push_back("resize by " + std::to_string(changeX) + "," + std::to_string(changeY));
  // Unlike SetSize, this sends the message even when both changes are 0.
  Send(*d, PlDialogMsg_Resized, 0, changeX, changeY);
  return true;
}

} // namespace planora
