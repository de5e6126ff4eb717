// Fresh memory for the toolkit's large stores. Memory that a process has
// never used faults in page by page, and on these machines each page costs
// far more than filling it: reading a large model spends a third of its
// time taking fresh pages. While a large file is read, a helper thread
// faults in the next slabs of the small-block allocator and the next steps
// of the record stores ahead of their use, so that the reading thread finds
// them ready. What is read, and in what order, does not change.
#pragma once

#include <cstddef>

namespace ifc {

// The slabs the small-block allocator carves, of ordinary pages (see the
// record store for why not huge ones).
inline constexpr size_t kFreshSlabBytes = size_t{1} << 21;

enum class FreshMemoryStart {
  // A helper gains only where a core is free for it: on a machine whose
  // cores are busy it would take its time from the reader and hold memory
  // ahead for nothing.
  WhenACoreIsFree,
  Always,
};
// Starts the helper where it gains; calls nest, and a helper that started
// stops at the last end. The slabs it made ahead and nobody took serve the
// next takes.
void BeginFreshMemory(FreshMemoryStart start = FreshMemoryStart::WhenACoreIsFree);
void EndFreshMemory();
// A helper runs, or a thread lent its idle time.
bool FreshMemoryHelped();

// A thread of the reader's own that often waits for the reading thread
// lends its waits instead of a helper thread of their own, which a busy
// machine or a process held to two cores has no core for. While lent, the
// stores commit ahead and a slab is kept ready as with a helper; the lender
// does the work with DoFreshMemoryWork. Calls nest.
void LendFreshMemoryHelp();
void EndLentFreshMemoryHelp();
// One piece of the helper's work on the calling thread: a range asked to be
// faulted in, or a slab made ready; false when nothing is wanted.
bool DoFreshMemoryWork();

// A slab of kFreshSlabBytes aligned to its size; faulted in already when
// the helper made it.
void* TakeFreshSlab();
// Asks the helper to fault in a range that its owner made writable and does
// not use yet; nothing when no helper runs or the system cannot populate.
void FaultInAhead(void* base, size_t bytes);

}  // namespace ifc
