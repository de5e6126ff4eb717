// The plan outline of the faces of a boundary representation that face
// upwards: for every group of such faces connected through shared edges of
// their outer loops, one outer contour and its holes. The coordinates are
// copied unchanged; only the chaining works in plan. Messages go unchanged
// into `report` when it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/brep_model.h"

// The outline of the up-facing faces of one shell, or of all shells when
// `shell` is not a shell's index: outPoints the vertices the contours use
// (in order of first use), outFaces their indices (-1 before holes, -2
// after each polygon), outFaceStarts each polygon's first position. False
// when nothing is found.
bool CollectContourPolygons(const CXBrepModel& brep, std::vector<P3Vector>& outPoints,
                            std::vector<int32_t>& outFaces, std::vector<int32_t>& outFaceStarts,
                            int32_t shell, std::string* report);
// The faces whose outer loop runs counter-clockwise seen from above (area
// vector z above 0.00001): their starts, and the vertices of their outer
// loops, each once. False when no vertex was collected.
bool CollectUpFacingVertices(const CXBrepModel& brep, std::vector<int32_t>& outVertices,
                             std::vector<int32_t>* outFaceStarts, int32_t shell);
// Groups the faces at the given starts by shared outer-loop edges and lists
// each group's free edges (used by exactly one loop of the group), larger
// index in A, smaller in B, by larger then smaller index; a group of fewer
// than three free edges is reported and gives none. False when none was found.
bool CollectEdges(const std::vector<int32_t>& faces, const std::vector<int32_t>& faceStarts,
                  std::vector<int32_t>& outA, std::vector<int32_t>& outB,
                  std::vector<int32_t>& outGroupStarts, std::string* report);
// Chains edges not yet taken into one contour from the leftmost vertex of
// list A, always taking the sharpest left turn; the start is not repeated.
bool BuildOneContour(const std::vector<P3Vector>& points, const std::vector<int32_t>& edgeA,
                     const std::vector<int32_t>& edgeB, std::vector<char>& taken,
                     std::vector<int32_t>& out, std::string* report);
