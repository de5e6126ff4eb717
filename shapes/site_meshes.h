// Host meshes from contours: a mesh's outline and level lines written into
// its polygon memo and stored, and the layer an element's record names.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"

namespace shapes {

// The mesh of entry `entry` from the first face's outer loop (written
// reversed and closed) and level lines: those of `levelLines` (a negative
// entry ends a line) and the outer loop of every further face; stored with
// the entry's layer. False, with a report line, for an outline of fewer
// than three points, and when the memo cannot be had.
bool CreateMeshFromContour(ElemRecArray records, int32_t entry, const std::vector<P3Vector>& points,
                           const std::vector<int32_t>& loops, const std::vector<int32_t>& faceStarts,
                           const std::vector<int32_t>& levelLines, int32_t levelLineCount);
// The layer named in the entry's conversion fields, shown and unlocked when
// hidden or locked, created when missing, set on the element; false with a
// warning when it can be neither found nor created.
bool SetElementLayer(ElemRecArray records, int32_t entry);

}  // namespace shapes
