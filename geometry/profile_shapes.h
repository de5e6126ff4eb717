// The three profile shapes with dimensions of their own, the rectangle, the
// circle and the I-shape: their outlines built from the dimensions (centred
// on the origin in the plane z = 0, counter-clockwise, the first point
// repeated at the end) and their recognition in an arbitrary outline. The
// recognisers test distances within 0.00001 and write only the outputs given.
#pragma once

#include "geometry/curve_evaluator.h"

// Empty the curve's points and arcs first; the transform is left alone.
void RectangleProfilePoints(CurveEvaluator& curve, double xExtent, double yExtent);
// Four counter-clockwise quarter arcs from (0, -r).
void CircleProfilePoints(CurveEvaluator& curve, double diameter);
// Appends to an empty curve: seventeen points and four fillet arcs of -pi/2
// when the fillet radius exceeds 0.00001, else thirteen points (a smaller
// radius still shifts the web corners).
void IShapeProfilePoints(CurveEvaluator& curve, double width, double depth, double web, double flange,
                         double fillet);

// Five points, no arcs, a right angle at the first corner and opposite edges
// equal; the closing point need not meet the first.
bool RectangleProfileFromPoints(const CurveEvaluator& curve, double* width, double* depth, P3Vector* centre,
                                P3Vector* normal, P3Vector* direction);
// Five points and four arcs of +pi/2 with equal, perpendicular diagonals.
bool CircleProfileFromPoints(const CurveEvaluator& curve, double* diameter, P3Vector* centre, P3Vector* normal,
                             P3Vector* direction);
// At least ten points and no arcs, fitted by CircleFromPoints.
bool CircleProfileFromFit(const CurveEvaluator& curve, P3Vector* centre, P3Vector* normal, double* radius);
// Thirteen points without arcs or seventeen with four; only distances count,
// so mirrored and turned shapes pass.
bool IShapeProfileFromPoints(const CurveEvaluator& curve, double* width, double* depth, double* web,
                             double* flange, double* fillet, P3Vector* centre);
