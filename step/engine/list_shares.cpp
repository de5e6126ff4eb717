#include "step/engine/list_shares.h"

#include <cstring>

#include "step/engine/aggregates.h"
#include "step/engine/same_bytes.h"

namespace ifc {
namespace {

constexpr size_t kSlots = 4096;
// A block takes 255 holders besides its first.
constexpr uint8_t kMostShares = 255;

[[gnu::always_inline]] inline uint64_t HashStep(uint64_t h, const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  h = (h ^ word) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

// The hash inline where a list is shared: a list is met once per record
// that holds one. Unrolled where the length is known (a point's three reals
// take three steps and no test); a text's length is seldom known, and a loop
// unrolled for it would cost more than it saves.
template <bool kUnrolled>
[[gnu::always_inline]] inline uint64_t HashOf(const char* p, size_t left) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ left;
  if constexpr (kUnrolled) {
#pragma GCC unroll 8
    for (; left >= 8; p += 8, left -= 8) h = HashStep(h, p);
  } else {
    for (; left >= 8; p += 8, left -= 8) h = HashStep(h, p);
  }
  if (left > 0) {
    uint64_t word = 0;
    std::memcpy(&word, p, left);
    h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
  }
  return h ^ (h >> 29);
}

size_t ListBytes(const IfcAggrHead& list) { return size_t{list.count} * list.elementBytes; }

// The same bytes in elements of another size are another list (two integers
// against one real). The bytes are the list's own, passed so that a caller
// that knows them as a constant hashes and compares without a loop.
[[gnu::always_inline]] inline uint64_t ListHash(const IfcAggrHead& list, size_t bytes) {
  return HashOf<true>(list.Elements(), bytes) ^ list.elementBytes;
}

[[gnu::always_inline]] inline bool SameList(const IfcAggrHead& kept, uint64_t keptHash, const IfcAggrHead& list,
                                            uint64_t hash, size_t bytes) {
  return keptHash == hash && kept.count == list.count && kept.elementBytes == list.elementBytes &&
         SameShortBytes(kept.Elements(), list.Elements(), bytes);
}

// TakeEqual for a list of the given bytes, inline where they are known.
template <class SlotOfList>
[[gnu::always_inline]] inline IfcAggrHead* TakeEqualIn(const SlotOfList* slots, const IfcAggrHead& list,
                                                       size_t bytes, uint64_t* hash) {
  *hash = ListHash(list, bytes);
  if (!slots) return nullptr;
  const SlotOfList& slot = slots[static_cast<size_t>(*hash) & (kSlots - 1)];
  IfcAggrHead* kept = slot.block;
  if (!kept || !SameList(*kept, slot.hash, list, *hash, bytes) || kept->share >= kMostShares) return nullptr;
  ++kept->share;
  return kept;
}

// The other lengths out of line, so that the short paths save no registers.
template <class SlotOfList>
[[gnu::noinline]] IfcAggrHead* TakeEqualOfLength(const SlotOfList* slots, const IfcAggrHead& list, size_t bytes,
                                                 uint64_t* hash) {
  return TakeEqualIn(slots, list, bytes, hash);
}

}  // namespace

uint64_t ShortBytesHash(std::string_view bytes) { return HashOf<false>(bytes.data(), bytes.size()); }

IfcAggrHead* IfcListShares::Share(IfcAggrHead* block) {
  if (ListBytes(*block) > kSharedListBytes || block->share != 0 || !block->exactRoom) return block;
  return Share(block, ListHash(*block, ListBytes(*block)));
}

IfcAggrHead* IfcListShares::TakeEqual(const IfcAggrHead& list, uint64_t* hash) {
  // Points and directions, three reals or two, are most of the lists: their
  // hash and compare take that many words, without the loop and the tail.
  const size_t bytes = ListBytes(list);
  if (bytes == 24) return TakeEqualIn(slots_.get(), list, 24, hash);
  if (bytes == 16) return TakeEqualIn(slots_.get(), list, 16, hash);
  return TakeEqualOfLength(slots_.get(), list, bytes, hash);
}

IfcAggrHead* IfcListShares::Share(IfcAggrHead* block, uint64_t hash) {
  if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
  Slot& slot = slots_[static_cast<size_t>(hash) & (kSlots - 1)];
  IfcAggrHead* kept = slot.block;
  if (kept && SameList(*kept, slot.hash, *block, hash, ListBytes(*block))) {
    if (kept->share < kMostShares) {
      ++kept->share;
      return kept;
    }
  } else if (kept && slot.missed != hash) {
    slot.missed = hash;
    return block;
  }
  IfcAnyAggr::ReleasePlainBlock(kept);
  ++block->share;
  slot.block = block;
  slot.hash = hash;
  slot.missed = 0;
  return block;
}

void IfcListShares::Forget() {
  if (!slots_) return;
  for (size_t i = 0; i < kSlots; ++i) IfcAnyAggr::ReleasePlainBlock(slots_[i].block);
  slots_.reset();
}

}  // namespace ifc
