/*
 * Opens dialogs from their layout resources, keeps their state, and brings modal ones to an answer
 * without a user. Open turns a layout into a record in dialogs_ and indexes it; OpenPages then
 * adds the tab pages as records that point back to their parent. The handler hears of the opening,
 * the scripted steps run, and a modal dialog still open gets its default click and then a cancel.
 * Closing takes positions out of open_ but leaves the records, so results can still be read
 * through Find. Since a handler may close its own dialog, callers look it up again with FindOpen
 * after calling one.
 */
#include "platform/pnl/dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/host.h"

namespace planora {

// Null when the resource or the handler is missing, or when the layout cannot be read; only the
// last is recorded as a fault here. The handler is not called yet.
DialogRecord* Dialogs::Open(Host& host, int32_t resourceId, PlDialogHandler handler,
                            void* userData, bool modal) {
  const std::vector<uint8_t>* bytes =
      host.Resources().Data(PlFourCC("DLGX"), resourceId, PlResFile_All);
  host_ = &host;
  if (!bytes || !handler) return nullptr;
  DialogRecord d;
  std::string error;
  if (!ParseDialogLayout(*bytes, d.layout, error)) {
    host.Faults().Add("dialog-layout", "DLGX " + std::to_string(resourceId) + ": " + error);
    return nullptr;
  }
  d.id = nextId_++;
  d.resourceId = resourceId;
  d.title = d.layout.title;
  d.modal = modal;
  d.open = true;
  d.handler = handler;
  d.userData = userData;
  for (const DialogItemLayout& item : d.layout.items) {
    DialogItemState& state = d.items[item.item];
    state.text = item.text;
    // The rectangle is kept as corners: x 10 with width 80 gives 90 as its far edge.
    state.rect = {int16_t(item.x), int16_t(item.y), int16_t(item.x + item.width),
                  int16_t(item.y + item.height)};
    state.layoutKind = item.kind;
    state.entries = item.entries;
    state.group = item.group;
    state.maxLength = item.maxLength;
    // The resources an icon switch names are its icons, not pages.
    (item.kind == "iconswitch" ? state.icons : state.pages) = item.pages;
    state.pageDisabled.assign(state.pages.size(), false);
    // A popup shows its first entry, a tab control its first page, an
    // icon switch its first icon.
    if (!item.entries.empty() || !item.pages.empty()) state.value = 1;
  }
  d.size.width = int16_t(d.layout.width);
  d.size.height = int16_t(d.layout.height);
  d.cancelAt = host.GetAnswers().CancelAt(std::to_string(resourceId));
  d.events.push_back("open");
  // Taken before the record is added, so it is the index the record will have.
  const size_t at = dialogs_.size();
  // emplace leaves an existing entry alone, so an id keeps its first record, while the line below
  // replaces the resource's entry with the newest.
  firstOfId_.emplace(d.id, at);
  lastOfResource_[resourceId] = at;
  open_.push_back(at);
  dialogs_.push_back(std::move(d));
  return &dialogs_.back();
}

// Null for a dialog that has closed, although its record still exists.
DialogRecord* Dialogs::FindOpen(int16_t dialog) {
  for (const size_t at : open_)
    if (dialogs_[at].id == dialog) return &dialogs_[at];
  return nullptr;
}

const DialogRecord* Dialogs::Find(int16_t dialog) const {
  const auto at = firstOfId_.find(dialog);
  return at == firstOfId_.end() ? nullptr : &dialogs_[at->second];
}

const DialogRecord* Dialogs::LastOf(int32_t resourceId) const {
  const auto at = lastOfResource_.find(resourceId);
  return at == lastOfResource_.end() ? nullptr : &dialogs_[at->second];
}

// Goes one level deep: the pages are opened with Open, which does not open pages of their own.
// They share the handler and user data, but the opening message goes to the main dialog only.
void Dialogs::OpenPages(Host& host, DialogRecord& dialog) {
  const int16_t id = dialog.id;
  const bool modal = dialog.modal;
  const PlDialogHandler handler = dialog.handler;
  void* userData = dialog.userData;
  std::vector<std::pair<int16_t, int32_t>> pages;
  for (const auto& [item, state] : dialog.items)
    for (int32_t page : state.pages) pages.emplace_back(int16_t(item), page);
  for (const auto& [tab, page] : pages) {
    DialogRecord* p = Open(host, page, handler, userData, modal);
    if (!p) {
      host.Faults().Add("dialog-layout", "DLGX " + std::to_string(page) + ": the page of dialog " +
                                             std::to_string(dialog.resourceId) + " is missing");
      // A page that cannot be opened leaves the dialog usable without it.
      continue;
    }
    p->parent = id;
    p->tabItem = tab;
  }
}

int16_t Dialogs::Send(DialogRecord& d, int32_t message, int16_t item, int32_t value0,
                      int32_t value1) {
  // A handler can cause another message to the same dialog before it returns. Restoring the values
  // lets the outer call go on reading its own: with 10 and 20 outside, a nested click sets 0 and
  // 0, then 10 and 20 come back.
  const int32_t saved[2] = {d.messageValue[0], d.messageValue[1]};
  d.messageValue[0] = value0;
  d.messageValue[1] = value1;
  const int16_t id = d.id;
  const int16_t answer = d.handler(message, id, item, d.userData);
  // The handler may have opened further dialogs; the record stays put.
  d.messageValue[0] = saved[0];
  d.messageValue[1] = saved[1];
  return answer;
}

void Dialogs::Closing(int16_t dialog) {
  DialogRecord* d = FindOpen(dialog);
  // A handler that closes the dialog while handling this message comes back here; the flag keeps
  // it from being sent the message again without end.
  if (!d || d->closing) return;
  d->closing = true;
  // Sent while the dialog is still in open_, so the handler can still read its items.
  Send(*d, PlDialogMsg_Closing, 0);
  if (printTrees_) {
    for (const auto& [item, state] : d->items) {
      if (state.layoutKind != "treeview") continue;
      std::fprintf(printTrees_, "tree view %d.%d\n%s", int(d->resourceId), int(item),
                   state.tree.Outline().c_str());
    }
    std::fflush(printTrees_);
  }
}

void Dialogs::CloseAll() {
  while (!open_.empty()) {
    const DialogRecord& d = dialogs_[open_.front()];
    // A page is closed through its parent, so that both leave open_ together. Each round looks at
    // the front anew, as a closing handler may change the list.
    Close(d.parent ? d.parent : d.id);
  }
}

void Dialogs::CloseWithPages(int16_t dialog, int32_t item, const char* event) {
  // Must come before the walk over open_, because the handler may open or close dialogs and so
  // change that vector.
  Closing(dialog);
  std::vector<size_t> stillOpen;
  for (const size_t at : open_) {
    DialogRecord& d = dialogs_[at];
    if (d.id != dialog && d.parent != dialog) {
      stillOpen.push_back(at);
      continue;
    }
    d.open = false;
    // Item 0 stands for a close without a closing item and leaves closedBy as it is.
    if (item) d.closedBy = item;
    d.events.push_back(event);
  }
  open_.swap(stillOpen);
}

int16_t Dialogs::OpenModeless(Host& host, int32_t resourceId, PlDialogHandler handler,
                              void* userData) {
  DialogRecord* d = Open(host, resourceId, handler, userData, false);
  if (!d) return 0;
  OpenPages(host, *d);
  const int16_t id = d->id;
  handler(PlDialogMsg_Open, id, 0, userData);
  // A modeless dialog takes its answer's steps as it opens and stays open
  // after them.
  if (FindOpen(id))
    if (const auto words = host.GetAnswers().DialogSteps(std::to_string(resourceId)))
      RunSteps(id, *words);
  return id;
}

// Returns the item that closed the dialog, or 0 when it could not be opened. Each stage runs only
// if the one before left the dialog open: script, click on item 1, cancel.
int16_t Dialogs::RunModal(Host& host, int32_t resourceId, PlDialogHandler handler,
                          void* userData) {
  DialogRecord* d = Open(host, resourceId, handler, userData, true);
  if (!d) return 0;
  const int16_t id = d->id;
  OpenPages(host, *d);
  handler(PlDialogMsg_Open, id, 0, userData);
  if (const auto words = host.GetAnswers().DialogSteps(std::to_string(resourceId))) {
    if (RunSteps(id, *words)) return int16_t(Find(id)->closedBy);
  }
  // The handler can close the dialog itself, which leaves closedBy at 0; item 1 is then given as
  // the result.
  if (!FindOpen(id)) return Find(id)->closedBy ? int16_t(Find(id)->closedBy) : int16_t(1);
  ++unanswered_;
  if (!quiet_)
    std::fprintf(stderr, "planora: dialog %d has no answer; item 1 taken\n", int(resourceId));
  int16_t answer = 0;
  Click(id, 1, &answer);
  if (!FindOpen(id)) return Find(id)->closedBy ? int16_t(Find(id)->closedBy) : int16_t(1);
  // Click only passes the answer on, so the closing is done here.
  if (answer != 0) {
    CloseWithPages(id, 1, "closed by 1");
    return 1;
  }
  // Its default left it open (a check that failed): the dialog is
  // cancelled, as a user would give up on it.
  const int32_t cancel = Find(id)->layout.CancelButton();
  // With a Cancel button as item 7 the run ends with 7. Without one it ends with 2, and no click
  // is sent for it.
  const int16_t item = int16_t(cancel ? cancel : 2);
  if (!quiet_)
    std::fprintf(stderr, "planora: dialog %d stayed open after item 1; cancelled with item %d\n",
                 int(resourceId), int(item));
  if (cancel) Click(id, item);
  if (!FindOpen(id)) return Find(id)->closedBy ? int16_t(Find(id)->closedBy) : item;
  // The answer to the Cancel click is not asked for: the dialog closes here in any case, so the
  // run ends.
  CloseWithPages(id, item, ("cancelled by " + std::to_string(item)).c_str());
  return item;
}

void Dialogs::Close(int16_t dialog) { CloseWithPages(dialog, 0, "close"); }

void Dialogs::SetTitle(int16_t dialog, const char* title) {
  if (DialogRecord* d = FindOpen(dialog)) d->title = title ? title : "";
}

void Dialogs::Show(int16_t dialog) {
  if (DialogRecord* d = FindOpen(dialog)) {
    d->shown = true;
    d->events.push_back("show");
  }
}

void Dialogs::SetValue(int16_t dialog, int16_t item, int32_t value) {
  DialogRecord* d = nullptr;
  DialogItemState* state = FindItem(dialog, item, "set value", &d);
  if (!state) return;
  state->value = value;
  // Radio buttons of one group are exclusive.
  if (state->layoutKind == "radio" && value != 0)
    for (auto& [other, s] : d->items)
      if (other != item && s.layoutKind == "radio" && s.group == state->group) s.value = 0;
  const DialogItemLayout* layout = d->layout.Item(item);
  // Updates count only once the dialog is shown, and together for all its progress items.
  if (!d->shown || !layout || layout->kind != "progress") return;
  ++d->updates;
  // Compared for equality, so the scripted cancel comes once: with 3 it fires at the third update
  // and not at the fourth.
  if (!d->cancelAt || d->updates != *d->cancelAt) return;
  const int32_t cancel = d->layout.CancelButton();
  d->events.push_back("scripted cancel at update " + std::to_string(d->updates));
  // The handler runs inside the add-on's own call that set the progress. Its answer is dropped and
  // the dialog stays open unless the handler closes it.
  if (cancel) Click(dialog, int16_t(cancel));
}

void Dialogs::SetText(int16_t dialog, int16_t item, const char* text) {
  if (DialogItemState* state = FindItem(dialog, item, "set text")) state->text = text ? text : "";
}

// Leaves closing to the caller, which gets the handler's answer. When the dialog is not open,
// *answer is left untouched.
bool Dialogs::Click(int16_t dialog, int16_t item, int16_t* answer) {
  DialogRecord* d = FindOpen(dialog);
  if (!d) return false;
  d->events.push_back("click " + std::to_string(item));
  const int16_t a = Send(*d, PlDialogMsg_Click, item);
  if (answer) *answer = a;
  return true;
}

} // namespace planora
