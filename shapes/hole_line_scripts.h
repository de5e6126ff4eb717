// Script texts of generated library parts from outlines: the WALLHOLE
// commands that cut a door's or window's hole into the wall holding it.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "shapes/lib_part_services.h"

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

}  // namespace shapes
