// Pnl's dialogs: a dialog is its layout from the current resource file (or
// the others) with the values and texts the add-on set on its items; each
// page of a tab control is a dialog of its own (its layout a "page"
// resource), opened and closed with its dialog and handled by the dialog's
// handler. Modeless dialogs take injected clicks; a scripted cancel ("cancel
// 32530 3") clicks the dialog's Cancel button at its 3rd progress update
// after it was shown. A modal run sends message 1, then the steps of its
// answer in order (dialog_script.cpp):
//   dialog 32595 set 32550.2=3 set 5=off text 32570.8="c.xml" dclick 32580.3=2 click 1
// ITEM names an item of the dialog, PAGE.ITEM one of the page of resource
// PAGE. "set" gives a check box on/off, a radio button on (the others of
// its group go off), a popup its entry, a list its selected row, and sends
// message 6; "text" sets an edit text (cut at its longest; an edit of
// reals or integers the add-on made takes the number it reads as) and
// sends 6; "track" gives an item (a scroll bar) a value as its user
// dragging the thumb would and sends 7;
// "dclick" selects the row given and sends 5; "click" sends 4; "select
// ROW/PATH" selects the row of a tree view reached through those texts
// from the top (in the first tree view shown, or the one of "select
// ITEM=ROW/PATH") and sends 6; "popup ITEM ENTRY" chooses a popup's entry
// by its text, else by its value, and sends 6; "resize DX DY" changes the
// dialog's size as its user would (within its grow type and minimum size)
// and sends 12; "drag ROW/PATH ROW/PATH" (or "drag ITEM=ROW/PATH
// ROW/PATH") selects the first row as "select" does and drops it on the
// second, which the handler hears as message 6 with PlTreeChange_Dropped
// and the second row's item. ITEM may also be "[LABEL]": the first edit
// text, check box or popup after the static text LABEL, the field it
// labels; "[LABEL]<" is the last check box before it, the "On/Off" box
// of its row. Message 3 goes to the handler as a dialog closes, and
// --print-trees prints its tree views then. A step on an
// item that is disabled or hidden, on a page that is disabled, or on an
// entry that is unavailable is refused, as a user could not do it, with a
// line on stderr. A non-zero answer to a click closes the dialog with that
// item, and a script ending with a modal dialog open clicks item 1 (its
// default) with a line on stderr; when that leaves it open, it is
// cancelled (its Cancel button, else item 2) with another line. A
// modeless dialog takes its steps as it opens and stays open after them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/pnl/dialog_layout.h"
#include "platform/pnl/tree_view.h"

namespace planora {

class Host;

struct DialogListRow {
  std::string text;
  int32_t value = 0;
};

// One item of a dialog as the add-on sees it: the items of the layout take
// their rectangle and text from it; items the add-on makes also keep their
// kind, subkind, code and flags.
struct DialogItemState {
  int32_t value = 0;
  std::string text;
  bool created = false;
  int32_t kind = 0, subkind = 0, code = 0, flags = 0;
  PlRect rect{0, 0, 0, 0};
  int32_t font = 0;
  double real = 0.0;
  int32_t minimum = 0, maximum = 0;
  bool visible = true;
  bool enabled = true;
  int32_t redraws = 0;
  std::vector<std::string> entries;  // a popup's, from entry 1
  std::vector<int32_t> entryValues;  // by entry, from entry 1; missing means 0
  std::vector<bool> entryUnavailable;  // by entry, from entry 1; missing means offered
  std::vector<DialogListRow> rows;   // a list's, from row 1
  // Of the layout: its kind ("check", "radio", "popup", "list", "edit",
  // "tab", ...), a radio button's group, an edit text's longest text, a tab
  // control's page resources and which of them are disabled.
  std::string layoutKind;
  int32_t group = 0;
  int32_t maxLength = 0;
  std::vector<int32_t> pages;
  std::vector<bool> pageDisabled;
  std::vector<int32_t> icons;  // an icon switch's, from value 1
  TreeViewModel tree;          // a tree view's items
};

// A dialog's size: its current one, the least its user may give it, and in
// which directions the user may change it (PlGrow_*).
struct DialogSize {
  int16_t width = 0, height = 0;
  int16_t minWidth = 0, minHeight = 0;
  int32_t growType = 0;
};

struct DialogRecord {
  int16_t id = 0;
  int32_t resourceId = 0;
  DialogLayout layout;
  std::string title;
  bool modal = false;
  bool open = false;
  bool shown = false;
  bool closing = false;  // its callback is handling message 3
  PlDialogHandler handler = nullptr;
  void* userData = nullptr;
  std::map<int32_t, DialogItemState> items;
  int updates = 0;
  int suspended = 0; // suspensions of drawing not yet resumed
  std::optional<int> cancelAt;
  int32_t closedBy = 0; // the item that closed a modal run
  std::vector<std::string> events;
  DialogSize size;
  // The values of the message its callback is handling (dialogMessageValue).
  int32_t messageValue[2] = {0, 0};
  // A tab page: the dialog it belongs to and its tab control.
  int16_t parent = 0;
  int16_t tabItem = 0;
};

class Dialogs {
 public:
  int16_t OpenModeless(Host& host, int32_t resourceId, PlDialogHandler handler, void* userData);
  int16_t RunModal(Host& host, int32_t resourceId, PlDialogHandler handler, void* userData);
  void Close(int16_t dialog);
  void SetTitle(int16_t dialog, const char* title);
  void Show(int16_t dialog);
  void SetValue(int16_t dialog, int16_t item, int32_t value);
  void SetText(int16_t dialog, int16_t item, const char* text);
  // A click on an open dialog; false when it is not open. The handler's
  // answer goes to *answer.
  bool Click(int16_t dialog, int16_t item, int16_t* answer = nullptr);

  // The item operations of the dialog library (dialog_items.cpp). An item
  // that the dialog does not have, or a dialog that is not open, is
  // recorded as a fault of the caller and changes nothing.
  bool ItemRect(int16_t dialog, int16_t item, PlRect& rect);
  int16_t CreateItem(int16_t dialog, int32_t kind, int32_t subkind, int32_t code, PlRect rect,
                     int32_t flags);
  void DeleteItemsFrom(int16_t dialog, int16_t first);
  void MoveItem(int16_t dialog, int16_t item, int16_t dx, int16_t dy, int16_t dw, int16_t dh);
  void ShowItem(int16_t dialog, int16_t item, bool visible);
  void EnableItem(int16_t dialog, int16_t item, bool enabled);
  void RedrawItem(int16_t dialog, int16_t item);
  void SuspendDrawing(int16_t dialog, bool suspend);
  int32_t GetValue(int16_t dialog, int16_t item);
  double GetReal(int16_t dialog, int16_t item);
  void SetReal(int16_t dialog, int16_t item, double value);
  const std::string* GetText(int16_t dialog, int16_t item);
  void SetFont(int16_t dialog, int16_t item, int32_t font);
  void SetRange(int16_t dialog, int16_t item, int32_t value, bool maximum);
  void InsertEntry(int16_t dialog, int16_t item, int32_t position, const char* text);
  void SetEntryText(int16_t dialog, int16_t item, int32_t position, const char* text);
  int32_t EntryCount(int16_t dialog, int16_t item);
  void RemoveRows(int16_t dialog, int16_t item);
  void InsertRow(int16_t dialog, int16_t item, int32_t row);
  void SetRow(int16_t dialog, int16_t item, int32_t row, const char* text, const int32_t* value);
  // The tab pages, radio groups, popup entries and list selection of the
  // item models.
  int32_t RowCount(int16_t dialog, int16_t item);
  const DialogListRow* Row(int16_t dialog, int16_t item, int32_t row);
  void DeleteRow(int16_t dialog, int16_t item, int32_t row);
  // Row 0 selects none; a row beyond the list is refused.
  void SelectRow(int16_t dialog, int16_t item, int32_t row);
  void EnableEntry(int16_t dialog, int16_t item, int32_t position, bool enabled);
  bool EntryAvailable(int16_t dialog, int16_t item, int32_t position);
  int16_t RadioSelected(int16_t dialog, int32_t group);
  int16_t PageDialog(int16_t dialog, int32_t pageResource);
  void EnablePage(int16_t dialog, int16_t tabItem, int32_t page, bool enabled);
  int32_t ResourceOf(int16_t dialog);
  // The item model of an open dialog that a script or a test reads.
  const DialogItemState* Item(int16_t dialog, int16_t item);

  // The model of a tree view of an open dialog; null (recorded) when the
  // item is none (tree_view_items.cpp).
  TreeViewModel* Tree(int16_t dialog, int16_t item, const char* operation);
  void SetEntryValue(int16_t dialog, int16_t item, int32_t position, int32_t value);
  int32_t EntryValue(int16_t dialog, int16_t item, int32_t position);
  const std::string* EntryText(int16_t dialog, int16_t item, int32_t position);
  void RemoveEntries(int16_t dialog, int16_t item);
  // Null (recorded) when the dialog is not open.
  DialogSize* Size(int16_t dialog, const char* operation);
  // The add-on sets the size: the dialog's handler hears of the change as
  // of a resize by its user (message 12).
  void SetSize(int16_t dialog, int16_t width, int16_t height);
  // The size of the dialog's layout.
  bool LayoutSize(int16_t dialog, int16_t& width, int16_t& height);
  int32_t MessageValue(int16_t dialog, int32_t which);

  // Each tree view of a dialog as an outline, printed to out when the
  // dialog closes (null: none printed).
  void PrintTreesTo(std::FILE* out) { printTrees_ = out; }
  // Closes every dialog still open, as the host does when it quits.
  void CloseAll();

  const DialogRecord* Find(int16_t dialog) const;
  // The last dialog opened from that resource, null when none.
  const DialogRecord* LastOf(int32_t resourceId) const;
  const std::deque<DialogRecord>& All() const { return dialogs_; }
  size_t Unanswered() const { return unanswered_; }
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  DialogRecord* Open(Host& host, int32_t resourceId, PlDialogHandler handler, void* userData,
                     bool modal);
  DialogRecord* FindOpen(int16_t dialog);
  // The pages of a tab control of the dialog, opened with it.
  void OpenPages(Host& host, DialogRecord& dialog);
  void CloseWithPages(int16_t dialog, int32_t item, const char* event);
  // The steps of a modal run's answer; true when one closed the dialog.
  bool RunSteps(int16_t dialog, const std::vector<std::string>& words);
  bool RunStep(int16_t dialog, const std::string& verb, const std::string& argument, int16_t* closedBy);
  // Sends message 3, prints its trees and closes the dialog with its pages.
  void Closing(int16_t dialog);
  // A tree view's row chosen by its path, a popup's entry by its text or
  // value, a resize by the user (tree_view_items.cpp).
  bool SelectPath(int16_t dialog, const std::string& argument);
  bool Drag(int16_t dialog, const std::string& from, const std::string& onto);
  // The tree view "ITEM=PATH" names, else the first shown; the path goes
  // to *path. Null, refused, when there is none or it is disabled.
  DialogItemState* TreeViewOf(DialogRecord& d, const std::string& argument, const std::string& step,
                              int16_t& item, std::string& path);
  // The field a "[LABEL]" names; 0 when there is none.
  int16_t LabelledItem(const DialogRecord& d, const std::string& label) const;
  bool ChoosePopup(int16_t dialog, const std::string& item, const std::string& entry);
  bool Resize(int16_t dialog, const std::string& dx, const std::string& dy);
  // Calls the handler with the message and its values.
  int16_t Send(DialogRecord& d, int32_t message, int16_t item, int32_t value0 = 0,
               int32_t value1 = 0);
  // A step not taken: counted with the unanswered, a line on stderr.
  void Refuse(int16_t dialog, const std::string& why);
  // The item of an open dialog, null (recorded) when there is none.
  DialogItemState* FindItem(int16_t dialog, int16_t item, const char* operation,
                            DialogRecord** owner = nullptr);

  std::deque<DialogRecord> dialogs_; // stable while handlers open further dialogs
  // Positions in dialogs_: the open dialogs in opening order (a few), the
  // first dialog of each id and the last of each resource, so that a
  // session that opens thousands of progress windows finds each at once.
  std::vector<size_t> open_;
  std::unordered_map<int16_t, size_t> firstOfId_;
  std::unordered_map<int32_t, size_t> lastOfResource_;
  int16_t nextId_ = 1;
  size_t unanswered_ = 0;  // dialogs closed by default, and steps refused
  bool quiet_ = false;
  std::FILE* printTrees_ = nullptr;
  Host* host_ = nullptr; // the host whose faults record a bad item call
};

} // namespace planora
