/*
 * Builds, edits and queries a polyhedral model whose points, faces, faceStarts and shellEnds must
 * stay in step. AddFace and AddPolygon check their input first, then call BeginFace, which reopens
 * the last shell, and EndFace, which closes it and records its new end; between the two calls
 * shellEnds is out of date. The point edits change points in place and leave transform, boxMin and
 * boxMax alone. Compare is the query that applies transform; the others work on the points as
 * stored.
 */
#include "geometry/brep_model.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

}  // namespace

void ExtendBounds(const P3Vector& point, P3Vector& min, P3Vector& max) {
  // Written as the host does: a coordinate that is not at least min (a NaN
  // included) becomes the new min.
  if (!(point.x >= min.x)) min.x = point.x;
  if (!(point.y >= min.y)) min.y = point.y;
  if (!(point.z >= min.z)) min.z = point.z;
  // With > a NaN coordinate compares false, so it does not replace a max that is already there.
  if (point.x > max.x) max.x = point.x;
  if (point.y > max.y) max.y = point.y;
  if (point.z > max.z) max.z = point.z;
}

void CXBrepModel::AssignModel(const CXBrepModel& other) {
  if (this == &other) return;
  points = other.points;
  faces = other.faces;
  faceStarts = other.faceStarts;
  shellEnds = other.shellEnds;
  loaded = other.loaded;
  closed = other.closed;
  transform.Assign(other.transform);
  boxMin = other.boxMin;
  boxMax = other.boxMax;
  skipShell = other.skipShell;
}

bool CXBrepModel::TransformPoints(const LocalTran& tran) {
  if (points.empty()) return false;
  for (P3Vector& p : points) p = tran.TransformPoint(p);
  return true;
}

bool CXBrepModel::InverseTransformPoints(const LocalTran& tran) {
  if (points.empty()) return false;
  LocalTran inverse(tran);
  for (P3Vector& p : points) {
    P3Vector q;
    (void)inverse.InverseTransformPoint(p, &q);
    p = q;
  }
  return true;
}

bool CXBrepModel::ScalePoints(const P3Vector& factors) {
  // The distance is taken over all three factors together: (1, 1, 1.000005) is 0.000005 away and
  // leaves the points untouched.
  if (Distance(factors, P3Vector(1, 1, 1)) <= CoarseTolerance) return true;
  for (P3Vector& p : points) p = P3Vector(p.x * factors.x, p.y * factors.y, p.z * factors.z);
  return true;
}

bool CXBrepModel::MirrorY() {
  for (P3Vector& p : points) p.y = -p.y;
  const size_t n = faces.size();
  size_t i = 0;
  while (i < n) {
    if (faces[i] < 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && faces[end] >= 0) ++end;
    // Mirroring turns every loop the other way round, so the order is reversed to keep the normals
    // on the same side of the body. Only entries between separators move, so faceStarts and
    // shellEnds stay valid. In 0 1 2 3 -1 4 5 6 7 -2 the first run becomes 3 2 1 0; the scan
    // resumes at the 5 and makes the hole 4 7 6 5, the same cycle backwards.
    std::reverse(faces.begin() + static_cast<std::ptrdiff_t>(i), faces.begin() + static_cast<std::ptrdiff_t>(end));
    // The scan goes on two places past the separator that ended the run: a
    // loop that follows a single separator keeps its first vertex and has the
    // rest reversed, which turns it as well.
    i = end + 2;
  }
  return true;
}

bool CXBrepModel::Bounds(P3Vector* min, P3Vector* max) const {
  if (!min || !max || points.empty()) return false;
  *min = *max = points[0];
  for (size_t i = 1; i < points.size(); ++i) ExtendBounds(points[i], *min, *max);
  return true;
}

int32_t CXBrepModel::FindVertex(const P3Vector& point, int32_t shell) const {
  if (shell < 0 || shell >= ShellCount()) {
    for (size_t i = 0; i < points.size(); ++i) {
      if (Distance(points[i], point) < CoarseTolerance) return static_cast<int32_t>(i);
    }
    return -1;
  }
  const int32_t from = shell == 0 ? 0 : shellEnds[static_cast<size_t>(shell - 1)];
  // The last position is left out because it holds a separator. One triangle is 0 1 2 -2 -3 with
  // shellEnds[0] = 5, so k runs from 0 to 3. After SplitLastFace the stored end is the position of
  // the -3 itself, and the entry dropped is the -2 before it.
  const int32_t to = std::min(shellEnds[static_cast<size_t>(shell)] - 1, static_cast<int32_t>(faces.size()));
  for (int32_t k = std::max(from, 0); k < to; ++k) {
    const int32_t v = faces[static_cast<size_t>(k)];
    if (v >= 0 && static_cast<size_t>(v) < points.size() && Distance(points[static_cast<size_t>(v)], point) < CoarseTolerance) {
      return k;
    }
  }
  return -1;
}

bool CXBrepModel::GetFacePolygon(int32_t face, std::vector<P3Vector>& outPoints, std::vector<int32_t>& outLoops) const {
  if (face < 0 || face >= FaceCount()) return false;
  outPoints.clear();
  outLoops.clear();
  // Vertices are renumbered in the order met: 7 8 9 -1 4 5 6 -2 gives the loops 0 1 2 -1 3 4 5 -2.
  // An index outside points ends the polygon early, and the result is still true.
  for (size_t k = static_cast<size_t>(std::max(faceStarts[static_cast<size_t>(face)], 0)); k < faces.size(); ++k) {
    const int32_t v = faces[k];
    if (v >= 0) {
      if (static_cast<size_t>(v) >= points.size()) break;
      outPoints.push_back(points[static_cast<size_t>(v)]);
      outLoops.push_back(static_cast<int32_t>(outPoints.size() - 1));
    } else if (v == kHoleSeparator) {
      outLoops.push_back(kHoleSeparator);
    } else {
      break;
    }
  }
  outLoops.push_back(kFaceEnd);
  return true;
}

int32_t CXBrepModel::Compare(const CXBrepModel& other) const {
  if (points.size() != other.points.size()) return 3;
  std::vector<P3Vector> theirs;
  theirs.reserve(other.points.size());
  // The other model's points are placed once up front, since each of them may be compared with
  // every point of this one. Several points here may match the same point there.
  for (const P3Vector& p : other.points) theirs.push_back(other.transform.TransformPoint(p));
  for (const P3Vector& p : points) {
    const P3Vector mine = transform.TransformPoint(p);
    bool found = false;
    for (const P3Vector& q : theirs) {
      if (Distance(mine, q) < CoarseTolerance) {
        found = true;
        break;
      }
    }
    if (!found) return 3;
  }
  return 1;
}

int32_t CXBrepModel::BeginFace() {
  int32_t start = static_cast<int32_t>(faces.size());
  // Dropping the closing -3 lets the new face join the last shell. With 0 1 2 -2 -3 the face
  // starts at 4, where the -3 stood; EndFace puts a new -3 at the end.
  if (!faces.empty() && faces.back() == kShellEnd) {
    --start;
    faces.pop_back();
  }
  faceStarts.push_back(start);
  return start;
}

void CXBrepModel::EndFace(bool unlessEnded, int32_t* faceIndex) {
  if (!unlessEnded || faces.empty() || faces.back() != kFaceEnd) faces.push_back(kFaceEnd);
  if (faceIndex) *faceIndex = FaceCount() - 1;
  faces.push_back(kShellEnd);
  const auto length = static_cast<int32_t>(faces.size());
  if (shellEnds.empty()) {
    shellEnds.push_back(length);
  } else {
    // The last shell has grown, so its end moves to the new list length; only the first face of an
    // empty model adds an entry.
    shellEnds.back() = length;
  }
}

bool CXBrepModel::AddFace(const std::vector<P3Vector>& loopPoints, const std::vector<int32_t>& loops,
                          int32_t* faceIndex) {
  size_t end = 0;
  int32_t vertices = 0;
  // This pass only checks, so a refused face leaves the model unchanged. It stops at the first
  // entry below -1, and the vertex count of the last loop is tested after it, as no -1 follows
  // that loop.
  for (; end < loops.size() && loops[end] >= kHoleSeparator; ++end) {
    if (loops[end] == kHoleSeparator) {
      if (vertices < 3) return false;
      vertices = 0;
    } else if (static_cast<size_t>(loops[end]) >= loopPoints.size()) {
      return false;
    } else {
      ++vertices;
    }
  }
  if (loops.empty() || vertices < 3 || loops[0] < 0) return false;
  (void)BeginFace();
  for (size_t k = 0; k < end; ++k) {
    if (loops[k] < 0) {
      faces.push_back(loops[k]);
    } else {
      // Each use gets its own copy, so faces added here never share an index, even where their
      // corners coincide.
      points.push_back(loopPoints[static_cast<size_t>(loops[k])]);
      faces.push_back(static_cast<int32_t>(points.size() - 1));
    }
  }
  EndFace(true, faceIndex);
  return true;
}

bool CXBrepModel::AddPolygon(const std::vector<P3Vector>& polygonPoints, int32_t* faceIndex) {
  if (polygonPoints.size() < 3) return false;
  (void)BeginFace();
  for (const P3Vector& p : polygonPoints) {
    points.push_back(p);
    faces.push_back(static_cast<int32_t>(points.size() - 1));
  }
  EndFace(false, faceIndex);
  return true;
}

bool CXBrepModel::SplitLastFace() {
  if (shellEnds.size() != 1) return false;
  const size_t n = faceStarts.size();
  if (n < 2) return true;
  const int32_t start = faceStarts[n - 1];
  if (start < 0 || static_cast<size_t>(start) > faces.size()) return false;
  // The new -3 goes in front of the last face and pushes that face one place on. 0 1 2 -2 3 4 5 -2
  // -3 with starts 0 and 4 becomes 0 1 2 -2 -3 3 4 5 -2 -3, with starts 0 and 5 and shell ends 4
  // and 9.
  faces.insert(faces.begin() + start, kShellEnd);
  shellEnds[0] = start;
  faceStarts[n - 1] += 1;
  shellEnds.push_back(static_cast<int32_t>(faces.size() - 1));
  return true;
}
