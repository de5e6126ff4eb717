// The import of IfcWall and IfcWallStandardCase: a host wall with the doors
// and windows of its openings.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "convert/openings/opening_records.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace convert {

void ImportWall(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportWallStandardCase(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
// 0 with the records (the wall, then its doors and windows) when the wall
// was read and its records made; -1, nothing kept, otherwise. With
// `openings`, the IFC opening of each record after the wall, in order.
int32_t BuildWallElements(const ifc::IfcWall_Hnd& wall, int32_t* count, ElemRecArray* records,
                          std::vector<OpeningIdentity>* openings = nullptr);
// The host walls the current import made, by index; forgotten when an
// import starts.
const std::vector<int32_t>& ImportedWalls();
void ForgetImportedWalls();
// What the import left of each wall it made, after the joins, kept with
// the wall for the saves that compare it with the file's.
void KeepImportedWallFacts();
// Moves the gables of the created wall at entry i from its planned line to
// the line the host gave it, and makes the wall anew with them.
void CorrectWallGables(ElemRecArray records, int32_t i, const P3Vector& plannedBegin, const P3Vector& plannedEnd,
                       const char* globalId, int32_t instanceNumber);

}  // namespace convert
