/*
 * Turns the upward facing faces of a model into outline polygons with holes, as seen in plan.
 * CollectContourPolygons drives the steps: CollectUpFacingVertices picks the faces, CollectEdges
 * sorts them into connected groups and keeps the edges used once, and BuildOneContour chains those
 * edges into closed loops. The first loop of a group becomes the outline and the later ones its
 * holes. A taken mark per edge, shared by the calls for one group, tells which edges are left.
 */
#include "geometry/contour_polygons.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "geometry/constants.h"
#include "geometry/contour_measures.h"

namespace {

void Put(std::string* report, const char* text) {
  if (report) report->append(text);
}

constexpr const char* kFewFreeEdges = "/nERROR: Face with less than 3 free edges in CXBrep::CollectEdges!\n";

// The outer loop of the face at `start`: its vertex entries.
void OuterLoop(const std::vector<int32_t>& faces, int32_t start, std::vector<int32_t>& loop) {
  loop.clear();
  for (size_t i = size_t(start); i < faces.size() && faces[i] >= 0; ++i) loop.push_back(faces[i]);
}

// Puts the larger index in the upper half, so that 3-7 and 7-3 get the same key whichever way a
// face runs along the edge.
uint64_t EdgeKey(int32_t a, int32_t b) {
  const auto lo = uint32_t(std::min(a, b)), hi = uint32_t(std::max(a, b));
  return uint64_t(hi) << 32 | lo;
}

// Contours are chained without heights: two vertices one above the other have distance 0 here.
P3Vector Plan(const P3Vector& p) { return {p.x, p.y, 0}; }

}  // namespace

bool CollectUpFacingVertices(const CXBrepModel& brep, std::vector<int32_t>& outVertices,
                             std::vector<int32_t>* outFaceStarts, int32_t shell) {
  int32_t low = 0, high = int32_t(brep.faces.size()) - 1;
  // shellEnds holds the position after each shell's last entry: with ends 10 and 25, shell 1
  // covers entries 10 to 24. A shell number out of range, such as -1, selects the whole list.
  if (shell >= 0 && shell < brep.ShellCount()) {
    low = shell ? brep.shellEnds[size_t(shell - 1)] : 0;
    high = brep.shellEnds[size_t(shell)] - 1;
  }
  // Membership by a mark per point instead of a scan of the list.
  std::vector<char> listed(brep.points.size(), 0);
  // Vertices the caller already has in the list are marked first, so they are not appended again.
  for (int32_t v : outVertices)
    if (v >= 0 && size_t(v) < listed.size()) listed[size_t(v)] = 1;
  bool appended = false;
  for (int32_t start : brep.faceStarts) {
    if (start < low || start > high) continue;
    P3Vector s;
    // The vector is twice the area, so twice the face's area in plan must exceed the tolerance.
    // Sloping faces qualify; vertical and downward ones do not.
    if (!ContourAreaVector(brep.points, brep.faces, start, &s) || s.z <= CoarseTolerance) continue;
    if (outFaceStarts) outFaceStarts->push_back(start);
    for (int32_t i = start; i <= high && i < int32_t(brep.faces.size()) && brep.faces[size_t(i)] >= 0; ++i) {
      const int32_t v = brep.faces[size_t(i)];
      if (size_t(v) < listed.size() && listed[size_t(v)]) continue;
      if (size_t(v) < listed.size()) listed[size_t(v)] = 1;
      outVertices.push_back(v);
      appended = true;
    }
  }
  // False also when faces were found but their vertices were all listed before.
  return appended;
}

bool CollectEdges(const std::vector<int32_t>& faces, const std::vector<int32_t>& faceStarts,
                  std::vector<int32_t>& outA, std::vector<int32_t>& outB,
                  std::vector<int32_t>& outGroupStarts, std::string* report) {
  outA.clear();
  outB.clear();
  outGroupStarts.clear();
  if (faceStarts.empty()) return true;
  int32_t largest = -1;
  for (int32_t e : faces) largest = std::max(largest, e);
  const int32_t n = largest + 1;
  // Which faces have an undirected edge in their outer loop: the groups are
  // found through it rather than by comparing every edge with every face.
  std::unordered_map<uint64_t, std::vector<int32_t>> facesOfEdge;
  std::vector<int32_t> loop;
  for (size_t f = 0; f < faceStarts.size(); ++f) {
    // Only outer loops link faces. A face that fills another's hole shares just hole edges with
    // it, so this does not join the two, and those edges stay free in both groups.
    OuterLoop(faces, faceStarts[f], loop);
    for (size_t k = 0; k < loop.size(); ++k)
      facesOfEdge[EdgeKey(loop[k], loop[(k + 1) % loop.size()])].push_back(int32_t(f));
  }
  std::vector<char> visited(faceStarts.size(), 0);
  std::vector<int32_t> group, stack;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (size_t first = 0; first < faceStarts.size(); ++first) {
    if (visited[first]) continue;
    group.clear();
    stack.assign(1, int32_t(first));
    visited[first] = 1;
    while (!stack.empty()) {
      const int32_t f = stack.back();
      stack.pop_back();
      group.push_back(f);
      OuterLoop(faces, faceStarts[size_t(f)], loop);
      for (size_t k = 0; k < loop.size(); ++k)
        for (int32_t other : facesOfEdge[EdgeKey(loop[k], loop[(k + 1) % loop.size()])])
          if (!visited[size_t(other)]) {
            // Marked when pushed rather than when popped, so a face reached over several edges
            // enters the group once; a second entry would double its edges and none of them would
            // look free.
            visited[size_t(other)] = 1;
            stack.push_back(other);
          }
    }
    // The pairs of every loop of the group's faces, counted by sorting:
    // free edges come out larger index first, then smaller, as the counters
    // over all pairs were walked.
    pairs.clear();
    for (int32_t f : group) {
      size_t loopStart = size_t(faceStarts[size_t(f)]);
      // Hole separators pass this test and the lower end marks stop it, so the edges of holes are
      // counted along with those of the outer loop.
      for (size_t i = loopStart; i < faces.size() && faces[i] >= kHoleSeparator; ++i) {
        if (faces[i] < 0) {
          loopStart = i + 1;
          continue;
        }
        const bool last = i + 1 >= faces.size() || faces[i + 1] < 0;
        // The last vertex of a loop is joined to that loop's own first one: 0, 1, 2 before a
        // separator gives the pair 2-0. Equal neighbours, such as a closing repeat, form no edge.
        const int32_t a = faces[i], b = last ? faces[loopStart] : faces[i + 1];
        if (a != b) pairs.push_back({std::max(a, b), std::min(a, b)});
      }
    }
    if (n < 2) {
      Put(report, kFewFreeEdges);
      continue;
    }
    std::sort(pairs.begin(), pairs.end());
    const size_t before = outA.size();
    for (size_t i = 0; i < pairs.size();) {
      size_t j = i;
      while (j < pairs.size() && pairs[j] == pairs[i]) ++j;
      // Triangles 0,1,2 and 0,2,3 both contain the pair (2,0), which is dropped as an inner edge;
      // (1,0), (2,1), (3,0) and (3,2) remain. Pairs found three times or more are dropped too. The
      // larger index comes first, so the direction of the face is lost and BuildOneContour has to
      // find its own way round.
      if (j - i == 1) {
        outA.push_back(pairs[i].first);
        outB.push_back(pairs[i].second);
      }
      i = j;
    }
    // Fewer than three edges enclose nothing. The group's edges are taken back, so that
    // outGroupStarts has entries for kept groups only and a group ends where the next one starts.
    if (outA.size() - before < 3) {
      outA.resize(before);
      outB.resize(before);
      Put(report, kFewFreeEdges);
    } else {
      outGroupStarts.push_back(int32_t(before));
    }
  }
  return !outA.empty();
}

bool BuildOneContour(const std::vector<P3Vector>& points, const std::vector<int32_t>& edgeA,
                     const std::vector<int32_t>& edgeB, std::vector<char>& taken,
                     std::vector<int32_t>& out, std::string* report) {
  if (edgeA.size() != edgeB.size() || taken.size() < edgeA.size()) return false;
  out.clear();
  const size_t count = edgeA.size();
  int32_t start = -1;
  double least = 0;
  for (size_t e = 0; e < count; ++e) {
    if (taken[e]) continue;
    const double x = PointAt(points, edgeA[e]).x;
    // Starts at the A end with the least x among the edges left, the first in the list on a tie.
    // Since the caller treats the first contour as the outline, this choice decides which loop
    // that is.
    if (start < 0 || x < least) {
      start = edgeA[e];
      least = x;
    }
  }
  if (start < 0) {
    Put(report, "\nWARNING: Couldn't get first point of contour in CXBrep::BuildOneContour\n");
    return false;
  }
  // The edges at each vertex in list order, so that a step looks only at
  // the edges that touch the current vertex.
  std::unordered_map<int32_t, std::vector<int32_t>> edgesAt;
  for (size_t e = 0; e < count; ++e) {
    if (taken[e]) continue;
    edgesAt[edgeA[e]].push_back(int32_t(e));
    // An edge with equal ends is entered once, or it would appear twice among the candidates.
    if (edgeB[e] != edgeA[e]) edgesAt[edgeB[e]].push_back(int32_t(e));
  }
  const auto fail = [&](const char* text) {
    Put(report, text);
    out.clear();
    return false;
  };
  out.push_back(start);
  int32_t current = start;
  // There is no previous edge at the start, so the first choice is made as if coming along +Y.
  P3Vector heading = GlobalYAxis;
  std::vector<int32_t> candidates;
  for (size_t step = 0; step < count; ++step) {
    candidates.clear();
    for (int32_t e : edgesAt[current])
      if (!taken[size_t(e)]) candidates.push_back(e);
    if (candidates.empty()) return fail("\nERROR: Open edge chain in CXBrep::BuildOneContour\n");
    const P3Vector here = Plan(PointAt(points, current));
    const auto otherEnd = [&](int32_t e) { return edgeA[size_t(e)] == current ? edgeB[size_t(e)] : edgeA[size_t(e)]; };
    int32_t chosen = -1;
    bool degenerate = false;
    if (candidates.size() == 1) {
      chosen = candidates[0];
      degenerate = P3Vector::Length(P3Vector::Subtract(Plan(PointAt(points, otherEnd(chosen))), here)) <= CoarseTolerance;
    } else {
      double bestK = 0, bestLength = 0;
      for (int32_t e : candidates) {
        const P3Vector d = P3Vector::Subtract(Plan(PointAt(points, otherEnd(e))), here);
        const double length = P3Vector::Length(d);
        // An edge without length in plan has no direction to rank, so it is followed at once.
        if (length <= CoarseTolerance) {
          chosen = e;
          degenerate = true;
          break;
        }
        const P3Vector u = P3Vector::ScaleBy(d, 1 / length);
        const double dot = P3Vector::Dot(u, heading);
        // Ranks the turn against the heading in one number: straight back gives 3, a left quarter
        // turn 2, straight on 1, a right quarter turn 0. The largest wins, so where several loops
        // meet in a vertex the walk takes the sharpest left turn.
        const double k = P3Vector::Cross(u, heading).z > 0 ? dot : 2 - dot;
        // Among equal turns the longer edge is preferred.
        if (chosen < 0 || k > bestK + kFloatMin || (std::fabs(k - bestK) <= kFloatMin && length > bestLength)) {
          chosen = e;
          bestK = k;
          bestLength = length;
        }
      }
      if (chosen < 0) return fail("\nERROR: Can't get the next vertex in CXBrep::BuildOneContour\n");
    }
    // Marks stay set if the chain fails later, so a further call does not walk the same edges
    // again.
    taken[size_t(chosen)] = 1;
    const int32_t next = otherEnd(chosen);
    if (next == start) return true;
    // A step without length in plan moves on but adds no vertex and keeps the old heading, so a
    // vertical edge leaves one point in the contour.
    if (!degenerate) {
      out.push_back(next);
      const P3Vector d = P3Vector::Subtract(Plan(PointAt(points, next)), here);
      if (P3Vector::Length(d) < CoarseTolerance) return fail("\nERROR: Internal in CXBrep::BuildOneContour\n");
      heading = P3Vector::Normalized(d);
    }
    current = next;
  }
  return true;
}

bool CollectContourPolygons(const CXBrepModel& brep, std::vector<P3Vector>& outPoints,
                            std::vector<int32_t>& outFaces, std::vector<int32_t>& outFaceStarts,
                            int32_t shell, std::string* report) {
  std::vector<int32_t> vertices, upStarts;
  if (!CollectUpFacingVertices(brep, vertices, &upStarts, shell)) return false;
  std::vector<int32_t> result, a, b, groupStarts;
  if (!CollectEdges(brep.faces, upStarts, a, b, groupStarts, report)) {
    Put(report, "/nERROR: Error on calling CollectEdges in CXBrep::CollectContourPolygons!\n");
  } else {
    std::vector<int32_t> contour;
    for (size_t g = 0; g < groupStarts.size(); ++g) {
      const auto from = size_t(groupStarts[g]);
      // With group starts 0 and 6 and ten edges in all, the groups are edges 0 to 5 and 6 to 9.
      const size_t to = g + 1 < groupStarts.size() ? size_t(groupStarts[g + 1]) : a.size();
      const std::vector<int32_t> ga(a.begin() + std::ptrdiff_t(from), a.begin() + std::ptrdiff_t(to));
      const std::vector<int32_t> gb(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(to));
      std::vector<char> taken(ga.size(), 0);
      if (!BuildOneContour(brep.points, ga, gb, taken, contour, report) || contour.size() < 3) {
        Put(report, "\nERROR: Error on calling BuildOneContour in CXBrep::CollectContourPolygons\n");
        continue;
      }
      result.insert(result.end(), contour.begin(), contour.end());
      // Edges left over after the outline belong to further loops. Each successful call takes at
      // least one edge and a failure breaks out, so the loop ends.
      while (std::find(taken.begin(), taken.end(), 0) != taken.end()) {
        if (!BuildOneContour(brep.points, ga, gb, taken, contour, report) || contour.size() < 3) {
          Put(report,
              "\nERROR: Error on calling BuildOneContour (for creating hole) in CXBrep::CollectContourPolygons\n");
          // The outline and the holes found so far are kept; the group is still closed by its end
          // mark.
          break;
        }
        result.push_back(kHoleSeparator);
        result.insert(result.end(), contour.begin(), contour.end());
      }
      result.push_back(kFaceEnd);
    }
  }
  if (result.size() < 3) return false;
  // Points are copied on first use and shared by later polygons. Numbering continues from what
  // outPoints already holds: with five points in it, the first new vertex becomes 5.
  std::vector<int32_t> renumbered(brep.points.size(), -1);
  bool polygonStarts = true;
  for (int32_t e : result) {
    if (e < 0) {
      outFaces.push_back(e);
      if (e == kFaceEnd) polygonStarts = true;
      continue;
    }
    if (renumbered[size_t(e)] < 0) {
      renumbered[size_t(e)] = int32_t(outPoints.size());
      outPoints.push_back(brep.points[size_t(e)]);
    }
    // Set again by a face end but not by a hole separator, so outFaceStarts gets one entry per
    // polygon, at its outline.
    if (polygonStarts) {
      outFaceStarts.push_back(int32_t(outFaces.size()));
      polygonStarts = false;
    }
    outFaces.push_back(renumbered[size_t(e)]);
  }
  return true;
}
