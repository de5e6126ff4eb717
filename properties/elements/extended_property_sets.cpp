/*
 * Finds, relates, renews and marks deleted the property sets that hang on an object through
 * relationships carrying two fixed texts. Each search walks the object's IsDefinedBy list and
 * passes every relationship through the same filter, so sets related under other texts are left
 * alone. Removal only raises a flag on an instance; counts of live referrers decide whether a set
 * may go or be reused.
 */
#include "properties/elements/extended_property_sets.h"

#include <optional>

#include "addon/hostapi/hostapi.h"
#include "properties/model/ifc_property_access.h"

using namespace properties;
using ifc::IfcInstance;

namespace {

bool SameText(const ifc::IfcString& value, const char* text) {
  return hostapi::CompareText(TextOf(value).GetText(), text, true);
}

bool IsExtendedRelation(IfcInstance* rel) {
  if (!IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) return false;
  const ifc::IfcRoot_Hnd root(rel);
  return SameText(root.GetName(), kPlanoraText) && SameText(root.GetDescription(), kExtendedPropertiesText);
}

// Parts are marked before their owner, because a complex property that carries the flag no longer
// reads as one and its parts could not be reached.
void MarkPropertyDeleted(IfcInstance* property) {
  if (!ifc::IsLiveInstance(property)) return;
  if (IsA<ifc::IfcComplexProperty_Hnd>(property))
    for (IfcInstance* part : Members(ifc::IfcComplexProperty_Hnd(property).GetHasProperties())) MarkPropertyDeleted(part);
  property->flags |= ifc::kInstanceDeleted;
}

}  // namespace

CXString ExtendedSetTag() {
  IFCXString tag;
  tag.PutFixText(1);
  return CXString(tag.GetText());
}

std::vector<IfcInstance*> ExtendedPropertySets(const ifc::IfcObject_Hnd& object) {
  std::vector<IfcInstance*> sets;
  if (!ifc::IsLiveInstance(object.instance)) return sets;
  // The tag is a resource text: read once a set could need it, which a
  // new object, related to nothing yet, never does.
  std::optional<CXString> tag;
  for (IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object.instance))) {
    if (!IsExtendedRelation(rel)) continue;
    IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
    if (!IsA<ifc::IfcPropertySet_Hnd>(set)) continue;
    if (!tag) tag = ExtendedSetTag();
    if (SameText(ifc::IfcRoot_Hnd(set).GetDescription(), tag->GetText())) sets.push_back(set);
  }
  return sets;
}

void RemoveExtendedProperties(const ifc::IfcObject_Hnd& object, IfcInstance* keep) {
  if (!ifc::IsLiveInstance(object.instance)) return;
  for (IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object.instance))) {
    if (!IsExtendedRelation(rel)) continue;
    IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
    if (keep && set == keep) continue;
    rel->flags |= ifc::kInstanceDeleted;
    // The relationship was flagged just above, so it no longer counts: a set this object alone
    // used has 0 live relationships left and goes, while one that a second relationship or a type
    // still uses keeps its properties.
    if (!IsA<ifc::IfcPropertySet_Hnd>(set) || LiveReferrers(*set, kKeyPropertyDefinitionOf) > 0 ||
        LiveReferrers(*set, kKeyDefinesType) > 0)
      continue;
    for (IfcInstance* property : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties())) MarkPropertyDeleted(property);
    set->flags |= ifc::kInstanceDeleted;
  }
}

IfcInstance* OwnExtendedSet(const ifc::IfcObject_Hnd& object, const char* name) {
  for (IfcInstance* set : ExtendedPropertySets(object)) {
    if (!SameText(ifc::IfcRoot_Hnd(set).GetName(), name)) continue;
    if (LiveReferrers(*set, kKeyPropertyDefinitionOf) != 1 || LiveReferrers(*set, kKeyDefinesType) > 0) continue;
    for (IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object.instance))) {
      if (!IsExtendedRelation(rel)) continue;
      const ifc::IfcRelDefinesByProperties_Hnd relation(rel);
      // The set's single live relationship may still list several objects, and a change to the set
      // would show on all of them; a count of 1 rules that out.
      if (relation.GetRelatingPropertyDefinition().instance == set && relation.GetRelatedObjects().Count() == 1)
        return set;
    }
  }
  return nullptr;
}

void RenewExtendedSet(IfcInstance* kept, IfcInstance* fresh) {
  if (!ifc::IsLiveInstance(kept) || !ifc::IsLiveInstance(fresh)) return;
  const ifc::IfcPropertySet_Hnd set(kept);
  // Read before the list is overwritten, since afterwards nothing here could name the properties
  // to mark.
  const std::vector<IfcInstance*> old = Members(set.GetHasProperties());
  set.SetHasProperties(ifc::IfcPropertySet_Hnd(fresh).GetHasProperties());
  // Only the set itself is marked: its properties now belong to the kept set, and marking them
  // would delete what was just handed over.
  fresh->flags |= ifc::kInstanceDeleted;
  for (IfcInstance* property : old) MarkPropertyDeleted(property);
}

IfcInstance* RelateExtendedSet(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, IfcInstance* set) {
  ifc::IfcSet<ifc::IfcObject_Hnd> objects{ifc::IfcEmptyAggr()};
  objects.Add(object.instance);
  return ifc::CreateIfcRelDefinesByProperties(context.Factory(), IfcText(CXString::NewGlobalId()),
                                              context.ownerHistory, ifc::IfcString(kPlanoraText),
                                              ifc::IfcString(kExtendedPropertiesText), objects,
                                              ifc::IfcPropertySetDefinition_Hnd(set))
      .instance;
}
