/*
 * Forwards handle operations to the host through Kv(); sizing, resizing, disposal and address
 * lookup settle a null handle without calling it.
 */
#include "addon/hostapi/memory_handles.h"

#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/module_state.h"

namespace hostapi {

PlHandle HandleNew(int32_t size) { return Kv().memNew(size, 2, 0); }

int32_t HandleSize(PlHandle h) { return h ? Kv().memSize(h) : 0; }

// Assigning a refused result over the only copy of h would leak the block.
PlHandle HandleResize(PlHandle h, int32_t size) {
  if (!h) return 0;
  return Kv().memResize(h, size) == PlErr_None ? h : 0;
}

int32_t HandleLock(PlHandle h) { return Kv().memState(h, PlMemState_Lock, 0); }

int32_t HandleUnlock(PlHandle h) { return Kv().memState(h, PlMemState_Unlock, 0); }

// True means only that the host was asked; its answer is dropped.
bool HandleSetState(PlHandle h, int32_t value) {
  if (!IsAddOnInited()) return false;
  Kv().memState(h, PlMemState_Set, value);
  return true;
}

int32_t HostMemSetState(PlHandle h, int32_t value) {
  return Kv().memState(h, PlMemState_Set, value);
}

// Clearing the holder makes a repeated call do nothing.
void HostMemDispose(PlHandle& holder) {
  if (holder) Kv().memDispose(holder);
  holder = 0;
}

void* HandleAddress(PlHandle h) { return h ? Kv().memPtr(h) : nullptr; }

} // namespace hostapi
