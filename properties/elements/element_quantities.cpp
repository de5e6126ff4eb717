#include "properties/elements/element_quantities.h"

#include <cstring>
#include <vector>

#include "properties/model/ifc_property_access.h"
#include "shapes/shapes.h"

namespace properties {
namespace {

constexpr const char* kClassification = "QTO_CLASSIFICATION";
constexpr double kThinnest = 0.00001;
constexpr int32_t kNameRoom = 256;

// One element quantity per layer of the composite whose thickness is above
// the tolerance and within the composite's total, with its share of the
// volume.
void ExportLayerVolumes(exchange::ExportContext& context, int16_t composite, double volume,
                        const ifc::IfcObject_Hnd& element) {
  char name[kNameRoom] = {};
  int16_t skins = 0;
  double total = 0.0;
  if (!GetCompositeInfo(composite, name, &skins, &total) || total <= kThinnest) return;
  for (int32_t skin = 0; skin < skins; ++skin) {
    int16_t fill = 0;
    char fillName[kNameRoom] = {};
    double thickness = 0.0;
    if (!GetCompositeSkin(composite, name, skin, &fill, fillName, &thickness)) continue;
    if (thickness <= kThinnest || thickness > total) continue;
    const QuantityList one = {CreateQuantityVolume(context, "volume", kClassification, volume * thickness / total)};
    CreateElementQuantity(context, element, one, fillName);
  }
}

bool SameName(const ifc::IfcString& a, const char* b) {
  if (!a.IsSet() || !a.Text()) return b == nullptr;
  return b && std::strcmp(a.Text(), b) == 0;
}

// The element quantities of that Name and without Description (as the
// export writes them) that an earlier save related to the element alone go
// with their relationships: a save into the file read
// again writes the element's quantities anew, not beside the old ones.
void DropEarlierQuantities(exchange::ExportContext& context, const ifc::IfcObject_Hnd& element, const char* name) {
  for (ifc::IfcInstance* relation : Members(ifc::GetIsDefinedBy(*element.instance))) {
    if (!ifc::IsLiveInstance(relation) || !IsA<ifc::IfcRelDefinesByProperties_Hnd>(relation)) continue;
    const ifc::IfcRelDefinesByProperties_Hnd defines(relation);
    ifc::IfcInstance* quantity = defines.GetRelatingPropertyDefinition().instance;
    // This save's own (a composite's layers of one fill share a Name) stay.
    if (!ifc::IsLiveInstance(quantity) || !IsA<ifc::IfcElementQuantity_Hnd>(quantity) ||
        ifc::IfcRoot_Hnd(quantity).GetOwnerHistory().instance == context.ownerHistory.instance ||
        !SameName(ifc::IfcRoot_Hnd(quantity).GetName(), name) || ifc::IfcRoot_Hnd(quantity).GetDescription().IsSet())
      continue;
    const std::vector<ifc::IfcInstance*> related = Members(defines.GetRelatedObjects());
    if (related.size() != 1 || related.front() != element.instance) continue;
    relation->flags |= ifc::kInstanceDeleted;
    if (LiveReferrers(*quantity, kKeyPropertyDefinitionOf) == 0) quantity->flags |= ifc::kInstanceDeleted;
  }
}

}  // namespace

ifc::IfcQuantityArea_Hnd CreateQuantityArea(exchange::ExportContext& context, const char* name,
                                            const char* description, double value) {
  return ifc::CreateIfcQuantityArea(context.Factory(), ifc::IfcString(name), ifc::IfcString(description),
                                    ifc::IfcNamedUnit_Hnd(), ifc::IfcReal(value));
}

ifc::IfcQuantityVolume_Hnd CreateQuantityVolume(exchange::ExportContext& context, const char* name,
                                                const char* description, double value) {
  return ifc::CreateIfcQuantityVolume(context.Factory(), ifc::IfcString(name), ifc::IfcString(description),
                                      ifc::IfcNamedUnit_Hnd(), ifc::IfcReal(value));
}

// MethodOfMeasurement is mandatory in IFC 2x2: it is written as an empty
// label, since the export follows no named method.
void CreateElementQuantity(exchange::ExportContext& context, const ifc::IfcObject_Hnd& element,
                           const QuantityList& quantities, const char* name) {
  if (quantities.empty()) return;
  if (ifc::IsLiveInstance(element.instance)) DropEarlierQuantities(context, element, name);
  ifc::IfcSet<ifc::IfcPhysicalQuantity_Hnd> set{ifc::IfcEmptyAggr()};
  for (const ifc::IfcPhysicalQuantity_Hnd& q : quantities) set.Add(q.instance);
  const ifc::IfcElementQuantity_Hnd quantity = ifc::CreateIfcElementQuantity(
      context.Factory(), IfcText(CXString::NewGlobalId()), context.ownerHistory,
      name ? ifc::IfcString(name) : ifc::IfcString(), ifc::IfcString(), ifc::IfcString(""), set);
  ifc::IfcSet<ifc::IfcObject_Hnd> objects{ifc::IfcEmptyAggr()};
  objects.Add(element.instance);
  (void)ifc::CreateIfcRelDefinesByProperties(context.Factory(), IfcText(CXString::NewGlobalId()),
                                             context.ownerHistory, ifc::IfcString(), ifc::IfcString(), objects,
                                             ifc::IfcPropertySetDefinition_Hnd(quantity.instance));
}

bool ExportElementQuantities(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                             const ifc::IfcObject_Hnd& element) {
  if (!exchange::GetQuantitiesOption()) return false;
  shapes::CXBrep body;
  RotationMatrix identity;
  identity.SetIdentity();
  if (!body.ReadPlacedItem(records, i, identity, false) || body.FaceCount() == 0) return false;
  QuantityList main;
  double volume = 0.0;
  if (body.GetVolume(&volume)) {
    main.push_back(CreateQuantityVolume(context, "volume", kClassification, volume));
    int16_t material = 0;
    if (ElemRec_GetMaterialIndex(records, i, &material) && material < 0)
      ExportLayerVolumes(context, int16_t(-material), volume, element);
  }
  double area = 0.0;
  if (body.GetHorizontalArea(&area)) main.push_back(CreateQuantityArea(context, "horizontal area", kClassification, area));
  CreateElementQuantity(context, element, main, nullptr);
  return true;
}

}  // namespace properties
