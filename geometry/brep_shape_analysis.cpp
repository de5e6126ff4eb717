/*
 * Reads a stored face list to find out whether a body can be expressed as a slab outline or as a
 * straight wall with holes and cut planes. BrepSlabOutline leaves the recognition and the
 * placement to the slab helpers and copies the top face in between. BrepWallHolesAndCuts first
 * rejects bodies with several shells or a concave loop, then collects the holes, and only then
 * classifies the faces. The vector outputs filled here are appended to, not cleared.
 */
#include "geometry/brep_shape_analysis.h"

#include <algorithm>
#include <cmath>

#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/slab_recognition.h"

namespace {

constexpr double kTol = CoarseTolerance;

// The position after the last entry of face k: the next face's start, or
// the end of the list for the last face.
size_t FaceStop(const CXBrepModel& brep, size_t k) {
  return k + 1 < brep.faceStarts.size() ? size_t(std::max(brep.faceStarts[k + 1], 0)) : brep.faces.size();
}

}  // namespace

bool BrepSlabOutline(const CXBrepModel& brep, std::vector<P3Vector>& outlinePoints, std::vector<int32_t>& contourEnds,
                     std::vector<double>& values, LocalPlace* placement, double* thickness, std::string* trace) {
  int32_t bottom = -1, top = -1;
  double t = 0;
  if (!FindSlabFaces(brep.points, brep.faces, &bottom, &top, &t)) return false;
  if (thickness) *thickness = t;
  contourEnds.push_back(0);
  outlinePoints.push_back(P3Vector());
  size_t contourFirst = outlinePoints.size();
  // top is a position in faces, and the copy runs from there to the end of that face. For empty
  // vectors, a four-cornered top takes outlinePoints to 6 entries and contourEnds to 0, 5; a
  // triangular hole adds 4 more and the end 9.
  for (size_t r = size_t(top); r < brep.faces.size(); ++r) {
    const int32_t e = brep.faces[r];
    if (e >= 0) {
      outlinePoints.push_back(PointAt(brep.points, e));
      continue;
    }
    if (contourFirst < outlinePoints.size()) {
      outlinePoints.push_back(outlinePoints[contourFirst]);
      contourEnds.push_back(int32_t(outlinePoints.size()) - 1);
    }
    contourFirst = outlinePoints.size();
    if (e < kHoleSeparator) break;
  }
  return SlabOutlinePlacement(brep.points, brep.faces, top, placement, &values, trace);
}

bool BrepExtents(const CXBrepModel& brep, double* lowestZ, double* height, double* depth, double* offset) {
  P3Vector lo, hi;
  if (!brep.Bounds(&lo, &hi)) return false;
  if (lowestZ) *lowestZ = lo.z;
  if (height) *height = hi.z - lo.z;
  if (depth) *depth = hi.y - lo.y;
  // With y from -0.2 to 0.1 the depth is 0.3 and the offset 0.2; a body that starts at y = 0.1 has
  // offset 0.
  if (offset) *offset = -lo.y < 0 ? 0.0 : -lo.y;
  return true;
}

bool BrepHasConcaveLoop(const CXBrepModel& brep) {
  const std::vector<int32_t>& faces = brep.faces;
  for (const int32_t start : brep.faceStarts) {
    size_t p = size_t(std::max(start, 0));
    while (p < faces.size()) {
      if (faces[p] < 0) break;
      P3Vector area;
      // A loop without an area vector ends the scan of its face, and holes after it are not looked
      // at.
      if (!ContourAreaVector(brep.points, faces, int32_t(p), &area)) break;
      if (!IsContourConvex(brep.points, faces, int32_t(p), area)) return true;
      while (p < faces.size() && faces[p] >= 0) ++p;
      if (p >= faces.size() || faces[p] != kHoleSeparator) break;
      ++p;
    }
  }
  return false;
}

bool BrepWallHolesAndCuts(const CXBrepModel& brep, std::vector<P3Vector>& cutPlanes, std::vector<P3Vector>& holePoints,
                          std::vector<int32_t>& holeEnds) {
  if (brep.ShellCount() != 1 || BrepHasConcaveLoop(brep)) return false;
  std::vector<P3Vector> collected;
  std::vector<int32_t> holeVertices;
  int32_t holeFirst = 0;
  // All holes are gathered before any face is classified, because a reveal may be listed ahead of
  // the face that has the hole.
  for (size_t k = 0; k < brep.faceStarts.size(); ++k) {
    bool inHole = false;
    for (size_t r = size_t(std::max(brep.faceStarts[k], 0)); r < FaceStop(brep, k) && r < brep.faces.size(); ++r) {
      const int32_t e = brep.faces[r];
      if (e >= 0) {
        if (inHole) {
          collected.push_back(PointAt(brep.points, e));
          holeVertices.push_back(e);
        }
        continue;
      }
      // A hole is complete only at the separator after it, so it is checked and copied there.
      // holeFirst marks where the current hole starts in collected.
      if (inHole) {
        const auto count = int32_t(collected.size());
        P3Vector area;
        // A hole across the wall has its area vector along y alone, so an x or z part beyond the
        // tolerance rejects the body.
        if (RangeAreaVector(collected, holeFirst, count - 1, &area) &&
            (std::fabs(area.x) > kTol || std::fabs(area.z) > kTol))
          return false;
        holePoints.insert(holePoints.end(), collected.begin() + holeFirst, collected.end());
        holeEnds.push_back(int32_t(holePoints.size()));
        holeFirst = count;
      }
      inHole = e == kHoleSeparator;
    }
  }
  // Every face counts, the last as well: a mitred or sloped face written
  // last would leave the body taken for a box.
  for (size_t k = 0; k < brep.faceStarts.size(); ++k) {
    const int32_t start = brep.faceStarts[k];
    P3Vector area;
    if (!ContourAreaVector(brep.points, brep.faces, start, &area)) break;
    const P3Vector n = P3Vector::Normalized(area);
    const int32_t first = brep.faces[size_t(start)];
    // A face counts as a reveal when its first vertex is one of the hole vertices. The match is by
    // index, not by position, so it needs faces that share their points.
    const bool reveal = std::find(holeVertices.begin(), holeVertices.end(), first) != holeVertices.end();
    if (reveal) {
      if (std::fabs(n.y) > kTol) return false;
    } else if (std::fabs(n.z) >= kTol && (std::fabs(n.x) > kTol || std::fabs(n.y) > kTol)) {
      cutPlanes.push_back(n);
      cutPlanes.push_back(PointAt(brep.points, first));
    } else if (std::fabs(n.z) < kTol && std::fabs(n.x) > kTol && std::fabs(n.y) > kTol) {
      return false;
    }
  }
  return true;
}
