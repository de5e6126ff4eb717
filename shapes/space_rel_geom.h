// The geometry of space boundaries: a boundary representation whose faces
// are also held as planar faces with an owner each. A zone's faces are split
// against the faces of the elements around it: the piece an element face
// covers (facing it within the angle and lying within the distances of it)
// gets the element as owner, what stays uncovered is tried against the next
// faces. The opening panels that windows and doors are matched as are built
// here from their outline or as rectangles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"
#include "shapes/brep.h"

namespace shapes {

// The host element that owns a face; an index of 0 is no owner.
struct FaceOwner {
  int32_t elementType = 0;
  int32_t elementIndex = 0;
  int32_t reserved = 0;
};

class CXSpaceRelGeom : public CXBrep {
 public:
  // The tolerances of an object: pi/16 and 0.00002 each way.
  CXSpaceRelGeom() : CXSpaceRelGeom(kSpaceFaceAngle, kSpaceDefaultObjectFrontBack, kSpaceDefaultObjectFrontBack) {}
  CXSpaceRelGeom(double angle, double front, double back) { SetTolerances(angle, front, back); }
  CXSpaceRelGeom(const CXSpaceRelGeom&) = delete;
  CXSpaceRelGeom& operator=(const CXSpaceRelGeom&) = delete;
  ~CXSpaceRelGeom() override = default;

  // The body, the tolerances, the owners and the faces.
  CXSpaceRelGeom& Assign(const CXSpaceRelGeom& other);
  // The angle clamped to [-pi/2, pi/2], the distances to at least 0.00001.
  void SetTolerances(double angle, double front, double back);

  // The planar faces of the body's faces in order, once.
  bool BuildFaces();
  bool ClearFaces();
  // The planar faces, built first when needed.
  int32_t FaceCount();
  bool GetFace(int32_t index, CXFace3D** out);
  bool AppendFace(const CXFace3D& face, int32_t* index);
  bool SetFace(int32_t index, const CXFace3D& face);
  // One owner record per face, none owned.
  bool ResetOwners();
  // No owner for an element index of 0; false for a face index outside.
  bool SetOwner(int32_t face, int32_t elementType, int32_t elementIndex);
  bool HasOwner(int32_t face) const {
    return face >= 0 && size_t(face) < owners.size() && owners[size_t(face)].elementIndex != 0;
  }

  // Splits this body's faces against the other's: the distances are this
  // body's plus the extras, the angle this body's plus the extra. A face
  // already owned is passed over; the pieces a split appends are walked too,
  // never again against the face that split them. False when a face could
  // not be replaced or appended.
  bool MatchFaces(CXSpaceRelGeom& other, int32_t elementType, int32_t elementIndex, double extraFront,
                  double extraBack, double extraAngle);
  // Empties every face that lies wholly in the box (centred at the
  // transform's origin, sizes along its axes).
  bool ClearFacesInBox(const LocalTran& box, const P3Vector& size);

  double angleTolerance = kSpaceFaceAngle;
  double frontTolerance = kSpaceDefaultObjectFrontBack;
  double backTolerance = kSpaceDefaultObjectFrontBack;
  std::vector<FaceOwner> owners;
  bool facesBuilt = false;
  std::vector<CXFace3D> planarFaces;
};

// What the opening panels of a wall are built from: the ends of its
// reference line at the wall's base (the story's level plus the base
// offset, the frame the bodies are in), the thickness at each end, the
// offset of the reference line, the arc angle (0 when straight) and the
// reference side.
struct OpeningWall {
  P3Vector begin;
  P3Vector end;
  double startThickness = 0;
  double endThickness = 0;
  double referenceOffset = 0;
  double arcAngle = 0;
  bool flipped = false;
};

// The wall of a loaded host wall element; false for any other element.
bool ReadOpeningWall(CXAPIElement& wall, OpeningWall* out);

// The two-sided panel of an opening at `position` along the wall (its
// centre), sill above the base, width by height, in the wall's middle: the
// section of the wall's body around it, or two rectangles when the body
// gives none. Out: the extra front distance that lets the zone faces on the
// wall's surfaces reach the panel (half the thickness there plus the
// sagitta of a curved wall), the extra angle of a curved wall, and the box
// of the opening through the wall. False for a wall shorter than 0.00001 or
// a panel that cannot be built.
bool BuildOpeningSolid(const CXBrepModel& wallBody, const OpeningWall& wall, double position, double sill, double width,
                       double height, CXSpaceRelGeom& opening, double* extraFront, double* extraAngle, LocalTran* box,
                       P3Vector* boxSize);

// The windows of the wall's chain, then its doors, each matched as its
// panel against the zone after the zone's faces in its box were emptied.
// False when the wall has no wall data or an opening cannot be prepared.
bool MatchWallOpenings(CXSpaceRelGeom& zone, const CXBrepModel& wallBody, CXAPIElement& wall);

// One element that may bound a zone, and the box of its body's points.
struct SpaceElementRef {
  int32_t elementType = 0;
  int32_t elementIndex = 0;
  P3Vector boxMin;
  P3Vector boxMax;
};

// Called once per element matched.
class CXSpaceProgress {
 public:
  virtual ~CXSpaceProgress() = default;
  virtual void Step(int32_t n) = 0;
};

// The zone (owners reset) matched against the elements of its list, list[0]
// being the zone itself, in list order: a wall's openings before the wall.
// The elements' faces are built for the matching and released after it.
bool ComputeSpaceFaces(CXSpaceRelGeom& zone, const std::vector<SpaceElementRef>& references,
                       std::vector<std::unique_ptr<CXSpaceRelGeom>>& bodies, const std::vector<int32_t>& list,
                       CXSpaceProgress* progress);

// Two vertical rectangles through the base point, width by height, facing
// na and nb (one rectangle traversed both ways when nb is -na).
bool AddOpeningRectangles(const P3Vector& base, const P3Vector& na, double width, double height, const P3Vector& nb,
                          CXBrepModel& body);
// The opening's outline (in the plane of its section, about the centre)
// added twice, facing na and facing nb; false for fewer than three points or
// a direction that is not horizontal.
bool AddOpeningSections(const std::vector<P3Vector>& outline, const P3Vector& across, const P3Vector& centre,
                        const P3Vector& na, const P3Vector& nb, CXBrepModel& body);

}  // namespace shapes
