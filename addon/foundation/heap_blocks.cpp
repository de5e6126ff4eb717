#include "addon/foundation/heap_blocks.h"

#include <cstdlib>

namespace foundation {

namespace {

// All add-on work runs on the host's thread, so the countdown needs no lock.
int failIn = 0;

bool TakeFailure() {
  if (failIn <= 0) return false;
  return --failIn == 0;
}

} // namespace

void* AllocateBlock(size_t bytes) {
  if (TakeFailure()) return nullptr;
  return std::malloc(bytes ? bytes : 1);
}

void* AllocateZeroedBlock(size_t bytes) {
  if (TakeFailure()) return nullptr;
  return std::calloc(1, bytes ? bytes : 1);
}

void FreeBlock(void* block) { std::free(block); }

void FailBlockAllocation(int n) { failIn = n; }

} // namespace foundation
