// The typed entity interface: what the exchange, the converters, the
// property handlers and the IFC tree see of instances. The value types
// (enumerations, defined types such as IfcLengthMeasure and IfcLabel, the
// select types with IfcValue, the typed aggregates) are generated with the
// attribute blocks that hold them and come in through the entity model;
// this area adds the accessors of the typed handles, the dimensions of SI
// units, instance creation and the creators. Other areas include only this
// header.
#pragma once

#include "step/model/model.h"
#include "step/typed/generated/creators.h"
#include "step/typed/si_dimensions.h"
