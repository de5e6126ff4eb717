// Session slots: callback mode, the identity-data block (read and stored),
// undoable scopes and the report window.
#include <algorithm>
#include <cstring>

#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// Answers six host calls of the table. Each function opens a SlotCall with its name, token and
// arguments as text, leaves through Refused when that is not Ok, and otherwise hands its result to
// Done. What lasts between calls is kept on the host: GetSizedData reads the block SetSizedData
// replaced, and EndUndoable closes the scope BeginUndoable pushed last. AddSessionSlots puts the
// functions into their slots.
PlErr SetCallbackMode(PlToken t, uint8_t flag) {
  SlotCall c("SetCallbackMode", t, std::to_string(flag));
  if (!c.Ok()) return c.Refused();
  c.host->callbackMode = flag;
  return c.Done(PlErr_None);
}

// Without a buffer the size of the project's identity-data block (0 when
// it holds none); with one, as many of its bytes as the size asks for.
PlErr GetSizedData(PlToken t, int32_t* word, int32_t* size, void* buffer) {
  SlotCall c("GetSizedData", t, buffer ? "buffer, " + std::to_string(size ? *size : 0) : "none");
  if (!c.Ok()) return c.Refused();
  if (!size) return c.Done(PlErr_MissingArgument);
  if (word) *word = 0;
  const auto stored = static_cast<int32_t>(c.host->identityBlock.size());
  if (buffer) {
    // With 10 bytes stored, a size of 4 copies 4, a size of 50 copies 10 and a size of -1 copies
    // none; the caller gets that count back in size.
    const int32_t n = std::min(std::max(*size, 0), stored);
    if (n > 0) std::memcpy(buffer, c.host->identityBlock.data(), static_cast<size_t>(n));
    *size = n;
  } else {
    *size = stored;
  }
  return c.Done(PlErr_None);
}

PlErr SetSizedData(PlToken t, int32_t size, const void* buffer) {
  SlotCall c("SetSizedData", t, std::to_string(size));
  if (!c.Ok()) return c.Refused();
  // A null buffer passes only with size 0, which empties the block. A refused size or buffer
  // leaves the stored block as it was.
  if (size < 0 || size > PlMaxHandleSize || (size > 0 && !buffer)) return c.Done(PlErr_BadParameter);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  c.host->identityBlock.assign(bytes, bytes + size);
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
  // Scopes nest, so the innermost name is logged, and it must be read before the pop removes it:
  // begin A, begin B, end B, end A.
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
  PlSlotSet<PlSlot_SetSizedData>(t, SetSizedData);
  PlSlotSet<PlSlot_BeginUndoable>(t, BeginUndoable);
  PlSlotSet<PlSlot_EndUndoable>(t, EndUndoable);
  PlSlotSet<PlSlot_WriteReport>(t, WriteReport);
}

} // namespace planora
