// The add-on's process-wide start-up state: its module, its own resource
// file in the host's resource manager, and the initialised flag that gates
// string-list reading and report writing.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace hostapi {

// The operating-system attach: records the module, registers the window
// message "commdlg_FileNameOK" and opens the module's own resource file
// without changing which file is current. Always succeeds; a module the host
// does not know keeps its resource file closed.
void AttachModule();
// The detach: closes the own resource file when one was opened.
void DetachModule();

// The module handle (the host's id of this module, 0 before attach).
PlObjectId GetInstanceHandle();
// The own resource file id, -1 while closed.
int32_t OwnResourceFile();
// Makes the own resource file current; answers the file that was current.
int32_t UseOwnResources();
void RestoreResources(int32_t previous);

bool IsAddOnInited();
void SetAddOnInited(bool on);

// The module's file path as the host gave it at attach.
const char* ModulePath();

} // namespace hostapi
