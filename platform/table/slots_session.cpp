// Session slots: callback mode, the identity-data block, undoable scopes and
// the report window.
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

PlErr SetCallbackMode(PlToken t, uint8_t flag) {
  SlotCall c("SetCallbackMode", t, std::to_string(flag));
  if (!c.Ok()) return c.Refused();
  c.host->callbackMode = flag;
  return c.Done(PlErr_None);
}

// The project has no identity-data block until the exchange drivers keep one.
PlErr GetSizedData(PlToken t, int32_t* word, int32_t* size, void* buffer) {
  SlotCall c("GetSizedData", t, buffer ? "buffer" : "none");
  if (!c.Ok()) return c.Refused();
  if (!size) return c.Done(PlErr_MissingArgument);
  if (word) *word = 0;
  *size = 0;
  return c.Done(PlErr_None);
}

PlErr BeginUndoable(PlToken t, const char* name) {
  SlotCall c("BeginUndoable", t, Quoted(name));
  if (!c.Ok()) return c.Refused();
  if (!name) return c.Done(PlErr_MissingArgument);
  c.host->undoScopes.emplace_back(name);
  c.host->undoLog.push_back(std::string("begin ") + name);
  return c.Done(PlErr_None);
}

PlErr EndUndoable(PlToken t) {
  SlotCall c("EndUndoable", t, "");
  if (!c.Ok()) return c.Refused();
  if (c.host->undoScopes.empty()) {
    c.host->Faults().Add("undo-scope", "EndUndoable without an open scope");
    return c.Done(PlErr_BadParameter);
  }
  c.host->undoLog.push_back("end " + c.host->undoScopes.back());
  c.host->undoScopes.pop_back();
  return c.Done(PlErr_None);
}

PlErr WriteReport(PlToken t, const char* text, uint8_t flag) {
  SlotCall c("WriteReport", t, Quoted(text) + ", " + std::to_string(flag));
  if (!c.Ok()) return c.Refused();
  if (!text) return c.Done(PlErr_MissingArgument);
  c.host->Report().Write(text, flag);
  return c.Done(PlErr_None);
}

} // namespace

void AddSessionSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_SetCallbackMode>(t, SetCallbackMode);
  PlSlotSet<PlSlot_GetSizedData>(t, GetSizedData);
  PlSlotSet<PlSlot_BeginUndoable>(t, BeginUndoable);
  PlSlotSet<PlSlot_EndUndoable>(t, EndUndoable);
  PlSlotSet<PlSlot_WriteReport>(t, WriteReport);
}

} // namespace planora
