// The instance record and layout as values in the toolkit refer to them:
// references are pointers to instance records, and a layout tells which
// entity blocks an instance holds.
#pragma once

#include <cstdint>

namespace ifc {

class IfcInstanceList;
struct IfcBackReference;
class IfcUserData;

inline constexpr int32_t kEntityOffsetCount = 624;

struct IfcLayout {
  int32_t blockCount = 0;
  int32_t dataSize = 8;
  uint32_t key = 0;
  int32_t leaf = -1;
  IfcLayout* next = nullptr;
  int32_t* offsets = nullptr;  // kEntityOffsetCount entries, -1 where absent
  int32_t offsetCount = kEntityOffsetCount;

  bool HasEntity(int32_t entityIndex) const {
    return offsets && entityIndex >= 0 && entityIndex < offsetCount && offsets[entityIndex] != -1;
  }
};

enum IfcInstanceFlag : uint8_t {
  kInstancePlaceholder = 0x01,
  kInstanceEndMarker = 0x02,
  kInstanceDeleted = 0x04,
  kInstanceInternal = 0x08,
  kInstanceSwappedOut = 0x10,
  kInstanceSwapCurrent = 0x20,
  kInstanceChangedAfterSwap = 0x40,
};

struct IfcInstance {
  IfcInstanceList* owner = nullptr;
  const IfcLayout* layout = nullptr;
  IfcInstance* older = nullptr;
  IfcInstance* newer = nullptr;
  uint32_t number = 0;
  IfcBackReference* backReferences = nullptr;
  uint8_t flags = 0;
  void* body = nullptr;
  IfcInstance* bucketNext = nullptr;
  IfcUserData* userData = nullptr;

  bool IsDeleted() const { return (flags & kInstanceDeleted) != 0; }
  bool HasEntity(int32_t entityIndex) const { return layout && layout->HasEntity(entityIndex); }
};

// Present when not null and not flagged deleted.
inline bool IsLiveInstance(const IfcInstance* instance) { return instance && !instance->IsDeleted(); }

// A typed handle holds one pointer to an instance; typed handle classes derive
// from it and name their entity (kEntityIndex, kEntityName) for aggregates.
struct IfcHandle {
  IfcInstance* instance = nullptr;
  IfcHandle() = default;
  explicit IfcHandle(IfcInstance* i) : instance(i) {}
};

}  // namespace ifc
