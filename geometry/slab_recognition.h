// A boundary representation taken for a simple slab: its two large opposite
// faces that are not vertical, which is the bottom and which the top, the
// thickness between them with every point of the body between their planes;
// and the top face's outline placement (its lowest horizontal edge gives the
// origin and the X direction) with the angle of the side face at each edge.
// Faces are read from a face list (vertex indices, -1 before each hole, -2
// after each face, -3 after each shell) and named by their first position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/local_place.h"
#include "geometry/p3_vector.h"

// True when two opposite faces bound every point of the body; bottom, top
// and thickness are written once the faces are found.
bool FindSlabFaces(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t* bottom,
                   int32_t* top, double* thickness);
// The first pair of faces that are not vertical with opposite unit normals.
bool FindOppositeFaces(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t* first,
                       int32_t* second);
// The placement of the face's outline and one angle per vertex entry (the
// side face at that edge against the face, pi/2 where none is found) and
// pi/2 per hole separator, appended. True when every edge has a side face.
// trace, when given, receives the developer's line "Angle: a fok: d" of the
// placement's Y axis against the vertical, once per placement taken; it
// belongs in the host's debug channel, never in the user's report.
bool SlabOutlinePlacement(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t face,
                          LocalPlace* place, std::vector<double>* angles, std::string* trace = nullptr);
