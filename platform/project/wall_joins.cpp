/*
 * Indexes the ends and line boxes of live walls in a grid keyed by story and cell, then answers
 * from it which walls touch which. Connections gathers those contacts; JoinedOutline uses them to
 * move the corners of a plain four-corner outline, and RelationLists packs both into byte lists.
 * The grid holds wall numbers only: lines are computed again from the elements on each query, so
 * walls must keep the story and place they had at construction. Grid hits are candidates, which
 * distance or path tests then confirm.
 */
#include "platform/project/wall_joins.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "platform/project/project.h"
#include "platform/project/record_bytes.h"
#include "platform/project/wall_geometry.h"

namespace planora {

namespace {

// Far larger than kWallJoinReach, so two ends that meet lie in the same cell or in adjacent ones.
constexpr double kCell = 2.0;
constexpr double kPi = 3.14159265358979323846;

// floor keeps cells equal in size across zero: -0.5 falls in cell -1 and 0.5 in cell 0, where
// truncation would put both in 0.
int64_t CellOf(double v) { return int64_t(std::floor(v / kCell)); }
// Negative cells wrap in unsigned arithmetic, which is harmless here. Different cells can share a
// key, so whoever looks one up must still test the geometry.
uint64_t Key(int16_t story, int64_t x, int64_t y) {
  return (uint64_t(uint16_t(story)) << 48) ^ (uint64_t(x) * 73856093u) ^ (uint64_t(y) * 19349663u);
}
double Distance(const PlanPoint& a, const PlanPoint& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Whether the point lies on the wall's line away from its ends.
bool OnPath(const WallLine& l, const PlanPoint& p) {
  // Points at an end are refused, so a meeting of two ends is not also counted as an end on a
  // path.
  if (Distance(p, l.begin) <= kWallJoinReach || Distance(p, l.end) <= kWallJoinReach) return false;
  if (!l.Curved()) {
    const double length = l.Length();
    if (length <= 0) return false;
    const PlanPoint d = l.DirectionAt(0);
    // t is the distance along the line, across the signed distance to its left.
    const double t = (p[0] - l.begin[0]) * d[0] + (p[1] - l.begin[1]) * d[1];
    const double across = -(p[0] - l.begin[0]) * d[1] + (p[1] - l.begin[1]) * d[0];
    return t > 0 && t < length && std::fabs(across) <= kWallJoinReach;
  }
  if (std::fabs(Distance(p, l.centre) - l.radius) > kWallJoinReach) return false;
  const double a0 = std::atan2(l.begin[1] - l.centre[1], l.begin[0] - l.centre[0]);
  double a = std::atan2(p[1] - l.centre[1], p[0] - l.centre[0]) - a0;
  // Angles are measured from the begin in the direction of the sweep, then brought to zero or
  // above. With an arc of -90 degrees from angle 0, a point at -45 degrees becomes 45, which is
  // below 90 and so on the path.
  if (l.arc < 0) a = -a;
  while (a < 0) a += 2 * kPi;
  return a < std::fabs(l.arc);
}

struct FaceLine {
  PlanPoint at, along;
};

bool Meet(const FaceLine& a, const FaceLine& b, PlanPoint& out) {
  const double det = a.along[0] * b.along[1] - a.along[1] * b.along[0];
  // The directions are unit vectors, so det is the sine of the angle between them; near zero the
  // lines are parallel and out stays untouched. For a through (0,0) along (1,0) and b through
  // (3,5) along (0,1), det is 1, t is 3 and out is (3,0).
  if (std::fabs(det) < 1e-9) return false;
  const double dx = b.at[0] - a.at[0], dy = b.at[1] - a.at[1];
  const double t = (dx * b.along[1] - dy * b.along[0]) / det;
  out = {a.at[0] + a.along[0] * t, a.at[1] + a.along[1] * t};
  return true;
}

// A straight wall's face at offset y across its line.
FaceLine Face(const WallLine& l, double y) {
  const PlanPoint d = l.DirectionAt(0);
  return {{l.begin[0] - d[1] * y, l.begin[1] + d[0] * y}, d};
}

void PutInt(std::vector<uint8_t>& b, int32_t v) {
  const size_t at = b.size();
  b.resize(at + 4);
  SetField<int32_t>(b.data(), at, v);
}

}  // namespace

WallJoins::WallJoins(Project& project) : project_(project) {
  std::vector<CellLists<End>::Entry> ends;
  std::vector<CellLists<int32_t>::Entry> lines;
  for (const Element& w : project.elements.OfType(1)) {
    // Deleted walls never enter the grid, which is why queries take its wall numbers straight to
    // the element list, at number minus one.
    if (w.deleted) continue;
    const WallLine l = LineOfWall(w);
    const int16_t story = w.Story();
    for (const bool begin : {true, false}) {
      const PlanPoint& p = begin ? l.begin : l.end;
      ends.push_back({Key(story, CellOf(p[0]), CellOf(p[1])), End{w.Index(), begin}});
    }
    double x0 = std::min(l.begin[0], l.end[0]), x1 = std::max(l.begin[0], l.end[0]);
    double y0 = std::min(l.begin[1], l.end[1]), y1 = std::max(l.begin[1], l.end[1]);
    // The box of the full circle is taken, whatever the sweep; OnPath later drops points beyond
    // the arc.
    if (l.Curved()) {
      x0 = std::min(x0, l.centre[0] - l.radius);
      x1 = std::max(x1, l.centre[0] + l.radius);
      y0 = std::min(y0, l.centre[1] - l.radius);
      y1 = std::max(y1, l.centre[1] + l.radius);
    }
    // Widening by the reach lets WallsNear look in a single cell. A wall along y = 1.9995 is
    // listed in cells 0 and 1, so an end at y = 2.0002, in cell 1, still finds it.
    for (int64_t cx = CellOf(x0 - kWallJoinReach); cx <= CellOf(x1 + kWallJoinReach); ++cx)
      for (int64_t cy = CellOf(y0 - kWallJoinReach); cy <= CellOf(y1 + kWallJoinReach); ++cy)
        lines.push_back({Key(story, cx, cy), w.Index()});
  }
  ends_ = CellLists<End>(std::move(ends));
  lines_ = CellLists<int32_t>(std::move(lines));
}

std::vector<WallJoins::End> WallJoins::EndsNear(int16_t story, const PlanPoint& at) const {
  std::vector<End> out;
  const Elements::List& walls = project_.elements.OfType(1);
  // An end within reach may lie just across a cell border, hence the neighbouring cells. The
  // result includes the asking wall's own end, which callers must skip.
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy) {
      for (const End& e : ends_.Find(Key(story, CellOf(at[0]) + dx, CellOf(at[1]) + dy))) {
        const WallLine l = LineOfWall(walls[size_t(e.wall - 1)]);
        if (Distance(e.begin ? l.begin : l.end, at) <= kWallJoinReach) out.push_back(e);
      }
    }
  // Orders by wall number, a wall's begin before its end, so the result doesn't depend on the
  // order of the cells.
  std::sort(out.begin(), out.end(), [](const End& a, const End& b) {
    return a.wall != b.wall ? a.wall < b.wall : a.begin > b.begin;
  });
  return out;
}

std::span<const int32_t> WallJoins::WallsNear(int16_t story, const PlanPoint& at) const {
  return lines_.Find(Key(story, CellOf(at[0]), CellOf(at[1])));
}

WallConnections WallJoins::Connections(int32_t wall) const {
  WallConnections c;
  const Element* w = project_.elements.Live(1, wall);
  if (!w) return c;
  const Elements::List& walls = project_.elements.OfType(1);
  const WallLine l = LineOfWall(*w);
  const int16_t story = w->Story();
  // If wall 5 begins where wall 3 ends, 5 gets -3 in atBegin and 3 gets 5 in atEnd. If wall 7 ends
  // on the path of wall 2, 7 gets -2 in endOnPath and 2 gets -7 in pathOf: the sign in both tells
  // which end of wall 7 it is.
  for (const bool begin : {true, false}) {
    const PlanPoint& p = begin ? l.begin : l.end;
    for (const End& e : EndsNear(story, p))
      if (e.wall != wall) (begin ? c.atBegin : c.atEnd).push_back(e.begin ? e.wall : -e.wall);
    for (int32_t other : WallsNear(story, p))
      if (other != wall && OnPath(LineOfWall(walls[size_t(other - 1)]), p)) c.endOnPath.push_back(begin ? other : -other);
  }
  // Walls whose ends lie on this wall's path. A point on a straight path
  // lies within the reach of a join of the line's box, so the cells of the
  // box widened by twice that hold every such end (a line shorter than that
  // is widened by its length).
  std::vector<int32_t> near;
  const double reach = l.Curved() ? l.radius : std::min(l.Length(), 2 * kWallJoinReach);
  const int64_t x0 = CellOf(std::min(l.begin[0], l.end[0]) - reach), x1 = CellOf(std::max(l.begin[0], l.end[0]) + reach);
  const int64_t y0 = CellOf(std::min(l.begin[1], l.end[1]) - reach), y1 = CellOf(std::max(l.begin[1], l.end[1]) + reach);
  for (int64_t cx = x0; cx <= x1; ++cx)
    for (int64_t cy = y0; cy <= y1; ++cy) {
      for (const End& e : ends_.Find(Key(story, cx, cy))) {
        if (e.wall == wall) continue;
        const WallLine o = LineOfWall(walls[size_t(e.wall - 1)]);
        if (OnPath(l, e.begin ? o.begin : o.end)) near.push_back(e.begin ? e.wall : -e.wall);
      }
    }
  // Puts 4 before -4 and equal entries side by side, as unique needs; cells that share a key can
  // deliver the same end twice.
  std::sort(near.begin(), near.end(), [](int32_t a, int32_t b) {
    return std::abs(a) != std::abs(b) ? std::abs(a) < std::abs(b) : a > b;
  });
  near.erase(std::unique(near.begin(), near.end()), near.end());
  c.pathOf = std::move(near);
  return c;
}

std::vector<PlanPoint> WallJoins::JoinedOutline(int32_t wall) const { return JoinedOutline(wall, nullptr); }

std::vector<PlanPoint> WallJoins::JoinedOutline(int32_t wall, const WallConnections* known) const {
  const Element* w = project_.elements.Live(1, wall);
  if (!w) return {};
  std::vector<PlanPoint> outline = OutlineOfWall(*w, w->memo);
  const WallLine l = LineOfWall(*w);
  // Other shapes keep their own outline, since the corner replacement below relies on straight
  // faces and four corners in a fixed order.
  if (l.Curved() || Field<int32_t>(w->bytes.data(), wall_fields::kKind) != 0 || outline.size() != 4) return outline;
  const WallBand band = BandOfWall(*w);
  WallConnections found;
  const WallConnections& c = known ? *known : (found = Connections(wall));
  const Elements::List& walls = project_.elements.OfType(1);
  const FaceLine low = Face(l, band.low), high = Face(l, band.high);
  for (const bool begin : {true, false}) {
    const std::vector<int32_t>& at = begin ? c.atBegin : c.atEnd;
    PlanPoint lowCorner, highCorner;
    // Points from this end into the wall, whichever way its line runs.
    const PlanPoint into = begin ? l.DirectionAt(0) : PlanPoint{-l.DirectionAt(0)[0], -l.DirectionAt(0)[1]};
    bool joined = false;
    int32_t onPath = 0;
    // Zero means no path at this end, a positive number the one wall found, and -1 several, in
    // which case the end keeps its plain corners.
    for (int32_t v : c.endOnPath)
      if ((v > 0) == begin) onPath = onPath ? -1 : std::abs(v);
    // Exactly one other end is needed; where three or more walls meet, none is mitred.
    if (at.size() == 1 && onPath == 0) {
      // Two walls meet at their ends: each face meets the other wall's face
      // on the same side of the corner.
      const Element& o = walls[size_t(std::abs(at[0]) - 1)];
      const WallLine ol = LineOfWall(o);
      if (!ol.Curved() && Field<int32_t>(o.bytes.data(), wall_fields::kKind) == 0) {
        const WallBand ob = BandOfWall(o);
        const PlanPoint oInto = at[0] > 0 ? ol.DirectionAt(0) : PlanPoint{-ol.DirectionAt(0)[0], -ol.DirectionAt(0)[1]};
        const PlanPoint n{-l.DirectionAt(0)[1], l.DirectionAt(0)[0]}, on{-ol.DirectionAt(0)[1], ol.DirectionAt(0)[0]};
        // The faces nearer the other wall meet, and so do the farther ones.
        const double towards = n[0] * oInto[0] + n[1] * oInto[1], otherTowards = on[0] * into[0] + on[1] * into[1];
        // Take this wall from (0,0) to (4,0) and another from (0,0) to (0,3), both with band -0.1
        // to 0.1. The inner faces are y = 0.1 and x = 0.1, the outer ones y = -0.1 and x = -0.1,
        // so the corners become (0.1,0.1) and (-0.1,-0.1).
        const bool lowInner = band.low * towards > band.high * towards;
        const bool oLowInner = ob.low * otherTowards > ob.high * otherTowards;
        const FaceLine oInner = Face(ol, oLowInner ? ob.low : ob.high), oOuter = Face(ol, oLowInner ? ob.high : ob.low);
        // Walls in one straight line have parallel faces, so Meet fails and the end stays square.
        joined = Meet(low, lowInner ? oInner : oOuter, lowCorner) && Meet(high, lowInner ? oOuter : oInner, highCorner);
      }
    } else if (at.empty() && onPath > 0) {
      // A wall that ends on another's path reaches that wall's face.
      const Element& o = walls[size_t(onPath - 1)];
      const WallLine ol = LineOfWall(o);
      if (!ol.Curved()) {
        const WallBand ob = BandOfWall(o);
        const PlanPoint on{-ol.DirectionAt(0)[1], ol.DirectionAt(0)[0]};
        const double side = on[0] * into[0] + on[1] * into[1];
        // Picks the face on the side this wall comes from. A wall coming down from y = 3 to end on
        // a wall along y = 0 with band -0.1 to 0.1 stops at y = 0.1.
        const FaceLine face = Face(ol, ob.low * side > ob.high * side ? ob.low : ob.high);
        joined = Meet(low, face, lowCorner) && Meet(high, face, highCorner);
      }
    }
    if (!joined) continue;
    // The outline runs begin-low, end-low, end-high, begin-high.
    outline[begin ? 0 : 1] = lowCorner;
    outline[begin ? 3 : 2] = highCorner;
  }
  return outline;
}

// For a wall that isn't live, list 1 is one zeroed entry and list 2 holds two zeros.
std::map<int32_t, std::vector<uint8_t>> WallJoins::RelationLists(int32_t wall) const {
  std::map<int32_t, std::vector<uint8_t>> lists;
  // The connections are both the outline's corners and lists 4 to 7: found
  // once for the two.
  const WallConnections c = Connections(wall);
  const std::vector<PlanPoint> outline = JoinedOutline(wall, &c);
  std::vector<uint8_t>& points = lists[1];
  // resize zeroes the bytes, which leaves the leading 16-byte entry blank; four corners take 80
  // bytes, the first at offset 16.
  points.resize(16 * (outline.size() + 1));
  for (size_t k = 0; k < outline.size(); ++k) {
    SetField<double>(points.data(), 16 * (k + 1), outline[k][0]);
    SetField<double>(points.data(), 16 * (k + 1) + 8, outline[k][1]);
  }
  PutInt(lists[2], 0);
  // The number of points is also the position of the last one in list 1, because its blank entry
  // is number 0.
  PutInt(lists[2], int32_t(outline.size()));
  const std::vector<int32_t>* connected[] = {&c.atBegin, &c.atEnd, &c.endOnPath, &c.pathOf};
  // A list comes into being with its first value, so an empty connection has no key in the map.
  for (int32_t k = 0; k < 4; ++k)
    for (int32_t v : *connected[k]) PutInt(lists[4 + k], v);
  return lists;
}

}  // namespace planora
