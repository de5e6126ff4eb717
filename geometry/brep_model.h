// The polyhedral model of a boundary representation: vertices, planar faces
// with holes grouped into shells, the transform that places the vertices and
// a bounding box. The face list is one flat list of indices and separators:
//   0 or more  index into points
//   -1         before each inner loop (hole) of a face
//   -2         end of a face
//   -3         end of a shell
// A face is its outer loop without the first index repeated, each hole after
// a -1, closed by -2; a shell is a run of faces closed by -3.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/local_tran.h"

inline constexpr int32_t kHoleSeparator = -1;
inline constexpr int32_t kFaceEnd = -2;
inline constexpr int32_t kShellEnd = -3;

class CXBrepModel {
 public:
  CXBrepModel() = default;
  CXBrepModel(const CXBrepModel&) = default;
  CXBrepModel& operator=(const CXBrepModel&) = default;
  virtual ~CXBrepModel() = default;

  // Copies the lists, the flags, the transform, the box and skipShell.
  void AssignModel(const CXBrepModel& other);

  bool SetTransform(const LocalTran& tran) {
    transform.Assign(tran);
    return true;
  }
  // Every point through the transform (false without points).
  bool TransformPoints(const LocalTran& tran);
  bool InverseTransformPoints(const LocalTran& tran);
  // Multiplies the coordinates by the factors; nothing when they lie within
  // 0.00001 of (1, 1, 1).
  bool ScalePoints(const P3Vector& factors);
  // Negates y and reverses the direction of every loop.
  bool MirrorY();

  int32_t ShellCount() const { return static_cast<int32_t>(shellEnds.size()); }
  // The number of faces; faceStarts holds one entry per face and nothing else.
  int32_t FaceCount() const { return static_cast<int32_t>(faceStarts.size()); }
  // The box of the points in local coordinates; false without points.
  bool Bounds(P3Vector* min, P3Vector* max) const;
  // A point closer than 0.00001: with a shell index out of range its index in
  // points, with a valid one the position in faces of the first entry of that
  // shell that refers to one; -1 when none.
  int32_t FindVertex(const P3Vector& point, int32_t shell) const;
  // Face k as a standalone polygon: copies of its points and a loop list
  // (indices, -1 before holes, -2 at the end); false for k outside the faces.
  bool GetFacePolygon(int32_t face, std::vector<P3Vector>& outPoints, std::vector<int32_t>& outLoops) const;
  // 1 when both have as many points and every point of this one, placed,
  // lies within 0.00001 of some placed point of the other; else 3.
  int32_t Compare(const CXBrepModel& other) const;

  // Appends a face with holes (loops indexes loopPoints: the outer loop, then
  // -1 and each hole, optionally -2) to the last shell, one point copy per
  // use; false, and nothing changed, for a loop of fewer than three vertices
  // or an index outside loopPoints.
  bool AddFace(const std::vector<P3Vector>& loopPoints, const std::vector<int32_t>& loops, int32_t* faceIndex);
  // Appends a face without holes made of all the points in order.
  bool AddPolygon(const std::vector<P3Vector>& polygonPoints, int32_t* faceIndex);
  // Moves the last face of a one-shell representation into a shell of its own.
  bool SplitLastFace();

  std::vector<P3Vector> points;
  std::vector<int32_t> faces;
  std::vector<int32_t> faceStarts;
  // For each shell the position where it ends: the entries of shell s lie
  // after shellEnds[s - 1] and at or before shellEnds[s].
  std::vector<int32_t> shellEnds;
  bool loaded = false;
  bool closed = false;
  LocalTran transform;
  P3Vector boxMin;
  P3Vector boxMax;
  int32_t skipShell = -1;

 private:
  // Steps shared by AddFace and AddPolygon once the loops are accepted.
  int32_t BeginFace();
  void EndFace(bool unlessEnded, int32_t* faceIndex);
};

// Widens min and max by the point, coordinate by coordinate.
void ExtendBounds(const P3Vector& point, P3Vector& min, P3Vector& max);
