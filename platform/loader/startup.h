// The host's start-up protocol with each module: the function tables, then
// phase by phase CheckEnvironment, RegisterInterface and Initialize; at exit
// FreeData in reverse order and the unload.
#pragma once

#include "platform/host/host.h"

namespace planora {

PlErr ExchangeTables(Host& host, ModuleRecord& m);
// word0 is the first word of the environment record (1 asks for nothing).
PlErr CheckEnvironment(Host& host, ModuleRecord& m, int32_t word0 = 0);
PlErr RegisterInterface(Host& host, ModuleRecord& m);
PlErr Initialize(Host& host, ModuleRecord& m);
PlErr FreeData(Host& host, ModuleRecord& m);

// All phases over all loaded modules; a module whose CheckEnvironment does
// not answer 2 is unloaded at once.
void StartAll(Host& host);
void ShutDownAll(Host& host);

} // namespace planora
