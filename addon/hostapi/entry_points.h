// The two exported functions and the four entry callbacks with their
// guards, shared by both add-ons. Each add-on supplies the callbacks' work.
#pragma once

#include "addon/hostapi/host_table.h"

extern "C" {
PlErr GetExportedFuncAddrs(PlCallbackRecord* record);
PlErr SetImportedFuncAddrs(const PlHostTable* table);
}

namespace hostapi {

// The guards: before the host's table has arrived the first answers 0 and
// the others 0x81060001, touching nothing.
PlErr CheckEnvironmentEntry(void* environment);
PlErr RegisterInterfaceEntry();
PlErr InitializeEntry(PlToken token);
PlErr FreeDataEntry();

} // namespace hostapi

// Defined by each add-on.
namespace addon {
PlErr CheckEnvironment(void* environment);
PlErr RegisterInterface();
PlErr Initialize();
PlErr FreeData();
} // namespace addon
