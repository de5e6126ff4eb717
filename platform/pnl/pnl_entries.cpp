// The C-ABI entry points of Pnl, the host's dialog library.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/host/host.h"

namespace planora {

namespace {

// The answer is logged once it is known, as it is part of the log entry. The strings go to Show as
// they came, null included, while the log gets an empty title for a null one.
int16_t Alert(int32_t kind, const char* title, const char* text, const char* a, const char* b,
              const char* c, const char* d) {
  Host* h = Host::Current();
  if (!h) return 0;
  const int16_t answer = h->GetAlerts().Show(h->GetAnswers(), kind, title, text, a, b, c, d);
  h->LibraryCall("pnl", "alert", title ? title : "", std::to_string(answer));
  return answer;
}

int16_t DialogOpenModeless(int32_t resourceId, PlDialogHandler handler, void* userData) {
  Host* h = Host::Current();
  if (!h) return 0;
  const int16_t id = h->GetDialogs().OpenModeless(*h, resourceId, handler, userData);
  h->LibraryCall("pnl", "dialogOpenModeless", std::to_string(resourceId), std::to_string(id));
  return id;
}

int16_t DialogRunModal(int32_t resourceId, PlDialogHandler handler, void* userData) {
  Host* h = Host::Current();
  if (!h) return 0;
  // The modal run finishes before the call is logged, because the item it returns is part of the
  // entry. The host pointer is fetched before the run and used again after it, so the host has to
  // outlive the run.
  const int16_t item = h->GetDialogs().RunModal(*h, resourceId, handler, userData);
  h->LibraryCall("pnl", "dialogRunModal", std::to_string(resourceId), std::to_string(item));
  return item;
}

void DialogClose(int16_t dialog) {
  // Without a current host there is nothing to act on, so this and the simple forwarding calls
  // below do nothing then.
  if (Host* h = Host::Current()) h->GetDialogs().Close(dialog);
}
void DialogSetTitle(int16_t dialog, const char* title) {
  if (Host* h = Host::Current()) h->GetDialogs().SetTitle(dialog, title);
}
void DialogShow(int16_t dialog) {
  if (Host* h = Host::Current()) h->GetDialogs().Show(dialog);
}
void ItemSetValue(int16_t dialog, int16_t item, int32_t value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetValue(dialog, item, value);
}
void ItemSetText(int16_t dialog, int16_t item, const char* text) {
  if (Host* h = Host::Current()) h->GetDialogs().SetText(dialog, item, text);
}

// Returns 1 only after the receiver has been given a path, and 0 for a cancelled dialog or a
// missing host, receiver or receive function. The last three return before the dialog runs, so
// they leave neither a run record nor a log entry.
int32_t FileDialog(PlObjectId typeManager, int32_t typeId, const char* title,
                   const char* startFolder, PlPathReceiver* chosen) {
  Host* h = Host::Current();
  if (!h || !chosen || !chosen->receive) return 0;
  FileDialogRecord r;
  r.title = title ? title : "";
  r.startFolder = startFolder ? startFolder : "";
  // A file type that is not found does not stop the dialog: it runs with both filter strings
  // empty.
  if (const FileTypeEntry* t = h->GetFerrio().FindFileType(typeManager, typeId)) {
    r.filterDescription = t->description;
    r.filterExtension = t->extension;
  }
  // An empty path is the only sign of a cancel here. A missing answer looks the same to the
  // caller, though the run record keeps the two apart in its answered flag.
  const std::string path = h->GetFileDialogs().Run(h->GetAnswers(), r);
  h->LibraryCall("pnl", "fileDialog", r.title, path.empty() ? "cancel" : path);
  if (path.empty()) return 0;
  // The text belongs to the local string and dies when this function returns, so the receiver must
  // copy what it wants to keep.
  chosen->receive(chosen, path.c_str());
  return 1;
}

// The item operations answer like the stand-in without a host when no host
// is current.
int32_t ItemGetRect(int16_t dialog, int16_t item, PlRect* rect) {
  Host* h = Host::Current();
  if (!h || !rect) return 0;
  // Filled as a local first, so the caller's rect keeps its old contents when the call returns 0.
  PlRect r{};
  if (!h->GetDialogs().ItemRect(dialog, item, r)) return 0;
  *rect = r;
  return 1;
}
int16_t ItemCreate(int16_t dialog, int32_t kind, int32_t subkind, int32_t code, int16_t x, int16_t y,
                   int16_t width, int16_t height, int32_t flags) {
  Host* h = Host::Current();
  if (!h) return 0;
  // The last two values are the far edges, not the size: x 10 with width 50 gives 60. The sum is
  // an int, hence the cast back to 16 bits.
  const PlRect rect{x, y, int16_t(x + width), int16_t(y + height)};
  return h->GetDialogs().CreateItem(dialog, kind, subkind, code, rect, flags);
}
void ItemsDeleteFrom(int16_t dialog, int16_t first) {
  if (Host* h = Host::Current()) h->GetDialogs().DeleteItemsFrom(dialog, first);
}
void ItemMove(int16_t dialog, int16_t item, int16_t dx, int16_t dy) {
  if (Host* h = Host::Current()) h->GetDialogs().MoveItem(dialog, item, dx, dy, 0, 0);
}
void ItemMoveResize(int16_t dialog, int16_t item, int16_t dx, int16_t dy, int16_t dw, int16_t dh) {
  if (Host* h = Host::Current()) h->GetDialogs().MoveItem(dialog, item, dx, dy, dw, dh);
}
// Show and hide are one Dialogs call with a flag, as are enable and disable, and suspending and
// resuming drawing.
void ItemShow(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().ShowItem(dialog, item, true);
}
void ItemHide(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().ShowItem(dialog, item, false);
}
void ItemEnable(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().EnableItem(dialog, item, true);
}
void ItemDisable(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().EnableItem(dialog, item, false);
}
void ItemRedraw(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().RedrawItem(dialog, item);
}
void DialogSuspendDrawing(int16_t dialog) {
  if (Host* h = Host::Current()) h->GetDialogs().SuspendDrawing(dialog, true);
}
void DialogResumeDrawing(int16_t dialog) {
  if (Host* h = Host::Current()) h->GetDialogs().SuspendDrawing(dialog, false);
}
int32_t ItemGetValue(int16_t dialog, int16_t item) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().GetValue(dialog, item) : 0;
}
double ItemGetReal(int16_t dialog, int16_t item) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().GetReal(dialog, item) : 0.0;
}
void ItemSetReal(int16_t dialog, int16_t item, double value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetReal(dialog, item, value);
}
// Counts bytes without the closing zero, so ItemGetText needs room for one more: for "Save" this
// returns 4 and the buffer needs 5.
int32_t ItemGetTextLength(int16_t dialog, int16_t item) {
  Host* h = Host::Current();
  const std::string* text = h ? h->GetDialogs().GetText(dialog, item) : nullptr;
  return text ? int32_t(text->size()) : 0;
}
// At most room - 1 characters of the text and a zero; how many.
int32_t CopyOut(const std::string* text, char* buffer, int32_t room) {
  if (!buffer || room < 1) return 0;
  // Terminated before the text is looked at, so a missing text or host leaves an empty string
  // rather than whatever the buffer held.
  buffer[0] = 0;
  if (!text) return 0;
  // room is at least 1 here, so room - 1 cannot turn into a huge size_t. With room 4, "Save" is
  // copied as "Sav" and 3 is returned, which a caller can compare with the full length to notice
  // the cut.
  const size_t n = std::min(text->size(), size_t(room - 1));
  text->copy(buffer, n);
  buffer[n] = 0;
  return int32_t(n);
}
int32_t ItemGetText(int16_t dialog, int16_t item, char* buffer, int32_t room) {
  Host* h = Host::Current();
  return CopyOut(h ? h->GetDialogs().GetText(dialog, item) : nullptr, buffer, room);
}
void ItemSetFont(int16_t dialog, int16_t item, int32_t font) {
  if (Host* h = Host::Current()) h->GetDialogs().SetFont(dialog, item, font);
}
void ItemSetMin(int16_t dialog, int16_t item, int32_t value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetRange(dialog, item, value, false);
}
void ItemSetMax(int16_t dialog, int16_t item, int32_t value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetRange(dialog, item, value, true);
}
// Appending is an insert at the largest position an int32_t can hold, so the number of entries
// need not be asked first.
void PopupAppend(int16_t dialog, int16_t item, const char* text) {
  if (Host* h = Host::Current()) h->GetDialogs().InsertEntry(dialog, item, INT32_MAX, text);
}
void PopupInsert(int16_t dialog, int16_t item, int32_t position, const char* text) {
  if (Host* h = Host::Current()) h->GetDialogs().InsertEntry(dialog, item, position, text);
}
void PopupSetEntryText(int16_t dialog, int16_t item, int32_t position, const char* text) {
  if (Host* h = Host::Current()) h->GetDialogs().SetEntryText(dialog, item, position, text);
}
int32_t PopupCount(int16_t dialog, int16_t item) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().EntryCount(dialog, item) : 0;
}
void ListRemoveAll(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().RemoveRows(dialog, item);
}
void ListInsertRow(int16_t dialog, int16_t item, int32_t row) {
  if (Host* h = Host::Current()) h->GetDialogs().InsertRow(dialog, item, row);
}
// SetRow takes a text and a value, and null marks the one that is not given. A null text from the
// caller therefore becomes an empty string, or the call would carry nothing to set.
void ListSetRowText(int16_t dialog, int16_t item, int32_t row, const char* text) {
  if (Host* h = Host::Current()) h->GetDialogs().SetRow(dialog, item, row, text ? text : "", nullptr);
}
void ListSetRowValue(int16_t dialog, int16_t item, int32_t row, int32_t value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetRow(dialog, item, row, nullptr, &value);
}
int32_t ListRowCount(int16_t dialog, int16_t item) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().RowCount(dialog, item) : 0;
}
// The selected row is read as the list item's value, by the same Dialogs call that ItemGetValue
// makes.
int32_t ListSelectedRow(int16_t dialog, int16_t item) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().GetValue(dialog, item) : 0;
}
void ListSelectRow(int16_t dialog, int16_t item, int32_t row) {
  if (Host* h = Host::Current()) h->GetDialogs().SelectRow(dialog, item, row);
}
int32_t ListGetRowText(int16_t dialog, int16_t item, int32_t row, char* buffer, int32_t room) {
  Host* h = Host::Current();
  const DialogListRow* r = h ? h->GetDialogs().Row(dialog, item, row) : nullptr;
  return CopyOut(r ? &r->text : nullptr, buffer, room);
}
void ListDeleteRow(int16_t dialog, int16_t item, int32_t row) {
  if (Host* h = Host::Current()) h->GetDialogs().DeleteRow(dialog, item, row);
}
int16_t RadioGroupSelected(int16_t dialog, int32_t group) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().RadioSelected(dialog, group) : 0;
}
void PopupEnableEntry(int16_t dialog, int16_t item, int32_t position, int32_t enabled) {
  if (Host* h = Host::Current()) h->GetDialogs().EnableEntry(dialog, item, position, enabled != 0);
}
int16_t TabPageDialog(int16_t dialog, int32_t pageResourceId) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().PageDialog(dialog, pageResourceId) : 0;
}
void TabPageEnable(int16_t dialog, int16_t tabItem, int32_t page, int32_t enabled) {
  if (Host* h = Host::Current()) h->GetDialogs().EnablePage(dialog, tabItem, page, enabled != 0);
}
int32_t DialogResourceId(int16_t dialog) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().ResourceOf(dialog) : 0;
}

// Tree views: each call finds the control's model, or records the fault.
TreeViewModel* TreeOf(int16_t dialog, int16_t item, const char* operation) {
  // operation names the calling entry in the fault text that Dialogs::Tree adds. With no current
  // host the result is null and no fault is recorded, as the host keeps the faults.
  Host* h = Host::Current();
  return h ? h->GetDialogs().Tree(dialog, item, operation) : nullptr;
}
// A call naming a tree item that the tree view does not hold.
void NoTreeItem(const char* operation, int16_t item, int32_t treeItem) {
  // Uses the current host unchecked: callers get here only with a model in hand, and TreeOf gives
  // one only while a host is current.
  Host::Current()->Faults().Add("tree-item", std::string(operation) + ": tree view " +
                                                 std::to_string(item) + " has no item " +
                                                 std::to_string(treeItem));
}
// The item of a tree view, null (recorded) for an item it does not hold.
TreeViewItem* TreeItemOf(int16_t dialog, int16_t item, int32_t treeItem, const char* operation) {
  TreeViewModel* tree = TreeOf(dialog, item, operation);
  TreeViewItem* it = tree ? tree->Find(treeItem) : nullptr;
  // A null tree was already dealt with in TreeOf, so only a missing row is reported here. Handle
  // 0, the root, is not stored as a row and so counts as missing.
  if (tree && !it) NoTreeItem(operation, item, treeItem);
  return it;
}
// 0 means no new row, since handles start at 1. The model also returns it for an unknown parent or
// a position it does not take, and that refusal is not recorded as a fault here.
int32_t TreeInsert(int16_t dialog, int16_t item, int32_t parent, int32_t position) {
  TreeViewModel* tree = TreeOf(dialog, item, "tree insert");
  return tree ? tree->Insert(parent, position) : 0;
}
void TreeRemove(int16_t dialog, int16_t item, int32_t treeItem) {
  // Handle 0 empties the tree and counts as success, even when it was empty already, so it never
  // records a missing row.
  if (TreeViewModel* tree = TreeOf(dialog, item, "tree remove"); tree && !tree->Remove(treeItem))
    NoTreeItem("tree remove", item, treeItem);
}
int32_t TreeCount(int16_t dialog, int16_t item) {
  TreeViewModel* tree = TreeOf(dialog, item, "tree count");
  return tree ? tree->Count() : 0;
}
// Nothing found is -1 here, not 0 as in TreeInsert. An unknown row, an unknown relation and a row
// without such a relative look the same, and none of them records a missing row.
int32_t TreeRelated(int16_t dialog, int16_t item, int32_t treeItem, int32_t relation) {
  TreeViewModel* tree = TreeOf(dialog, item, "tree related");
  return tree ? tree->Related(treeItem, relation) : -1;
}
void TreeSetText(int16_t dialog, int16_t item, int32_t treeItem, const char* text) {
  // The first lookup is there to record an unknown row. The text is then set through the model,
  // not the row, because SetText is where it is cut to 254 characters.
  if (TreeItemOf(dialog, item, treeItem, "tree text"))
    TreeOf(dialog, item, "tree text")->SetText(treeItem, text ? text : "");
}
int32_t TreeGetText(int16_t dialog, int16_t item, int32_t treeItem, char* buffer, int32_t room) {
  const TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree get text");
  return CopyOut(it ? &it->text : nullptr, buffer, room);
}
void TreeSetIcon(int16_t dialog, int16_t item, int32_t treeItem, int32_t which, int32_t icon) {
  TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree icon");
  // Only icon 0 is accepted. Any other number is a fault, but an unknown row was already recorded
  // by TreeItemOf and adds no second one.
  if (it && which == 0)
    it->icon = icon;
  else if (it)
    Host::Current()->Faults().Add("tree-item", "tree icon: no icon " + std::to_string(which));
}
void TreeSetFlags(int16_t dialog, int16_t item, int32_t treeItem, int32_t flags) {
  if (TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree flags")) it->flags = flags;
}
void TreeSetState(int16_t dialog, int16_t item, int32_t treeItem, int32_t state) {
  if (TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree state")) it->state = state;
}
int32_t TreeGetState(int16_t dialog, int16_t item, int32_t treeItem) {
  const TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree get state");
  return it ? it->state : 0;
}
void TreeSetUserValue(int16_t dialog, int16_t item, int32_t treeItem, int32_t value) {
  if (TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree user value")) it->userValue = value;
}
int32_t TreeGetUserValue(int16_t dialog, int16_t item, int32_t treeItem) {
  const TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree get user value");
  return it ? it->userValue : 0;
}
// Only notes on the row that its children are in; the children themselves are made by TreeInsert.
void TreeChildrenAdded(int16_t dialog, int16_t item, int32_t treeItem) {
  if (TreeViewItem* it = TreeItemOf(dialog, item, treeItem, "tree children added")) it->expanded = true;
}
void TreeSelect(int16_t dialog, int16_t item, int32_t treeItem) {
  // Adds to the selection instead of replacing it, so a caller who wants a single row selects 0
  // first. The dialog's handler gets no message from this, unlike a select step in a script.
  if (TreeViewModel* tree = TreeOf(dialog, item, "tree select"); tree && !tree->Select(treeItem))
    NoTreeItem("tree select", item, treeItem);
}
int32_t TreeSelected(int16_t dialog, int16_t item) {
  TreeViewModel* tree = TreeOf(dialog, item, "tree selected");
  return tree ? tree->Selected() : -1;
}
int32_t TreeSelectedCount(int16_t dialog, int16_t item) {
  TreeViewModel* tree = TreeOf(dialog, item, "tree selected count");
  return tree ? int32_t(tree->Selection().size()) : 0;
}
int32_t TreeSelectedItems(int16_t dialog, int16_t item, int32_t* buffer, int32_t room) {
  TreeViewModel* tree = TreeOf(dialog, item, "tree selected items");
  if (!tree || !buffer || room < 1) return 0;
  // Copies from the oldest selected row on, so a short buffer loses the latest ones. With rows 4,
  // 7 and 2 selected in that order, room 2 gives 4 and 7, while TreeSelected answers 2.
  const size_t n = std::min(tree->Selection().size(), size_t(room));
  std::copy_n(tree->Selection().begin(), n, buffer);
  return int32_t(n);
}
// Suspends are counted, so two of them need two resumes; a resume without a suspend is ignored by
// the model.
void TreeSuspendRedraw(int16_t dialog, int16_t item) {
  if (TreeViewModel* tree = TreeOf(dialog, item, "tree suspend redraw")) tree->SuspendRedraw();
}
void TreeResumeRedraw(int16_t dialog, int16_t item) {
  if (TreeViewModel* tree = TreeOf(dialog, item, "tree resume redraw")) tree->ResumeRedraw();
}
void PopupRemoveAll(int16_t dialog, int16_t item) {
  if (Host* h = Host::Current()) h->GetDialogs().RemoveEntries(dialog, item);
}
void PopupSetEntryValue(int16_t dialog, int16_t item, int32_t position, int32_t value) {
  if (Host* h = Host::Current()) h->GetDialogs().SetEntryValue(dialog, item, position, value);
}
int32_t PopupGetEntryValue(int16_t dialog, int16_t item, int32_t position) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().EntryValue(dialog, item, position) : 0;
}
int32_t PopupGetEntryText(int16_t dialog, int16_t item, int32_t position, char* buffer, int32_t room) {
  Host* h = Host::Current();
  return CopyOut(h ? h->GetDialogs().EntryText(dialog, item, position) : nullptr, buffer, room);
}
void DialogGetSize(int16_t dialog, int32_t which, int16_t* width, int16_t* height) {
  Host* h = Host::Current();
  int16_t w = 0, hgt = 0;
  // A which of 2 asks for the layout's size instead of the current one. LayoutSize leaves w and
  // hgt at 0 when the dialog is not open and records no fault; the other branch does record one.
  if (h && which == 2) {
    h->GetDialogs().LayoutSize(dialog, w, hgt);
  } else if (const DialogSize* size = h ? h->GetDialogs().Size(dialog, "get size") : nullptr) {
    w = size->width;
    hgt = size->height;
  }
  // Either output may be null when the caller wants only the other. Both are written even after a
  // failure, as 0.
  if (width) *width = w;
  if (height) *height = hgt;
}
// Goes through Dialogs::SetSize rather than writing the size here, because that is what sends the
// handler a resized message.
void DialogSetSize(int16_t dialog, int16_t width, int16_t height) {
  if (Host* h = Host::Current()) h->GetDialogs().SetSize(dialog, width, height);
}
void DialogSetMinSize(int16_t dialog, int16_t width, int16_t height) {
  Host* h = Host::Current();
  // Only stored: a dialog already smaller keeps its size. The minimum is applied when a script
  // step resizes the dialog, and SetSize does not look at it.
  if (DialogSize* size = h ? h->GetDialogs().Size(dialog, "set minimum size") : nullptr) {
    size->minWidth = width;
    size->minHeight = height;
  }
}
void DialogSetGrowType(int16_t dialog, int32_t growType) {
  Host* h = Host::Current();
  if (DialogSize* size = h ? h->GetDialogs().Size(dialog, "set grow type") : nullptr)
    size->growType = growType;
}
// Only 0 and 1 name a value; any other number answers 0, as does a dialog that is not open.
int32_t DialogMessageValue(int16_t dialog, int32_t which) {
  Host* h = Host::Current();
  return h ? h->GetDialogs().MessageValue(dialog, which) : 0;
}

// Designated initialisers must follow the order in which PlPnlTable declares its members, so a new
// entry goes at its declared place. The functions sit in an unnamed namespace, and this table is
// how they are reached from outside.
const PlPnlTable kPnl = {
    .size = sizeof(PlPnlTable),
    .alert = Alert,
    .dialogOpenModeless = DialogOpenModeless,
    .dialogRunModal = DialogRunModal,
    .dialogClose = DialogClose,
    .dialogSetTitle = DialogSetTitle,
    .dialogShow = DialogShow,
    .itemSetValue = ItemSetValue,
    .itemSetText = ItemSetText,
    .fileDialog = FileDialog,
    .itemGetRect = ItemGetRect,
    .itemCreate = ItemCreate,
    .itemsDeleteFrom = ItemsDeleteFrom,
    .itemMove = ItemMove,
    .itemMoveResize = ItemMoveResize,
    .itemShow = ItemShow,
    .itemHide = ItemHide,
    .itemEnable = ItemEnable,
    .itemDisable = ItemDisable,
    .itemRedraw = ItemRedraw,
    .dialogSuspendDrawing = DialogSuspendDrawing,
    .dialogResumeDrawing = DialogResumeDrawing,
    .itemGetValue = ItemGetValue,
    .itemGetReal = ItemGetReal,
    .itemSetReal = ItemSetReal,
    .itemGetTextLength = ItemGetTextLength,
    .itemGetText = ItemGetText,
    .itemSetFont = ItemSetFont,
    .itemSetMin = ItemSetMin,
    .itemSetMax = ItemSetMax,
    .popupAppend = PopupAppend,
    .popupInsert = PopupInsert,
    .popupSetEntryText = PopupSetEntryText,
    .popupCount = PopupCount,
    .listRemoveAll = ListRemoveAll,
    .listInsertRow = ListInsertRow,
    .listSetRowText = ListSetRowText,
    .listSetRowValue = ListSetRowValue,
    .listRowCount = ListRowCount,
    .listSelectedRow = ListSelectedRow,
    .listSelectRow = ListSelectRow,
    .listGetRowText = ListGetRowText,
    .listDeleteRow = ListDeleteRow,
    .radioGroupSelected = RadioGroupSelected,
    .popupEnableEntry = PopupEnableEntry,
    .tabPageDialog = TabPageDialog,
    .tabPageEnable = TabPageEnable,
    .dialogResourceId = DialogResourceId,
    .treeInsert = TreeInsert,
    .treeRemove = TreeRemove,
    .treeCount = TreeCount,
    .treeRelated = TreeRelated,
    .treeSetText = TreeSetText,
    .treeGetText = TreeGetText,
    .treeSetIcon = TreeSetIcon,
    .treeSetFlags = TreeSetFlags,
    .treeSetState = TreeSetState,
    .treeGetState = TreeGetState,
    .treeSetUserValue = TreeSetUserValue,
    .treeGetUserValue = TreeGetUserValue,
    .treeChildrenAdded = TreeChildrenAdded,
    .treeSelect = TreeSelect,
    .treeSelected = TreeSelected,
    .treeSelectedCount = TreeSelectedCount,
    .treeSelectedItems = TreeSelectedItems,
    .treeSuspendRedraw = TreeSuspendRedraw,
    .treeResumeRedraw = TreeResumeRedraw,
    .popupRemoveAll = PopupRemoveAll,
    .popupSetEntryValue = PopupSetEntryValue,
    .popupGetEntryValue = PopupGetEntryValue,
    .popupGetEntryText = PopupGetEntryText,
    .dialogGetSize = DialogGetSize,
    .dialogSetSize = DialogSetSize,
    .dialogSetMinSize = DialogSetMinSize,
    .dialogSetGrowType = DialogSetGrowType,
    .dialogMessageValue = DialogMessageValue,
};

} // namespace

// The table is a constant with static lifetime: the caller may keep the pointer and must not free
// it.
const PlPnlTable* PnlEntries() { return &kPnl; }

} // namespace planora
