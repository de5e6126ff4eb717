/*
 * Packs an id from a slot index and that slot's generation, and checks both on lookup. Issue takes
 * the slot freed last or else grows the table; Release clears the kind and steps the generation,
 * so the old id no longer matches once the slot is in use again.
 */
#include "platform/host/handle_table.h"

namespace planora {

namespace {
constexpr uint32_t kMaxSlot = 0xFFFFFFu;
}

const char* HandleKindName(HandleKind kind) {
  switch (kind) {
    case HandleKind::None: return "none";
    case HandleKind::Memory: return "memory";
    case HandleKind::Module: return "module";
    case HandleKind::Location: return "location";
    case HandleKind::FileObject: return "file";
    case HandleKind::Folder: return "folder";
    case HandleKind::Name: return "name";
    case HandleKind::Dialog: return "dialog";
    case HandleKind::QbObject: return "element-object";
    case HandleKind::TypeManager: return "file-type-manager";
    case HandleKind::LibraryObject: return "library-object";
  }
  return "?";
}

// Entry 0 is a placeholder that Issue never hands out, which keeps 0 free to mean no id.
HandleTable::HandleTable() : entries_(1) {}

uint32_t HandleTable::Issue(HandleKind kind) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (entries_.size() > kMaxSlot) return 0;
    slot = uint32_t(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.kind = kind;
  // Slot 5 at generation 2 gives 0x02000005.
  return (uint32_t(e.generation) << 24) | slot;
}

bool HandleTable::IsLive(uint32_t id, HandleKind kind) const {
  return kind != HandleKind::None && KindOf(id) == kind;
}

HandleKind HandleTable::KindOf(uint32_t id) const {
  const uint32_t slot = SlotOf(id);
  if (slot == 0 || slot >= entries_.size()) return HandleKind::None;
  const Entry& e = entries_[slot];
  if (e.generation != GenerationOf(id)) return HandleKind::None;
  return e.kind;
}

bool HandleTable::Release(uint32_t id, HandleKind kind) {
  if (!IsLive(id, kind)) return false;
  const uint32_t slot = SlotOf(id);
  Entry& e = entries_[slot];
  e.kind = HandleKind::None;
  // Generations run from 1 to 255 and wrap.
  e.generation = uint8_t(e.generation == 255 ? 1 : e.generation + 1);
  free_.push_back(slot);
  return true;
}

// Asked for None, it counts the free slots and the placeholder too.
size_t HandleTable::LiveCount(HandleKind kind) const {
  size_t n = 0;
  for (const Entry& e : entries_)
    if (e.kind == kind) ++n;
  return n;
}

} // namespace planora
