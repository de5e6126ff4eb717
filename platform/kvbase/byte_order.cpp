/*
 * Reverses two or four bytes in place at any alignment; swapping twice restores the value, and
 * null is ignored.
 */
#include "platform/kvbase/byte_order.h"

#include <cstdint>
#include <utility>

namespace planora {

void Swap2(void* p) {
  if (!p) return;
  auto* b = static_cast<uint8_t*>(p);
  std::swap(b[0], b[1]);
}

void Swap4(void* p) {
  if (!p) return;
  auto* b = static_cast<uint8_t*>(p);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

void SwapFloat4(void* p) { Swap4(p); }

} // namespace planora
