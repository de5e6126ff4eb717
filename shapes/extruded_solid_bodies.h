// Bodies of extruded area solids as polyhedra.
#pragma once

#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace shapes {

// Every extruded area solid among the representation's items appended as
// a closed prism of its own shell (corners equal to those of an earlier
// one are that one's points), in the representation's coordinates
// (lengths divided by GeomLengthFactor): the profile with its holes, arcs
// by chords of at most 10 degrees, swept over the depth. A solid swept
// within its profile's plane, or whose profile encloses nothing, adds
// nothing. True, with loaded set, when a solid was added.
bool ReadExtrudedSolidsBody(const ifc::IfcRepresentation_Hnd& representation, CXBrepModel& brep);

}  // namespace shapes
