// A point inside the area of an outline less its holes, arcs followed: where
// a label of the area can stand.
#pragma once

#include "geometry/curve_evaluator.h"
#include "geometry/curve_lists.h"

// Even-odd over the outline and every hole.
bool PointInArea(const CurveEvaluator& outline, const CurveList& holes, const P3Vector& p);
// The mean of the first four points of the outline (fewer when it has
// fewer; its closing repeat not counted) when that lies inside the area; else
// the middle of the widest stretch inside the area of a horizontal line
// through it; the origin for an outline without points. z is 0.
P3Vector InteriorPoint(const CurveEvaluator& outline, const CurveList& holes);
