// The instance record, its data block and the layout that says where each
// entity type's attribute block lies in it. References between values are
// pointers to instance records; records live in their list's record store
// and are never freed one by one. A record takes 32 bytes: its layout and its
// list are named by small numbers, and its links within the list by record
// numbers, so that a large model's records cost less than half of what eight
// pointers would.
#pragma once

#include <cassert>
#include <cstdint>

namespace ifc {

class IfcInstanceList;
class IfcSwapStream;
class IfcUserData;
struct IfcInstance;

// One back-reference to an instance: the instance whose attribute refers to
// it, under the inverse key of that attribute. An instance's back-references
// run newest first (IfcInstance::BackReferences).
struct IfcBackReference {
  IfcInstance* referrer = nullptr;
  int32_t key = -1;
};
class IfcBackReferences;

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

// What the swap policy keeps of a body: the memory size it adds up, and
// where the body's copy lies in the swap file once one was written. Both are
// 64-bit: swap files and byte totals pass 2 GiB. Only a file that pages keeps
// them, in front of each body (IfcInstance::Head); a body of a file that
// does not page is its blocks alone.
struct IfcBodyHead {
  uint64_t memorySize = 0;
  int64_t swapPosition = 0;
};
inline constexpr int32_t kBodyHeadSize = static_cast<int32_t>(sizeof(IfcBodyHead));
// The blocks start at the front of a body.
inline constexpr int32_t kFirstBlockOffset = 0;

struct IfcLayout {
  int32_t blockCount = 0;
  int32_t dataSize = kFirstBlockOffset;
  uint32_t key = 0;
  // The one most-derived entity; -1 while undecided, -2 for several leaves,
  // a refused combination and the placeholder layout.
  int32_t leaf = -1;
  IfcLayout* next = nullptr;
  int32_t* offsets = nullptr;  // kEntityOffsetCount entries, -1 where absent
  int32_t offsetCount = kEntityOffsetCount;
  // The number instances name the layout by; 0 until an instance takes it.
  mutable uint32_t id = 0;

  bool HasEntity(int32_t entityIndex) const {
    return offsets && entityIndex >= 0 && entityIndex < offsetCount && offsets[entityIndex] != -1;
  }
  // No blocks, an empty data block, no leaf, every entity absent.
  void Clear();
  // The layout rule: an entity already present is placed once; otherwise
  // its block starts at the next multiple of 8 and the key takes it in.
  void AddBlock(int32_t entityIndex, int32_t blockSize);
  bool Equals(const int32_t* otherOffsets) const;
};

// The key rule of AddBlock, in unsigned 32-bit arithmetic.
constexpr uint32_t NextLayoutKey(uint32_t key, int32_t entityIndex) {
  return (key % 0x7FFFFD9u) * 32u + static_cast<uint32_t>(entityIndex + 1);
}

enum IfcInstanceFlag : uint8_t {
  kInstancePlaceholder = 0x01,
  kInstanceEndMarker = 0x02,
  kInstanceDeleted = 0x04,
  kInstanceInternal = 0x08,
  kInstanceSwappedOut = 0x10,
  kInstanceSwapCurrent = 0x20,
  kInstanceChangedAfterSwap = 0x40,
};

// Data that other subsystems attach to an instance under a key; the
// instance owns it and deletes it with itself.
class IfcUserData {
 public:
  IfcUserData() = default;
  IfcUserData(const IfcUserData&) = delete;
  IfcUserData& operator=(const IfcUserData&) = delete;
  virtual ~IfcUserData() = default;

  IfcUserData* next = nullptr;
  int8_t key = 0;
};

// Layouts and lists by the numbers that instance records keep of them. A
// layout gets its number when the first instance takes it, and gives it up
// when it is freed; a list has its number for its lifetime. Number 0 is none.
namespace detail {
inline constexpr uint32_t kLayoutIdChunkBits = 12;
inline constexpr uint32_t kLayoutIdChunkSize = 1u << kLayoutIdChunkBits;
// Chunk 0 always exists, so that id 0 reads null without a test.
extern const IfcLayout** LayoutIdChunks[kLayoutIdChunkSize];
uint32_t RegisterLayoutId(const IfcLayout* layout);
}  // namespace detail
inline const IfcLayout* LayoutOfId(uint32_t id) {
  return detail::LayoutIdChunks[id >> detail::kLayoutIdChunkBits][id & (detail::kLayoutIdChunkSize - 1)];
}
// A copy of a layout carries the original's number: it gets one of its own.
inline uint32_t LayoutIdOf(const IfcLayout* layout) {
  if (layout->id != 0 && LayoutOfId(layout->id) == layout) return layout->id;
  return detail::RegisterLayoutId(layout);
}
void ForgetLayoutId(const IfcLayout* layout);
inline constexpr uint32_t kMaxInstanceLists = 65536;
extern IfcInstanceList* InstanceListsById[kMaxInstanceLists];

// Internal state of a record, beside the flags that the Parts name.
enum IfcInstanceState : uint8_t {
  // User data is attached (kept in a table beside the records).
  kStateUserData = 0x01,
  // While a file is read: the instance's attribute checks ran as its record
  // was read; the validation at the end of the read finishes them.
  kStateFieldsChecked = 0x02,
  // The body has a head (IfcBodyHead) in front of it.
  kStateBodyHead = 0x04,
};

struct IfcInstance {
  union {
    void* body = nullptr;  // the data block
    int64_t swapPosition;  // while flag 0x10 is set: where the body's copy lies
  };
  uint32_t number = 0;
  uint8_t flags = 0;
  uint8_t state = 0;

  bool IsDeleted() const { return (flags & kInstanceDeleted) != 0; }
  bool IsPlaceholder() const { return (flags & kInstancePlaceholder) != 0; }
  const IfcLayout* Layout() const { return LayoutOfId(layoutId_); }
  // The number of the layout, which two records share exactly when they
  // share the layout.
  uint32_t LayoutId() const { return layoutId_; }
  void SetLayout(const IfcLayout* layout) { layoutId_ = layout ? LayoutIdOf(layout) : 0; }
  bool HasEntity(int32_t entityIndex) const {
    const IfcLayout* layout = Layout();
    return layout && layout->HasEntity(entityIndex);
  }
  // The list the instance belongs to, or null.
  IfcInstanceList* Owner() const { return InstanceListsById[ownerId_]; }
  // Gives a record of a list to that list again, or to none: block access
  // then asks nobody to touch or restore it.
  void SetOwner(IfcInstanceList* list);
  // Newest first; the referrers are instances of the owner.
  IfcBackReferences BackReferences() const;
  bool HasBackReferences() const { return firstBackReference_ != 0; }

  // Owner, layout, number and flags; no links, no back-references, and a
  // new data block of the layout's size, with a zero head when the owner
  // keeps heads.
  void Init(const IfcLayout* newLayout, uint32_t newNumber, IfcInstanceList* newOwner, uint8_t newFlags);

  // The data block, after the owner's touch and, for a body that is out, its
  // restore: the first steps of every block access.
  void* Data() {
    if (ownerId_ != 0) {
      if (InstanceOwnerOperations.touch) InstanceOwnerOperations.touch(*this);
      if ((flags & kInstanceSwappedOut) != 0 && InstanceOwnerOperations.restore) {
        InstanceOwnerOperations.restore(*this);
      }
    }
    return body;
  }
  // The head in front of a resident data block of a file that pages,
  // without touch or restore.
  bool HasBodyHead() const { return (state & kStateBodyHead) != 0; }
  IfcBodyHead* Head() const {
    assert(HasBodyHead() && "a body of a file that does not page has no head");
    return reinterpret_cast<IfcBodyHead*>(static_cast<char*>(body) - kBodyHeadSize);
  }
  // A new data block of the layout's size, with a zero head in front of it
  // when asked for one; the blocks are not constructed. The layout is the
  // instance's own, which a caller that has it in hand passes.
  void AllocateBody(const IfcLayout& layout, bool withHead);
  void AllocateBody(bool withHead) { AllocateBody(*Layout(), withHead); }

  // Deletes the user data and releases the blocks and the data block of a
  // resident body; the record keeps its place in the list and the pool.
  void Delete();
  // Releases the blocks, frees the data block and keeps only its swap
  // position: the body is out (0x10).
  void DropData();
  // Reads the body back from its swap record (the memory size, then the
  // blocks); false when the record could not be read whole, and the blocks
  // then hold unset values.
  [[nodiscard]] bool SwapIn(IfcSwapStream& record);
  // Releases what the blocks own, by the leaf's release or block by block.
  void ReleaseBlocks();
  // Frees a resident data block without releasing its blocks; the layout
  // is the instance's own.
  void FreeBody(const IfcLayout& layout);
  void FreeBody() {
    if ((flags & kInstanceSwappedOut) == 0 && body != nullptr) FreeBody(*Layout());
  }

  // The instance's user data, newest first: the first object and, from
  // there, each object's next.
  IfcUserData* FirstUserData() const;
  IfcUserData* FindUserData(int32_t key) const;
  void AddUserData(IfcUserData* object, int32_t key);
  // Unlinks the first object with the key, which the caller then owns.
  IfcUserData* TakeUserData(int32_t key);
  // Deletes every object, in list order.
  void DeleteUserData();

 private:
  friend class IfcInstanceList;
  void SetFirstUserData(IfcUserData* first);

  uint16_t ownerId_ = 0;
  uint32_t layoutId_ = 0;
  // Record numbers in the owner's store: toward the least and the most
  // recently used end of its list (0 at either end and outside the list),
  // and the first node of the back-references.
  uint32_t older_ = 0;
  uint32_t newer_ = 0;
  uint32_t firstBackReference_ = 0;
};
static_assert(sizeof(IfcInstance) == 32, "instance records take 32 bytes");

// Present when not null and not flagged deleted.
inline bool IsLiveInstance(const IfcInstance* instance) { return instance && !instance->IsDeleted(); }
// What a written file may refer to: a live instance whose record was read or
// made, never a placeholder of a number whose record never came.
inline bool IsWrittenInstance(const IfcInstance* instance) {
  return IsLiveInstance(instance) && !instance->IsPlaceholder();
}

// A typed handle holds one pointer to an instance; typed handle classes derive
// from it and name their entity (kEntityIndex, kEntityName) for aggregates.
struct IfcHandle {
  IfcInstance* instance = nullptr;
  IfcHandle() = default;
  explicit IfcHandle(IfcInstance* i) : instance(i) {}
};

// Replaces the handle's instance's user data of key 0 (deleting the old
// one) by the object. Answers the object once the instance holds it, null
// when the instance is null or deleted: then nothing changed and the
// object still belongs to the caller.
IfcUserData* AttachUserData(const IfcHandle& handle, IfcUserData* object);

}  // namespace ifc
