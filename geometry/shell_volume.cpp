/*
 * Tests a face list for closedness by pairing opposite edges, and sums its volume from the prisms
 * between the faces and the plane z = 0. Both functions split the list at its negative entries.
 * For a closed shell the height of that plane does not matter, because upward and downward plan
 * areas cancel.
 */
#include "geometry/shell_volume.h"

#include "geometry/brep_model.h"
#include "geometry/contour_measures.h"
#include "geometry/edge_hash.h"
#include "geometry/point_hash.h"

bool IsShellClosed(const std::vector<int32_t>& shell) {
  const auto count = int32_t(shell.size());
  CXBit stored(count + 1), matched(count + 1);
  CXHashEdge edges;
  // Half the directed edges: each pair is filed once.
  (void)edges.Reserve(shell.size() / 2);
  int32_t k = 0;
  int32_t loopFirst = 0;
  // Stops short of the two closing entries, the face end and the shell end.
  for (int32_t i = 0; count >= 2 && i + 1 < count - 1; ++i) {
    const int32_t cur = shell[size_t(i)];
    if (cur < 0) {
      loopFirst = i + 1;
      continue;
    }
    const int32_t after = shell[size_t(i + 1)];
    // A negative entry after cur closes the loop on its first vertex: 4, 5, 6, -2 gives the edges
    // 4-5, 5-6 and 6-4.
    const int32_t next = after < 0 ? shell[size_t(loopFirst)] : after;
    if (cur == next) continue;
    const int32_t reverse[2] = {next, cur};
    const int32_t taken = edges.TakeUnmatched(reverse);
    if (taken < 0) {
      // The partner's number comes back negated, which is why edges are numbered from 1.
      matched.Set(-taken);
    } else {
      ++k;
      const int32_t key[4] = {cur, next, 1, -1};
      edges.Insert(k, key);
      stored.Set(k);
    }
  }
  // A stored edge without a match is an open border. A closed tetrahedron stores six edges and
  // matches them with its other six directed edges.
  for (int32_t n = 0; n <= k; ++n)
    if (stored.Test(n) != matched.Test(n)) return false;
  return k > 2;
}

namespace {

// The fan of the loop from its first vertex: projected area times centroid
// height, signed as the face with unit normal u and side s counts it.
double LoopVolume(const std::vector<P3Vector>& points, const std::vector<int32_t>& loop,
                  const P3Vector& u, double s) {
  double sum = 0;
  if (loop.size() < 3) return sum;
  const P3Vector f = PointAt(points, loop[0]);
  P3Vector i = PointAt(points, loop[1]);
  for (size_t k = 2; k < loop.size(); ++k) {
    const P3Vector m = PointAt(points, loop[k]);
    const double h = (f.z + i.z + m.z) * (1.0 / 3.0);
    // Only z can differ from 0, and its size is twice the plan area, so vertical triangles add
    // nothing. An upward unit square at z = 3 adds 1.5 twice.
    const P3Vector v = P3Vector::Cross(P3Vector(i.x - f.x, i.y - f.y, 0), P3Vector(m.x - f.x, m.y - f.y, 0));
    const double w = P3Vector::Length(v) * h * s;
    sum += P3Vector::Dot(v, u) > 0 ? w * 0.5 : w * -0.5;
    i = m;
  }
  return sum;
}

}  // namespace

double ShellVolume(const std::vector<P3Vector>& points, const std::vector<int32_t>& shell) {
  double sum = 0;
  std::vector<int32_t> outer, hole;
  size_t i = 0;
  while (i < shell.size()) {
    while (i < shell.size() && shell[i] < 0) ++i;
    outer.clear();
    while (i < shell.size() && shell[i] >= 0) outer.push_back(shell[i++]);
    if (outer.empty()) break;
    const std::vector<int32_t> outerList = [&] {
      std::vector<int32_t> l = outer;
      l.push_back(kFaceEnd);
      return l;
    }();
    P3Vector n;
    const bool measured = ContourAreaVector(points, outerList, 0, &n);
    const P3Vector u = P3Vector::Normalized(n);
    const double s = P3Vector::Dot(u, GlobalZAxis) > 0 ? 1.0 : -1.0;
    if (measured) sum += LoopVolume(points, outer, u, s);
    while (i < shell.size() && shell[i] == kHoleSeparator) {
      ++i;
      hole.clear();
      while (i < shell.size() && shell[i] >= 0) hole.push_back(shell[i++]);
      // The hole has been read by now, so i still reaches the next face when this one could not be
      // measured.
      if (!measured) continue;
      std::vector<int32_t> holeList = hole;
      holeList.push_back(kFaceEnd);
      P3Vector holeVector;
      if (!ContourAreaVector(points, holeList, 0, &holeVector)) continue;
      const double w = LoopVolume(points, hole, u, s);
      // A hole that runs against its face already counts negatively; one
      // that runs with it is turned round.
      sum += P3Vector::Dot(holeVector, n) > 0 ? -w : w;
    }
  }
  return sum;
}
