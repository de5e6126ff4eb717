// CXFace3D: a CXFace2D placed in space. Its frame maps the face's two-
// dimensional coordinates (z 0 is the face's plane) into the coordinates of
// the body it came from; the normal is the frame's Z axis; the three corners
// of its plane box in body coordinates are what a facing face is measured
// against.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/face_2d.h"

class CXFace3D : public CXFace2D {
 public:
  // An empty face: identity frame, zero normal, no plane.
  CXFace3D();
  // The polygon in body coordinates placed by SetPolygon3D; one that cannot
  // be placed leaves a cleared face without plane.
  CXFace3D(const std::vector<P3Vector>& points, const std::vector<int32_t>& loops);
  CXFace3D(const CXFace3D&) = default;
  CXFace3D& operator=(const CXFace3D&) = default;
  ~CXFace3D() override = default;

  void Clear();
  // The 2D face with the identity frame: its own coordinates are the body's.
  void SetFromFace2D(const CXFace2D& face);
  // The frame from the outer loop (origin its first vertex, x along its
  // first edge, z its normal by the right-hand rule), then every point in it
  // flattened onto the plane; false, a cleared face, for fewer than three
  // vertices or an area vector shorter than 0.00001.
  bool SetPolygon3D(const std::vector<P3Vector>& points, const std::vector<int32_t>& loops);
  void SetFrame(const LocalTran& transform);
  bool GetOuterVertex3D(int32_t i, P3Vector* out) const;
  bool GetPolygon3D(std::vector<P3Vector>& outPoints, std::vector<int32_t>& outLoops) const;
  // Corners of the plane box: (min x, min y), (max x, max y), (min x, max y).
  bool ComputeCorners();
  // Whether every outer vertex lies in the box (the transform's frame, half
  // the sizes plus 0.00001 each way); holes are not examined.
  bool LiesInBox(const LocalTran& box, const P3Vector& size, bool* out) const;
  // Every point mapped from the old frame into the new one and flattened;
  // the frame itself is the caller's to assign.
  bool ChangeFrame(const LocalTran& oldFrame, const LocalTran& newFrame);

  bool planeValid = false;
  LocalTran frame;
  P3Vector normal;
  bool cornersValid = false;
  P3Vector corners[3];
};
