/*
 * Builds the host table: starts it value-initialised, then lets five groups add their slots.
 */
#include "platform/table/slot_table.h"

#include "platform/host/host.h"

namespace planora {

PlHostTable FullSlotTable() {
  PlHostTable t{};
  AddRegistrationSlots(t);
  AddSessionSlots(t);
  AddEnvironmentSlots(t);
  AddModelSlots(t);
  AddModuleDataSlots(t);
  return t;
}

} // namespace planora
