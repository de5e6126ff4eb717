/*
 * Turns the stored polygon of a zone or slab into a prism. ContoursOfPolygon decodes the memo's
 * points, contour ends and arcs into plain contours, and SignedArea decides which of them to
 * reverse, since MakePrism relies on their direction. BodyOfPolygonElement then adds the heights
 * read from the element's record. An element that fails IsPolygonBodyElement gets an empty body.
 */
#include "platform/project/polygon_bodies.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/project/record_bytes.h"

namespace planora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcStep = 10 * kPi / 180;
constexpr int32_t kZone = 17, kSlab = 8;
// The zone's base above its story and its height; the slab's thickness and
// its top above its story.
constexpr size_t kZoneBase = 376, kZoneHeight = 384, kSlabThickness = 88, kSlabTop = 96;

// Positive for a counter-clockwise contour. The index wraps round, so the closing point need not
// be repeated.
double SignedArea(const std::vector<PlanPoint>& c) {
  double a = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const PlanPoint& p = c[i];
    const PlanPoint& q = c[(i + 1) % c.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a / 2;
}

// The points strictly between p and q on the arc of that signed sweep
// (counter-clockwise when positive).
void AppendArcInterior(const PlanPoint& p, const PlanPoint& q, double sweep, std::vector<PlanPoint>& out) {
  const double half = 0.5 * std::hypot(q[0] - p[0], q[1] - p[1]);
  // Coinciding ends, a tiny sweep or a full turn add no points, which leaves a straight edge.
  if (half <= 0 || std::fabs(sweep) < 1e-5 || std::fabs(sweep) >= 2 * kPi) return;
  const double ux = (q[0] - p[0]) / (2 * half), uy = (q[1] - p[1]) / (2 * half);
  // d runs from the chord's middle to the centre, to the left of p to q when positive; beyond half
  // a turn the tangent changes sign and the centre changes sides. From (1, 0) to (0, 1) with a
  // quarter turn, the centre is (0, 0) and the radius 1.
  const double d = half / std::tan(sweep / 2), radius = half / std::sin(std::fabs(sweep) / 2);
  const PlanPoint centre{(p[0] + q[0]) / 2 - uy * d, (p[1] + q[1]) / 2 + ux * d};
  const double start = std::atan2(p[1] - centre[1], p[0] - centre[0]);
  // The small subtraction keeps an exact multiple from rounding up to one step more: 90 degrees
  // gives 9 steps and 8 inner points, 95 degrees 10 steps of 9.5.
  const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / kArcStep - 1e-9)));
  for (int k = 1; k < steps; ++k) {
    const double a = start + sweep * k / steps;
    out.push_back({centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a)});
  }
}

}  // namespace

std::vector<std::vector<PlanPoint>> ContoursOfPolygon(const StoredMemo& memo) {
  std::vector<std::vector<PlanPoint>> out;
  const auto coords = memo.slots.find(PlMemo_Coords);
  const auto ends = memo.slots.find(PlMemo_Ends);
  if (coords == memo.slots.end() || ends == memo.slots.end()) return out;
  // The sweep of the arc that ends at a point, by that point.
  std::map<int32_t, std::pair<int32_t, double>> arcs;
  if (const auto a = memo.slots.find(PlMemo_Arcs); a != memo.slots.end())
    for (size_t k = 0; k + 16 <= a->second.size(); k += 16)
      arcs[Field<int32_t>(a->second.data(), k + 4)] = {Field<int32_t>(a->second.data(), k),
                                                      Field<double>(a->second.data(), k + 8)};
  const auto points = int32_t(coords->second.size() / 16), count = int32_t(ends->second.size() / 4);
  const auto point = [&](int32_t i) {
    return PlanPoint{Field<double>(coords->second.data(), size_t(i) * 16),
                     Field<double>(coords->second.data(), size_t(i) * 16 + 8)};
  };
  for (int32_t k = 1; k < count; ++k) {
    // Ends {0, 5, 9} give points 1 to 5 and 6 to 9. The limits keep the reads off entry 0 and
    // inside the coordinates.
    const int32_t from = std::max(Field<int32_t>(ends->second.data(), size_t(k - 1) * 4) + 1, 1);
    const int32_t to = std::min(Field<int32_t>(ends->second.data(), size_t(k) * 4), points - 1);
    std::vector<PlanPoint> c;
    for (int32_t i = from; i <= to; ++i) {
      const auto arc = arcs.find(i);
      if (i > from && arc != arcs.end() && arc->second.first == i - 1)
        AppendArcInterior(point(i - 1), point(i), arc->second.second, c);
      c.push_back(point(i));
    }
    // The closing point goes only if it equals the first exactly.
    if (c.size() > 1 && c.front() == c.back()) c.pop_back();
    if (c.size() < 3) continue;
    const bool outline = out.empty();
    // Reversing waits until the arcs have become points, so no sweep has to be turned round. The
    // first contour kept counts as the outline.
    if ((SignedArea(c) < 0) == outline) std::reverse(c.begin(), c.end());
    out.push_back(std::move(c));
  }
  return out;
}

// The type is tested first because each offset has its meaning only for its own type.
bool IsPolygonBodyElement(const Element& e) {
  const int32_t type = e.Type();
  if (type == kZone) return Field<double>(e.bytes.data(), kZoneHeight) > 1e-5 && !ContoursOfPolygon(e.memo).empty();
  if (type == kSlab) return Field<double>(e.bytes.data(), kSlabThickness) > 1e-5 && !ContoursOfPolygon(e.memo).empty();
  return false;
}

Body BodyOfPolygonElement(const Element& e) {
  if (!IsPolygonBodyElement(e)) return Body{};
  const uint8_t* b = e.bytes.data();
  const bool zone = e.Type() == kZone;
  // A slab with its top at 0 and thickness 0.3 spans -0.3 to 0; a zone with base 0.1 and height
  // 2.7 spans 0.1 to 2.8.
  const double low = zone ? Field<double>(b, kZoneBase) : Field<double>(b, kSlabTop) - Field<double>(b, kSlabThickness);
  const double high = zone ? low + Field<double>(b, kZoneHeight) : Field<double>(b, kSlabTop);
  return MakePrism(ContoursOfPolygon(e.memo), low, high, 0);
}

}  // namespace planora
