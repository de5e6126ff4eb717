/*
 * Screens a pair of spatial faces on construction, builds the planar graph from them, and lifts
 * each planar result back through the stored frame.
 */
#include "geometry/face_operations_3d.h"

#include <cmath>

CXFace3DOperations::CXFace3DOperations(const CXFace3D& a, CXFace3D& b, double cosineLimit, double front,
                                       double back) {
  if (!a.planeValid || !b.planeValid) return;
  // The normals must oppose: with a limit of 0.9 of either sign, a dot product of -0.95 passes and
  // 0.95 does not.
  if (!(P3Vector::Dot(a.normal, b.normal) <= -std::fabs(cosineLimit))) return;
  if (!b.cornersValid && !b.ComputeCorners()) return;
  LocalTran aFrame(a.frame);
  for (const P3Vector& corner : b.corners) {
    P3Vector local;
    if (!aFrame.InverseTransformPoint(corner, &local)) return;
    // One corner outside the range rejects the whole pair, and the negated test rejects NaN too.
    if (!(-back <= local.z && local.z <= front)) return;
  }
  CXFace3D t = b;
  if (!(t.frame == a.frame)) {
    (void)t.ChangeFrame(t.frame, a.frame);
    t.frame.Assign(a.frame);
    t.cornersValid = false;
  }
  BuildGraph(a, t);
  frame.Assign(a.frame);
  ready = true;
}

void CXFace3DOperations::Place(const std::vector<CXFace2D>& pieces, std::vector<CXFace3D>& out) const {
  for (const CXFace2D& piece : pieces) {
    CXFace3D r;
    r.SetFromFace2D(piece);
    r.frame.Assign(frame);
    r.normal = frame.TransformDirection(GlobalZAxis);
    r.planeValid = true;
    out.push_back(r);
  }
}

bool CXFace3DOperations::Intersect3D(std::vector<CXFace3D>& out) {
  if (!ready) return true;
  // A failed Intersect empties its list, so a local one protects faces already in out.
  std::vector<CXFace2D> pieces;
  (void)Intersect(pieces);
  Place(pieces, out);
  return true;
}

bool CXFace3DOperations::Subtract3D(std::vector<CXFace3D>& out) {
  if (!ready) return true;
  std::vector<CXFace2D> pieces;
  (void)Subtract(pieces);
  Place(pieces, out);
  return true;
}
