#include "geometry/face_sets.h"

#include <algorithm>
#include <cmath>

namespace {

// The local face list copied into the model as one shell, each vertex
// through modelIndex (negative: left out), a separator never twice in a
// row, a face without a vertex left without a start.
template <class ModelIndex>
void AppendMergedFaces(CXBrepModel& brep, const std::vector<int32_t>& localFaces, ModelIndex modelIndex) {
  std::vector<int32_t>& faces = brep.faces;
  bool newFace = true;
  bool faceHasVertex = false;
  for (int32_t h : localFaces) {
    if (newFace) {
      brep.faceStarts.push_back(int32_t(faces.size()));
      newFace = false;
      faceHasVertex = false;
    }
    if (h >= 0) {
      const int32_t g = modelIndex(h);
      if (g >= 0) {
        faces.push_back(g);
        faceHasVertex = true;
      }
    } else if (h == kHoleSeparator || h == kFaceEnd) {
      if (!faces.empty() && faces.back() != h) faces.push_back(h);
      if (h == kFaceEnd) {
        if (!faceHasVertex) brep.faceStarts.pop_back();
        newFace = true;
      }
    }
  }
  if (!newFace && !faceHasVertex) brep.faceStarts.pop_back();
  if (faces.empty() || faces.back() != kShellEnd) {
    faces.push_back(kShellEnd);
    brep.shellEnds.push_back(int32_t(faces.size() - 1));
  }
}

}  // namespace

void MergeFaceSet(CXBrepModel& brep, const std::vector<P3Vector>& localPoints,
                  const std::vector<int32_t>& localFaces, CXHash<P3Vector>& weld) {
  // Each local point is looked up once; the faces take the indices the weld
  // gives for good and ask the hash only for the others.
  std::vector<int32_t> settled;
  settled.reserve(localPoints.size());
  for (const P3Vector& p : localPoints) {
    bool forGood = false;
    const int32_t g = weld.Weld(p, brep.points, &forGood);
    settled.push_back(forGood ? g : -1);
  }
  AppendMergedFaces(brep, localFaces, [&](int32_t h) {
    if (size_t(h) >= localPoints.size()) return -1;
    return settled[size_t(h)] >= 0 ? settled[size_t(h)] : weld.Find(localPoints[size_t(h)]);
  });
}

void MergeWeldedFaceSet(CXBrepModel& brep, const std::vector<P3Vector>& localPoints,
                        const std::vector<int32_t>& localFaces) {
  // A new weld adds every such point in turn, each a finite one for good:
  // nothing before it in its chain equals it, as nothing did when the
  // local weld added it. A point that is not finite is added too, and never
  // found.
  // The points are read once, to be copied and checked: at a million
  // faces they lie beyond the processor's caches, and the faces would read
  // a point again at every corner only to find it finite.
  const auto offset = int32_t(brep.points.size());
  // Room as a range insert makes it: at least double, so that many sets
  // in one model still cost their points once.
  const size_t size = brep.points.size();
  if (brep.points.capacity() < size + localPoints.size())
    brep.points.reserve(size + std::max(size, localPoints.size()));
  bool allFinite = true;
  for (const P3Vector& p : localPoints) {
    allFinite = allFinite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    brep.points.push_back(p);
  }
  AppendMergedFaces(brep, localFaces, [&](int32_t h) {
    if (size_t(h) >= localPoints.size()) return -1;
    if (allFinite) return offset + h;
    const P3Vector& p = localPoints[size_t(h)];
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? offset + h : -1;
  });
}

void AppendShell(CXBrepModel& brep, const std::vector<int32_t>& localFaces,
                 const std::vector<P3Vector>& localPoints, CXHash<P3Vector>& weld,
                 const std::vector<int32_t>& settled) {
  std::vector<int32_t>& faces = brep.faces;
  size_t faceBegin = faces.size();
  int32_t smallestLoop = 3, currentLoop = 0;
  bool newFace = true;
  for (int32_t d : localFaces) {
    if (newFace) {
      brep.faceStarts.push_back(int32_t(faces.size()));
      newFace = false;
    }
    if (d < 0) {
      smallestLoop = std::min(smallestLoop, currentLoop);
      currentLoop = 0;
      faces.push_back(d);
      if (d == kFaceEnd) {
        if (smallestLoop < 3) {
          faces.resize(faceBegin);
          brep.faceStarts.pop_back();
        }
        smallestLoop = 3;
        faceBegin = faces.size();
        newFace = true;
      }
      continue;
    }
    if (size_t(d) >= localPoints.size()) continue;
    const P3Vector& p = localPoints[size_t(d)];
    const int32_t g = size_t(d) < settled.size() && settled[size_t(d)] >= 0 ? settled[size_t(d)] : weld.Find(p);
    if (g < 0) continue;
    if (!faces.empty() && faces.back() >= 0) {
      const int32_t h = faces.back();
      if (g == h || !PointsDiffer(p, brep.points[size_t(h)])) continue;
    }
    faces.push_back(g);
    ++currentLoop;
  }
  // A face start with no face behind it (the list ended without its -2).
  if (!newFace && brep.faceStarts.back() == int32_t(faces.size())) brep.faceStarts.pop_back();
  faces.push_back(kShellEnd);
  brep.shellEnds.push_back(int32_t(faces.size()));
}
