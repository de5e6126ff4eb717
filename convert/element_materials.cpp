#include "convert/element_materials.h"

#include <strings.h>

#include <cmath>

#include "convert/material_association.h"

namespace convert {

using namespace ifc;

namespace {

constexpr double kThicknessTolerance = 0.00001;

bool IsReservedFillName(const char* name) {
  for (const int16_t item : {kNoMaterialName, kInvalidMaterialName}) {
    IFCXString reserved;
    reserved.PutName(item);
    if (reserved.GetText() && strcasecmp(name, reserved.GetText()) == 0) return true;
  }
  return false;
}

}  // namespace

IfcMaterial_Hnd GetIfcMaterial(exchange::ExportContext& context, int16_t fill, const char* name) {
  if (!name || IsReservedFillName(name)) return IfcMaterial_Hnd();
  const auto found = context.fillMaterials.find(fill);
  if (found != context.fillMaterials.end() && IsLiveInstance(found->second)) return IfcMaterial_Hnd(found->second);
  const IfcMaterial_Hnd made = CreateIfcMaterial(context.Factory(), IfcString(name));
  if (IsLiveInstance(made.instance)) context.fillMaterials[fill] = made.instance;
  return made;
}

IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material) {
  if (material < 1) return IfcMaterial_Hnd();
  char name[256] = {};
  GetWallMaterialName(material, name);
  return GetIfcMaterial(context, material, name);
}

IfcMaterial_Hnd GetElementIfcMaterial(exchange::ExportContext& context, ElemRecArray records, int32_t entry) {
  int16_t material = 0;
  if (!ElemRec_GetMaterialIndex(records, entry, &material)) return IfcMaterial_Hnd();
  return GetIfcMaterialForIndex(context, material);
}

IfcMaterialLayerSet_Hnd CreateSingleMaterialLayerSet(exchange::ExportContext& context, int16_t fill,
                                                     double lengthFactor, double thickness) {
  char name[256] = {};
  if (fill < 1 || !GetFillName(fill, name)) return IfcMaterialLayerSet_Hnd();
  const IfcMaterial_Hnd material = GetIfcMaterial(context, fill, name);
  IfcList<IfcMaterialLayer_Hnd> layers;
  layers.Add(exchange::ExportMaterialLayer(context, material, thickness * lengthFactor).instance);
  return exchange::ExportMaterialLayerSet(context, IfcString(name), layers);
}

IfcMaterialLayerSet_Hnd CreateCompositeLayerSet(exchange::ExportContext& context, int16_t composite,
                                                double lengthFactor, double thickness) {
  if (composite >= 0) return IfcMaterialLayerSet_Hnd();
  const int16_t index = static_cast<int16_t>(-composite);
  char name[256] = {};
  int16_t count = 0;
  double total = 0;
  if (!GetCompositeInfo(index, name, &count, &total) || count < 1 || std::fabs(total - thickness) >= kThicknessTolerance)
    return IfcMaterialLayerSet_Hnd();
  IfcList<IfcMaterialLayer_Hnd> layers;
  double sum = 0;
  for (int32_t j = 0; j < count; ++j) {
    int16_t fill = 0;
    char fillName[256] = {};
    double skin = 0;
    if (!GetCompositeSkin(index, nullptr, j, &fill, fillName, &skin)) return IfcMaterialLayerSet_Hnd();
    const IfcMaterial_Hnd material = GetIfcMaterial(context, fill, fillName);
    layers.Add(exchange::ExportMaterialLayer(context, material, skin * lengthFactor).instance);
    sum += skin;
  }
  if (std::fabs(sum - thickness) >= kThicknessTolerance) return IfcMaterialLayerSet_Hnd();
  return exchange::ExportMaterialLayerSet(context, IfcString(name), layers);
}

IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                         double thickness, double offset, int32_t direction,
                                                         int32_t sense, double lengthFactor) {
  IfcMaterialLayerSet_Hnd set;
  if (material < 0) set = CreateCompositeLayerSet(context, material, lengthFactor, thickness);
  if (material > 0) set = CreateSingleMaterialLayerSet(context, material, lengthFactor, thickness);
  if (!IsLiveInstance(set.instance)) return IfcMaterialLayerSetUsage_Hnd();
  const int32_t axis = direction >= 1 && direction <= 3 ? direction : 1;
  return CreateIfcMaterialLayerSetUsage(context.Factory(), set, IfcLayerSetDirectionEnum(axis),
                                        IfcDirectionSenseEnum(sense == 0 ? 1 : 2), IfcReal(offset * lengthFactor));
}

}  // namespace convert
