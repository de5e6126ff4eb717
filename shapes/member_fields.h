// The conversion fields of columns and beams by what an extrusion makes of
// them. The host's record leaves these fields unnamed; the extrusions give
// them their meaning once, here.
#pragma once

#include "addon/elements/elements.h"

namespace shapes {

// Column: the section's size along the rotation direction and across it
// (the diameter of a round column), its height, and the veneer that the
// sizes include twice.
inline double& ColumnSizeAlong(ColumnConv& c) { return c.field96Outer; }
inline double& ColumnSizeAcross(ColumnConv& c) { return c.field104Outer; }
inline double& ColumnHeight(ColumnConv& c) { return c.field120; }
inline double& ColumnVeneer(ColumnConv& c) { return c.field112; }
inline uint8_t& ColumnIsRound(ColumnConv& c) { return c.field85; }

// Beam: the section's lateral offset from the reference line, its width and
// its height below the reference line.
inline double& BeamOffset(BeamConv& b) { return b.field136; }
inline double& BeamWidth(BeamConv& b) { return b.field144; }
inline double& BeamHeight(BeamConv& b) { return b.field152; }

}  // namespace shapes
