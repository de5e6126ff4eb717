/*
 * Adds objects to the decomposition or containment relationship that an object already has, and
 * makes a new relationship only when there is none to extend. AggregateObjects and NestObjects
 * both run through Decompose and differ in the kinds of relationship they accept, while
 * ContainElements follows the same steps for products. AppendNew does the filtering for all of
 * them, and its count decides whether anything is written. A new relationship takes the owner
 * history from the context, so ExportOwnerHistory has to run before.
 */
#include "exchange/session/relationships.h"

#include <unordered_set>

namespace exchange {
namespace {

using namespace ifc;

using Members = std::unordered_set<const IfcInstance*>;

// Members are compared by address: two instances with equal contents are still two members.
template <class H>
Members MembersOf(const IfcSet<H>& set) {
  Members members;
  for (const IfcAggrNode* n = set.First(); n; n = set.Next(n)) members.insert(IfcSet<H>::ValueOf(n));
  return members;
}

// Appends to `into` every live member of `adding` that `into` does not
// hold yet; answers how many it appended.
template <class H>
uint32_t AppendNew(IfcSet<H>& into, const IfcSet<H>& adding) {
  // The set starts with what the relationship holds and grows with each object appended, so one
  // test catches both old members and repeats. If `into` holds a and b, adding b, c, c and a dead
  // d appends c once and answers 1.
  Members held = MembersOf(into);
  uint32_t added = 0;
  for (const IfcAggrNode* n = adding.First(); n; n = adding.Next(n)) {
    IfcInstance* member = IfcSet<H>::ValueOf(n);
    // The live check stands first, so that null and dead members never enter the set.
    if (!IsLiveInstance(member) || !held.insert(member).second) continue;
    into.Add(member);
    ++added;
  }
  return added;
}

bool IsLiveOf(const IfcHandle& handle, int32_t entity) {
  return IsLiveInstance(handle.instance) && handle.instance->HasEntity(entity);
}

// The first decomposition of one of the kinds, in the order of the kinds.
IfcRelDecomposes_Hnd FirstOfKinds(const IfcHandle& relating, std::initializer_list<int32_t> kinds) {
  const IfcSet<IfcRelDecomposes_Hnd> decompositions = GetDecompositions(relating);
  // The kinds form the outer loop, so a preferred kind wins over the order of the relationships.
  // With an IfcRelAggregates first and an IfcRelNests second, a nesting takes the second.
  for (int32_t kind : kinds) {
    for (const IfcAggrNode* n = decompositions.First(); n; n = decompositions.Next(n)) {
      const IfcRelDecomposes_Hnd relation(IfcSet<IfcRelDecomposes_Hnd>::ValueOf(n));
      if (IsLiveOf(relation, kind)) return relation;
    }
  }
  return IfcRelDecomposes_Hnd();
}

void Decompose(ExportContext& context, const IfcObject_Hnd& relating, const char* name, const char* description,
               const IfcSet<IfcObject_Hnd>& objects, bool nest) {
  if (objects.Count() == 0) return;
  const IfcRelDecomposes_Hnd existing =
      nest ? FirstOfKinds(relating, {kIfcRelNests, kIfcRelAggregates}) : FirstOfKinds(relating, {kIfcRelAggregates});
  if (existing.instance) {
    IfcSet<IfcObject_Hnd> members = existing.GetRelatedObjects();
    // The members are a local set that must be written back. When nothing is new, the relationship
    // is left untouched; its name and description stay as they are in either case.
    if (AppendNew(members, objects) > 0) existing.SetRelatedObjects(members);
    return;
  }
  IfcSet<IfcObject_Hnd> members;
  // Objects pass through the same filter for a new relationship, so a list with only dead objects
  // makes none at all.
  if (AppendNew(members, objects) == 0) return;
  const IfcString id(CXString::NewGlobalId().GetText());
  if (nest) {
    (void)CreateIfcRelNests(context.Factory(), id, context.ownerHistory, IfcString(name), IfcString(description),
                            relating, members);
  } else {
    (void)CreateIfcRelAggregates(context.Factory(), id, context.ownerHistory, IfcString(name),
                                 IfcString(description), relating, members);
  }
}

}  // namespace

IfcSet<IfcRelDecomposes_Hnd> GetDecompositions(const IfcHandle& object) {
  // The inverse is asked of the instance itself, so the handle must be checked before it is
  // dereferenced.
  if (!IsLiveInstance(object.instance)) return IfcSet<IfcRelDecomposes_Hnd>();
  return GetIsDecomposedBy(*object.instance);
}

IfcSet<IfcRelContainedInSpatialStructure_Hnd> GetContainments(const IfcHandle& spatial) {
  if (!IsLiveInstance(spatial.instance)) return IfcSet<IfcRelContainedInSpatialStructure_Hnd>();
  return GetContainsElements(*spatial.instance);
}

void AggregateObjects(ExportContext& context, const IfcObject_Hnd& relating, const char* name,
                      const char* description, const IfcSet<IfcObject_Hnd>& objects) {
  Decompose(context, relating, name, description, objects, false);
}

// Objects to nest can end up in an existing IfcRelAggregates, whereas AggregateObjects never
// extends an IfcRelNests.
void NestObjects(ExportContext& context, const IfcObject_Hnd& relating, const char* name, const char* description,
                 const IfcSet<IfcObject_Hnd>& objects) {
  Decompose(context, relating, name, description, objects, true);
}

void ContainElements(ExportContext& context, const IfcSpatialStructureElement_Hnd& spatial, const char* name,
                     const char* description, const IfcSet<IfcProduct_Hnd>& products) {
  if (products.Count() == 0) return;
  const IfcSet<IfcRelContainedInSpatialStructure_Hnd> containments = GetContainments(spatial);
  if (containments.Count() > 0) {
    const IfcRelContainedInSpatialStructure_Hnd first(
        IfcSet<IfcRelContainedInSpatialStructure_Hnd>::ValueOf(containments.First()));
    // As in Decompose, the set is changed locally and written back only when a product was added.
    // The name and description are used only for a new containment.
    IfcSet<IfcProduct_Hnd> members = first.GetRelatedElements();
    if (AppendNew(members, products) > 0) first.SetRelatedElements(members);
    return;
  }
  IfcSet<IfcProduct_Hnd> members;
  if (AppendNew(members, products) == 0) return;
  (void)CreateIfcRelContainedInSpatialStructure(context.Factory(), IfcString(CXString::NewGlobalId().GetText()),
                                                context.ownerHistory, IfcString(name), IfcString(description),
                                                members, spatial);
}

}  // namespace exchange
