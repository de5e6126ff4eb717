// The openings of a wall as zone faces see them, and the matching of one
// zone against the elements that may bound it.
#include <algorithm>
#include <cmath>

#include "shapes/space_rel_geom.h"

namespace shapes {

namespace {

// Lengths below this count as zero: too short a reference line, equal wall thicknesses, an empty
// opening box.
constexpr double kTol = CoarseTolerance;

P3Vector Along(const P3Vector& p, const P3Vector& v, double s) { return P3Vector::Add(p, P3Vector::ScaleBy(v, s)); }

// Where the opening's centre lies on the reference line and the directions
// there: u along the wall, v across it to its left; g the sagitta of the
// opening's chord on a curved wall; L the length of the reference line.
struct WallPoint {
  P3Vector at, u, v;
  double length = 0;
  double sagitta = 0;
};

// position is measured from the wall's begin, along the arc where the wall is curved. A line
// shorter than kTol gives false, which keeps the divisions by length, here and in
// BuildOpeningSolid, away from a near-zero divisor.
bool LocateOnWall(const OpeningWall& wall, double position, double width, WallPoint* out) {
  const P3Vector a = wall.begin, b = wall.end;
  const double phi = wall.arcAngle;
  if (std::fabs(phi) < kFloatEpsilon) {
    const P3Vector chord = P3Vector::Subtract(b, a);
    out->length = P3Vector::Length(chord);
    if (out->length < kTol) return false;
    out->u = P3Vector::ScaleBy(chord, 1 / out->length);
    out->at = Along(a, out->u, position);
    out->v = P3Vector::Cross(GlobalZAxis, out->u);
    out->sagitta = 0;
    return true;
  }
  P3Vector centre;
  if (!ArcCenterFromChord(a, b, phi, &centre)) return false;
  const P3Vector r = P3Vector::Subtract(a, centre);
  const double radius = P3Vector::Length(r);
  // The arc's length whichever way it turns: a clockwise wall has openings
  // as well, and its angle gives the turn's sense.
  out->length = radius * std::fabs(phi);
  if (out->length < kTol) return false;
  // Arc length over radius with the sign of arcAngle: at radius 5, position 2 turns by 0.4, or by
  // -0.4 on a clockwise wall.
  const double turn = position * phi / out->length;
  const P3Vector turned{r.x * std::cos(turn) - r.y * std::sin(turn), r.x * std::sin(turn) + r.y * std::cos(turn), r.z};
  out->at = P3Vector::Add(centre, turned);
  const P3Vector radial = P3Vector::Normalized(turned);
  // Left of the wall's run is towards the centre on a counterclockwise arc and away from it on a
  // clockwise one.
  out->v = phi > 0 ? P3Vector::ScaleBy(radial, -1) : radial;
  out->u = P3Vector::Cross(out->v, GlobalZAxis);
  // Half the opening's own angle goes into the cosine: at radius 5 a width of 2 gives 0.2 and a
  // sagitta of about 0.1.
  out->sagitta = radius * (1 - std::cos(width / out->length * phi / 2));
  return true;
}

}  // namespace

// Both ends stand at the story's level plus the bottom elevation, the frame ReadBoundaryBody lifts
// the bodies into, so panels and zone faces can be compared.
bool ReadOpeningWall(CXAPIElement& wall, OpeningWall* out) {
  if (!out || !wall.ElementLoaded()) return false;
  const PLElemRecord* record = wall.PrepareWall();
  if (!record) return false;
  const WallConv& w = record->wall;
  const double base = GetStoryLevel(w.head.story) + w.bottomElevation;
  out->begin = {w.beginX, w.beginY, base};
  out->end = {w.endX, w.endY, base};
  out->startThickness = w.thickness;
  out->endThickness = w.secondThickness;
  out->referenceOffset = w.referenceOffset;
  out->arcAngle = w.arcAngle;
  out->flipped = w.referenceLocation != 0;
  return true;
}

// Makes two panels back to back in the middle of the wall's thickness, one for each side, rather
// than a closed solid. The optional outputs are written only once the panels exist.
bool BuildOpeningSolid(const CXBrepModel& wallBody, const OpeningWall& wall, double position, double sill, double width,
                       double height, CXSpaceRelGeom& opening, double* extraFront, double* extraAngle, LocalTran* box,
                       P3Vector* boxSize) {
  WallPoint w;
  if (!LocateOnWall(wall, position, width, &w)) return false;
  const double e1 = wall.startThickness, e2 = wall.endThickness, length = w.length;
  // The middle of the wall at its start thickness. m keeps it for the box, while h moves on by
  // half the thickness gained: from 0.3 to 0.5 over 10, position 5 gives k = 0.05.
  P3Vector h = Along(w.at, w.v, -wall.referenceOffset - e1 / 2);
  h.z += sill;
  const P3Vector m = h;
  const double d = e2 - e1;
  const double k = position / length * d / 2;
  h = Along(h, w.v, wall.flipped ? -k : k);
  P3Vector na = w.v, nb = P3Vector::ScaleBy(w.v, -1);
  // One side of a tapered wall stays parallel to the reference line, the other slants. From 0.3 to
  // 0.5 over 10, nb is (-0.2, 10) in u and v before normalizing, or (-0.2, -10) when flipped.
  if (std::fabs(e1 - e2) >= kTol) {
    const P3Vector slope = P3Vector::ScaleBy(w.u, e1 - e2), across = P3Vector::ScaleBy(w.v, length);
    if (wall.flipped) {
      na = w.v;
      nb = P3Vector::Normalized(P3Vector::Subtract(slope, across));
    } else {
      na = P3Vector::ScaleBy(w.v, -1);
      nb = P3Vector::Normalized(P3Vector::Add(across, slope));
    }
  }
  const P3Vector centre{h.x, h.y, h.z + height / 2};
  std::vector<P3Vector> outline;
  const bool panels =
      BrepProfileOutline(wallBody, centre, w.v, P3Vector::Normalized(P3Vector::Cross(GlobalZAxis, w.v)), width, height,
                         outline)
          ? AddOpeningSections(outline, w.v, centre, na, nb, opening)
          : AddOpeningRectangles(h, na, width, height, nb, opening);
  if (!panels) return false;
  // The panels lie inside the wall, so a zone face is half the local thickness away, plus the
  // bulge of a curved wall.
  if (extraFront) *extraFront = (d * position / length + e1) / 2 + w.sagitta;
  if (extraAngle) *extraAngle = std::fabs(width / length * wall.arcAngle / 2);
  // Taken at the opening's thicker edge, so the box is as deep as the wall gets there. From 0.3 to
  // 0.5 over 10, position 5 and width 2 give dc = 0.12 and a depth of 0.42; moving the centre by
  // 0.06 holds the parallel side in place.
  const double dc = d >= 0 ? d * (position + width / 2) / length : d * (position - width / 2) / length;
  const P3Vector p = Along({m.x, m.y, m.z + height / 2}, w.v, wall.flipped ? -dc / 2 : dc / 2);
  if (box) {
    const LocalPlace place(p, GlobalZAxis, w.u);
    *box = LocalTran(&place);
  }
  if (boxSize) *boxSize = {width, dc + e1, height};
  return true;
}

namespace {

// One opening of the chain: its panel matched against the zone.
void MatchOpening(CXSpaceRelGeom& zone, const CXBrepModel& wallBody, const OpeningWall& wall, int32_t type,
                  int32_t index, const ConvOpeningBody& o) {
  CXSpaceRelGeom panel;
  double front = 0, angle = 0;
  LocalTran box;
  P3Vector size;
  if (!BuildOpeningSolid(wallBody, wall, o.start + o.width / 2, o.field96, o.width, o.height, panel, &front, &angle,
                         &box, &size))
    return;
  // Zone faces inside the opening's box are emptied first, so the panel is matched against what
  // remains.
  if (P3Vector::Length(size) > kTol) (void)zone.ClearFacesInBox(box, size);
  (void)zone.MatchFaces(panel, type, index, front, 0, angle);
}

// The openings of one chain from its first; a chain that comes back on
// itself ends after as many openings as the host has.
enum class ChainEnd { Done, Unprepared };
// An opening that does not load ends the chain as Done, so doors still follow a window chain cut
// short; Unprepared stops MatchWallOpenings. Panels matched before that keep their faces.
ChainEnd MatchChain(CXSpaceRelGeom& zone, const CXBrepModel& wallBody, const OpeningWall& wall, int32_t type,
                    int32_t first) {
  int32_t count = 0;
  if (!ElemGetCount(type, &count)) return ChainEnd::Done;
  for (int32_t index = first, n = 0; index != 0 && n < count; ++n) {
    CXAPIElement opening(type, index);
    if (!opening.Load()) return ChainEnd::Done;
    const PLElemRecord* record = type == ElemType_Window ? ElemRec_PrepareWindow(opening.Record(), 0, 1.0)
                                                         : ElemRec_PrepareDoor(opening.Record(), 0, 1.0);
    if (!record) return ChainEnd::Unprepared;
    MatchOpening(zone, wallBody, wall, type, index,
                 type == ElemType_Window ? record->window.opening : record->door.opening);
    index = opening.GetField();
  }
  return ChainEnd::Done;
}

}  // namespace

bool MatchWallOpenings(CXSpaceRelGeom& zone, const CXBrepModel& wallBody, CXAPIElement& wall) {
  OpeningWall frame;
  if (!ReadOpeningWall(wall, &frame)) return false;
  const WallConv& w = ElemRec_At(wall.Record(), 0)->wall;
  const int32_t firstWindow = w.firstWindow, firstDoor = w.firstDoor;
  if (MatchChain(zone, wallBody, frame, ElemType_Window, firstWindow) == ChainEnd::Unprepared) return false;
  return MatchChain(zone, wallBody, frame, ElemType_Door, firstDoor) == ChainEnd::Done;
}

// list[0] is the zone itself, so the passes start at 1. The list's order matters, since a face
// once owned is not offered to later elements. zone is cut in place: the caller passes a copy with
// its owners reset.
bool ComputeSpaceFaces(CXSpaceRelGeom& zone, const std::vector<SpaceElementRef>& references,
                       std::vector<std::unique_ptr<CXSpaceRelGeom>>& bodies, const std::vector<int32_t>& list,
                       CXSpaceProgress* progress) {
  const auto valid = [&](int32_t k) {
    return k >= 0 && size_t(k) < references.size() && size_t(k) < bodies.size() && bodies[size_t(k)];
  };
  for (size_t k = 1; k < list.size(); ++k) {
    if (valid(list[k])) (void)bodies[size_t(list[k])]->BuildFaces();
  }
  for (size_t k = 1; k < list.size(); ++k) {
    if (valid(list[k])) {
      const SpaceElementRef& ref = references[size_t(list[k])];
      CXSpaceRelGeom& body = *bodies[size_t(list[k])];
      bool take = true;
      // Openings go before their wall, or the wall would own their faces first. A wall that does
      // not load is left out, but one whose openings fail is still matched.
      if (ref.elementType == ElemType_Wall) {
        CXAPIElement wall(ElemType_Wall, ref.elementIndex);
        take = wall.Load();
        if (take) (void)MatchWallOpenings(zone, body, wall);
      }
      if (take) (void)zone.MatchFaces(body, ref.elementType, ref.elementIndex, 0, 0, 0);
    }
    if (progress) progress->Step(1);
  }
  // Faces are held for one zone only; a body named by several lists builds them again for each.
  for (size_t k = 1; k < list.size(); ++k) {
    if (valid(list[k])) (void)bodies[size_t(list[k])]->ClearFaces();
  }
  return true;
}

}  // namespace shapes
