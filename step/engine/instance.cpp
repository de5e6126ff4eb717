#include "step/engine/instance.h"

#include <cstddef>
#include <new>

#include "step/engine/small_blocks.h"

namespace ifc {

void IfcInstance::Init(const IfcLayout* newLayout, uint32_t newNumber, IfcInstanceList* newOwner,
                       uint8_t newFlags) {
  owner = newOwner;
  layout = newLayout;
  number = newNumber;
  flags = newFlags;
  older = newer = nullptr;
  backReferences = nullptr;
  body = SmallAlloc(static_cast<size_t>(newLayout->dataSize));
  new (body) IfcBodyHead();
}

void IfcInstance::FreeBody() {
  if ((flags & kInstanceSwappedOut) != 0 || body == nullptr) return;
  SmallFree(body, static_cast<size_t>(layout->dataSize));
  body = nullptr;
}

IfcUserData* IfcInstance::FindUserData(int32_t key) const {
  const auto wanted = static_cast<int8_t>(key);
  for (IfcUserData* d = userData; d; d = d->next) {
    if (d->key == wanted) return d;
  }
  return nullptr;
}

void IfcInstance::AddUserData(IfcUserData* object, int32_t key) {
  object->key = static_cast<int8_t>(key);
  object->next = userData;
  userData = object;
}

IfcUserData* AttachUserData(const IfcHandle& handle, IfcUserData* object) {
  IfcInstance* instance = handle.instance;
  if (!IsLiveInstance(instance)) return nullptr;
  for (IfcUserData** link = &instance->userData; *link; link = &(*link)->next) {
    if ((*link)->key == 0) {
      IfcUserData* old = *link;
      *link = old->next;
      delete old;
      break;
    }
  }
  if (object) instance->AddUserData(object, 0);
  return object;
}

}  // namespace ifc
