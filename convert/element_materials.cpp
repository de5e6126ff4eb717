#include "convert/element_materials.h"

namespace convert {

using namespace ifc;

IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material) {
  if (material < 1) return IfcMaterial_Hnd();
  char name[64] = {};
  GetMaterialName(material, name);
  return CreateIfcMaterial(context.Factory(), IfcString(name));
}

// One layer of the element's thickness, of its material or, for a
// composite, of a material named after it.
IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                         double thickness, double offset, int32_t direction,
                                                         int32_t sense, double lengthFactor) {
  char name[64] = {};
  IfcMaterial_Hnd m;
  if (material < 0) {
    GetWallMaterialName(material, name);
    m = CreateIfcMaterial(context.Factory(), IfcString(name));
  } else {
    m = GetIfcMaterialForIndex(context, material);
    GetMaterialName(material, name);
  }
  if (!m.instance) return IfcMaterialLayerSetUsage_Hnd();
  IfcList<IfcMaterialLayer_Hnd> layers;
  layers.Add(exchange::ExportMaterialLayer(context, m, thickness * lengthFactor).instance);
  const IfcMaterialLayerSet_Hnd set = exchange::ExportMaterialLayerSet(context, IfcString(name), layers);
  return CreateIfcMaterialLayerSetUsage(context.Factory(), set, IfcLayerSetDirectionEnum(direction),
                                        IfcDirectionSenseEnum(sense == 0 ? 1 : 2), IfcReal(offset * lengthFactor));
}

}  // namespace convert
