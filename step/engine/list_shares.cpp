#include "step/engine/list_shares.h"

#include <cstring>

#include "step/engine/aggregates.h"
#include "step/engine/same_bytes.h"

namespace ifc {
namespace {

constexpr size_t kSlots = 4096;
// A block takes 255 holders besides its first.
constexpr uint8_t kMostShares = 255;

// The hash inline where a list is shared: a list is met once per record
// that holds one.
[[gnu::always_inline]] inline uint64_t HashOf(const char* p, size_t left) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ left;
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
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
// against one real).
[[gnu::always_inline]] inline uint64_t ListHash(const IfcAggrHead& list) {
  return HashOf(list.Elements(), ListBytes(list)) ^ list.elementBytes;
}

[[gnu::always_inline]] inline bool SameList(const IfcAggrHead& kept, uint64_t keptHash, const IfcAggrHead& list,
                                            uint64_t hash) {
  return keptHash == hash && kept.count == list.count && kept.elementBytes == list.elementBytes &&
         SameShortBytes(kept.Elements(), list.Elements(), ListBytes(list));
}

}  // namespace

uint64_t ShortBytesHash(std::string_view bytes) { return HashOf(bytes.data(), bytes.size()); }

IfcAggrHead* IfcListShares::Share(IfcAggrHead* block) {
  if (ListBytes(*block) > kSharedListBytes || block->share != 0 || !block->exactRoom) return block;
  return Share(block, ListHash(*block));
}

IfcAggrHead* IfcListShares::TakeEqual(const IfcAggrHead& list, uint64_t* hash) {
  *hash = ListHash(list);
  if (!slots_) return nullptr;
  const Slot& slot = slots_[static_cast<size_t>(*hash) & (kSlots - 1)];
  IfcAggrHead* kept = slot.block;
  if (!kept || !SameList(*kept, slot.hash, list, *hash) || kept->share >= kMostShares) return nullptr;
  ++kept->share;
  return kept;
}

IfcAggrHead* IfcListShares::Share(IfcAggrHead* block, uint64_t hash) {
  if (!slots_) slots_ = std::make_unique<Slot[]>(kSlots);
  Slot& slot = slots_[static_cast<size_t>(hash) & (kSlots - 1)];
  IfcAggrHead* kept = slot.block;
  if (kept && SameList(*kept, slot.hash, *block, hash)) {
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
