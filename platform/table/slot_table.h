// The host function table, one group of slots per file.
#pragma once

#include "addon/hostapi/host_table.h"

namespace planora {

void AddRegistrationSlots(PlHostTable& t);
void AddSessionSlots(PlHostTable& t);
void AddEnvironmentSlots(PlHostTable& t);
void AddModelSlots(PlHostTable& t);
void AddModuleDataSlots(PlHostTable& t);

} // namespace planora
