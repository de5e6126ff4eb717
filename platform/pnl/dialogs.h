// Pnl's dialogs: a dialog is its layout from the current resource file (or
// the others) with the values and texts the add-on set on its items.
// Modeless dialogs take injected clicks; a scripted cancel ("cancel 32530 3")
// clicks the dialog's Cancel button at its 3rd progress update after it was
// shown. A modal run sends message 1, then the scripted clicks of its
// "dialog ID click N" answer; a non-zero answer to a click closes it with
// that item, and a script ending with the dialog open clicks item 1 (its
// default) with a line on stderr.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/pnl/dialog_layout.h"

namespace planora {

class Host;

struct DialogItemState {
  int32_t value = 0;
  std::string text;
};

struct DialogRecord {
  int16_t id = 0;
  int32_t resourceId = 0;
  DialogLayout layout;
  std::string title;
  bool modal = false;
  bool open = false;
  bool shown = false;
  PlDialogHandler handler = nullptr;
  void* userData = nullptr;
  std::map<int32_t, DialogItemState> items;
  int updates = 0;
  std::optional<int> cancelAt;
  int32_t closedBy = 0; // the item that closed a modal run
  std::vector<std::string> events;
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

  std::deque<DialogRecord> dialogs_; // stable while handlers open further dialogs
  int16_t nextId_ = 1;
  size_t unanswered_ = 0;
  bool quiet_ = false;
};

} // namespace planora
