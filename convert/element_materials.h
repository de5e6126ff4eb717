// The materials of exported elements: one IfcMaterial per host fill and
// save, layer sets of a fill or of a composite's skins, their usages and the
// association of an element with its material.
#pragma once

#include <cstdint>

#include "shapes/shapes.h"

namespace convert {

// The fill's IfcMaterial of this save, made on first use; none for the
// reserved fills "IFC_NOMATERIAL" and "IFC_INVALID" (without case).
ifc::IfcMaterial_Hnd GetIfcMaterial(exchange::ExportContext& context, int16_t fill, const char* name);
// A fill's (index above 0) IfcMaterial; none for 0 and composites.
ifc::IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material);
// The material of the entry's element as GetIfcMaterialForIndex gives it.
ifc::IfcMaterial_Hnd GetElementIfcMaterial(exchange::ExportContext& context, ElemRecArray records, int32_t entry);

// One layer of the fill, thickness in metres; none for a nameless fill.
ifc::IfcMaterialLayerSet_Hnd CreateSingleMaterialLayerSet(exchange::ExportContext& context, int16_t fill,
                                                          double lengthFactor, double thickness);
// A layer per skin of the composite (a negative index); none when the
// composite's total differs from the thickness by 0.00001 or more, or a
// skin cannot be read.
ifc::IfcMaterialLayerSet_Hnd CreateCompositeLayerSet(exchange::ExportContext& context, int16_t composite,
                                                     double lengthFactor, double thickness);
// The usage of the fill's or composite's layer set along direction 1 to 3
// (AXIS1 for any other), sense 0 POSITIVE, else NEGATIVE; none without a
// layer set.
ifc::IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                              double thickness, double offset, int32_t direction,
                                                              int32_t sense, double lengthFactor);

}  // namespace convert
