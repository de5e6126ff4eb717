/*
 * Shows host alerts with titles and buttons taken from the add-on's own string list, and runs the
 * options dialog. Each alert first loads its texts through AlertTexts, which makes the own
 * resource file current for each item and restores the previous one, so that is done before
 * ShowAlert runs.
 */
#include "addon/foundation/alerts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "addon/hostapi/hostapi.h"

namespace {

constexpr int16_t kAlertList = 133;
constexpr int32_t kShortText = 64;

struct AlertTexts {
  char error[kShortText], warning[kShortText], noticed[kShortText], yes[kShortText],
      no[kShortText];
  AlertTexts() {
    AlertListText(3, "Error!", error, kShortText);
    AlertListText(4, "Warning!", warning, kShortText);
    AlertListText(7, "Noticed", noticed, kShortText);
    AlertListText(11, "Yes", yes, kShortText);
    AlertListText(12, "No", no, kShortText);
  }
};

} // namespace

void AlertListText(int16_t item, const char* fallback, char* buffer, int32_t size) {
  const int32_t previous = hostapi::UseOwnResources();
  const bool found = PLAPI_Resource_GetLocStr(buffer, size, kAlertList, item);
  hostapi::RestoreResources(previous);
  // Copied only when the list has no such item, so the buffer holds a text either way.
  if (!found) hostapi::Kv().strCopy(buffer, fallback, size);
}

int16_t CXString::AlertError() const {
  const AlertTexts t;
  return hostapi::ShowAlert(-1, t.error, GetText(), nullptr, nullptr, t.noticed, nullptr);
}

int16_t CXString::AlertWarning() const {
  const AlertTexts t;
  return hostapi::ShowAlert(-2, t.warning, GetText(), nullptr, nullptr, t.noticed, nullptr);
}

bool CXString::AskYesNo() const {
  const AlertTexts t;
  // Only item 1 counts as yes; any other result of the alert is taken as no.
  return hostapi::ShowAlert(-2, t.warning, GetText(), nullptr, t.yes, t.no, nullptr) == 1;
}

void AlertFormat(const char* format, ...) {
  if (!format) return;
  char text[kAlertFormatBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  CXString(text).AlertError();
}

bool RunOptionsDialog(uint8_t flag, PlDialogHandler handler) {
  // The dialog gets the address of this local copy, which stays valid because the modal call
  // returns only after the dialog has closed.
  uint8_t userData = flag;
  const int32_t previous = hostapi::UseOwnResources();
  const int16_t item = hostapi::Pnl().dialogRunModal(kOptionsDialog, handler, &userData);
  hostapi::RestoreResources(previous);
  return item == 1;
}
