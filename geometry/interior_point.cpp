#include "geometry/interior_point.h"

#include <algorithm>
#include <vector>

#include "geometry/arcs.h"

namespace {

using Ring = std::vector<P3Vector>;

// The outline's points with the interior points of its arcs between them.
Ring Polygonised(const CurveEvaluator& curve) {
  Ring ring;
  const std::vector<P3Vector>& p = curve.points;
  for (size_t i = 0; i < p.size(); ++i) {
    ring.push_back(p[i]);
    if (i + 1 == p.size()) break;
    for (const PolyArc& arc : curve.arcs) {
      if (arc.first == static_cast<int32_t>(i) && arc.last == static_cast<int32_t>(i + 1)) {
        (void)AppendArcPoints(p[i], p[i + 1], arc.angle, kArcPointStep, &ring, false);
        break;
      }
    }
  }
  return ring;
}

std::vector<Ring> Rings(const CurveEvaluator& outline, const CurveList& holes) {
  std::vector<Ring> rings{Polygonised(outline)};
  for (const CurveEvaluator& hole : holes) rings.push_back(Polygonised(hole));
  return rings;
}

// Where the edges of every ring cross the line at height y, in order; an
// edge counts from its lower end up to, not including, its upper end.
std::vector<double> Crossings(const std::vector<Ring>& rings, double y) {
  std::vector<double> xs;
  for (const Ring& ring : rings) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const P3Vector& a = ring[i];
      const P3Vector& b = ring[(i + 1) % n];
      if ((a.y > y) == (b.y > y)) continue;
      xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

bool Inside(const std::vector<Ring>& rings, const P3Vector& p) {
  const std::vector<double> xs = Crossings(rings, p.y);
  size_t left = 0;
  while (left < xs.size() && xs[left] < p.x) ++left;
  return left % 2 == 1;
}

}  // namespace

bool PointInArea(const CurveEvaluator& outline, const CurveList& holes, const P3Vector& p) {
  return Inside(Rings(outline, holes), p);
}

P3Vector InteriorPoint(const CurveEvaluator& outline, const CurveList& holes) {
  const std::vector<P3Vector>& p = outline.points;
  size_t n = p.size();
  if (n > 1 && P3Vector::Equals(p.front(), p.back())) --n;
  if (n == 0) return GlobalOrigin;
  P3Vector mean;
  const size_t taken = std::min<size_t>(n, 4);
  for (size_t i = 0; i < taken; ++i) mean.AddInPlace(p[i]);
  mean.ScaleInPlace(1.0 / static_cast<double>(taken));
  mean.z = 0;
  const std::vector<Ring> rings = Rings(outline, holes);
  if (Inside(rings, mean)) return mean;

  P3Vector lo, ext;
  if (!outline.GetExtent(&lo, &ext)) return mean;
  // Lines at the middle, then at quarters, eighths ... of the height: the
  // first with a stretch inside gives its widest one.
  for (int32_t parts = 2; parts <= 64; parts *= 2) {
    for (int32_t k = 1; k < parts; k += 2) {
      const double y = lo.y + ext.y * k / parts;
      const std::vector<double> xs = Crossings(rings, y);
      double best = 0, at = 0;
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        if (xs[i + 1] - xs[i] > best) {
          best = xs[i + 1] - xs[i];
          at = (xs[i] + xs[i + 1]) / 2;
        }
      }
      if (best > CoarseTolerance) return {at, y, 0};
    }
  }
  return mean;
}
