// Outlines of host elements and host polygons: the contour of a slab, roof
// or zone polygon, or the section of a column or beam, read into an outline
// of points and arcs; and CXAPICurve, the polygon of a slab, roof or zone in
// the host's own layout (points counted from 1 behind a placeholder, the end
// of each contour, arcs by point indices), assembled contour by contour and
// written into an element.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"

namespace shapes {

// Appends contour k (from 1) of the element's outline: for slabs, roofs and
// zones the host points of that contour (z 0) with the arcs that start in
// it, their indices counted from the curve's start (so the curve is
// expected empty); for columns and beams (k 1 only) the section the record
// gives, replacing what the curve held. False, the curve unchanged, for
// another type, a missing polygon or a contour outside the polygon.
bool HostElementOutline(CurveEvaluator& curve, ElemRecArray records, int32_t entry, int32_t contour);

class CXAPICurve {
 public:
  CXAPICurve() = default;
  virtual ~CXAPICurve() = default;

  // The curve's points as one more contour; its arcs with indices inside it.
  // False for a curve without points.
  bool AppendContour(const CurveEvaluator& curve);
  // The polygon into the element's memo with its counts; false, nothing
  // written, for fewer than four points (three with an arc).
  bool ToHostPolygon(ElemRecArray records, int32_t entry) const;

  std::vector<P3Vector> points;
  std::vector<int32_t> contourEnds;
  std::vector<PolyArc> arcs;
};

}  // namespace shapes
