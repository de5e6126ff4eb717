// Spaces as host zones: the zone's outline, base level and height from the
// space's extruded body, its number from the space's Name and its name from
// the LongName (else the Description); the elements the space contains go
// to the dispatch, each once.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

// The body of a space or zone.
class CXBoundary : public shapes::CXExtruded {
 public:
  ~CXBoundary() override = default;
};

// 0 when entry i was filled as the zone of the space, -1 otherwise.
int16_t CreateZoneFromSpace(const ifc::IfcObject_Hnd& space, ElemRecArray records, int32_t i);

void ImportSpace(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);

}  // namespace convert
