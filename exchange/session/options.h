// The options record and its dialog. Until the record is built there is
// nothing to free, and the dialog closes with the item clicked.
#pragma once

#include <cstdint>

namespace exchange {

void FreeOptions();
// False, with the report saying so, when the dialog's layout is missing.
bool RunOptionsDialog(uint8_t flag);

}  // namespace exchange
