// KVBase's byte-order service: swaps in place through the bytes, so that a
// 4-byte float is never loaded as a float (a swapped value may be a
// signalling NaN that a floating-point load would change).
#pragma once

namespace planora {

void Swap2(void* p);
void Swap4(void* p);
void SwapFloat4(void* p);

} // namespace planora
