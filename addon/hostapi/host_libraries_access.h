// How add-on code reaches the host's libraries: the table the host publishes
// under PlanoraHostLibraries, looked up once. Without a host every entry is a
// stand-in that refuses (no handle, no address, error answers), so add-on
// code never has to test for a missing table.
#pragma once

#include "addon/hostapi/host_table.h"

namespace hostapi {

// Null when no host published its libraries in this process.
const PlHostLibraries* HostLibraries();
const PlKvTable& Kv();
const PlWinTable& Win();
const PlPnlTable& Pnl();
// The host's file library (locations, names, folders, files, file types).
const PlFerrioTable& Ferrio();

// Pnl's alert with its seven arguments; answers the button chosen (0 without a host).
int16_t ShowAlert(int32_t kind, const char* title, const char* text, const char* a, const char* b,
                  const char* c, const char* d);

} // namespace hostapi
