// Element change notices from the add-ons (slot 294), recorded in order.
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

PlErr NotifyElemChange(PlToken t, int32_t type, int32_t index) {
  SlotCall c("NotifyElemChange", t, std::to_string(type) + ", " + std::to_string(index));
  if (!c.Ok()) return c.Refused();
  c.host->elementNotices.push_back({type, index});
  return c.Done(PlErr_None);
}

} // namespace

void AddModelSlots(PlHostTable& t) { PlSlotSet<PlSlot_NotifyElemChange>(t, NotifyElemChange); }

} // namespace planora
