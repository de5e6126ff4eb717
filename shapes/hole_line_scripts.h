// Script texts of generated library parts from outlines: the WALLHOLE
// commands that cut a door's or window's hole into the wall holding it, and
// parts whose model is a set of lines.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"
#include "shapes/lib_part_services.h"
#include "step/typed/typed.h"

namespace shapes {

// The hole outline's polygons (a negative entry of `indices` ends one; no
// indices: the points in order) as WALLHOLE commands, consecutive repeats,
// a closing repeat and straight corners dropped, polygons of fewer than
// three points left out; coordinates rounded to 0.00001, then scaled.
// True when a WALLHOLE was written.
bool WriteWallHoleScript(const std::vector<P3Vector>* points, const std::vector<int32_t>* indices,
                         const P3Vector& scale, ScriptText& script3D);
// The coordinate brought to the nearest multiple of 0.00001, halves away
// from zero, by the remainder of the division as fmod gives it.
double RoundWallHoleCoordinate(double v);

// The part whose 3D model is the face list's runs as lines (a negative
// entry starts a new run), each LIN_ with a HOTSPOT at its start, and whose
// 2D script projects it; an equal part made before is given to the entry
// instead. False at once without a document name or name code, and for an
// empty face list; else true when the entry has the part.
bool WriteLineLibraryPartScripts(const CXBrepModel& brep, ElemRecArray records, int32_t entry, int32_t partType,
                                 const char* documentName, const char* nameCode, const ifc::IfcObject_Hnd* ifcObject);

}  // namespace shapes
