/*
 * Recognizes deletion marks by the ChangeAction of an owner history, reached through a root or
 * given directly, and filters lists of instances by them.
 */
#include "exchange/session/deleted_marks.h"

#include <algorithm>

namespace exchange {
namespace {

// IfcChangeActionEnum: NOCHANGE, MODIFIED, ADDED, DELETED, ...
constexpr int32_t kChangeActionDeleted = 4;

}  // namespace

bool HasDeletedOwnerHistory(const ifc::IfcHandle& root) {
  if (!ifc::IsLiveInstance(root.instance)) return false;
  const ifc::IfcOwnerHistory_Hnd history = ifc::IfcRoot_Hnd(root.instance).GetOwnerHistory();
  return ifc::IsLiveInstance(history.instance) && history.GetChangeAction().Value() == kChangeActionDeleted;
}

bool AnyDeletedOwnerHistory(const std::vector<ifc::IfcInstance*>& histories) {
  return std::any_of(histories.begin(), histories.end(), [](ifc::IfcInstance* i) {
    return ifc::IsLiveInstance(i) && ifc::IfcOwnerHistory_Hnd(i).GetChangeAction().Value() == kChangeActionDeleted;
  });
}

bool IsMarkedDeleted(const ifc::IfcHandle& object) {
  // The order matters: entities are asked for only on a live instance, and the owner history is
  // read only for objects.
  return ifc::IsLiveInstance(object.instance) && object.instance->HasEntity(ifc::kIfcObject) &&
         HasDeletedOwnerHistory(object);
}

void RemoveDeletedObjects(std::vector<ifc::IfcInstance*>& roots) {
  // The members that stay keep their order; erase then drops the leftover tail, and the instances
  // themselves are not deleted.
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [](ifc::IfcInstance* i) { return IsMarkedDeleted(ifc::IfcHandle(i)); }),
              roots.end());
}

}  // namespace exchange
