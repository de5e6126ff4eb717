// Boundary representations from the host's 3D model of an element: its
// bodies read into a model's lists, one shell per edge-connected group of
// polygons, with equal vertices of all its bodies welded into one point.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"

namespace shapes {

// Appends the bodies of entry `entry` (those of its body range owned by
// elements of its own type) to the model as shells, their vertices through
// the body matrices (or, with `compare`, through the element's inverse when
// a body's matrix differs from the element's by more than 0.00001). Then
// the transform from the element's matrix, `loaded` when faces were read,
// `closed` when every group of every body is closed, and the box of the
// points the faces use. False only when the model has no bodies at all.
bool ReadHostModel(CXBrepModel& brep, ElemRecArray records, int32_t entry,
                   const RotationMatrix& elementMatrix, bool compare);

// The steps of one body.
bool MarkBodyVertices(int32_t polygonCount, CXBit& usedVertices);
// The body's points in order, the used ones welded into the model; with
// each, in `settled`, its model index where the weld gives it for good (-1
// elsewhere), which the body's shells then take without asking the hash.
bool CollectBodyVertices(CXBrepModel& brep, int32_t vertexCount, std::vector<P3Vector>& localPoints,
                         std::vector<int32_t>& settled, CXHash<P3Vector>& weld, const CXBit& usedVertices,
                         const RotationMatrix& relative, const RotationMatrix& body, bool compare,
                         bool differs);
// The polygons, in increasing order, appended to the local face list.
bool AppendMarkedPolygons(const std::vector<int32_t>& polygons, std::vector<int32_t>& localFaces,
                          const std::vector<P3Vector>& localPoints);
bool AppendHostPolygon(int32_t polygon, std::vector<int32_t>& localFaces,
                       const std::vector<P3Vector>& localPoints);

// The polygons of the body asked for last, as the flood reads them.
class HostPolygonSource : public PolygonSource {
 public:
  bool PolygonSlots(int32_t polygon, int32_t* first, int32_t* last) override;
  bool SlotEdge(int32_t slot, int32_t* edge) override;
  bool EdgePolygons(int32_t edge, int32_t* first, int32_t* second) override;
};

// The placement of an object or lamp: turned about Z by its angle and moved
// to its position and height; false, the identity, for other elements.
bool ObjectRotationMatrix(ElemRecArray records, int32_t entry, RotationMatrix& out);

}  // namespace shapes
