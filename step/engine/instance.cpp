#include "step/engine/instance.h"

#include <cstddef>
#include <new>

#include "step/engine/instance_list.h"
#include "step/engine/small_blocks.h"
#include "step/engine/user_data_table.h"

namespace ifc {
namespace {

// User data is rare beside the records: it is kept in a table by record,
// and a record's state says whether to look. The table is static storage,
// never destroyed (static objects torn down at exit may still delete
// instances), and an empty table holds nothing on the heap, so that a module
// that links the toolkit is unloaded without a leak.
UserDataTable& TheUserDataTable() {
  alignas(UserDataTable) static unsigned char storage[sizeof(UserDataTable)];
  static UserDataTable* table = new (storage) UserDataTable();
  return *table;
}

// Init of a record whose layout has no number yet, or carries the number of
// the layout it was copied from: the layout takes its own, and Init runs again
// with it. Kept out of Init, whose every record then calls nothing before the
// body's allocation and keeps nothing across a call.
[[gnu::noinline]] void InitNumberingLayout(IfcInstance& instance, const IfcLayout* newLayout, uint32_t newNumber,
                                           IfcInstanceList* newOwner, uint8_t newFlags) {
  detail::RegisterLayoutId(newLayout);
  instance.Init(newLayout, newNumber, newOwner, newFlags);
}

}  // namespace

void IfcInstance::Init(const IfcLayout* newLayout, uint32_t newNumber, IfcInstanceList* newOwner,
                       uint8_t newFlags) {
  const uint32_t layoutId = newLayout->id;
  if (layoutId == 0 || LayoutOfId(layoutId) != newLayout) [[unlikely]] {
    return InitNumberingLayout(*this, newLayout, newNumber, newOwner, newFlags);
  }
  ownerId_ = newOwner ? newOwner->Id() : 0;
  layoutId_ = layoutId;
  number = newNumber;
  flags = newFlags;
  older_ = newer_ = 0;
  firstBackReference_ = 0;
  AllocateBody(*newLayout, newOwner && newOwner->KeepsBodyHeads());
}

void IfcInstance::AllocateBody(const IfcLayout& layout, bool withHead) {
  const size_t size = static_cast<size_t>(layout.dataSize);
  if (withHead) {
    char* raw = static_cast<char*>(SmallAlloc(size + kBodyHeadSize));
    new (raw) IfcBodyHead();
    body = raw + kBodyHeadSize;
    state |= kStateBodyHead;
  } else {
    body = SmallAlloc(size);
    state &= static_cast<uint8_t>(~kStateBodyHead);
  }
}

void IfcInstance::FreeBody(const IfcLayout& layout) {
  if ((flags & kInstanceSwappedOut) != 0 || body == nullptr) return;
  const size_t size = static_cast<size_t>(layout.dataSize);
  if (HasBodyHead()) {
    SmallFree(Head(), size + kBodyHeadSize);
    state &= static_cast<uint8_t>(~kStateBodyHead);
  } else {
    SmallFree(body, size);
  }
  body = nullptr;
}

IfcUserData* IfcInstance::FirstUserData() const {
  if ((state & kStateUserData) == 0) return nullptr;
  return TheUserDataTable().Find(this);
}

void IfcInstance::SetFirstUserData(IfcUserData* first) {
  if (first) {
    TheUserDataTable().Set(this, first);
    state |= kStateUserData;
  } else if ((state & kStateUserData) != 0) {
    TheUserDataTable().Erase(this);
    state &= static_cast<uint8_t>(~kStateUserData);
  }
}

void IfcInstance::DeleteUserData() {
  IfcUserData* d = FirstUserData();
  SetFirstUserData(nullptr);
  while (d) {
    IfcUserData* next = d->next;
    delete d;
    d = next;
  }
}

IfcUserData* IfcInstance::FindUserData(int32_t key) const {
  const auto wanted = static_cast<int8_t>(key);
  for (IfcUserData* d = FirstUserData(); d; d = d->next) {
    if (d->key == wanted) return d;
  }
  return nullptr;
}

void IfcInstance::AddUserData(IfcUserData* object, int32_t key) {
  object->key = static_cast<int8_t>(key);
  object->next = FirstUserData();
  SetFirstUserData(object);
}

IfcUserData* IfcInstance::TakeUserData(int32_t key) {
  const auto wanted = static_cast<int8_t>(key);
  IfcUserData* first = FirstUserData();
  for (IfcUserData *d = first, *before = nullptr; d; before = d, d = d->next) {
    if (d->key != wanted) continue;
    if (before) {
      before->next = d->next;
    } else {
      SetFirstUserData(d->next);
    }
    d->next = nullptr;
    return d;
  }
  return nullptr;
}

IfcUserData* AttachUserData(const IfcHandle& handle, IfcUserData* object) {
  IfcInstance* instance = handle.instance;
  if (!IsLiveInstance(instance)) return nullptr;
  delete instance->TakeUserData(0);
  if (object) instance->AddUserData(object, 0);
  return object;
}

}  // namespace ifc
