#include "properties/elements/element_quantities.h"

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

void CreateElementQuantity(exchange::ExportContext& context, const ifc::IfcObject_Hnd& element,
                           const QuantityList& quantities, const char* name) {
  if (quantities.empty()) return;
  ifc::IfcSet<ifc::IfcPhysicalQuantity_Hnd> set{ifc::IfcEmptyAggr()};
  for (const ifc::IfcPhysicalQuantity_Hnd& q : quantities) set.Add(q.instance);
  const ifc::IfcElementQuantity_Hnd quantity = ifc::CreateIfcElementQuantity(
      context.Factory(), IfcText(CXString::NewGlobalId()), context.ownerHistory,
      name ? ifc::IfcString(name) : ifc::IfcString(), ifc::IfcString(), ifc::IfcString(), set);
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
