#include "platform/table/slot_table.h"

#include "platform/host/host.h"

namespace planora {

PlHostTable FullSlotTable() {
  PlHostTable t{};
  AddRegistrationSlots(t);
  AddSessionSlots(t);
  AddEnvironmentSlots(t);
  AddModelSlots(t);
  AddAttributeSlots(t);
  AddLibrarySlots(t);
  AddElementSlots(t);
  AddSelectionSlots(t);
  Add3DSlots(t);
  AddQbSlots(t);
  AddModuleDataSlots(t);
  return t;
}

} // namespace planora
