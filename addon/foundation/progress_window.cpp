/*
 * Drives one modeless host dialog from a record the caller owns. Open passes the record to the
 * host as user data, Handle fills the items from it when the open message comes, and Update and
 * Close work only while the stored id is non-zero. The record must stay at its address while the
 * dialog is open, since Handle writes through that pointer.
 */
#include "addon/foundation/progress_window.h"

#include <charconv>

#include "addon/hostapi/hostapi.h"

namespace {

constexpr int16_t kBar = 1, kTextLine = 3, kCounter = 4, kCancel = 5;

} // namespace

int32_t ProgressWindow::Percent() const {
  // The product is 64-bit because value x 100 overflows 32 bits above 21474836. Nothing clamps the
  // result: 50 of 200 gives 25, 300 of 200 gives 150.
  return int32_t(int64_t(value) * 100 / (maximum < 1 ? 100 : maximum));
}

int16_t ProgressWindow::Open() {
  dialog = 0;
  cancelled = 0;
  const int32_t previous = hostapi::UseOwnResources();
  const int16_t id = hostapi::Pnl().dialogOpenModeless(kProgressDialog, Handle, this);
  hostapi::RestoreResources(previous);
  dialog = id;
  return id;
}

int16_t ProgressWindow::Handle(int32_t message, int16_t dialogId, int16_t item, void* record) {
  auto* w = static_cast<ProgressWindow*>(record);
  if (!w) return dialogId;
  const PlPnlTable& pnl = hostapi::Pnl();
  if (message == PlDialogMsg_Open) {
    if (w->title) pnl.dialogSetTitle(dialogId, w->title);
    if (w->maximum < 1) w->maximum = 100;
    pnl.itemSetValue(dialogId, kBar, w->Percent());
    if (w->text) pnl.itemSetText(dialogId, kTextLine, w->text);
    pnl.dialogShow(dialogId);
  } else if (message == PlDialogMsg_Click && item == kCancel) {
    w->cancelled = 1;
    return 0;
  }
  return dialogId;
}

bool ProgressWindow::Update(bool withText) {
  if (!dialog) return false;
  if (maximum < 1) maximum = 100;
  const PlPnlTable& pnl = hostapi::Pnl();
  if (withText && text) pnl.itemSetText(dialog, kTextLine, text);
  // "maximum/value" as printf's "%d/%d" writes it, without printf's cost at
  // every product of an import.
  char counter[32];
  // The longest int32_t, -2147483648, takes 11 characters, so 12 suffice for each number and 26
  // bytes for the whole text.
  char* end = std::to_chars(counter, counter + 12, maximum).ptr;
  *end++ = '/';
  end = std::to_chars(end, end + 12, value).ptr;
  *end = 0;
  pnl.itemSetText(dialog, kCounter, counter);
  pnl.itemSetValue(dialog, kBar, Percent());
  return true;
}

bool ProgressWindow::Close() {
  if (!dialog) return false;
  hostapi::Pnl().dialogClose(dialog);
  dialog = 0;
  return true;
}
