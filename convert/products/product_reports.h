// The report lines of the product converters: why a conversion made no
// element, and the failed host creations.
#pragma once

#include <cstdint>

#include "step/typed/typed.h"

namespace convert {

// What a conversion step came to.
enum class Conversion {
  Done,
  NoBody,        // no representation, or none chosen
  BodyNotTaken,  // a body of a kind the conversion does not take
  BodyNotMade,   // the body could not be read or made a library part
  NotPlaced,     // the element could not be placed
};

// "Warning: " and the item of the outcome with the entity name, instance
// number and Name of the object; nothing for Done.
void ReportNotConverted(const ifc::IfcObject_Hnd& object, Conversion outcome);
// "Error:   " and the item with the instance number.
void ReportCreationFailed(int16_t item, int32_t instanceNumber);

}  // namespace convert
