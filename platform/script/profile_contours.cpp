/*
 * Turns a list of points and arc entries into closed loops of plain points. ContoursOfStatusList
 * walks the entries in order with one open contour and one current arc centre; AppendArc adds the
 * points of an arc to the open contour, and Close moves that contour into the result. Order
 * matters: a centre holds until the next one is set, also across contours.
 */
#include "platform/script/profile_contours.h"

#include <cmath>

#include "platform/script/script_3d.h"

namespace planora::script {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The points after `from` on the arc about `centre` through `sweep` degrees.
void AppendArc(PlanLoop& loop, const std::array<double, 2>& centre, const std::array<double, 2>& from,
               double sweep) {
  // The point may lie inside the loop itself, so radius and angle are taken before push_back can
  // move its storage.
  const double r = std::hypot(from[0] - centre[0], from[1] - centre[1]);
  const double start = std::atan2(from[1] - centre[1], from[0] - centre[0]);
  // A sweep of 95 degrees gives 10 steps of 9.5; the 1e-9 keeps rounding from making 10 steps of
  // 90 degrees instead of 9.
  const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / kArcStepDegrees - 1e-9)));
  for (int k = 1; k <= steps; ++k) {
    const double a = start + sweep * kPi / 180 * k / steps;
    loop.push_back({centre[0] + r * std::cos(a), centre[1] + r * std::sin(a)});
  }
}

void Close(PlanLoop& loop, std::vector<PlanLoop>& loops) {
  // A full circle comes back to its first point, which would otherwise stand in the loop twice.
  if (loop.size() > 1 && std::hypot(loop.front()[0] - loop.back()[0], loop.front()[1] - loop.back()[1]) < 1e-9)
    loop.pop_back();
  if (!loop.empty()) loops.push_back(std::move(loop));
  loop.clear();
}

}  // namespace

bool ContoursOfStatusList(const std::vector<StatusEntry>& entries, std::vector<PlanLoop>& loops,
                          std::string& why) {
  loops.clear();
  PlanLoop loop;
  std::array<double, 2> centre{0, 0};
  for (const StatusEntry& e : entries) {
    const int special = e.status - e.status % 100;
    switch (special) {
      case 0: loop.push_back({e.x, e.y}); break;
      case 900: centre = {e.x, e.y}; break;
      case 700: Close(loop, loops); break;
      case 4000:
        if (loop.empty()) {
          const std::array<double, 2> start{centre[0] + e.x, centre[1]};
          loop.push_back(start);
          AppendArc(loop, centre, start, e.y);
        } else {
          AppendArc(loop, centre, loop.back(), e.y);
        }
        break;
      case 2000: {
        if (loop.size() < 2) {
          why = "an arc that goes on from an edge comes before any edge";
          return false;
        }
        const auto& p = loop[loop.size() - 2];
        const auto& q = loop.back();
        const double dx = q[0] - p[0], dy = q[1] - p[1], l = std::hypot(dx, dy);
        if (l <= 0) {
          why = "an arc goes on from an edge of no length";
          return false;
        }
        const double side = e.y >= 0 ? 1 : -1;  // left of the edge for a positive sweep
        // An edge from (0, 0) to (1, 0) with radius 2 and sweep 90 has its centre at (1, 2), and
        // the arc ends at (3, 2).
        const std::array<double, 2> c{q[0] - side * dy / l * e.x, q[1] + side * dx / l * e.x};
        AppendArc(loop, c, q, e.y);
        break;
      }
      default:
        why = "status " + std::to_string(e.status) + " of a polygon entry";
        return false;
    }
  }
  Close(loop, loops);
  return true;
}

}  // namespace planora::script
