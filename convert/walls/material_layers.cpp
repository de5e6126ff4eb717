/*
 * Turns a wall's layer set usage into three separate results, where an unusable offset doesn't
 * hold back the fill or the sense.
 */
#include "convert/walls/material_layers.h"

#include <cmath>
#include <cstring>

#include "convert/material_association.h"

namespace convert {

void ReadMaterialLayerSet(const ifc::IfcMaterialLayerSetUsage_Hnd& usage, int16_t* fillIndex, double lengthFactor,
                          double* referenceOffset, uint8_t* positiveSense) {
  // This return leaves all outputs untouched; a null fillIndex merely skips the composite.
  if (!ifc::IsLiveInstance(usage.instance) || !referenceOffset || !positiveSense) return;
  if (fillIndex) {
    // An unreadable set leaves the record empty, which gives the fill
    // "IFC_NOMATERIAL".
    MaterialLayerSetRecord layers;
    (void)layers.ReadLayerSet(usage.GetForLayerSet(), lengthFactor);
    *fillIndex = layers.ToHostComposite(kCompositeForWalls);
  }
  const ifc::IfcReal offset = usage.GetOffsetFromReferenceLine();
  // Otherwise the caller's value stays, so set it beforehand. Offset -150 with factor 1000 gives
  // -0.15.
  if (offset.IsSet() && std::isfinite(offset.Value()) && lengthFactor != 0)
    *referenceOffset = offset.Value() / lengthFactor;
  // A null name counts as positive, giving 1.
  const char* sense = usage.GetDirectionSense().Name();
  *positiveSense = sense && std::strcmp(sense, "NEGATIVE") == 0 ? 0 : 1;
}

}  // namespace convert
