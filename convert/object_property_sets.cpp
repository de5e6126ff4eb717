/*
 * Registers the standard property sets of an imported object with the host element made of it. The
 * object is matched against a table of entity kinds, and the first match supplies the set names
 * that count. Its relations are then walked, and each IfcPropertySet whose Name is in that list is
 * registered under the element's type and unique id. ReadObjectPsetsToParams only finds the object
 * by the entry's GlobalId and hands over to ReadObjectPropertySets, so both keep the same rules.
 */
#include "convert/object_property_sets.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "properties/properties.h"

namespace convert {
namespace {

// The name list has no count: the nullptr at its end is what stops the loop over it, so a new list
// must end with one too.
struct KindSets {
  int32_t entity;
  const char* const* names;
};

const char* const kBeamSets[] = {"Pset_BeamCommon", nullptr};
const char* const kColumnSets[] = {"Pset_ColumnCommon", nullptr};
const char* const kDoorSets[] = {"Pset_DoorCommon", "Pset_DoorPanelCommon", "Pset_HardwareGroup", nullptr};
const char* const kSlabSets[] = {"Pset_SlabCommon", "Pset_SlabFloor", "Pset_SlabRoof", nullptr};
const char* const kSpaceSets[] = {"Pset_SpaceCommon", "Pset_SpaceElementInformation", "Pset_SpaceInventory",
                                  "Pset_SpaceProgramCirculation", "Pset_SpaceProgramCommon",
                                  "Pset_SpaceProgramOccupied", "Pset_SpaceProgramOccupiedStandard",
                                  "Pset_SpaceProgramTechnical", nullptr};
const char* const kWallSets[] = {"Pset_WallCommon", nullptr};
const char* const kWindowSets[] = {"Pset_WindowCommon", "Pset_WindowLiningCommon", "Pset_WindowPanelCommon",
                                   "Pset_WindowPanelFixed", "Pset_WindowPanelPivoting", "Pset_WindowPanelSliding",
                                   "Pset_WindowPanelSwinging", "Pset_HardwareGroup", nullptr};

// In the order the kinds are tested: a wall before a window, a door, a
// beam, a column, a slab and a space.
const KindSets kKinds[] = {
    {ifc::IfcWall_Hnd::kEntityIndex, kWallSets},     {ifc::IfcWindow_Hnd::kEntityIndex, kWindowSets},
    {ifc::IfcDoor_Hnd::kEntityIndex, kDoorSets},     {ifc::IfcBeam_Hnd::kEntityIndex, kBeamSets},
    {ifc::IfcColumn_Hnd::kEntityIndex, kColumnSets}, {ifc::IfcSlab_Hnd::kEntityIndex, kSlabSets},
    {ifc::IfcSpace_Hnd::kEntityIndex, kSpaceSets},
};

}  // namespace

bool ReadObjectPropertySets(ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object) {
  if (!ifc::IsLiveInstance(object.instance)) return false;
  const KindSets* kind = nullptr;
  for (const KindSets& k : kKinds)
    if (object.instance->HasEntity(k.entity)) {
      kind = &k;
      break;
    }
  if (!kind) return false;
  const int32_t type = ElemRec_GetType(records, i);
  const int32_t uniqueId = ElemRec_GetUniqueId(records, i);
  for (ifc::IfcInstance* rel : properties::Members(ifc::GetIsDefinedBy(*object.instance))) {
    // IsDefinedBy can also hold relations to a type object, which carry no property definition.
    if (!properties::IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) continue;
    ifc::IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
    // The definition may be of another entity, such as IfcElementQuantity, and is then passed
    // over.
    if (!properties::IsA<ifc::IfcPropertySet_Hnd>(set)) continue;
    const CXString text = properties::TextOf(ifc::IfcRoot_Hnd(set).GetName());
    for (const char* const* listed = kind->names; *listed; ++listed)
      if (hostapi::CompareText(text.GetText(), *listed, true))
        RegisterElementPropertySet(ifc::IfcPropertySet_Hnd(set), type, uniqueId);
  }
  // True means that the kind was recognised, even when no set's name matched.
  return true;
}

bool ReadObjectPsetsToParams(ElemRecArray records, int32_t i, const exchange::GlobalIdIndex& roots) {
  ifc::IfcInstance* found = roots.Find(ElemRec_ConvFields(records, i));
  // The entity is checked before the typed handle is made, since a GlobalId can also belong to a
  // relation or a property set.
  if (!properties::IsA<ifc::IfcObject_Hnd>(found)) return false;
  return ReadObjectPropertySets(records, i, ifc::IfcObject_Hnd(found));
}

}  // namespace convert
