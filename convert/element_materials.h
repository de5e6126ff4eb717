// The materials of exported elements as IFC materials and layer set usages.
#pragma once

#include <cstdint>

#include "shapes/shapes.h"

namespace convert {

ifc::IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material);
ifc::IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                              double thickness, double offset, int32_t direction,
                                                              int32_t sense, double lengthFactor);

}  // namespace convert
