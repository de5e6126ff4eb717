// Intersections in the XY plane of lines, segments, circles and arcs (an arc
// given as chord and signed opening angle). Most work in the plane frame of a
// point and a direction: local x along the direction's plan projection, y to
// its left, z up; results keep the height of the frame's point.
#pragma once

#include <cstdint>

#include "geometry/p3_vector.h"

// The two points where the circles meet (equal when they touch); false for
// radii or a centre distance of at most 0.00001, and circles apart.
bool CircleCircleIntersection(const P3Vector& c1, const P3Vector& c2, double r1, double r2, P3Vector* p1,
                              P3Vector* p2);
// Circles about (0, 0) and (d, 0): the points' x and y; q1 lies to the left of
// the line from the first centre to the second.
bool CircleCircleLocal(P3Vector& q1, P3Vector& q2, double r1, double r2, double d);
// The circle of radius r about (0, 0) with the line y = b: (x, b, 0), (-x, b, 0).
bool CircleLineLocal(P3Vector& q1, P3Vector& q2, double r, double b);
// The circle with the line through q1 and q2; p1 is the point ahead along q2 - q1.
bool CircleLineIntersection(const P3Vector& centre, const P3Vector& q1, double r, const P3Vector& q2, P3Vector* p1,
                            P3Vector* p2);
// How segment B lies on segment A's line: overlap 1 when they share a stretch
// of positive length (B equal to A or covering it included); else, for a B
// wholly before A0 or beyond A1, the midpoint between A0 and B's nearer end.
// False when either is shorter than 0.00001, B is off A's line, or B only
// touches A.
bool CollinearSegmentsRelation(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1,
                               P3Vector* point, uint8_t* overlap);
// The intersection of the line through p along u with the line through q
// along w; false when they are parallel or a direction is shorter than 0.00001.
bool LineLineIntersection(const P3Vector& p, const P3Vector& u, const P3Vector& q, const P3Vector& w,
                          P3Vector* point);
// 1 with the point where B crosses segment A (an end within 0.00001 of A's
// line counting as on either side, 0.00001 past A's ends still counting); 0.
int32_t SegmentSegmentIntersection(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1,
                                   P3Vector& out);
// The points (0, 1 or 2) where two edges meet; an angle below 0.00001 in
// magnitude is a straight segment, any other an arc.
int32_t EdgeEdgeIntersection(const P3Vector& a0, const P3Vector& a1, double a, const P3Vector& b0,
                             const P3Vector& b1, double b, P3Vector out[2]);
// The segment P0-P1 with the arc from S0 to S1; an arc of a sweep below
// 0.00001 in magnitude is taken as its chord, and a segment of no length
// meets nothing.
int32_t SegmentArcIntersection(const P3Vector& p0, const P3Vector& p1, const P3Vector& s0, const P3Vector& s1,
                               double sweep, P3Vector out[2]);
// 0 <= t <= 1 and P0 + t d lies inside the arc's sweep.
bool SegmentPointOnArc(const P3Vector& p0, const P3Vector& d, double t, const P3Vector& centre,
                       const P3Vector& arcStart, double sweep);
// The points where two arcs meet; arcs of a sweep below 0.00001 are chords.
int32_t ArcArcIntersection(const P3Vector& a0, const P3Vector& a1, double a, const P3Vector& b0, const P3Vector& b1,
                           double b, P3Vector out[2]);
