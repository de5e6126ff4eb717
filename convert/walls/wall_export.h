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

// The kind name of the library parts that wall parts are made of.
inline constexpr const char* kWallPartKind = "IFCWALL_ARBITRARY";

// An object whose library part the import made for a wall: its part's
// parent is the wall part kind's GUID pair.
bool IsWallPartObject(ElemRecArray records, int32_t i);
// An object the import made for a door or window of a wall part: its
// part's parent is the GUID pair of the door or window filling kind.
bool IsWallPartFillingObject(ElemRecArray records, int32_t i);
// Whether a wall part of this save writes the filling object at the entry
// with its opening (the wall parts are read once per save, on first ask).
bool IsWrittenByItsWallPart(exchange::ExportContext& context, ElemRecArray records, int32_t i);

}  // namespace convert
