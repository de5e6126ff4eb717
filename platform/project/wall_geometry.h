// A host wall's geometry from its element: its reference line (straight or
// an arc), the band of its thickness across that line, its plan outline,
// its height above its story, its gables and the holes of its doors and
// windows, and from them its 3D body.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/project/elements.h"
#include "platform/project/model3d.h"

namespace planora {

class Project;

// Host element fields of walls, doors and windows.
namespace wall_fields {
constexpr size_t kReferenceMaterial = 76;  // int16, the material of the reference side
constexpr size_t kKind = 88;  // 0 straight or curved, 1 trapezoid, 2 polygonal
constexpr size_t kReference = 92;  // 0 and 2 a face, 1 (and 3) the centre
constexpr size_t kHeight = 96, kBottom = 104, kThickness = 112, kEndThickness = 120;
constexpr size_t kOffset = 128, kEndOffset = 136;
constexpr size_t kBeginX = 208, kBeginY = 216, kEndX = 224, kEndY = 232;
constexpr size_t kArc = 280, kFirstWindow = 292, kFirstDoor = 296;
}  // namespace wall_fields
namespace opening_fields {
constexpr size_t kWidth = 88, kSill = 96, kHeight = 104, kCentre = 216, kWall = 224, kNext = 232;
constexpr size_t kMirrored = 244, kSide = 246;
}  // namespace opening_fields

// The reference line of a wall: from begin to end, straight, or an arc of
// that sweep (radians, positive counter-clockwise) about its centre.
struct WallLine {
  PlanPoint begin{}, end{};
  double arc = 0;
  PlanPoint centre{};
  double radius = 0;

  bool Curved() const { return arc != 0; }
  double Length() const;
  // The point at distance s along the line, and the unit direction there.
  PlanPoint At(double s) const;
  PlanPoint DirectionAt(double s) const;
};

WallLine LineOfWall(const Element& wall);

// Across the line, to its left, the wall spans low to high at its begin
// and lowEnd to highEnd at its end.
struct WallBand {
  double low = 0, high = 0, lowEnd = 0, highEnd = 0;
};
WallBand BandOfWall(const Element& wall);

// The plan outline, counter-clockwise; a curved wall's arcs in steps of
// ten degrees or less, a polygonal wall's own polygon.
std::vector<PlanPoint> OutlineOfWall(const Element& wall, const StoredMemo& memo);

// A door or window of the wall: where it lies along the line and how high
// above the wall's bottom.
struct WallHole {
  int32_t type = 0, index = 0;
  double from = 0, to = 0, sill = 0, height = 0;
};
// The doors and windows of the wall's chains.
std::vector<WallHole> HolesOfWall(const Project& project, const Element& wall);

// The body of a wall relative to its story: its outline from its bottom to
// its top, less what its gables cut off and its doors' and windows' holes.
Body BodyOfWall(const Project& project, const Element& wall);
// The number of bodies BodyOfWall gives the wall, where it shows without
// cutting the wall: none without length or thickness, one for a wall
// without gables whose holes leave a layer of its whole outline. -1 where
// only the cut tells.
int32_t WallBodyCountUncut(const Project& project, const Element& wall);

}  // namespace planora
