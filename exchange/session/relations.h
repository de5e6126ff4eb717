// The relationships the exchange walks, as lists of instances: the members
// of an aggregate of references, and the inverses of an instance that the
// spatial walks and the link collection follow.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "step/file/file.h"
#include "step/typed/typed.h"

namespace exchange {

using InstanceList = std::vector<ifc::IfcInstance*>;

// The members of an aggregate of references, in its order (none when unset).
InstanceList Members(const ifc::IfcAnyAggr& aggregate);
// Live, and holding the entity's block (subtypes count).
bool IsLiveOf(const ifc::IfcInstance* instance, int32_t entity);

// The instance's relationships under an inverse, in the order the toolkit
// answers them; none for an absent instance.
InstanceList IsDecomposedBy(const ifc::IfcInstance* instance);
InstanceList Decomposes(const ifc::IfcInstance* instance);
InstanceList ContainsElements(const ifc::IfcInstance* instance);
InstanceList HasOpenings(const ifc::IfcInstance* instance);
InstanceList HasFillings(const ifc::IfcInstance* instance);

// The related objects of a decomposition, the related elements of a
// containment.
InstanceList RelatedObjects(const ifc::IfcInstance* relation);
InstanceList RelatedElements(const ifc::IfcInstance* relation);

// Every instance of the file that holds the entity's block, from the most
// recent end of the instance list, as every collection of the exchange walks.
InstanceList CollectInstances(ifc::IfcFile& file, int32_t entity);
// The same for several entities in one walk: lists[k] receives those of
// entities[k].
struct Collection {
  int32_t entity;
  InstanceList* list;
};
void CollectInstances(ifc::IfcFile& file, std::initializer_list<Collection> collections);

}  // namespace exchange
