// The export of host walls: each wall written as an IfcWallStandardCase or
// IfcWall with its openings, doors and windows, or, when the current file
// holds it already, kept, moved or given a new shape.
#pragma once

#include <cstdint>
#include <string>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// 0; 1 when the wall item cannot be had.
int16_t ExportWall(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

// The GlobalId an exported element takes: the one it keeps from the file it
// came from when the options keep GlobalIds and it has one, else a new one.
std::string ElementGlobalIdText(ElemRecArray records, int32_t i);
std::string ElementGlobalIdText(int32_t type, int32_t index);

}  // namespace convert
