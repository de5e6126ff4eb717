// Faceted solids, face- and shell-based surface models and geometric sets of
// an IFC shape representation read into a boundary representation's lists,
// lengths divided by the file's length factor. A face set's points are welded
// within it; two face sets never share points.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace shapes {

// The representation's items in order: each manifold solid's outer shell and
// voids (a void as a shell of reversed faces, so that volumes lose it), each
// face set of a face-based model, each open or closed shell of a shell-based
// one, and geometric sets. True when something was read.
bool ReadFacetedBrep(const ifc::IfcRepresentation_Hnd& representation, CXBrepModel& brep, double lengthFactor);
// One face set as one shell; `reversed` turns every loop round.
bool AppendFaceSet(const ifc::IfcSet<ifc::IfcFace_Hnd>& faces, CXBrepModel& brep, double lengthFactor,
                   int32_t faceSetNumber, bool reversed = false);
// Every poly loop's points, welded: the number added.
int32_t ReadFaceSetPoints(const ifc::IfcSet<ifc::IfcFace_Hnd>& faces, std::vector<P3Vector>& localPoints,
                          CXHash<P3Vector>& hash, double lengthFactor);
// The faces, each its outer bound, then its inner bounds after -1, then -2,
// with non-planar single loops triangulated and collapsed faces and spikes
// taken out; the length of the local list.
int32_t ReadFaceSetFaces(const ifc::IfcSet<ifc::IfcFace_Hnd>& faces, std::vector<int32_t>& localFaceStarts,
                         std::vector<int32_t>& localFaces, const std::vector<P3Vector>& localPoints,
                         CXHash<P3Vector>& hash, double lengthFactor, bool reversed = false);
int32_t ReadLoopPoints(const ifc::IfcPolyLoop_Hnd& polygon, std::vector<P3Vector>& pointList, bool hashed,
                       CXHash<P3Vector>& hash, double lengthFactor);
bool ReadFaceBound(const ifc::IfcFaceBound_Hnd& bound, bool isOuter, std::vector<int32_t>& localFaceStarts,
                   std::vector<int32_t>& localFaces, CXHash<P3Vector>& hash, double lengthFactor,
                   bool reversed = false);
// Lone points into the points, polylines of two points or more as open runs
// ended by -2; a shorter polyline is reported. True.
bool ReadGeometricSet(const ifc::IfcGeometricSet_Hnd& set, std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                      std::vector<int32_t>& faceStarts, double lengthFactor);

}  // namespace shapes
