// The one representation of every planar outline (profile, opening, cut
// polygon, wall path, host contour): a list of points and beside it a list of
// arc records, each turning the straight edge between two consecutive points
// into a circular arc. Closed outlines repeat their first point as their
// last. An arc's centre follows from its chord and angle by the loose rule.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/local_tran.h"

struct PolyArc {
  PolyArc() = default;
  PolyArc(int32_t f, int32_t l, double a) : first(f), last(l), angle(a) {}
  void Clear() {
    first = last = 0;
    angle = 0;
  }

  int32_t first = 0;
  int32_t last = 0;
  // Radians; positive turns counter-clockwise seen from +Z.
  double angle = 0;
};

// What an outline is.
inline constexpr int32_t kCurveArea = 1;         // closed outline of an area
inline constexpr int32_t kCurveOpen = 3;         // open curve
inline constexpr int32_t kCurveClosed = 4;       // sets `closed`, nothing else
inline constexpr int32_t kCurveUnspecified = 5;  // a default-constructed curve

class CurveEvaluator {
 public:
  CurveEvaluator() = default;
  CurveEvaluator(int32_t curveKind, double factor)
      : closed(curveKind == kCurveClosed), lengthFactor(factor), kind(curveKind) {}
  CurveEvaluator(const CurveEvaluator& other) { Assign(other); }
  CurveEvaluator& operator=(const CurveEvaluator& other) { return Assign(other); }
  virtual ~CurveEvaluator() = default;

  CurveEvaluator& Assign(const CurveEvaluator& other);
  // The readers of IFC curves and the cut polygons append only to these kinds.
  bool TakesPoints() const { return kind == kCurveArea || kind == kCurveOpen; }

  // The exact axis-aligned box, arcs included: lo is the lowest corner, ext
  // the extent; false without points or outputs.
  bool GetExtent(P3Vector* lo, P3Vector* ext) const;
  // Points equal within 1e-12, arcs with equal ends and angles within 0.00001.
  bool Equals(const CurveEvaluator& other) const;
  bool NotEquals(const CurveEvaluator& other) const { return !Equals(other); }
  // Appends where the edge or arc from p to q (sweep s) crosses the outline,
  // the closing edge from the last point to the first included.
  bool IntersectElement(const P3Vector& p, const P3Vector& q, double s, std::vector<P3Vector>* out) const;
  // The outline as script polygon entries: (x, y, 0) for points, and for an
  // arc its centre with status 900 and (0, sweep in degrees, 4000).
  bool ToScriptPolygon(std::vector<P3Vector>* out) const;

  bool closed = false;
  // IFC length units per model unit.
  double lengthFactor = 1.0;
  int32_t subdivisions = 10;
  int32_t kind = kCurveUnspecified;
  std::vector<P3Vector> points;
  std::vector<PolyArc> arcs;
  LocalTran transform;
};

namespace PointList {
bool Transform(CurveEvaluator& curve, const LocalTran& tran);
bool InverseTransform(CurveEvaluator& curve, const LocalTran& tran);
bool ScaleY(CurveEvaluator& curve, double s);
}  // namespace PointList
