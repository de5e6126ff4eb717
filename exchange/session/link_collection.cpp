// An export into the current file links what the host already knows of it:
// every host element that stores a GlobalId, and under key 0 every element
// instance of the building that no host element claims, which the export
// then marks as deleted.
#include "exchange/session/links.h"
#include "exchange/session/relations.h"

namespace exchange {
namespace {

// Unclaimed instances of every kind share this one registry with the links of real elements of the
// type; key 0 tells them apart.
constexpr int32_t kUnclaimedType = ElemType_Object;

// The element kinds whose stored GlobalIds link them again.
constexpr int32_t kLinkedTypes[] = {ElemType_Wall,   ElemType_Column, ElemType_Beam, ElemType_Window,
                                    ElemType_Door,   ElemType_Object, ElemType_Lamp, ElemType_Slab,
                                    ElemType_Roof,   ElemType_Mesh,   ElemType_Zone};

// The entity kinds an unclaimed element instance may be of.
constexpr int32_t kElementKinds[] = {
    ifc::kIfcBeam,      ifc::kIfcColumn,         ifc::kIfcCovering,          ifc::kIfcCurtainWall,
    ifc::kIfcRailing,   ifc::kIfcRamp,           ifc::kIfcRampFlight,        ifc::kIfcStair,
    ifc::kIfcStairFlight, ifc::kIfcDistributionElement, ifc::kIfcEquipmentElement, ifc::kIfcDoor,
    ifc::kIfcWindow,    ifc::kIfcOpeningElement, ifc::kIfcRoof,              ifc::kIfcSlab,
    ifc::kIfcWall,      ifc::kIfcSpace,          ifc::kIfcProxy};

bool IsElementKind(const ifc::IfcInstance* instance) {
  for (int32_t kind : kElementKinds)
    if (instance->HasEntity(kind)) return true;
  return false;
}

// The member, and for a wall its openings and their fillings.
void RegisterWithOpenings(const GlobalIdIndex& bag, ifc::IfcInstance* member) {
  (void)RegisterUnlinkedInstance(bag, ifc::IfcHandle(member));
  // The openings are visited even when the wall itself is already claimed, since a new opening or
  // filling may still be unclaimed.
  if (IsLiveOf(member, ifc::kIfcWall)) (void)CollectUnlinkedInWall(bag, ifc::IfcHandle(member));
}

}  // namespace

bool LinkAllStoredElements(const GlobalIdIndex& bag) {
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return false;
  for (int32_t type : kLinkedTypes) {
    int32_t count = 0;
    if (!ElemGetCount(type, &count) || count == 0) continue;
    for (int32_t index = 1; index <= count; ++index) {
      // One record serves every element, so it is cleared before each load to carry nothing over
      // from the element before.
      ElemRec_Clear(records, 0);
      ElemRec_SetType(records, 0, type);
      ElemRec_SetIndex(records, 0, index);
      (void)ElemRec_Load(records, 0);
      (void)LinkElementByStoredGlobalId(bag, records, 0);
    }
  }
  ElemRec_FreeArray(&records);
  return true;
}

// The order matters: an instance counts as unclaimed only if no registry holds it, so the host's
// links must be made first. If they can't be, nothing is collected, or claimed instances would be
// recorded under key 0 as well.
bool LinkExistingInstances(const GlobalIdIndex& bag, const ifc::IfcHandle& building) {
  return LinkAllStoredElements(bag) && CollectUnlinkedInBuilding(bag, building);
}

bool CollectUnlinkedInBuilding(const GlobalIdIndex& bag, const ifc::IfcHandle& building) {
  for (ifc::IfcInstance* relation : IsDecomposedBy(building.instance)) {
    if (!IsLiveOf(relation, ifc::kIfcRelAggregates)) continue;
    for (ifc::IfcInstance* member : RelatedObjects(relation)) {
      if (IsLiveOf(member, ifc::kIfcBuildingStorey)) (void)CollectUnlinkedInStorey(bag, ifc::IfcHandle(member));
      // A storey comes through here too, but its kind is not in kElementKinds, so only its
      // contents are recorded.
      RegisterWithOpenings(bag, member);
    }
  }
  return true;
}

// Elements are reached both by containment and by aggregation; RegisterUnlinkedInstance turns away
// one that a link already holds.
bool CollectUnlinkedInStorey(const GlobalIdIndex& bag, const ifc::IfcHandle& storey) {
  for (ifc::IfcInstance* relation : ContainsElements(storey.instance))
    for (ifc::IfcInstance* product : RelatedElements(relation)) RegisterWithOpenings(bag, product);
  for (ifc::IfcInstance* relation : IsDecomposedBy(storey.instance)) {
    if (!IsLiveOf(relation, ifc::kIfcRelAggregates)) continue;
    for (ifc::IfcInstance* member : RelatedObjects(relation)) RegisterWithOpenings(bag, member);
  }
  return true;
}

bool CollectUnlinkedInWall(const GlobalIdIndex& bag, const ifc::IfcHandle& wall) {
  for (ifc::IfcInstance* voids : HasOpenings(wall.instance)) {
    ifc::IfcInstance* opening = ifc::IfcRelVoidsElement_Hnd(voids).GetRelatedOpeningElement().instance;
    if (!IsLiveOf(opening, ifc::kIfcOpeningElement)) continue;
    (void)RegisterUnlinkedInstance(bag, ifc::IfcHandle(opening));
    for (ifc::IfcInstance* fills : HasFillings(opening))
      (void)RegisterUnlinkedInstance(bag, ifc::IfcRelFillsElement_Hnd(fills).GetRelatedBuildingElement());
  }
  return true;
}

// Records a live element instance once. A door contained in a storey that also fills a wall's
// opening is reached twice: the first visit adds it under key 0, the second finds that entry and
// returns false.
bool RegisterUnlinkedInstance(const GlobalIdIndex& bag, const ifc::IfcHandle& handle) {
  ifc::IfcInstance* instance = handle.instance;
  if (!ifc::IsLiveInstance(instance)) return false;
  if (!IsElementKind(instance)) return false;
  const auto number = static_cast<int32_t>(instance->number);
  const ifc::IfcString id = ifc::IfcRoot_Hnd(instance).GetGlobalId();
  const std::string text(id.View());
  // A filled opening is not recorded itself; CollectUnlinkedInWall passes its filling on
  // separately.
  if (instance->HasEntity(ifc::kIfcOpeningElement) && !HasFillings(instance).empty()) return false;
  // The text as every registry compares it, made once for all of them.
  GlobalIdKey key;
  // Without a GlobalId there is no key to compare, so the entry is added unchecked and holds the
  // number but no instance.
  if (GlobalIdKey::Make(text.c_str(), key)) {
    for (int32_t type = 0; type < kLinkRegistryCount; ++type)
      if (ifc::IsLiveInstance(LinkRegistryOf(type).FindInstanceByGlobalId(key))) return false;
  }
  // The bag chooses the linked instance by text, so where two instances share a GlobalId it may
  // not be the one whose number is stored.
  LinkRegistryOf(kUnclaimedType).AddByGlobalId(bag, 0, number, text.c_str());
  return true;
}

}  // namespace exchange
