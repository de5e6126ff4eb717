// The materials of exported elements: one IfcMaterial per host fill and
// save (in a file read again the file's own of the fill's name), layer sets
// of a fill or of a composite's skins, their usages and the association of
// an element with its material.
#pragma once

#include <cstdint>

#include "shapes/shapes.h"

namespace convert {

// The fill's IfcMaterial of this save: the first live one the file held
// before the save under the fill's name (or under a name the host cuts to
// it), else one made on first use; none for the reserved fills
// "IFC_NOMATERIAL" and "IFC_INVALID" (without case).
ifc::IfcMaterial_Hnd GetIfcMaterial(exchange::ExportContext& context, int16_t fill, const char* name);
// A fill's (index above 0) IfcMaterial; none for 0 and composites.
ifc::IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material);
// The material of the entry's element as GetIfcMaterialForIndex gives it.
ifc::IfcMaterial_Hnd GetElementIfcMaterial(exchange::ExportContext& context, ElemRecArray records, int32_t entry);

// One layer of the fill, thickness in metres; none for a nameless fill and
// for the reserved fills, which stand for no material.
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

// Relates the element to the material (an IfcMaterial, a layer set usage
// or a material list) by one IfcRelAssociatesMaterial of the element
// alone. When a live material relation already gives the element an equal
// material (the same instance, materials of one name, lists of the same
// names, usages of the same direction, sense and offset over layer sets of
// the same name and layers), that relation stays, nothing is written and
// the new select is given up when nothing else holds it. The element
// leaves its relations to other materials; one that relates nothing more
// goes. False for a null select or a missing element.
bool ReadMaterialAssociations(exchange::ExportContext& context, const ifc::IfcRoot_Hnd& element,
                              const ifc::IfcMaterialSelect& material);

}  // namespace convert
