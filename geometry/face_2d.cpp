/*
 * Keeps a flat polygon with holes as points plus a list of indices whose negative entries close
 * the loops, and answers geometric questions about it. SetPolygon fills it in one go; AppendVertex
 * and StartContour build it up by overwriting the list's last entry. Const queries store bounds,
 * area vector and convexity in mutable members, so a change to the outer loop has to drop them.
 * Relation builds on the box, the reversed comparison and LiesInsideConvex, while Contains uses no
 * cache and walks the loops with a RayWalk.
 */
#include "geometry/face_2d.h"

#include <cmath>

#include "geometry/brep_model.h"
#include "geometry/contour_measures.h"

namespace {

constexpr double kTol = CoarseTolerance;

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

bool OnLine(const P3Vector& p) { return std::fabs(p.y) <= kTol; }

}  // namespace

P3Vector CXFace2D::Vertex(int32_t entry) const {
  return entry >= 0 && size_t(entry) < loops.size() ? PointAt(points, loops[size_t(entry)]) : P3Vector();
}

void CXFace2D::Clear() {
  points.clear();
  holeStarts.clear();
  // One terminator stays because AppendVertex and StartContour write to loops.back(), which needs
  // an entry.
  loops.assign(1, kFaceEnd);
  ClearCaches();
}

bool CXFace2D::SetPolygon(const std::vector<P3Vector>& source, const std::vector<int32_t>& sourceLoops,
                          LocalTran* transform) {
  Clear();
  loops.clear();
  // Position where the loop being read began, 0 for the outer one. For 0 1 2 -1 3 4 5 -2 the -1
  // records nothing and sets it to 4, and the -2 then records 4.
  int32_t pending = 0;
  for (const int32_t e : sourceLoops) {
    if (e < 0) {
      loops.push_back(e);
      if (pending > 0) holeStarts.push_back(pending);
      pending = static_cast<int32_t>(loops.size());
      continue;
    }
    P3Vector p = PointAt(source, e);
    if (transform) {
      P3Vector mapped;
      if (transform->InverseTransformPoint(p, &mapped)) p = mapped;
    }
    p.z = 0;
    // Points are numbered in order of arrival, so an index used twice in the source becomes two
    // points, and polygons with matching loop sizes get matching lists, which
    // SameReversedEqualLayout compares.
    loops.push_back(static_cast<int32_t>(points.size()));
    points.push_back(p);
  }
  ClearCaches();
  return true;
}

bool CXFace2D::StartContour() {
  // The new hole starts right after the separator: [0 1 2 -2] becomes [0 1 2 -1 -2] with 4
  // recorded as its start.
  loops.back() = kHoleSeparator;
  holeStarts.push_back(static_cast<int32_t>(loops.size()));
  loops.push_back(kFaceEnd);
  return true;
}

bool CXFace2D::AppendVertex(const P3Vector& point) {
  P3Vector p = point;
  p.z = 0;
  loops.back() = static_cast<int32_t>(points.size());
  loops.push_back(kFaceEnd);
  points.push_back(p);
  ClearCaches();
  return true;
}

bool CXFace2D::GetOuterVertex(int32_t i, P3Vector* out) const {
  if (i < 0 || i >= static_cast<int32_t>(loops.size()) - 1) return false;
  if (!holeStarts.empty() && i >= holeStarts[0] - 1) return false;
  if (out) *out = Vertex(i);
  return true;
}

bool CXFace2D::GetHoleVertex(int32_t hole, int32_t i, P3Vector* out) const {
  if (hole < 0 || hole >= HoleCount() || i < 0) return false;
  const int32_t p = holeStarts[size_t(hole)] + i;
  if (p >= static_cast<int32_t>(loops.size()) || loops[size_t(p)] < 0) return false;
  if (hole + 1 < HoleCount() && p > holeStarts[size_t(hole + 1)]) return false;
  if (out) *out = Vertex(p);
  return true;
}

bool CXFace2D::GetPolygon(std::vector<P3Vector>& outPoints, std::vector<int32_t>& outLoops,
                          const LocalTran* transform) const {
  outLoops = loops;
  if (!transform) {
    outPoints = points;
    return true;
  }
  for (const P3Vector& p : points) outPoints.push_back(transform->TransformPoint(p));
  return true;
}

bool CXFace2D::ComputeBounds() const {
  if (boundsValid) return true;
  bool seen = false;
  for (size_t i = 0; i < loops.size() && loops[i] >= 0; ++i) {
    const P3Vector p = PointAt(points, loops[i]);
    if (!seen) {
      boundsMin = boundsMax = p;
      seen = true;
    } else {
      ExtendBounds(p, boundsMin, boundsMax);
    }
  }
  // An empty outer loop leaves the flag down, so GetBounds fails without touching its outputs.
  if (seen) boundsValid = true;
  return boundsValid;
}

bool CXFace2D::GetBounds(P3Vector* min, P3Vector* max) const {
  if (!ComputeBounds()) return false;
  if (min) *min = boundsMin;
  if (max) *max = boundsMax;
  return true;
}

bool CXFace2D::ComputeAreaVector() const {
  if (loops.size() < 3) return false;
  P3Vector sum;
  const P3Vector p0 = Vertex(0);
  P3Vector prev = Vertex(1);
  // The fan from vertex 0 adds signed triangles, so the length is twice the area: the unit square
  // adds 1 and 1.
  for (size_t i = 2; i < loops.size() && loops[i] >= 0; ++i) {
    const P3Vector v = Vertex(static_cast<int32_t>(i));
    sum.AddInPlace(P3Vector::Cross(P3Vector::Subtract(prev, p0), P3Vector::Subtract(v, p0)));
    prev = v;
  }
  areaVector = sum;
  areaValid = true;
  return true;
}

bool CXFace2D::IsCounterClockwise(bool* out) const {
  if (!ComputeAreaVector() || P3Vector::Length(areaVector) < kTol) return false;
  if (out) *out = areaVector.z >= kTol;
  return true;
}

bool CXFace2D::IsConvex(bool* out) const {
  if (convexityKnown) {
    if (out) *out = convex;
    return true;
  }
  bool ccw = false;
  if (loops.size() < 3 || !IsCounterClockwise(&ccw)) return false;
  int32_t count = 0;
  while (size_t(count) < loops.size() && loops[size_t(count)] >= 0) ++count;
  bool result = true;
  P3Vector h = Vertex(count - 1);
  for (int32_t i = 0; i < count && result; ++i) {
    const P3Vector v = Vertex(i);
    const P3Vector w = Vertex((i + 1) % count);
    // A side of no length has no direction to normalize, so such a corner is skipped.
    if (Distance(h, v) >= kTol && Distance(w, v) >= kTol) {
      const double z = P3Vector::Cross(P3Vector::Normalized(P3Vector::Subtract(w, v)),
                                       P3Vector::Normalized(P3Vector::Subtract(h, v)))
                           .z;
      // Both sides run outward from v, so a left turn gives a positive z: for h (0, 1), v (0, 0)
      // and w (1, 0) it is 1. The sign must suit the loop's orientation.
      if (ccw ? z < -kTol : z > kTol) result = false;
    }
    h = v;
  }
  convexityKnown = true;
  convex = result;
  if (out) *out = result;
  return true;
}

bool CXFace2D::LiesInsideConvex(const CXFace2D& c, bool* out) const {
  bool isConvex = false, ccw = false;
  if (!c.holeStarts.empty() || c.loops.size() < 4) return false;
  if (!c.IsConvex(&isConvex) || !isConvex || !c.IsCounterClockwise(&ccw)) return false;
  int32_t count = 0;
  while (size_t(count) < c.loops.size() && c.loops[size_t(count)] >= 0) ++count;
  bool inside = true;
  P3Vector g = c.Vertex(0);
  for (int32_t i = 1; i <= count && inside; ++i) {
    const P3Vector o = c.Vertex(i % count);
    if (Distance(o, g) < kTol) continue;
    const P3Vector d = P3Vector::Normalized(P3Vector::Subtract(o, g));
    for (const P3Vector& p : points) {
      const P3Vector w = P3Vector::Subtract(p, g);
      const P3Vector dw = P3Vector::Cross(d, w);
      // d has unit length, so the length of dw is the distance from the edge's line and its sign
      // tells the side. Testing points is enough, since a segment between two points inside a
      // convex loop stays inside.
      if (P3Vector::Length(w) < kTol || P3Vector::Length(dw) < kTol || (dw.z > 0) != ccw) {
        inside = false;
        break;
      }
    }
    g = o;
  }
  if (out) *out = inside;
  return true;
}

bool CXFace2D::SameReversedEqualLayout(const CXFace2D& b) const {
  // Identical lists mean that one range of positions serves both faces.
  if (HoleCount() != b.HoleCount() || holeStarts != b.holeStarts || loops != b.loops) return false;
  for (int32_t k = 0; k <= HoleCount(); ++k) {
    const int32_t s = LoopStart(k), e = LoopEnd(k);
    const P3Vector first = Vertex(s);
    int32_t n = -1;
    for (int32_t j = s; j < e; ++j) {
      if (b.loops[size_t(j)] >= 0 && Distance(b.Vertex(j), first) < kTol) {
        n = j;
        break;
      }
    }
    if (n < 0) return false;
    for (int32_t i = s; i < e; ++i) {
      if (loops[size_t(i)] >= 0 && n >= 0 && b.loops[size_t(n)] >= 0 && Distance(Vertex(i), b.Vertex(n)) > kTol)
        return false;
      // Steps back through b, jumping over the closing entry: with s = 0 and e = 5, position 0
      // goes to 3, the last vertex.
      n = (n == s ? e - 1 : n) - 1;
    }
  }
  return true;
}

bool CXFace2D::SameReversedAbsorbingRepeats(const CXFace2D& b) const {
  if (HoleCount() != b.HoleCount()) return false;
  for (int32_t k = 0; k <= HoleCount(); ++k) {
    const int32_t s = LoopStart(k), e = LoopEnd(k);
    const int32_t s2 = b.LoopStart(k), e2 = b.LoopEnd(k);
    const P3Vector first = Vertex(s);
    int32_t j = -1;
    for (int32_t p = s2; p < e2; ++p) {
      if (b.loops[size_t(p)] >= 0 && Distance(b.Vertex(p), first) < kTol) {
        j = p;
        break;
      }
    }
    if (j < 0) return false;
    int32_t steps = 0;
    for (int32_t i = s; i < e && loops[size_t(i)] >= 0; ++i) {
      const P3Vector v = Vertex(i);
      if (Distance(b.Vertex(j), v) >= kTol) return false;
      // Moves back through b at least once, and on while its vertices still repeat v; the limit
      // ends the walk when they are all alike.
      for (int32_t repeat = 0; repeat < e2 - s2; ++repeat) {
        ++steps;
        if (--j < s2) j = e2 - 2;
        if (j < 0 || b.loops[size_t(j)] < 0) return false;
        if (Distance(b.Vertex(j), v) >= kTol) break;
      }
    }
    // The walk must have used up b's vertices. For A B C against C B B A the steps are 1, 2 and 1,
    // which make the 4 needed.
    if (steps < e2 - s2 - 1) return false;
  }
  return true;
}

bool CXFace2D::IsSameReversed(const CXFace2D& b) const {
  if (points.size() == b.points.size() && loops.size() == b.loops.size()) return SameReversedEqualLayout(b);
  return SameReversedAbsorbingRepeats(b);
}

bool CXFace2D::Relation(const CXFace2D& b, FaceRelation* out) const {
  FaceRelation relation = General;
  const double t = kDisjointBoxTolerance;
  if (ComputeBounds() && b.ComputeBounds() &&
      (b.boundsMax.x + t < boundsMin.x || b.boundsMin.x - t > boundsMax.x || b.boundsMax.y + t < boundsMin.y ||
       b.boundsMin.y - t > boundsMax.y)) {
    relation = Disjoint;
  } else if (IsSameReversed(b)) {
    relation = Coincident;
  } else {
    // LiesInsideConvex returns false without setting its output when the container does not
    // qualify, so both the result and the flag have to hold.
    bool inside = false;
    if (LiesInsideConvex(b, &inside) && inside) {
      relation = FirstInside;
    } else if (b.LiesInsideConvex(*this, &inside) && inside) {
      relation = SecondInside;
    }
  }
  if (out) *out = relation;
  return true;
}

namespace {

// The ray walk of Contains over one loop's edges, points taken relative to
// the point asked: a crossing is counted where the loop passes the ray in +x
// from one side of its line to the other.
class RayWalk {
 public:
  // False when the point lies on the loop.
  bool StartLoop(const P3Vector& start) {
    s_ = first_ = start;
    if (P3Vector::Length(s_) < kTol) return false;
    startOnLine_ = OnLine(s_);
    // The state of the loop starts afresh, while crossings_ and h_ carry over, since the parity is
    // taken over the loops together.
    sideAfterStart_ = r_ = t_ = 0;
    return true;
  }
  // One edge from the current vertex to w (the loop's first vertex again for
  // the closing edge); false when the point lies on it.
  bool Edge(const P3Vector& w, bool closing) {
    if (closing) h_ = -kTol;
    if (P3Vector::Length(w) < kTol) return false;
    if (Distance(w, s_) < kTol) return true;
    // The point on the edge itself is neither inside nor outside. Only the
    // edge counts, not its whole line: a point of a face that lies on the
    // line of a reflex corner's edge is still inside it.
    const P3Vector d = P3Vector::Normalized(P3Vector::Subtract(w, s_));
    // How far from s_ toward w the asked point projects: for s_ (-1, 0) and w (1, 0) it is 1 on an
    // edge of length 2, so the point lies on the edge.
    const double along = -P3Vector::Dot(d, s_);
    if (std::fabs(P3Vector::Cross(d, w).z) < kTol && along > -kTol && along < Distance(w, s_) + kTol) return false;
    if (startOnLine_ && sideAfterStart_ == 0) {
      // The loop leaves its start on the ray's line: which side it takes
      // decides, at the closing edge, whether the start is a crossing.
      sideAfterStart_ = w.y > kTol ? 1 : (w.y < -kTol ? -1 : 0);
      // While w is still on the line the side stays 0 and the next edge decides instead.
      s_ = w;
      return true;
    }
    if (closing && startOnLine_) {
      // The start counts if the loop arrives from the other side than it left to. For (1, 0), (0,
      // 1), (-1, 0), (0, -1) it left upward and returns from below, which gives the one crossing
      // that makes the point inside.
      if (r_ == 0) r_ = s_.y > 0 ? 1 : -1;
      if (w.x > h_ && r_ != sideAfterStart_) ++crossings_;
      return true;
    }
    if (r_ == 0) {
      if (!OnLine(w) && (s_.x > h_ || w.x > h_) && s_.y * w.y < 0 &&
          s_.x + (-s_.y / (w.y - s_.y)) * (w.x - s_.x) > h_)
        ++crossings_;
    } else if (!OnLine(w)) {
      // The loop leaves the line from a vertex on the ray: going to the side opposite r_ is a
      // crossing, going back is a mere touch.
      if (t_ > 0 && s_.x > h_) {
        if ((w.y > kTol && r_ < 0) || (w.y < -kTol && r_ > 0)) ++crossings_;
      } else if (!firstLoop_ && ((t_ < 0 && s_.x > h_) || (t_ > 0 && s_.x <= h_))) {
        ++crossings_;
      }
    }
    // An edge running along the line changes neither r_ nor t_, so the sides before and after the
    // whole run are compared.
    if (!OnLine(w)) {
      r_ = t_ = 0;
    } else if (!OnLine(s_)) {
      r_ = s_.y > 0 ? 1 : -1;
      t_ = w.x > h_ ? 1 : -1;
    }
    s_ = w;
    return true;
  }
  void EndLoop() { firstLoop_ = false; }
  const P3Vector& First() const { return first_; }
  bool Inside() const { return crossings_ % 2 == 1; }
  void ThresholdBelow() { h_ = -kTol; }

 private:
  P3Vector s_, first_;
  double h_ = kTol;
  bool firstLoop_ = true, startOnLine_ = false;
  // r_ is the side the loop came from when it reached the line, t_ whether it got there beyond h_
  // (1) or not (-1); both are 0 off the line.
  int32_t sideAfterStart_ = 0, r_ = 0, t_ = 0, crossings_ = 0;
};

}  // namespace

bool CXFace2D::Contains(const P3Vector& point) const {
  if (std::fabs(point.z) >= kTol) return false;
  RayWalk walk;
  bool atLoopStart = true;
  for (const int32_t e : loops) {
    if (atLoopStart) {
      if (e < 0) {
        walk.ThresholdBelow();
        walk.EndLoop();
        continue;
      }
      if (!walk.StartLoop(P3Vector::Subtract(PointAt(points, e), point))) return false;
      atLoopStart = false;
      continue;
    }
    const bool closing = e < 0;
    if (!walk.Edge(closing ? walk.First() : P3Vector::Subtract(PointAt(points, e), point), closing)) return false;
    if (closing) {
      walk.EndLoop();
      atLoopStart = true;
    }
  }
  // A point inside the outer loop and inside one hole has an odd count from each, and their sum is
  // even.
  return walk.Inside();
}
