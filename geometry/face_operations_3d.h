// CXFace3DOperations: the face operations for two faces in space. The first
// face A is the one divided, the second B the one that may cover it. The pair
// is taken only when the faces face each other within the cosine limit and B
// lies in A's plane between the back distance behind it and the front
// distance in front of it; B is then brought into A's coordinates, flattened
// onto A's plane, and every result is placed back with A's frame.
#pragma once

#include <vector>

#include "geometry/face_3d.h"
#include "geometry/face_operations_2d.h"

class CXFace3DOperations : public CXFace2DOperations {
 public:
  // A is not changed; B only gets its corners computed.
  CXFace3DOperations(const CXFace3D& a, CXFace3D& b, double cosineLimit, double front, double back);
  ~CXFace3DOperations() override = default;

  // The pieces of A that B covers, and those it does not. Both always
  // answer true: a pair that was not taken gives no face, as an empty
  // intersection does.
  bool Intersect3D(std::vector<CXFace3D>& out);
  bool Subtract3D(std::vector<CXFace3D>& out);

  bool ready = false;
  LocalTran frame;

 private:
  void Place(const std::vector<CXFace2D>& pieces, std::vector<CXFace3D>& out) const;
};
