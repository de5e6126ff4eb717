// The polyhedral body of a 3D script: VERT lines of the welded points, VECT
// lines of the face normals, EDGE lines of the undirected edges with the two
// faces on them, PGON lines of the faces as signed edge numbers, and the
// BODY line that says whether the body is closed.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/shapes.h"

namespace convert {

// One undirected edge of a body: its two points (from 0) and the faces on
// it (from 1; -1 for none).
struct BodyEdge {
  int32_t first = 0;
  int32_t second = 0;
  int32_t polygon1 = -1;
  int32_t polygon2 = -1;
};

// The edges of the faces in order, each one the first time a face walks
// it, and per point entry of every face the signed number of its edge (+
// along it, - against it).
void BuildEdgeTable(const std::vector<int32_t>& faces, const std::vector<int32_t>& faceStarts,
                    std::vector<BodyEdge>& edges, std::vector<int32_t>& references);

// The body's lines, each ended by "    !#" and its running number; 0.
int32_t WriteBodyScript(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces,
                        const std::vector<int32_t>& faceStarts, shapes::ScriptText& script3D);

}  // namespace convert
