// The material layer set of an imported wall: where its layers start and
// which way they run, and the host fill they stand for.
#pragma once

#include <cstdint>

#include "step/typed/typed.h"

namespace convert {

// referenceOffset := OffsetFromReferenceLine / lengthFactor, positiveSense
// := DirectionSense is not NEGATIVE; the fill keeps what it held, as the
// host's fills and composites are not yet matched to layer sets by name.
void ReadMaterialLayerSet(const ifc::IfcMaterialLayerSetUsage_Hnd& usage, int16_t* fillIndex, double lengthFactor,
                          double* referenceOffset, uint8_t* positiveSense);

}  // namespace convert
