// Module-data slots (281 to 283). No module data is stored yet, so these
// answer as a project without any does.
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

PlErr ModuleDataStore(PlToken t, void*) {
  SlotCall c("ModuleDataStore", t, "");
  return c.Ok() ? c.Done(PlErr_NotFound) : c.Refused();
}
PlErr ModuleDataGetInfo(PlToken t, void*) {
  SlotCall c("ModuleDataGetInfo", t, "");
  return c.Ok() ? c.Done(PlErr_NoModuleData) : c.Refused();
}
PlErr ModuleDataGet(PlToken t, void*) {
  SlotCall c("ModuleDataGet", t, "");
  return c.Ok() ? c.Done(PlErr_NoModuleData) : c.Refused();
}
PlErr NotifyElemChange(PlToken t, int32_t type, int32_t index) {
  SlotCall c("NotifyElemChange", t, std::to_string(type) + ", " + std::to_string(index));
  if (!c.Ok()) return c.Refused();
  c.host->elementNotices.push_back({type, index});
  return c.Done(PlErr_None);
}

} // namespace

void AddModelSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_ModuleDataStore>(t, ModuleDataStore);
  PlSlotSet<PlSlot_ModuleDataGetInfo>(t, ModuleDataGetInfo);
  PlSlotSet<PlSlot_ModuleDataGet>(t, ModuleDataGet);
  PlSlotSet<PlSlot_NotifyElemChange>(t, NotifyElemChange);
}

} // namespace planora
