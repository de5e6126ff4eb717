// The outline of the cross-section of a prism: the side faces of a boundary
// representation (those parallel to the projection direction) projected
// onto a plane become segments, which are clipped to a rectangle of that
// plane, joined end to end, bridged along the rectangle's border where the
// section is cut by it, and chained into one closed polygon. The wall's
// body gives so the outline of an opening in the wall's plane.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/brep_model.h"

// One side face's trace in the plane, in the plane's local coordinates: the
// face's normal lies to the right of the way from start to end. atStart is
// the segment whose end meets this start, atEnd the one whose start meets
// this end; -1 while none.
struct OutlineSegment {
  int32_t atStart = -1;
  int32_t atEnd = -1;
  P3Vector start;
  P3Vector end;
};

// The plane passes through origin with its local Z along direction and its
// X the part of reference across it; the rectangle is |x| <= w/2, |y| <= h/2.
// True with the outline (local coordinates, z 0, as a rule its first point
// again at the end) in outPoints. False when direction and reference are
// parallel, no side face reaches the rectangle, a segment end can be neither
// joined nor bridged (outPoints untouched), or the segments make no single
// loop (outPoints emptied).
bool BrepProfileOutline(const CXBrepModel& brep, const P3Vector& origin, const P3Vector& direction,
                        const P3Vector& reference, double w, double h, std::vector<P3Vector>& outPoints);

// Closes the gap at the free start of segment j by walking the rectangle's
// border (half sizes a and b) counter-clockwise to the nearest free end;
// the bridging segments go into bridges, each linked to the one before it.
// The index of the segment reached, or -1.
int32_t BridgeAlongRectangle(int32_t j, const std::vector<OutlineSegment>& segments, double a, double b,
                             std::vector<OutlineSegment>& bridges);
