/*
 * Keeps a body's planar faces beside the body itself, with an owner for each face, and splits
 * those faces where another body covers them. The faces are built from the body on first need and
 * from then on live apart from it: matching replaces and appends faces without touching the body.
 * The owners run parallel to the faces by index, so faces are emptied or replaced in place, not
 * erased, while matching goes on. The free functions at the end build the panels that stand for a
 * wall's openings in such a match.
 */
#include "shapes/space_rel_geom.h"

#include <algorithm>
#include <cmath>

namespace shapes {

// The faces travel with facesBuilt and the owners, so a copy of a zone can be cut while its source
// keeps its own faces.
CXSpaceRelGeom& CXSpaceRelGeom::Assign(const CXSpaceRelGeom& other) {
  if (&other == this) return *this;
  CXBrep::Assign(other);
  angleTolerance = other.angleTolerance;
  frontTolerance = other.frontTolerance;
  backTolerance = other.backTolerance;
  owners = other.owners;
  facesBuilt = other.facesBuilt;
  planarFaces = other.planarFaces;
  return *this;
}

// A negative angle is kept down to -kHalfPi; MatchFaces raises the sum with its extra angle to at
// least 0.
void CXSpaceRelGeom::SetTolerances(double angle, double front, double back) {
  angleTolerance = std::clamp(angle, -kHalfPi, kHalfPi);
  frontTolerance = std::max(front, CoarseTolerance);
  backTolerance = std::max(back, CoarseTolerance);
}

bool CXSpaceRelGeom::BuildFaces() {
  if (facesBuilt) return true;
  planarFaces.clear();
  std::vector<P3Vector> facePoints;
  std::vector<int32_t> faceLoops;
  for (int32_t f = 0; f < CXBrepModel::FaceCount(); ++f) {
    facePoints.clear();
    faceLoops.clear();
    // A face whose polygon cannot be read still takes its place, so planar face f starts out as
    // face f of the body.
    if (!GetFacePolygon(f, facePoints, faceLoops)) faceLoops.assign(1, kFaceEnd);
    CXFace3D face(facePoints, faceLoops);
    (void)face.ComputeCorners();
    planarFaces.push_back(face);
  }
  facesBuilt = true;
  return true;
}

// Cuts made by MatchFaces are lost, as the next use builds the faces from the body again. The
// owners stay, so a matched zone would need ResetOwners after this.
bool CXSpaceRelGeom::ClearFaces() {
  if (facesBuilt) {
    planarFaces.clear();
    facesBuilt = false;
  }
  return true;
}

// Builds the faces if needed and counts them with the pieces matching added, unlike
// CXBrepModel::FaceCount, which counts the body's own.
int32_t CXSpaceRelGeom::FaceCount() {
  if (!BuildFaces()) return -1;
  return static_cast<int32_t>(planarFaces.size());
}

// The pointer leads into planarFaces and holds only until a face is appended or the faces are
// cleared.
bool CXSpaceRelGeom::GetFace(int32_t index, CXFace3D** out) {
  if (index < 0 || index >= FaceCount()) return false;
  if (out) *out = &planarFaces[size_t(index)];
  return true;
}

// Refused before the faces are built, because BuildFaces would clear the appended face away.
bool CXSpaceRelGeom::AppendFace(const CXFace3D& face, int32_t* index) {
  if (!facesBuilt) return false;
  planarFaces.push_back(face);
  if (index) *index = static_cast<int32_t>(planarFaces.size()) - 1;
  return true;
}

bool CXSpaceRelGeom::SetFace(int32_t index, const CXFace3D& face) {
  if (!facesBuilt || index < 0 || size_t(index) >= planarFaces.size()) return false;
  planarFaces[size_t(index)] = face;
  return true;
}

bool CXSpaceRelGeom::ResetOwners() {
  owners.assign(size_t(std::max(FaceCount(), 0)), FaceOwner());
  return true;
}

// An element index of 0 means no owner, whatever the type.
bool CXSpaceRelGeom::SetOwner(int32_t face, int32_t elementType, int32_t elementIndex) {
  if (face < 0 || face >= FaceCount()) return false;
  if (owners.size() < planarFaces.size()) owners.resize(planarFaces.size());
  owners[size_t(face)] = elementIndex != 0 ? FaceOwner{elementType, elementIndex, 0} : FaceOwner();
  return true;
}

// Faces that have an owner are passed over, so the order of calls decides who gets a face. The
// extras widen this zone's own tolerances; those of other are not used.
bool CXSpaceRelGeom::MatchFaces(CXSpaceRelGeom& other, int32_t elementType, int32_t elementIndex, double extraFront,
                                double extraBack, double extraAngle) {
  const double front = std::fabs(extraFront + frontTolerance);
  const double back = std::fabs(extraBack + backTolerance);
  const double cosine = std::cos(std::max(extraAngle + angleTolerance, 0.0));
  const int32_t otherCount = other.FaceCount();
  if (FaceCount() < 0 || otherCount < 0) return false;
  if (owners.size() < planarFaces.size()) owners.resize(planarFaces.size());
  // For each face the other's faces it was compared with already.
  std::vector<std::vector<int32_t>> compared(planarFaces.size());
  bool ok = true;
  // FaceCount is read anew each round, so uncovered pieces appended below get their turn against
  // the rest of other's faces.
  for (int32_t i = 0; ok && i < FaceCount(); ++i) {
    for (int32_t j = 0; ok && j < otherCount && !HasOwner(i); ++j) {
      const std::vector<int32_t>& done = compared[size_t(i)];
      if (std::find(done.begin(), done.end(), j) != done.end()) continue;
      CXFace3DOperations operations(planarFaces[size_t(i)], other.planarFaces[size_t(j)], cosine, front, back);
      std::vector<CXFace3D> covered, uncovered;
      (void)operations.Intersect3D(covered);
      if (covered.empty()) continue;
      (void)operations.Subtract3D(uncovered);
      // A face covered whole stays in one piece instead of being replaced by the covered parts.
      if (uncovered.empty()) {
        ok = SetOwner(i, elementType, elementIndex);
        continue;
      }
      // A copy, because append grows compared and may move the vector done refers to. The pieces
      // inherit it and are not tried against j again.
      std::vector<int32_t> list = done;
      list.push_back(j);
      // The first covered piece takes slot i, the rest go to the end. With 6 faces, one covered
      // and two uncovered pieces leave 8, the unowned ones at 6 and 7.
      ok = SetFace(i, covered[0]) && SetOwner(i, elementType, elementIndex);
      const auto append = [&](const CXFace3D& piece, int32_t type, int32_t index) {
        int32_t at = -1;
        ok = ok && AppendFace(piece, &at) && SetOwner(at, type, index);
        if (ok) compared.push_back(list);
      };
      for (size_t k = 1; k < covered.size(); ++k) append(covered[k], elementType, elementIndex);
      for (const CXFace3D& piece : uncovered) append(piece, 0, 0);
    }
  }
  return ok;
}

bool CXSpaceRelGeom::ClearFacesInBox(const LocalTran& box, const P3Vector& size) {
  if (FaceCount() < 0) return false;
  for (CXFace3D& face : planarFaces) {
    bool inside = false;
    if (face.LiesInBox(box, size, &inside) && inside) face.Clear();
  }
  return true;
}

namespace {

bool Horizontal(const P3Vector& v) { return std::fabs(v.z) <= CoarseTolerance; }

// A vertical rectangle through the base point facing n.
bool AddRectangle(const P3Vector& base, const P3Vector& n, double width, double height, CXBrepModel& body) {
  // n must be horizontal and of unit length, or the width comes out wrong. For n = (1, 0, 0) the
  // corners run from y = +width/2 up, across and down, counterclockwise seen from the side n
  // points to.
  const P3Vector x = P3Vector::Cross(GlobalZAxis, n);
  const P3Vector p0 = P3Vector::Add(base, P3Vector::ScaleBy(x, width / 2));
  const P3Vector p1 = P3Vector::Add(p0, P3Vector::ScaleBy(GlobalZAxis, height));
  const P3Vector p2 = P3Vector::Subtract(p1, P3Vector::ScaleBy(x, width));
  const P3Vector p3 = P3Vector::Subtract(p2, P3Vector::ScaleBy(GlobalZAxis, height));
  int32_t index = -1;
  return body.AddPolygon({p0, p1, p2, p3}, &index);
}

}  // namespace

bool AddOpeningRectangles(const P3Vector& base, const P3Vector& na, double width, double height, const P3Vector& nb,
                          CXBrepModel& body) {
  return AddRectangle(base, na, width, height, body) && AddRectangle(base, nb, width, height, body);
}

bool AddOpeningSections(const std::vector<P3Vector>& outline, const P3Vector& across, const P3Vector& centre,
                        const P3Vector& na, const P3Vector& nb, CXBrepModel& body) {
  if (outline.size() < 3 || !Horizontal(across) || !Horizontal(na) || !Horizontal(nb)) return false;
  for (const P3Vector& n : {na, nb}) {
    const P3Vector x = P3Vector::Cross(GlobalZAxis, P3Vector::Normalized(n));
    const bool along = P3Vector::Dot(across, n) >= 0;
    // The frame's axis is kept on the side of across for both normals, so the outline is not
    // mirrored; where n points the other way, reversing the points turns the panel round instead.
    const LocalPlace place(centre, along ? n : P3Vector::ScaleBy(n, -1), along ? x : P3Vector::ScaleBy(x, -1));
    const LocalTran frame(&place);
    std::vector<P3Vector> points;
    for (const P3Vector& p : outline) points.push_back(frame.TransformPoint(p));
    if (!along) std::reverse(points.begin(), points.end());
    int32_t index = -1;
    if (!body.AddPolygon(points, &index)) return false;
  }
  return true;
}

}  // namespace shapes
