#include "platform/project/wall_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/project/project.h"
#include "platform/project/record_bytes.h"
#include "platform/script/profile_contours.h"
#include "platform/script/solids.h"

namespace planora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcStep = 10 * kPi / 180;

double F(const Element& e, size_t at) { return Field<double>(e.bytes.data(), at); }
int32_t I(const Element& e, size_t at) { return Field<int32_t>(e.bytes.data(), at); }

}  // namespace

double WallLine::Length() const {
  if (!Curved()) return std::hypot(end[0] - begin[0], end[1] - begin[1]);
  return std::fabs(arc) * radius;
}

PlanPoint WallLine::At(double s) const {
  if (!Curved()) {
    const PlanPoint d = DirectionAt(0);
    return {begin[0] + d[0] * s, begin[1] + d[1] * s};
  }
  const double a = std::atan2(begin[1] - centre[1], begin[0] - centre[0]) + (arc > 0 ? 1 : -1) * s / radius;
  return {centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a)};
}

PlanPoint WallLine::DirectionAt(double s) const {
  if (!Curved()) {
    const double dx = end[0] - begin[0], dy = end[1] - begin[1], l = std::hypot(dx, dy);
    return l > 0 ? PlanPoint{dx / l, dy / l} : PlanPoint{1, 0};
  }
  const PlanPoint p = At(s);
  const double rx = (p[0] - centre[0]) / radius, ry = (p[1] - centre[1]) / radius;
  return arc > 0 ? PlanPoint{-ry, rx} : PlanPoint{ry, -rx};
}

WallLine LineOfWall(const Element& wall) {
  using namespace wall_fields;
  WallLine l;
  l.begin = {F(wall, kBeginX), F(wall, kBeginY)};
  l.end = {F(wall, kEndX), F(wall, kEndY)};
  const double arc = F(wall, kArc);
  const double half = 0.5 * std::hypot(l.end[0] - l.begin[0], l.end[1] - l.begin[1]);
  // A sweep too small to bend the wall, or one of a wall of no length, is
  // no arc.
  if (std::fabs(arc) < 1e-5 || half <= 0 || std::fabs(arc) >= 2 * kPi) return l;
  l.arc = arc;
  l.radius = half / std::sin(std::fabs(arc) / 2);
  const double d = half / std::tan(arc / 2);
  const double ux = (l.end[0] - l.begin[0]) / (2 * half), uy = (l.end[1] - l.begin[1]) / (2 * half);
  l.centre = {(l.begin[0] + l.end[0]) / 2 - uy * d, (l.begin[1] + l.end[1]) / 2 + ux * d};
  return l;
}

WallBand BandOfWall(const Element& wall) {
  using namespace wall_fields;
  const int32_t reference = I(wall, kReference);
  const auto band = [&](double t, double h, double& low, double& high) {
    t = std::max(t, 1e-5);
    // On a face the offset is the negated distance of the wall's left face
    // from its line, whichever face its layers are counted from: that is
    // how the add-on writes and reads it.
    high = reference == 1 || reference == 3 ? t / 2 : -h;
    low = high - t;
  };
  WallBand b;
  band(F(wall, kThickness), F(wall, kOffset), b.low, b.high);
  if (I(wall, kKind) == 1) {
    band(F(wall, kEndThickness), F(wall, kEndOffset), b.lowEnd, b.highEnd);
  } else {
    b.lowEnd = b.low;
    b.highEnd = b.high;
  }
  return b;
}

namespace {

// The polygon of a polygonal wall: its memo's points 1 to n of the first
// contour (point 0 is none, the last closes it).
std::vector<PlanPoint> MemoPolygon(const Element& wall, const StoredMemo& memo) {
  std::vector<PlanPoint> out;
  const auto coords = memo.slots.find(PlMemo_Coords);
  if (coords == memo.slots.end()) return out;
  const auto count = int32_t(coords->second.size() / 16);
  int32_t last = std::min(I(wall, 240), count - 1);
  const auto ends = memo.slots.find(PlMemo_Ends);
  if (ends != memo.slots.end() && ends->second.size() >= 8) last = std::min(last, Field<int32_t>(ends->second.data(), 4));
  for (int32_t k = 1; k <= last; ++k)
    out.push_back({Field<double>(coords->second.data(), size_t(k) * 16), Field<double>(coords->second.data(), size_t(k) * 16 + 8)});
  if (out.size() > 1 && out.front() == out.back()) out.pop_back();
  double area = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const PlanPoint& p = out[i];
    const PlanPoint& q = out[(i + 1) % out.size()];
    area += p[0] * q[1] - q[0] * p[1];
  }
  if (area < 0) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<PlanPoint> OutlineOfWall(const Element& wall, const StoredMemo& memo) {
  if (I(wall, wall_fields::kKind) == 2) return MemoPolygon(wall, memo);
  const WallLine line = LineOfWall(wall);
  const WallBand band = BandOfWall(wall);
  const double length = line.Length();
  const int steps = line.Curved() ? std::max(1, int(std::ceil(std::fabs(line.arc) / kArcStep - 1e-9))) : 1;
  std::vector<PlanPoint> low, high;
  for (int k = 0; k <= steps; ++k) {
    const double s = length * k / steps, f = double(k) / steps;
    const PlanPoint p = line.At(s), d = line.DirectionAt(s);
    const double y0 = band.low + (band.lowEnd - band.low) * f, y1 = band.high + (band.highEnd - band.high) * f;
    low.push_back({p[0] - d[1] * y0, p[1] + d[0] * y0});
    high.push_back({p[0] - d[1] * y1, p[1] + d[0] * y1});
  }
  std::vector<PlanPoint> out = low;
  out.insert(out.end(), high.rbegin(), high.rend());
  return out;
}

std::vector<WallHole> HolesOfWall(const Project& project, const Element& wall) {
  using namespace opening_fields;
  std::vector<WallHole> holes;
  for (const auto& [type, first] : {std::pair{4, wall_fields::kFirstWindow}, std::pair{5, wall_fields::kFirstDoor}}) {
    const Elements::List& all = project.elements.OfType(type);
    int32_t next = I(wall, first);
    // A chain visits each opening once; a broken one ends where it loops.
    for (size_t steps = 0; next >= 1 && size_t(next) <= all.size() && steps < all.size(); ++steps) {
      const Element& o = all[size_t(next - 1)];
      if (!o.deleted && I(o, kWall) == wall.Index()) {
        const double w = F(o, kWidth), c = F(o, kCentre);
        holes.push_back({type, next, c - w / 2, c + w / 2, F(o, kSill), F(o, kHeight)});
      }
      next = I(o, kNext);
    }
  }
  return holes;
}

namespace {

using script::Solid;
using script::Vec3;

// The frame of a wall's gables: at its begin on its bottom, X along it.
script::Matrix34 GableFrame(const WallLine& line, double bottom) {
  const PlanPoint d = line.DirectionAt(0);
  return {d[0], -d[1], 0, line.begin[0], d[1], d[0], 0, line.begin[1], 0, 0, 1, bottom};
}

// What gable g (normal, offset, strip from low to high across its
// direction) takes away, in the gable frame's coordinates.
Solid GableCut(const double (&g)[8], const script::Matrix34& frame, double reach) {
  const Vec3 n = script::Unit({g[0], g[1], g[2]});
  if (script::Length(n) <= 0) return {};
  // A frame whose z axis is the normal, at the plane's foot point.
  const Vec3 helper = std::fabs(n[2]) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  const Vec3 x = script::Unit(script::Cross(helper, n)), y = script::Cross(n, x), o = script::Scale(n, g[3]);
  const script::Matrix34 local{x[0], y[0], n[0], o[0], x[1], y[1], n[1], o[1], x[2], y[2], n[2], o[2]};
  Solid cut = script::HalfSpace(script::Compose(frame, local), reach);
  const double dx = g[6], dy = g[7], dl = std::hypot(dx, dy);
  if (dl <= 1e-9) return cut;
  // Limited to the strip: what lies before its low side or beyond its high
  // side is kept.
  for (const double side : {-1.0, 1.0}) {
    const double at = side < 0 ? g[4] : g[5];
    const Vec3 sn{side * dx / dl, side * dy / dl, 0};
    const Vec3 sx = script::Unit(script::Cross({0, 0, 1}, sn)), sy = script::Cross(sn, sx);
    const Vec3 so = script::Scale(sn, side * at);
    const script::Matrix34 strip{sx[0], sy[0], sn[0], so[0], sx[1], sy[1], sn[1], so[1],
                                 sx[2], sy[2], sn[2], so[2]};
    cut = script::Subtract(std::move(cut), script::HalfSpace(script::Compose(frame, strip), reach));
  }
  return cut;
}

}  // namespace

namespace {

// A wall without length or thickness has no body.
bool HasArea(const std::vector<PlanPoint>& outline) {
  if (outline.size() < 3) return false;
  double area = 0;
  for (size_t k = 0; k < outline.size(); ++k) {
    const PlanPoint& a = outline[k];
    const PlanPoint& b = outline[(k + 1) % outline.size()];
    area += a[0] * b[1] - b[0] * a[1];
  }
  return std::fabs(area) >= 1e-10;
}

double BottomOf(const Element& wall) { return F(wall, wall_fields::kBottom); }
double TopOf(const Element& wall) { return BottomOf(wall) + std::max(F(wall, wall_fields::kHeight), 1e-5); }
double HoleHeight(const WallHole& h) { return std::max(h.height, 1e-5); }

// Whether the holes leave a layer of the whole outline, at least a
// millimetre high, between the wall's bottom and top: each hole is a prism
// upright from its sill, so no cut reaches into such a layer.
bool KeepsAWholeLayer(const std::vector<WallHole>& holes, double bottom, double top) {
  constexpr double kLayer = 1e-3;
  std::vector<std::pair<double, double>> spans;
  for (const WallHole& h : holes) {
    const double low = bottom + h.sill, high = low + HoleHeight(h);
    if (!std::isfinite(low) || !std::isfinite(high)) return false;
    spans.push_back({low, high});
  }
  std::sort(spans.begin(), spans.end());
  double free = bottom;
  for (const auto& [low, high] : spans) {
    if (low - free >= kLayer) return true;
    free = std::max(free, high);
  }
  return top - free >= kLayer;
}

}  // namespace

int32_t WallBodyCountUncut(const Project& project, const Element& wall) {
  if (!HasArea(OutlineOfWall(wall, wall.memo))) return 0;
  const auto gables = wall.memo.slots.find(PlMemo_Details);
  if (gables != wall.memo.slots.end() && gables->second.size() >= 88) return -1;
  const double bottom = BottomOf(wall), top = TopOf(wall);
  if (!std::isfinite(bottom) || !std::isfinite(top)) return -1;
  return KeepsAWholeLayer(HolesOfWall(project, wall), bottom, top) ? 1 : -1;
}

Body BodyOfWall(const Project& project, const Element& wall) {
  using namespace wall_fields;
  const std::vector<PlanPoint> outline = OutlineOfWall(wall, wall.memo);
  if (!HasArea(outline)) return {};
  const double bottom = BottomOf(wall), top = TopOf(wall);
  const std::vector<WallHole> holes = HolesOfWall(project, wall);
  const auto gables = wall.memo.slots.find(PlMemo_Details);
  const size_t gableCount = gables == wall.memo.slots.end() ? 0 : gables->second.size() / 88;
  // Drawn in the wall's own material where the project has it.
  const int16_t material = project.attributes.MaterialToDraw(Field<int16_t>(wall.bytes.data(), kReferenceMaterial));
  if (holes.empty() && gableCount == 0) return MakePrism({outline}, bottom, top, material);
  Solid solid = script::Prism({outline}, script::kIdentity, {0, 0, 1}, bottom, top);
  Vec3 low, high;
  if (!script::Bounds(solid, low, high)) return {};
  const double reach = 4 * (script::Length(script::Sub(high, low)) + script::Length(low) + 1);
  const WallLine line = LineOfWall(wall);
  const script::Matrix34 frame = GableFrame(line, bottom);
  for (size_t g = 0; g < gableCount; ++g) {
    double plane[8];
    for (size_t k = 0; k < 8; ++k) plane[k] = Field<double>(gables->second.data(), g * 88 + k * 8);
    solid = script::Subtract(std::move(solid), GableCut(plane, frame, reach));
  }
  const WallBand band = BandOfWall(wall);
  const double across = std::max(band.high, band.highEnd) - std::min(band.low, band.lowEnd) + 1;
  for (const WallHole& h : holes) {
    // A box through the wall, along its line at the hole's middle.
    const double middle = (h.from + h.to) / 2, half = (h.to - h.from) / 2;
    const PlanPoint p = line.At(middle), d = line.DirectionAt(middle);
    const double centreAcross = (band.low + band.high) / 2;
    const script::Matrix34 at{d[0], -d[1], 0, p[0] - d[1] * centreAcross, d[1], d[0], 0, p[1] + d[0] * centreAcross,
                              0,    0,     1, bottom + h.sill};
    const std::vector<script::PlanLoop> box = {{{-half, -across}, {half, -across}, {half, across}, {-half, across}}};
    solid = script::Subtract(std::move(solid), script::Prism(box, at, {0, 0, 1}, 0, HoleHeight(h)));
  }
  return script::BodyOfSolid(solid, material);
}

}  // namespace planora
