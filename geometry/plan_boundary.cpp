/*
 * Wraps a plan point set into successive contours. Stacked points are struck out first; then each
 * pass starts at the leftmost free point and walks from point to point. The candidates are
 * expressed in a frame that sits on the current point and looks along the last step, and Pick
 * chooses the next one from those local coordinates. All passes share the used flags, so a point
 * taken by one contour is not a candidate for a later one.
 */
#include "geometry/plan_boundary.h"

#include <cmath>
#include <unordered_map>

#include "geometry/brep_model.h"
#include "geometry/constants.h"
#include "geometry/local_tran.h"

namespace {

// Of points closer than 0.00001 in plan the lower is used, pair by pair in
// index order; the pairs come from a grid of cells of that size, so that
// only neighbours are compared.
void MarkStackedPoints(const std::vector<P3Vector>& points, std::vector<char>& used) {
  // floor, not a plain cast: truncation towards zero would merge the cells on either side of zero
  // into one of double width.
  const auto cell = [](double v) { return int64_t(std::floor(v / CoarseTolerance)); };
  const auto key = [](int64_t cx, int64_t cy) { return uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ uint64_t(cy); };
  std::unordered_map<uint64_t, std::vector<int32_t>> grid;
  grid.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) grid[key(cell(points[i].x), cell(points[i].y))].push_back(int32_t(i));
  std::vector<int32_t> near;
  for (size_t i = 0; i < points.size(); ++i) {
    if (used[i]) continue;
    const P3Vector& p = points[i];
    const int64_t cx = cell(p.x), cy = cell(p.y);
    near.clear();
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        // Different cells may share a key; that only adds candidates, which the distance test
        // below drops.
        const auto it = grid.find(key(cx + dx, cy + dy));
        if (it == grid.end()) continue;
        // Only later indices are collected, so a pair is judged once, from its earlier point.
        for (int32_t j : it->second)
          if (size_t(j) > i) near.push_back(j);
      }
    for (int32_t j : near) {
      const P3Vector& q = points[size_t(j)];
      const double dx = p.x - q.x, dy = p.y - q.y;
      if (std::sqrt(dx * dx + dy * dy) >= CoarseTolerance) continue;
      // At equal height the earlier point stays. Heights 1, 3, 2 at one position mark the first
      // point, then the third, and leave the second.
      used[p.z >= q.z ? size_t(j) : i] = 1;
    }
  }
}

// The pick of one step among the candidates' local coordinates: ahead on
// the line or left of it beats everything (the nearest), then the smallest
// turn to the right, then, only without either, the nearest behind.
struct Pick {
  int32_t ahead = -1, right = -1, behind = -1;
  double aheadY = 0, slope = 0, behindY = 0;

  void Offer(int32_t n, const P3Vector& local) {
    if (local.x < CoarseTolerance && local.y >= 0) {
      if (ahead < 0 || local.y < aheadY) {
        ahead = n;
        aheadY = local.y;
      }
    } else if (local.x >= CoarseTolerance) {
      // Local y points ahead and x to the right, so the larger slope is the smaller turn: (1, 2)
      // with slope 2 beats (1, -1) with slope -1. The branch's lower bound on x keeps the divisor
      // away from zero.
      const double s = local.y / local.x;
      if (right < 0 || s > slope) {
        right = n;
        slope = s;
      }
    } else if (ahead < 0 && right < 0 && (behind < 0 || local.y > behindY)) {
      behind = n;
      behindY = local.y;
    }
  }
  int32_t Chosen() const { return ahead >= 0 ? ahead : right >= 0 ? right : behind; }
};

constexpr const char* kNoLocal = "\nERROR:    GetLocalCoord returned with false\n";

}  // namespace

bool PlanBoundaryContours(const std::vector<P3Vector>& points, std::vector<int32_t>& loops,
                          std::vector<int32_t>& faceStarts, std::vector<int32_t>& shellEnds,
                          const std::vector<int32_t>& levelLines, std::string* report) {
  // The output lists keep their old contents on this return; a failure further down leaves them
  // partly filled.
  if (points.empty()) return false;
  loops.clear();
  faceStarts.clear();
  shellEnds.clear();
  const auto n = int32_t(points.size());
  std::vector<char> used(points.size(), 0);
  MarkStackedPoints(points, used);
  std::vector<int32_t> freePoints;
  for (int32_t pass = 0; pass < n; ++pass) {
    // loops is empty only in the first pass, so level line points can still take part in the first
    // contour.
    if (!loops.empty())
      for (int32_t v : levelLines)
        if (v >= 0 && v < n) used[size_t(v)] = 1;
    freePoints.clear();
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i) {
      if (used[size_t(i)]) continue;
      freePoints.push_back(i);
      // The strict comparison gives equal x to the lowest index.
      if (k < 0 || points[size_t(i)].x < points[size_t(k)].x) k = i;
    }
    if (k < 0) break;
    faceStarts.push_back(int32_t(loops.size()));
    loops.push_back(k);
    used[size_t(k)] = 1;
    LocalTran frame(GlobalXAxis, GlobalYAxis, GlobalZAxis, points[size_t(k)]);
    int32_t previous = k;
    for (int32_t step = 0; step < n - 1; ++step) {
      Pick pick;
      P3Vector local;
      if (!frame.InverseTransformPoint(points[size_t(k)], &local)) {
        if (report) report->append(kNoLocal);
        return false;
      }
      // The start is offered again so that the walk can close. At step 0 it would lie at its own
      // frame's origin, count as nearest ahead and end the contour at once.
      if (step > 0) pick.Offer(k, local);
      // The free list shrinks as the walk takes points.
      size_t kept = 0;
      for (int32_t i : freePoints) {
        if (used[size_t(i)]) continue;
        freePoints[kept++] = i;
        if (!frame.InverseTransformPoint(points[size_t(i)], &local)) {
          if (report) report->append(kNoLocal);
          return false;
        }
        pick.Offer(i, local);
      }
      freePoints.resize(kept);
      const int32_t chosen = pick.Chosen();
      // Without any candidate at step 0 the contour is a single point.
      if (chosen < 0 || chosen == k) break;
      loops.push_back(chosen);
      used[size_t(chosen)] = 1;
      const P3Vector& c = points[size_t(chosen)];
      const P3Vector& p = points[size_t(previous)];
      P3Vector d(c.x - p.x, c.y - p.y, 0);
      if (P3Vector::Length(d) > CoarseTolerance) {
        d = P3Vector::Normalized(d);
        // The direction crossed with Z is the walker's right: heading (0,1,0) gives (1,0,0), the
        // same axes as the starting frame.
        const LocalPlace place(P3Vector(c.x, c.y, 0), GlobalZAxis, P3Vector::Cross(d, GlobalZAxis));
        frame = LocalTran(&place);
      }
      previous = chosen;
    }
    loops.push_back(kFaceEnd);
  }
  loops.push_back(kShellEnd);
  // A single point gives loops 0, -2, -3, faceStarts 0 and shellEnds 3.
  shellEnds.push_back(int32_t(loops.size()));
  return true;
}
