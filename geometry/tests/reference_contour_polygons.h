// The contour polygons as first written: counters for every pair of vertex
// indices below the largest, faces grouped by recursion comparing every
// edge with every face, and every step scanning all edges. Only the tests
// use it, to show that the indexed form gives the same lists and messages.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "geometry/brep_model.h"
#include "geometry/constants.h"
#include "geometry/contour_measures.h"

namespace reference {

// Turns the upward faces of a body into outline polygons, one per connected patch, with holes.
// CollectContourPolygons picks the faces, CollectEdges groups them and keeps the edges used once
// in a group, and BuildOneContour chains those edges into closed loops seen in plan. In the lists
// a negative entry ends a loop: -1 stands before a hole and -2 closes a face. The taken flags
// carry over between calls of BuildOneContour, so each further call on a group starts from the
// edges left over.
inline void OuterLoop(const std::vector<int32_t>& faces, int32_t start, std::vector<int32_t>& loop) {
  loop.clear();
  for (size_t i = size_t(start); i < faces.size() && faces[i] >= 0; ++i) loop.push_back(faces[i]);
}

// Depth-first flood over faces that share an outer edge; holes play no part in the joining. The
// face number and visited index positions in starts, not in faces. Returns false, adding nothing,
// for a face already visited.
inline bool CollectFaceGroup(const std::vector<int32_t>& faces, const std::vector<int32_t>& starts, int32_t face,
                             std::vector<char>& visited, std::vector<int32_t>& group) {
  if (visited[size_t(face)]) return false;
  visited[size_t(face)] = 1;
  group.push_back(face);
  std::vector<int32_t> mine, theirs;
  OuterLoop(faces, starts[size_t(face)], mine);
  for (size_t e = 0; e < mine.size(); ++e) {
    const int32_t a = mine[e], b = mine[(e + 1) % mine.size()];
    for (size_t k = 0; k < starts.size(); ++k) {
      if (visited[k]) continue;
      OuterLoop(faces, starts[k], theirs);
      for (size_t f = 0; f < theirs.size(); ++f) {
        const int32_t c = theirs[f], d = theirs[(f + 1) % theirs.size()];
        // Either direction matches, so neighbours join whichever way each runs the shared edge.
        if ((a == c && b == d) || (a == d && b == c)) {
          CollectFaceGroup(faces, starts, int32_t(k), visited, group);
          break;
        }
      }
    }
  }
  return true;
}

// Writes each free edge as larger index in outA and smaller in outB, so its direction in the face
// is lost. An entry of groups is the offset of a group's first edge. Empty starts count as success
// with empty lists.
inline bool CollectEdges(const std::vector<int32_t>& faces, const std::vector<int32_t>& starts, std::vector<int32_t>& outA,
                         std::vector<int32_t>& outB, std::vector<int32_t>& groups, std::string& report) {
  outA.clear();
  outB.clear();
  groups.clear();
  if (starts.empty()) return true;
  int32_t n = 0;
  for (int32_t e : faces) n = std::max(n, e + 1);
  std::vector<char> visited(starts.size(), 0);
  std::vector<int32_t> counters;
  for (size_t i = 0; i < starts.size(); ++i) {
    if (visited[i]) continue;
    std::vector<int32_t> group;
    CollectFaceGroup(faces, starts, int32_t(i), visited, group);
    // One counter per unordered pair of vertices, cleared for each group so that edges of other
    // groups don't count.
    counters.assign(size_t(n) * size_t(std::max(n - 1, 0)) / 2, 0);
    for (int32_t f : group) {
      size_t loopStart = size_t(starts[size_t(f)]);
      // Runs on through -1, so hole edges are counted too, and stops at -2.
      for (size_t p = loopStart; p < faces.size() && faces[p] >= -1; ++p) {
        if (faces[p] < 0) {
          loopStart = p + 1;
          continue;
        }
        const int32_t a = faces[p], b = (p + 1 >= faces.size() || faces[p + 1] < 0) ? faces[loopStart] : faces[p + 1];
        if (a == b) continue;
        const int32_t h = std::min(a, b), m = std::max(a, b);
        // Triangular index with h < m: for n = 4 there are 6 counters, and the pair (1, 3) lands
        // on 1 + 3 * 2 / 2 = 4.
        ++counters[size_t(h) + size_t(m) * size_t(m - 1) / 2];
      }
    }
    if (n < 2) {
      report += "/nERROR: Face with less than 3 free edges in CXBrep::CollectEdges!\n";
      continue;
    }
    const size_t before = outA.size();
    for (int32_t k = 1; k < n; ++k)
      for (int32_t h = 0; h < k; ++h)
        if (counters[size_t(h) + size_t(k) * size_t(k - 1) / 2] == 1) {
          outA.push_back(k);
          outB.push_back(h);
        }
    // Fewer than three edges can't enclose an area; the group's edges are rolled back so the
    // offsets of later groups stay right.
    if (outA.size() - before < 3) {
      outA.resize(before);
      outB.resize(before);
      report += "/nERROR: Face with less than 3 free edges in CXBrep::CollectEdges!\n";
    } else {
      groups.push_back(int32_t(before));
    }
  }
  return !outA.empty();
}

inline bool BuildOneContour(const std::vector<P3Vector>& points, const std::vector<int32_t>& a, const std::vector<int32_t>& b,
                            std::vector<char>& taken, std::vector<int32_t>& out, std::string& report) {
  out.clear();
  int32_t start = -1;
  // Leftmost a end of the untaken edges; on equal x the earliest edge wins.
  for (size_t e = 0; e < a.size(); ++e)
    if (!taken[e] && (start < 0 || points[size_t(a[e])].x < points[size_t(start)].x)) start = a[e];
  if (start < 0) {
    report += "\nWARNING: Couldn't get first point of contour in CXBrep::BuildOneContour\n";
    return false;
  }
  out.push_back(start);
  int32_t current = start;
  P3Vector heading = GlobalYAxis;
  const auto plan = [&](int32_t v) { return P3Vector(points[size_t(v)].x, points[size_t(v)].y, 0); };
  for (size_t step = 0; step < a.size(); ++step) {
    std::vector<size_t> c;
    for (size_t e = 0; e < a.size(); ++e)
      if (!taken[e] && (a[e] == current || b[e] == current)) c.push_back(e);
    if (c.empty()) {
      report += "\nERROR: Open edge chain in CXBrep::BuildOneContour\n";
      out.clear();
      return false;
    }
    // Reads current by reference, so current may only move on after next is taken from it.
    const auto other = [&](size_t e) { return a[e] == current ? b[e] : a[e]; };
    size_t best = c.size();
    bool degenerate = false;
    double bestK = 0, bestL = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const P3Vector d = P3Vector::Subtract(plan(other(c[i])), plan(current));
      const double l = P3Vector::Length(d);
      if (c.size() == 1) {
        best = 0;
        degenerate = l <= CoarseTolerance;
        break;
      }
      // An edge without length in plan has no direction to compare, so it is followed at once.
      if (l <= CoarseTolerance) {
        best = i;
        degenerate = true;
        break;
      }
      const P3Vector u = P3Vector::ScaleBy(d, 1 / l);
      // Grows from -1 to 3 as the turn goes from sharp right to sharp left: 0 for square right, 1
      // for straight on, 2 for square left. The largest value is the leftmost turn.
      const double k = P3Vector::Cross(u, heading).z > 0 ? P3Vector::Dot(u, heading) : 2 - P3Vector::Dot(u, heading);
      if (best == c.size() || k > bestK + kFloatMin || (std::fabs(k - bestK) <= kFloatMin && l > bestL)) {
        best = i;
        bestK = k;
        bestL = l;
      }
    }
    taken[c[best]] = 1;
    const int32_t next = other(c[best]);
    if (next == start) return true;
    // A vertical edge moves current but adds no point and keeps the old heading.
    if (!degenerate) {
      out.push_back(next);
      heading = P3Vector::Normalized(P3Vector::Subtract(plan(next), plan(current)));
    }
    current = next;
  }
  return true;
}

// Appends to points, faces and starts without clearing them. Returns false, leaving them
// untouched, when no face points up or no contour results.
inline bool CollectContourPolygons(const CXBrepModel& brep, std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                                   std::vector<int32_t>& starts, std::string& report) {
  std::vector<int32_t> vertices, up;
  for (int32_t s : brep.faceStarts) {
    P3Vector v;
    if (!ContourAreaVector(brep.points, brep.faces, s, &v) || v.z <= CoarseTolerance) continue;
    up.push_back(s);
    for (size_t i = size_t(s); i < brep.faces.size() && brep.faces[i] >= 0; ++i)
      if (std::find(vertices.begin(), vertices.end(), brep.faces[i]) == vertices.end()) vertices.push_back(brep.faces[i]);
  }
  if (vertices.empty()) return false;
  std::vector<int32_t> result, a, b, groups;
  if (!CollectEdges(brep.faces, up, a, b, groups, report)) {
    report += "/nERROR: Error on calling CollectEdges in CXBrep::CollectContourPolygons!\n";
  } else {
    for (size_t g = 0; g < groups.size(); ++g) {
      const size_t from = size_t(groups[g]), to = g + 1 < groups.size() ? size_t(groups[g + 1]) : a.size();
      std::vector<int32_t> ga(a.begin() + long(from), a.begin() + long(to)), gb(b.begin() + long(from), b.begin() + long(to));
      std::vector<char> taken(ga.size(), 0);
      std::vector<int32_t> c;
      if (!BuildOneContour(brep.points, ga, gb, taken, c, report) || c.size() < 3) {
        report += "\nERROR: Error on calling BuildOneContour in CXBrep::CollectContourPolygons\n";
        continue;
      }
      result.insert(result.end(), c.begin(), c.end());
      // Edges still untaken after the outline form the holes. A failing hole ends the search, but
      // the contours found so far stay.
      while (std::find(taken.begin(), taken.end(), 0) != taken.end()) {
        if (!BuildOneContour(brep.points, ga, gb, taken, c, report) || c.size() < 3) {
          report += "\nERROR: Error on calling BuildOneContour (for creating hole) in CXBrep::CollectContourPolygons\n";
          break;
        }
        result.push_back(-1);
        result.insert(result.end(), c.begin(), c.end());
      }
      result.push_back(-2);
    }
  }
  if (result.size() < 3) return false;
  // Renumbers vertices in order of first use: with empty outputs, 7 4 9 -2 becomes 0 1 2 -2 with
  // start 0.
  std::vector<int32_t> map(brep.points.size(), -1);
  bool first = true;
  for (int32_t e : result) {
    if (e < 0) {
      faces.push_back(e);
      // Only -2 arms the next start; after -1 the hole belongs to the same polygon.
      first = first || e == -2;
      continue;
    }
    if (map[size_t(e)] < 0) {
      map[size_t(e)] = int32_t(points.size());
      points.push_back(brep.points[size_t(e)]);
    }
    if (first) starts.push_back(int32_t(faces.size()));
    first = false;
    faces.push_back(map[size_t(e)]);
  }
  return true;
}

}  // namespace reference
