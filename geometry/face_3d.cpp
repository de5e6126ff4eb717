/*
 * Places a flat polygon in space: the points stay two-dimensional in the base class, and a frame
 * maps them to body coordinates on the way out. SetPolygon3D, SetFrame and SetFromFace2D establish
 * the plane and raise planeValid, which GetOuterVertex3D and ComputeCorners require.
 * ComputeCorners keeps its result until Clear drops it.
 */
#include "geometry/face_3d.h"

#include <cmath>

#include "geometry/contour_measures.h"

namespace {

constexpr double kTol = CoarseTolerance;

void IdentityFrame(LocalTran& frame) {
  frame.SetIdentity();
  frame.Singular = false;
  frame.InverseCurrent = true;
  frame.Valid = true;
}

}  // namespace

CXFace3D::CXFace3D() { IdentityFrame(frame); }

CXFace3D::CXFace3D(const std::vector<P3Vector>& source, const std::vector<int32_t>& sourceLoops) {
  IdentityFrame(frame);
  (void)SetPolygon3D(source, sourceLoops);
}

void CXFace3D::Clear() {
  CXFace2D::Clear();
  IdentityFrame(frame);
  normal = GlobalZAxis;
  planeValid = false;
  cornersValid = false;
}

void CXFace3D::SetFromFace2D(const CXFace2D& face) {
  // Clearing first would empty the very points about to be copied.
  if (&face == this) return;
  Clear();
  CXFace2D::operator=(face);
  IdentityFrame(frame);
  normal = GlobalZAxis;
  planeValid = true;
}

bool CXFace3D::SetPolygon3D(const std::vector<P3Vector>& source, const std::vector<int32_t>& sourceLoops) {
  Clear();
  P3Vector origin, r, x, n;
  int32_t count = 0;
  for (const int32_t e : sourceLoops) {
    if (e < 0) break;
    const P3Vector v = PointAt(source, e);
    if (count == 0) {
      origin = v;
    } else if (count == 1) {
      r = P3Vector::Subtract(v, origin);
      x = P3Vector::Normalized(r);
    } else {
      const P3Vector d = P3Vector::Subtract(v, origin);
      // r is the previous spoke from the origin: for (0, 0, 5), (1, 0, 5), (1, 1, 5) the spokes
      // (1, 0, 0) and (1, 1, 0) give n = (0, 0, 1).
      n.AddInPlace(P3Vector::Cross(r, d));
      r = d;
    }
    ++count;
  }
  if (count < 3 || P3Vector::Length(n) < kTol) return false;
  const LocalPlace place(origin, P3Vector::Normalized(n), x);
  SetFrame(LocalTran(&place));
  // SetPolygon calls the base class's Clear, which is not virtual, so the frame and planeValid set
  // just above survive. A virtual Clear would reset the frame before the points are mapped through
  // it.
  return SetPolygon(source, sourceLoops, &frame);
}

void CXFace3D::SetFrame(const LocalTran& transform) {
  frame.Assign(transform);
  normal = frame.TransformDirection(GlobalZAxis);
  planeValid = true;
}

bool CXFace3D::GetOuterVertex3D(int32_t i, P3Vector* out) const {
  P3Vector p;
  if (!planeValid || !GetOuterVertex(i, &p)) return false;
  if (out) *out = frame.TransformPoint(p);
  return true;
}

bool CXFace3D::GetPolygon3D(std::vector<P3Vector>& outPoints, std::vector<int32_t>& outLoops) const {
  return GetPolygon(outPoints, outLoops, &frame);
}

bool CXFace3D::ComputeCorners() {
  if (cornersValid) return true;
  P3Vector min, max;
  if (!planeValid || !GetBounds(&min, &max)) return false;
  corners[0] = frame.TransformPoint(min);
  corners[1] = frame.TransformPoint(max);
  corners[2] = frame.TransformPoint(P3Vector(min.x, max.y, 0));
  cornersValid = true;
  return true;
}

bool CXFace3D::LiesInBox(const LocalTran& box, const P3Vector& size, bool* out) const {
  LocalTran inverse(box);
  const double hx = size.x * 0.5 + kTol, hy = size.y * 0.5 + kTol, hz = size.z * 0.5 + kTol;
  bool inside = true;
  P3Vector v;
  // The loop ends when no vertex is left; a face without a plane yields none and counts as inside.
  // Vertices suffice because the box is convex.
  for (int32_t i = 0; GetOuterVertex3D(i, &v); ++i) {
    P3Vector q;
    if (!inverse.InverseTransformPoint(v, &q)) q = v;
    if (std::fabs(q.x) > hx || std::fabs(q.y) > hy || std::fabs(q.z) > hz) {
      inside = false;
      break;
    }
  }
  if (out) *out = inside;
  return true;
}

bool CXFace3D::ChangeFrame(const LocalTran& oldFrame, const LocalTran& newFrame) {
  LocalTran target(newFrame);
  for (P3Vector& p : points) {
    P3Vector q;
    if (!target.InverseTransformPoint(oldFrame.TransformPoint(p), &q)) q = oldFrame.TransformPoint(p);
    q.z = 0;
    p = q;
  }
  // Both were measured in the old frame's coordinates.
  boundsValid = false;
  areaValid = false;
  return true;
}
