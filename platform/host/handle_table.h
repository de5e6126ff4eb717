// Ids for everything the host hands out: memory blocks, modules, resource
// files and host objects. An id is 24 bits of slot and 8 bits of generation,
// so a disposed id stays refused until its slot has been reused 255 times;
// 0 is never issued.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace planora {

enum class HandleKind : uint8_t {
  None = 0,
  Memory,
  Module,
  Location,
  FileObject,
  Folder,
  Name,
  Dialog,
  QbObject,
  TypeManager,
  LibraryObject,
};

const char* HandleKindName(HandleKind kind);

class HandleTable {
 public:
  HandleTable();

  // A new id of that kind; 0 when all 2^24 - 1 slots are in use.
  uint32_t Issue(HandleKind kind);
  // Whether id is live and of that kind.
  bool IsLive(uint32_t id, HandleKind kind) const;
  // The kind of a live id, None for a stale or unknown one.
  HandleKind KindOf(uint32_t id) const;
  // Ends the id; false when it is not live or of another kind.
  bool Release(uint32_t id, HandleKind kind);
  size_t LiveCount(HandleKind kind) const;
  // The slot of an id: slots are reused before new ones are taken, so they
  // stay as dense as the live ids are many.
  static uint32_t SlotOf(uint32_t id) { return id & 0xFFFFFFu; }

 private:
  struct Entry {
    uint8_t generation = 1;
    HandleKind kind = HandleKind::None;
  };
  static uint8_t GenerationOf(uint32_t id) { return uint8_t(id >> 24); }

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
};

} // namespace planora
