// The material layer set of an imported wall: where its layers start and
// which way they run, and the host fill they stand for.
#pragma once

#include <cstdint>

#include "step/typed/typed.h"

namespace convert {

// referenceOffset := OffsetFromReferenceLine / lengthFactor, positiveSense
// := DirectionSense is not NEGATIVE; fillIndex := the host composite of
// the layer set for walls, an equal one found again or made.
void ReadMaterialLayerSet(const ifc::IfcMaterialLayerSetUsage_Hnd& usage, int16_t* fillIndex, double lengthFactor,
                          double* referenceOffset, uint8_t* positiveSense);

}  // namespace convert
