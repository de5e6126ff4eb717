// Host memory handles as the add-on uses them: created, sized, resized,
// locked and freed through KVBase's memory manager. A block may move on
// every resize and unlock; take its address after locking it.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace hostapi {

PlHandle HandleNew(int32_t size);
int32_t HandleSize(PlHandle h);
// The same handle, resized; none for a null handle or when the host refuses
// (the block then stays as it was under its id).
PlHandle HandleResize(PlHandle h, int32_t size);
// Lock and unlock answer the previous state.
int32_t HandleLock(PlHandle h);
int32_t HandleUnlock(PlHandle h);
// Mode 6 with the value, only while the add-on is initialised.
bool HandleSetState(PlHandle h, int32_t value);
int32_t HostMemSetState(PlHandle h, int32_t value);
// Frees the handle in the holder and sets the holder to none.
void HostMemDispose(PlHandle& holder);
// The block's address; null for a bad or null handle.
void* HandleAddress(PlHandle h);

} // namespace hostapi
