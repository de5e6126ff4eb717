// Objects that an export into a file read earlier marked as deleted: their
// owner history's ChangeAction is DELETED, and the import passes them over.
#pragma once

#include <vector>

#include "step/typed/typed.h"

namespace exchange {

// A live root whose live owner history says DELETED.
bool HasDeletedOwnerHistory(const ifc::IfcHandle& root);
// The same for a live instance with an IfcObject part; false for anything
// else (a relationship so marked is not).
bool IsMarkedDeleted(const ifc::IfcHandle& object);
// Whether one of the instances is a live owner history that says DELETED.
// Given every owner history of a file: when none does, no root of that file
// is marked deleted, and no root's body needs reading to know it.
bool AnyDeletedOwnerHistory(const std::vector<ifc::IfcInstance*>& histories);
// Removes every live member that IsMarkedDeleted finds; others stay.
void RemoveDeletedObjects(std::vector<ifc::IfcInstance*>& roots);

}  // namespace exchange
