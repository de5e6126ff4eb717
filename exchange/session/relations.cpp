/*
 * Turns the toolkit's aggregates and inverses into plain lists of instances, and gathers the
 * instances of a file by entity. The relationship functions all copy through MembersOf, so a
 * caller holds a list of its own that later changes to the aggregate do not reach. The two forms
 * of CollectInstances walk the file from its most recent end and skip placeholders; the one for
 * several entities does so in a single pass.
 */
#include "exchange/session/relations.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "exchange/session/flat_table.h"
#include "exchange/session/instance_collections.h"

namespace exchange {
namespace {

// Members are copied in the order of the set and as they stand, with no check that they are live.
template <class Set>
InstanceList MembersOf(const Set& set) {
  InstanceList out;
  out.reserve(set.Count());
  for (const ifc::IfcAggrNode* n = set.First(); n; n = set.Next(n)) out.push_back(Set::ValueOf(n));
  return out;
}

}  // namespace

// Reads the nodes as references to instances whatever entity they name, so the aggregate must hold
// references and not numbers, texts or selects.
InstanceList Members(const ifc::IfcAnyAggr& aggregate) {
  return MembersOf(static_cast<const ifc::IfcBag<ifc::IfcRoot_Hnd>&>(aggregate));
}

bool IsLiveOf(const ifc::IfcInstance* instance, int32_t entity) {
  return ifc::IsLiveInstance(instance) && instance->HasEntity(entity);
}

InstanceList IsDecomposedBy(const ifc::IfcInstance* instance) {
  return instance ? MembersOf(ifc::GetIsDecomposedBy(*instance)) : InstanceList();
}
InstanceList Decomposes(const ifc::IfcInstance* instance) {
  return instance ? MembersOf(ifc::GetDecomposes(*instance)) : InstanceList();
}
InstanceList ContainsElements(const ifc::IfcInstance* instance) {
  return instance ? MembersOf(ifc::GetContainsElements(*instance)) : InstanceList();
}
InstanceList HasOpenings(const ifc::IfcInstance* instance) {
  return instance ? MembersOf(ifc::GetHasOpenings(*instance)) : InstanceList();
}
InstanceList HasFillings(const ifc::IfcInstance* instance) {
  return instance ? MembersOf(ifc::GetHasFillings(*instance)) : InstanceList();
}

InstanceList RelatedObjects(const ifc::IfcInstance* relation) {
  return MembersOf(ifc::IfcRelDecomposes_Hnd(const_cast<ifc::IfcInstance*>(relation)).GetRelatedObjects());
}
InstanceList RelatedElements(const ifc::IfcInstance* relation) {
  return MembersOf(
      ifc::IfcRelContainedInSpatialStructure_Hnd(const_cast<ifc::IfcInstance*>(relation)).GetRelatedElements());
}

void CollectInstances(ifc::IfcFile& file, std::initializer_list<Collection> collections) {
  // Records of one layout hold the same entities: the collections of each
  // layout are found once, as bits in collection order, so that the walk
  // reads no layout's entity table per record and collection.
  assert(collections.size() <= 64 && "one bit per collection");
  PointerMap<const ifc::IfcLayout, uint64_t> collectionsOf;
  // Neighbouring records often share a layout; remembering the last one saves the map lookup for
  // each further record of such a run.
  const ifc::IfcLayout* last = nullptr;
  uint64_t bits = 0;
  for (ifc::IfcInstance* i = file.MostRecent(); i; i = file.Older(*i)) {
    const ifc::IfcLayout* layout = i->IsPlaceholder() ? nullptr : i->Layout();
    if (!layout) continue;
    if (layout != last) {
      const auto [known, added] = collectionsOf.Emplace(layout, 0);
      if (added) {
        // Bit k stands for collections[k]. A layout that holds the first and third of three
        // entities gets binary 101, which is 5.
        for (size_t k = 0; k < collections.size(); ++k)
          if (layout->HasEntity(collections.begin()[k].entity)) *known |= uint64_t{1} << k;
      }
      last = layout;
      bits = *known;
    }
    // Each turn takes the lowest set bit and then clears it. With 5, the instance goes to list 0,
    // 4 remains, it goes to list 2, and 0 ends the loop. One instance can thus land in several
    // lists.
    for (uint64_t rest = bits; rest != 0; rest &= rest - 1)
      collections.begin()[std::countr_zero(rest)].list->push_back(i);
  }
}

InstanceList CollectInstances(ifc::IfcFile& file, int32_t entity) {
  // A collection already kept for the file is returned as a copy and spares the walk.
  if (const InstanceList* kept = KeptCollection(file, entity)) return *kept;
  InstanceList found;
  for (ifc::IfcInstance* i = file.MostRecent(); i; i = file.Older(*i))
    if (!i->IsPlaceholder() && i->HasEntity(entity)) found.push_back(i);
  return found;
}

}  // namespace exchange
