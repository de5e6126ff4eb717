/*
 * Exchanges function tables with the host and guards the calls that follow. One export fills the
 * host's callback record with the four entries, the other installs the host's own table. Each
 * entry checks that this table has arrived before it passes the call on to the add-on's function.
 */
#include "addon/hostapi/entry_points.h"

#include "addon/hostapi/host_functions.h"
#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/module_state.h"

#define PL_EXPORT __attribute__((visibility("default")))

extern "C" {

PL_EXPORT PlErr GetExportedFuncAddrs(PlCallbackRecord* record) {
  if (!record) return PlErr_MissingArgument;
  // Fields not set below stay zero. The answer of the clear is returned, but the fields are filled
  // whatever it is.
  const PlErr cleared = hostapi::Kv().memClear(record, sizeof *record);
  record->interfaceVersion = PlInterfaceVersion;
  record->checkEnvironment = hostapi::CheckEnvironmentEntry;
  record->registerInterface = hostapi::RegisterInterfaceEntry;
  record->initialize = hostapi::InitializeEntry;
  record->freeData = hostapi::FreeDataEntry;
  return cleared;
}

PL_EXPORT PlErr SetImportedFuncAddrs(const PlHostTable* table) {
  hostapi::InstallHostTable(table);
  return PlErr_None;
}

} // extern "C"

namespace hostapi {

PlErr CheckEnvironmentEntry(void* environment) {
  if (!HostTableReceived()) return PlErr_None;
  return addon::CheckEnvironment(environment);
}

PlErr RegisterInterfaceEntry() {
  if (!HostTableReceived()) return PlErr_BeforeTable;
  return addon::RegisterInterface();
}

PlErr InitializeEntry(PlToken token) {
  if (!HostTableReceived()) return PlErr_BeforeTable;
  // Set first, so the token is in place while the add-on initialises.
  SetAddOnToken(token);
  return addon::Initialize();
}

PlErr FreeDataEntry() {
  if (!HostTableReceived()) return PlErr_BeforeTable;
  const PlErr e = addon::FreeData();
  // Reset last, so the token is still set while FreeData runs.
  SetAddOnToken(0);
  return e;
}

} // namespace hostapi
