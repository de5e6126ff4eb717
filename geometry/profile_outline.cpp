/*
 * Turns the side faces of a body into one closed outline within a rectangle of a plane.
 * BrepProfileOutline takes at most one directed segment from a face through FaceSegment, links
 * segments whose ends meet, closes the remaining gaps through BridgeAlongRectangle and then walks
 * the ring. The links atStart and atEnd are indices into one growing vector, and the order of the
 * steps matters: gaps are bridged only after the joining pass, and the walk needs both links of
 * every segment. As the walk follows atStart, outPoints runs against the direction of the
 * segments.
 */
#include "geometry/profile_outline.h"

#include <algorithm>
#include <cmath>

#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/intersections.h"
#include "geometry/local_place.h"

namespace {

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

enum class Where { Inside, Border, Outside };

struct Rectangle {
  double a, b;  // half sizes

  // Border is a band of one tolerance to either side of the rectangle's edge. One coordinate too
  // far is enough for Outside: with a = 2 and b = 1 the point (2, 0.5) is Border, but (2, 3) is
  // Outside.
  Where Classify(const P3Vector& p) const {
    const double x = std::fabs(p.x), y = std::fabs(p.y);
    if (x < a - CoarseTolerance && y < b - CoarseTolerance) return Where::Inside;
    if (x > a + CoarseTolerance || y > b + CoarseTolerance) return Where::Outside;
    return Where::Border;
  }
  // The sides in the order bottom, right, top, left.
  void Side(int k, P3Vector& s0, P3Vector& s1) const {
    const P3Vector corners[4] = {{-a, -b, 0}, {a, -b, 0}, {a, b, 0}, {-a, b, 0}};
    s0 = corners[k];
    s1 = corners[(k + 1) % 4];
  }
};

// The points of edge p -> q that bound the face's trace inside the rectangle.
void KeepEdge(const Rectangle& r, const P3Vector& p, const P3Vector& q, std::vector<P3Vector>& kept) {
  const Where wp = r.Classify(p), wq = r.Classify(q);
  if (wp != Where::Outside && wq != Where::Outside) {
    kept.push_back(p);
    kept.push_back(q);
    return;
  }
  // Two outer ends can still span the rectangle, so such an edge is cut as well. An edge between
  // Border and Outside adds nothing.
  const bool crossing = (wp == Where::Inside || wq == Where::Inside) || (wp == Where::Outside && wq == Where::Outside);
  if (!crossing) return;
  for (int k = 0; k < 4; ++k) {
    P3Vector s0, s1, at;
    r.Side(k, s0, s1);
    if (SegmentSegmentIntersection(s0, s1, p, q, at) == 1) kept.push_back(at);
  }
  if (wp == Where::Inside) kept.push_back(p);
  if (wq == Where::Inside) kept.push_back(q);
}

// The segment of one side face, when its trace reaches into the rectangle.
bool FaceSegment(const CXBrepModel& brep, int32_t start, const P3Vector& direction, LocalTran& plane,
                 const Rectangle& rect, OutlineSegment* out) {
  P3Vector area;
  if (!ContourAreaVector(brep.points, brep.faces, start, &area)) return false;
  const P3Vector n = P3Vector::Normalized(area);
  // A side face has its normal square to direction. The product is the cosine between them only
  // while direction has unit length, which the caller must provide.
  if (std::fabs(P3Vector::Dot(n, direction)) > CoarseTolerance) return false;
  const int32_t length = ContourLength(brep.points, brep.faces, start);
  std::vector<P3Vector> local;
  for (int32_t k = 0; k < length; ++k) {
    P3Vector p;
    (void)plane.InverseTransformPoint(PointAt(brep.points, brep.faces[size_t(start + k)]), &p);
    // Dropping z projects along direction. Edges parallel to direction shrink to points here, and
    // the length test below passes over them.
    p.z = 0;
    local.push_back(p);
  }
  std::vector<P3Vector> kept;
  size_t from = 0;
  // k runs up to size() itself, so that the modulo also yields the closing edge.
  for (size_t k = 1; k <= local.size(); ++k) {
    const P3Vector& p = local[from];
    const P3Vector& q = local[k % local.size()];
    // A short edge is no edge: its start stays the start of the next.
    if (Distance(p, q) < CoarseTolerance) continue;
    KeepEdge(rect, p, q, kept);
    from = k % local.size();
  }
  if (kept.empty()) return false;
  // The projected side face is a straight trace, so its ends are two opposite corners of the
  // bounding box; the sign test on ln picks the diagonal.
  P3Vector m = kept[0], big = kept[0];
  for (const P3Vector& p : kept) {
    m.x = std::min(m.x, p.x), m.y = std::min(m.y, p.y);
    big.x = std::max(big.x, p.x), big.y = std::max(big.y, p.y);
  }
  if (Distance(m, big) < CoarseTolerance) return false;
  P3Vector ln;
  (void)plane.InverseTransformDirection(n, &ln);
  ln.z = 0;
  ln = P3Vector::Normalized(ln);
  // A trace falling from left to right runs from the top left corner.
  if (ln.x * ln.y > 0) std::swap(m.x, big.x);
  const P3Vector e = P3Vector::Normalized(P3Vector::Subtract(big, m));
  OutlineSegment s;
  // A positive z puts ln to the left of e, so the ends change places. With ln = (0, -1) and a
  // trace between (-1, 0) and (1, 0) z is -1, and the segment runs left to right with its normal
  // below.
  if (P3Vector::Cross(e, ln).z >= 0) {
    s.start = big;
    s.end = m;
  } else {
    s.start = m;
    s.end = big;
  }
  *out = s;
  return true;
}

// Whether x lies on the way from p to t: the ways from it to both ends are
// parallel and opposite.
bool OnTheWay(const P3Vector& x, const P3Vector& p, const P3Vector& t) {
  const P3Vector toP = P3Vector::Normalized(P3Vector::Subtract(p, x));
  const P3Vector toT = P3Vector::Normalized(P3Vector::Subtract(t, x));
  return P3Vector::Length(P3Vector::Cross(toP, toT)) < CoarseTolerance && P3Vector::Dot(toP, toT) < 0;
}

}  // namespace

int32_t BridgeAlongRectangle(int32_t j, const std::vector<OutlineSegment>& segments, double a, double b,
                             std::vector<OutlineSegment>& bridges) {
  if (j < 0 || size_t(j) >= segments.size()) return -1;
  P3Vector p = segments[size_t(j)].start;
  const auto near = [](double u, double v) { return std::fabs(u - v) <= CoarseTolerance; };
  if (!near(std::fabs(p.x), a) && !near(std::fabs(p.y), b)) return -1;
  P3Vector way;
  // Counter-clockwise means up the right side, left along the top, down the left side and right
  // along the bottom. At a corner the side that ends there is excluded, so (a, b) goes left and
  // (a, -b) goes up.
  if (near(p.x, a) && !near(p.y, b)) way = {0, 1, 0};
  if (near(p.x, -a) && !near(p.y, -b)) way = {0, -1, 0};
  if (near(p.y, b) && !near(p.x, -a)) way = {-1, 0, 0};
  if (near(p.y, -b) && !near(p.x, a)) way = {1, 0, 0};
  const double reach = 2 * std::max(a, b);
  // Five, because a start in the middle of a side needs the rest of that side, three full sides
  // and then the first part of its own.
  for (int side = 0; side < 5; ++side) {
    // The step is at least as long as any side, and clamping brings t back to the corner ahead.
    P3Vector t = P3Vector::Add(p, P3Vector::ScaleBy(way, reach));
    t.x = std::clamp(t.x, -a, a);
    t.y = std::clamp(t.y, -b, b);
    int32_t candidate = -1;
    for (size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].atEnd != -1) continue;
      const P3Vector& end = segments[i].end;
      if (Distance(end, p) < CoarseTolerance) return int32_t(i);
      if (OnTheWay(end, p, t)) {
        // Moving t shortens the stretch under test, so later hits must lie nearer to p and the
        // nearest free end wins.
        t = end;
        candidate = int32_t(i);
      } else if (Distance(end, t) < CoarseTolerance) {
        candidate = int32_t(i);
      }
    }
    for (const OutlineSegment& s : segments) {
      if (s.atEnd == -1 && Distance(s.end, t) >= CoarseTolerance && OnTheWay(s.end, p, t)) return -1;
    }
    OutlineSegment bridge;
    // The bridge runs against the walk, from the point reached back to p, because the ring goes
    // from the end of one segment to the start of the next.
    bridge.start = t;
    bridge.end = p;
    if (!bridges.empty()) bridge.atEnd = int32_t(bridges.size()) - 1;
    bridges.push_back(bridge);
    if (bridges.size() > 1) bridges[bridges.size() - 2].atStart = int32_t(bridges.size()) - 1;
    if (candidate >= 0) return candidate;
    p = t;
    // A left turn by 90 degrees: (0, 1) becomes (-1, 0).
    way = {-way.y, way.x, 0};
  }
  return -1;
}

bool BrepProfileOutline(const CXBrepModel& brep, const P3Vector& origin, const P3Vector& direction,
                        const P3Vector& reference, double w, double h, std::vector<P3Vector>& outPoints) {
  const P3Vector across = P3Vector::Cross(direction, reference);
  if (P3Vector::Length(across) < CoarseTolerance) return false;
  const LocalPlace place(origin, direction, P3Vector::Cross(P3Vector::Normalized(across), direction));
  LocalTran plane(&place);
  const Rectangle rect{w / 2, h / 2};

  std::vector<OutlineSegment> segments;
  for (size_t k = 0; k < brep.faceStarts.size(); ++k) {
    // The end entry of a shell read from IFC repeats the next shell's first
    // face, which must not give its trace twice.
    if (k > 0 && brep.faceStarts[k] == brep.faceStarts[k - 1]) continue;
    OutlineSegment s;
    if (FaceSegment(brep, brep.faceStarts[k], direction, plane, rect, &s)) segments.push_back(s);
  }
  if (segments.empty()) return false;

  for (size_t j = 0; j < segments.size(); ++j) {
    if (segments[j].atStart != -1 && segments[j].atEnd != -1) continue;
    for (size_t k = j + 1; k < segments.size(); ++k) {
      if (Distance(segments[j].start, segments[k].end) < CoarseTolerance) {
        segments[j].atStart = int32_t(k);
        segments[k].atEnd = int32_t(j);
      }
      if (Distance(segments[j].end, segments[k].start) < CoarseTolerance) {
        segments[j].atEnd = int32_t(k);
        segments[k].atStart = int32_t(j);
      }
    }
  }

  for (size_t j = 0; j < segments.size(); ++j) {
    if (segments[j].atStart != -1) continue;
    std::vector<OutlineSegment> bridges;
    // With half sizes 2, the walk from a free start (-1, -2) goes right and meets a free end at
    // (1, -2), which gives one bridge from (1, -2) to (-1, -2).
    const int32_t u = BridgeAlongRectangle(int32_t(j), segments, rect.a, rect.b, bridges);
    // A gap left open here keeps its -1, and the check after this loop then fails the whole
    // outline.
    if (u < 0 || bridges.empty()) continue;
    const auto first = int32_t(segments.size());
    const auto last = first + int32_t(bridges.size()) - 1;
    for (size_t k = 0; k < bridges.size(); ++k) {
      OutlineSegment bridge = bridges[k];
      // The links set inside bridges count from its own start and are rewritten as positions in
      // segments. With three segments and two bridges, following atStart from j gives 3, 4 and
      // then u.
      bridge.atEnd = k == 0 ? int32_t(j) : first + int32_t(k) - 1;
      bridge.atStart = k + 1 < bridges.size() ? first + int32_t(k) + 1 : u;
      segments.push_back(bridge);
    }
    segments[j].atStart = first;
    segments[size_t(u)].atEnd = last;
  }

  for (const OutlineSegment& s : segments) {
    if (s.atStart == -1 || s.atEnd == -1) return false;
  }
  if (segments.size() < 3) return false;

  std::vector<P3Vector> outline{segments[0].end, segments[0].start};
  std::vector<bool> visited(segments.size(), false);
  size_t steps = 0;
  bool once = true;
  int32_t at = segments[0].atStart;
  // The step limit ends a walk caught in a ring without segment 0. In a proper ring the last start
  // added meets the end of segment 0, which closes the outline.
  while (at != 0 && steps < segments.size()) {
    if (visited[size_t(at)]) once = false;
    visited[size_t(at)] = true;
    const P3Vector& p = segments[size_t(at)].start;
    if (Distance(p, outline.back()) >= kOutlineMergeTolerance) outline.push_back(p);
    at = segments[size_t(at)].atStart;
    ++steps;
  }
  // Index 0 is left out, as the walk stops on reaching it. Too few marks mean that some segments
  // form a separate loop.
  const bool everyOther = std::count(visited.begin() + 1, visited.end(), true) == std::ptrdiff_t(segments.size() - 1);
  if (at != 0 || !once || !everyOther || outline.size() <= 2) {
    outPoints.clear();
    return false;
  }
  outPoints = std::move(outline);
  return true;
}
