#include "exchange/session/options.h"

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "exchange/session/not_available.h"

namespace exchange {

namespace {

// The options dialog's own handler comes with the dialog; until then the
// dialog closes with the item clicked.
int16_t OptionsDialogHandler(int32_t message, int16_t, int16_t item, void*) {
  return message == PlDialogMsg_Click ? item : 0;
}

}  // namespace

bool RunOptionsDialog(uint8_t flag) {
  const void* layout = nullptr;
  int32_t size = 0;
  if (hostapi::Kv().resData(PlFourCC("DLGX"), kOptionsDialog, hostapi::OwnResourceFile(), &layout,
                            &size) != PlErr_None) {
    ReportNotAvailable("The options dialog");
    return false;
  }
  return ::RunOptionsDialog(flag, OptionsDialogHandler);
}

}  // namespace exchange
