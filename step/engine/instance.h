// The instance record and layout as values in the toolkit refer to them:
// references are pointers to instance records, and a layout tells which
// entity blocks an instance holds.
#pragma once

#include <cstdint>

namespace ifc {

class IfcInstanceList;
class IfcUserData;
struct IfcInstance;

// One back-reference to an instance: the instance whose attribute refers to
// it, under the inverse key of that attribute. The list of an instance runs
// newest first.
struct IfcBackReference {
  IfcInstance* referrer = nullptr;
  IfcBackReference* next = nullptr;
  int32_t key = -1;
};

// What block access asks of the list that owns an instance: the
// least-recently-used touch and bringing a swapped-out body back. The
// instance list installs both; an instance without an owner needs neither.
struct IfcOwnerOperations {
  // Moves the instance to the most-recent end while the owner's switch is on.
  void (*touch)(IfcInstance& instance) = nullptr;
  // Reads a swapped-out body back into a new data block and clears 0x10.
  void (*restore)(IfcInstance& instance) = nullptr;
};
inline IfcOwnerOperations InstanceOwnerOperations;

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

  // The data block, after the owner's touch and, for a body that is out, its
  // restore: the first steps of every block access.
  void* Data() {
    if (owner) {
      if (InstanceOwnerOperations.touch) InstanceOwnerOperations.touch(*this);
      if ((flags & kInstanceSwappedOut) != 0 && InstanceOwnerOperations.restore) {
        InstanceOwnerOperations.restore(*this);
      }
    }
    return body;
  }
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
