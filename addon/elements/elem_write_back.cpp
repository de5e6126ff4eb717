/*
 * Moves data both ways between the add-on's conversion fields and the host element held in the
 * same record. Each store function checks the record's type, puts the element on the current story
 * and overwrites only selected host fields, so the rest keeps what the host or the defaults put
 * there. The stores change the record in memory, so they belong before the call that creates or
 * changes the element. In the other direction, extrusion frames and roof contour directions are
 * read from the host fields and the memo handles, which must therefore be filled first.
 */
#include "addon/elements/elem_write_back.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "addon/elements/api_element.h"
#include "addon/elements/host_lookups.h"
#include "geometry/geometry.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// One tolerance serves lengths, cross products and angles, and is also the least thickness stored
// for slabs and roofs, so changing it shifts all of these together.
constexpr double kEps = 0.00001;

// Puts the element on the cached current story and answers that story's
// level.
double OnCurrentStory(HostElementHead& e) {
  // Both start at zero, so a lookup that leaves them unset puts the element on story 0 at level 0.
  int16_t story = 0;
  double level = 0.0;
  GetCurrentStory(&story, &level);
  e.story = story;
  return level;
}

// The null test comes first, so callers may pass a null array; the index i is not checked here.
bool Is(ElemRecArray a, int32_t i, int32_t type) { return a && ElemRec_GetType(a, i) == type; }

// The fields from the text to the sizes, as doors and windows share them.
void OpeningBack(OpeningElement& e, const ConvOpeningBody& c) {
  // The size comes from the destination, so the conversion text must hold at least its 16 bytes.
  std::memcpy(e.text, c.text, sizeof e.text);
  e.width = c.width;
  e.height = c.height;
  e.field96 = c.field96;
  e.field85 = c.field85;
  e.field112 = c.field112;
  e.field120 = c.field120;
  e.field128 = c.field128;
  e.field136 = c.field136;
  e.field144 = c.field144;
  // The conversion keeps the opening's near edge, the host its centre: start 1.0 and width 0.9
  // give 1.45.
  e.centre = c.start + 0.5 * c.width;
}

// Polygon point n of the memo, with the given z.
bool MemoPoint(ElemRecArray a, int32_t i, int32_t n, double z, P3Vector& out) {
  // Slot n takes 16 bytes, x then y, so reading point 1 needs a handle of at least 32 bytes. The
  // memo holds no height, hence the z argument.
  const PlHandle coords = *ElemRec_MemoCoords(a, i);
  if (!coords || HandleSize(coords) < (n + 1) * 16) return false;
  const auto* p = static_cast<const uint8_t*>(HandleAddress(coords)) + 16 * n;
  out = P3Vector(GetF64(p, 0), GetF64(p, 8), z);
  return true;
}

// The cross product vanishes for equal and for opposite directions, and also when either vector is
// zero; the callers below rely on all three cases.
bool Parallel(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Cross(a, b)) <= kEps; }

} // namespace

bool ElemRec_StoreWall(ElemRecArray array, int32_t i) {
  // Wall fields written into another element would corrupt it.
  if (!Is(array, i, ElemType_Wall)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const WallConv& c = r.wall;
  WallElement& e = r.host.wall;
  const double level = OnCurrentStory(e.head);
  e.beginX = c.beginX;
  e.beginY = c.beginY;
  e.endX = c.endX;
  e.endY = c.endY;
  e.arcAngle = c.arcAngle;
  e.field96 = c.field96;
  // The conversion height includes the story level and the host's does not: 3.2 on a story at 3.0
  // is stored as 0.2.
  e.bottomElevation = c.bottomElevation - level;
  e.thickness = c.thickness;
  e.field120 = c.secondThickness;
  const int32_t code = c.geometryCode;
  // Code 4 becomes the host's trapezoid and 5 its polygon; any other code is stored as a straight
  // or curved wall.
  e.geometryKind = code == 4 ? 1 : (code == 5 ? 2 : 0);
  // These are the values for a conversion without a fill, which leaves the host's fill alone. A
  // non-zero fill, negative for a composite, replaces them below, and the reference location is
  // then one of the two faces, 0 or 2, never the centre.
  e.referenceLocation = 0;
  e.referenceOffset = -c.faceOffsets[0];
  e.secondOffset = -c.faceOffsets[0];
  if (c.fill != 0) {
    e.fill = c.fill;
    e.referenceOffset = c.referenceOffset;
    e.secondOffset = c.secondOffset;
    e.referenceLocation = c.referenceLocation ? 2 : 0;
  }
  return true;
}

bool ElemRec_StoreDoor(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Door)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const DoorConv& c = r.door;
  OpeningElement& e = r.host.door;
  OnCurrentStory(e.head);
  OpeningBack(e, c.opening);
  e.field152 = c.field152;
  // A door is mirrored when the two flags differ: 1 and 0 give 1, while 1 and 1 give 0. The next
  // line stores the inverse of side245Clear, so both host flags depend on it.
  e.mirrored = c.sidesEqual != c.side245Clear ? 1 : 0;
  e.side245 = c.side245Clear == 0 ? 1 : 0;
  e.side246 = c.side246;
  e.field247 = c.field247;
  e.field248 = c.field248;
  e.field252 = c.field252;
  return true;
}

bool ElemRec_StoreWindow(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Window)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const WindowConv& c = r.window;
  OpeningElement& e = r.host.window;
  OnCurrentStory(e.head);
  OpeningBack(e, c.opening);
  e.field152 = c.field152;
  // Unlike a door's, a window's mirroring comes ready made from the conversion.
  e.mirrored = c.mirrored;
  e.side245 = c.side245Clear == 0 ? 1 : 0;
  e.side246 = c.side246;
  e.field247 = c.field247;
  e.field248 = c.field248;
  e.field252 = c.field252;
  return true;
}

bool ElemRec_StoreBeam(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Beam)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const BeamConv& c = r.beam;
  BeamElement& e = r.host.beam;
  OnCurrentStory(e.head);
  // Stored without subtracting the level, while the host field counts from the story, so the
  // conversion value has to be relative already. The column, slab and roof stores work the same
  // way.
  e.elevation = c.elevation;
  e.beginX = c.beginX;
  e.beginY = c.beginY;
  e.endX = c.endX;
  e.endY = c.endY;
  e.field136 = c.field136;
  e.field144 = c.field144;
  e.field152 = c.field152;
  return true;
}

bool ElemRec_StoreColumn(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Column)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const ColumnConv& c = r.column;
  ColumnElement& e = r.host.column;
  OnCurrentStory(e.head);
  e.bottomElevation = c.bottomElevation;
  e.originX = c.originX;
  e.originY = c.originY;
  e.field120 = c.field120;
  e.angle = c.angle;
  e.field85 = c.field85;
  e.field104 = c.field104Outer;
  e.field96 = c.field96Outer;
  e.field112 = 0.0;
  return true;
}

bool ElemRec_StoreZone(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Zone)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const ZoneConv& c = r.zone;
  ZoneElement& e = r.host.zone;
  OnCurrentStory(e.head);
  // The first two are the base and height of the zone's body; its outline counts are set apart, by
  // ElemRec_SetPolygonCounts.
  e.field376 = c.field376;
  e.field384 = c.field384;
  e.field464 = c.field464;
  e.field472 = c.field472;
  e.field69 = 1;
  return true;
}

bool ElemRec_StoreSlab(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Slab)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const SlabConv& c = r.slab;
  SlabElement& e = r.host.slab;
  OnCurrentStory(e.head);
  e.elevation = c.elevation;
  // Zero and negative thicknesses become 0.00001, so the host element always has a body.
  e.thickness = c.thickness < kEps ? kEps : c.thickness;
  return true;
}

bool ElemRec_StoreRoof(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Roof)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const RoofConv& c = r.roof;
  RoofElement& e = r.host.roof;
  OnCurrentStory(e.head);
  e.elevation = c.elevation;
  e.thickness = c.verticalThickness < kEps ? kEps : c.verticalThickness;
  e.slopeAngle = c.slopeAngle;
  e.lineBeginX = c.lineBeginX;
  e.lineBeginY = c.lineBeginY;
  e.lineEndX = c.lineEndX;
  e.lineEndY = c.lineEndY;
  // With this flag set the slope rises to the left of the line, so begin and end must be given in
  // that order.
  e.field216 = 1;
  const int32_t kind = c.kind;
  // Kinds 2 and 3 are both stored as 3; a value outside 0 to 3 leaves the host's kind unchanged.
  if (kind >= 0 && kind <= 3) e.kind = kind == 0 ? 0 : (kind == 1 ? 1 : 3);
  e.attributes.fill = 0;
  return true;
}

bool ElemRec_SetPolygonCounts(ElemRecArray array, int32_t i, int32_t points, int32_t contours,
                              int32_t arcs) {
  // The three element types keep these counts at different offsets, so a generic lambda writes
  // them by name. The memo's points are not touched and have to agree with the counts.
  const auto put = [&](auto& element) {
    element.polygonPoints = points;
    element.polygonContours = contours;
    element.polygonArcs = arcs;
    return true;
  };
  switch (array ? ElemRec_GetType(array, i) : 0) {
    case ElemType_Slab: return put(ElemRec_At(array, i)->host.slab);
    case ElemType_Roof: return put(ElemRec_At(array, i)->host.roof);
    case ElemType_Zone: return put(ElemRec_At(array, i)->host.zone);
    default: return false;
  }
}

bool ElemRec_PlaceObject(ElemRecArray array, int32_t i, int32_t libIndex, const P3Vector& point,
                         const P3Vector& direction) {
  if (!Is(array, i, ElemType_Object)) return false;
  ObjectElement& e = ElemRec_At(array, i)->host.object;
  const double level = OnCurrentStory(e.head);
  e.libPart = libIndex;
  // The point's z includes the story level: 3.5 on a story at 3.0 gives 0.5. Only the x and y of
  // the direction count for the angle.
  e.elevation = point.z - level;
  e.originX = point.x;
  e.originY = point.y;
  e.angle = Atan2Guarded(direction.y, direction.x);
  return true;
}

// Reads the host field, so a door's conversion flags show here only after ElemRec_StoreDoor.
bool ElemRec_IsMirroredDoor(ElemRecArray array, int32_t i) {
  return Is(array, i, ElemType_Door) && ElemRec_At(array, i)->host.door.mirrored != 0;
}

bool ElemRec_IsMirroredObject(ElemRecArray array, int32_t i) {
  return Is(array, i, ElemType_Object) && ElemRec_At(array, i)->host.object.mirrored != 0;
}

// Reads the host element into the frame and changes nothing in the record. For an object only the
// material is set, and for a zone everything but the material, so the caller should initialise the
// frame. After false it may be partly filled, since a slab or zone can fail at its second point.
bool ElemRec_PlaceProfileObject(ElemRecArray array, int32_t i, ExtrusionFrame* f) {
  if (!array || !f) return false;
  const HostElement& e = ElemRec_At(array, i)->host;
  switch (ElemRec_GetType(array, i)) {
    case ElemType_Column: {
      const ColumnElement& c = e.column;
      f->origin = P3Vector(c.originX, c.originY, c.bottomElevation);
      // One unit from the origin along the column's rotation: a column at (2, 3) turned by pi/2
      // gives (2, 4).
      f->secondPoint = P3Vector::Add(f->origin, P3Vector(std::cos(c.angle), std::sin(c.angle), 0));
      f->depth = c.field120;
      f->direction = GlobalZAxis;
      f->reference = GlobalXAxis;
      f->value = 0.0;
      f->material = c.fill;
      return true;
    }
    case ElemType_Beam: {
      const BeamElement& b = e.beam;
      f->origin = P3Vector(b.beginX, b.beginY, b.elevation);
      f->secondPoint = P3Vector(b.endX, b.endY, b.elevation);
      // The body runs the whole length of the axis: from (0, 0) to (3, 4) the depth is 5.
      f->depth = P3Vector::Length(P3Vector::Subtract(f->secondPoint, f->origin));
      f->direction = GlobalYAxis;
      f->reference = GlobalZAxis;
      f->value = -b.field136;
      f->material = b.fill;
      return true;
    }
    case ElemType_Object: f->material = e.object.fill; return true;
    case ElemType_Slab: {
      const SlabElement& sl = e.slab;
      if (!ElemRec_GetSlabPolyCounts(array, i, nullptr, nullptr, nullptr)) return false;
      // The slab's elevation is its top, so the body starts at the underside: 3.0 less 0.2 gives
      // 2.8.
      const double z = sl.elevation - sl.thickness;
      // Polygon points count from 1, so these two are the ends of the first edge.
      if (!MemoPoint(array, i, 1, z, f->origin) || !MemoPoint(array, i, 2, z, f->secondPoint)) return false;
      f->depth = sl.thickness;
      f->direction = GlobalZAxis;
      f->reference = GlobalXAxis;
      f->value = 0.0;
      f->material = sl.attributes.fill;
      return true;
    }
    case ElemType_Roof: {
      const RoofElement& r = e.roof;
      P3Vector p1(r.lineBeginX, r.lineBeginY, r.elevation), p2(r.lineEndX, r.lineEndY, r.elevation);
      // Exchanging the ends puts the rising side on the line's left, whichever way the flag had
      // it.
      if (!r.field216) std::swap(p1, p2);
      f->origin = p1;
      f->secondPoint = p2;
      const double s = r.slopeAngle;
      f->direction = P3Vector(0, -std::sin(s), std::cos(s));
      f->reference = GlobalXAxis;
      // The stored thickness is vertical, the depth is measured across the roof plane: 0.3 at a
      // slope of 60 degrees gives 0.15.
      f->depth = std::cos(s) * r.thickness;
      f->value = 0.0;
      f->material = r.attributes.fill;
      return true;
    }
    case ElemType_Zone: {
      const ZoneElement& z = e.zone;
      if (!ElemRec_GetZonePolyCounts(array, i, nullptr, nullptr, nullptr)) return false;
      if (!MemoPoint(array, i, 1, z.field376, f->origin) || !MemoPoint(array, i, 2, z.field376, f->secondPoint))
        return false;
      f->depth = z.field384;
      f->direction = GlobalZAxis;
      f->reference = GlobalXAxis;
      f->value = 0.0;
      return true;
    }
    default: return false;
  }
}

namespace {

// The walk of a kind-3 roof contour: the edge planes' normals crossed pair
// by pair must all give one direction.
bool ContourDirection(ElemRecArray array, int32_t i, int32_t contour, const P3Vector& e,
                      const P3Vector& h, P3Vector* direction) {
  const RoofElement& roof = ElemRec_At(array, i)->host.roof;
  const PlHandle coordsH = *ElemRec_MemoCoords(array, i);
  const PlHandle endsH = ElemRec_MemoEnds(array, i);
  const PlHandle arcsH = *ElemRec_MemoArcs(array, i);
  const PlHandle edgesH = *ElemRec_MemoList16(array, i);
  if (!coordsH || !endsH || HandleSize(endsH) < (contour + 2) * 4) return false;
  const auto* ends = static_cast<const uint8_t*>(HandleAddress(endsH));
  // Entry c of the ends list is the last point of the contour before c. With ends 0, 5, 10,
  // contour 0 has points 1 to 5 and contour 1 points 6 to 10.
  const int32_t first = GetI32(ends, size_t(contour) * 4) + 1;
  const int32_t last = GetI32(ends, size_t(contour + 1) * 4);
  const int32_t pointCount = HandleSize(coordsH) / 16;
  // Four points are the least, a triangle whose last point repeats the first. Slot 0 counts in
  // pointCount, so last must stay below it.
  if (last - first + 1 <= 3 || first < 1 || last >= pointCount) return false;
  const auto* pts = static_cast<const uint8_t*>(HandleAddress(coordsH));
  const auto xy = [&](int32_t k) { return P3Vector(GetF64(pts, size_t(k) * 16), GetF64(pts, size_t(k) * 16 + 8), 0); };

  const P3Vector p0 = xy(first);
  double z = 0.0;
  // Sums twice the signed area as a fan of triangles from the first point; positive means
  // counter-clockwise. Later contours are holes, for which the sense is reversed below.
  for (int32_t k = first; k < last; ++k) z += P3Vector::Cross(P3Vector::Subtract(xy(k), p0), P3Vector::Subtract(xy(k + 1), p0)).z;
  bool counterClockwise = z >= kEps;
  if (contour > 0) counterClockwise = !counterClockwise;

  const double planXY = std::sqrt(e.x * e.x + e.y * e.y);
  const double slope = e.z / planXY;
  const P3Vector r = P3Vector::Normalized(P3Vector(e.x, e.y, 0));
  const double bx = roof.lineBeginX, by = roof.lineBeginY, l0 = roof.elevation;
  const auto at = [&](int32_t k) {
    P3Vector p = xy(k);
    // Lifts the plan point onto the roof plane: its distance uphill from the line times the slope,
    // plus the line's elevation. At 45 degrees, 2 units uphill of a line at 3 gives 5.
    p.z = ((p.x - bx) * r.x + (p.y - by) * r.y) * slope + l0;
    return p;
  };
  const int32_t edgeCount = edgesH ? HandleSize(edgesH) / 16 : 0;
  const int32_t arcCount = arcsH ? HandleSize(arcsH) / 16 : 0;
  const auto* edges = static_cast<const uint8_t*>(HandleAddress(edgesH));
  const auto* arcs = static_cast<const uint8_t*>(HandleAddress(arcsH));
  P3Vector answer(0, 0, 0), previous;
  int32_t edgeNumber = 0;
  for (int32_t k = first; k < last; ++k) {
    const P3Vector o3 = P3Vector::Subtract(at(k + 1), at(k));
    if (P3Vector::Length(o3) < kEps) return false;
    const P3Vector o = P3Vector::Normalized(o3);
    // An edge beyond the list, or a missing list, counts as kind 0, a vertical side.
    const int32_t kind = k < edgeCount ? GetI32(edges + size_t(k) * 16, 4) : 0;
    const double angle = k < edgeCount ? GetF64(edges + size_t(k) * 16, 8) : 0.0;
    bool isArc = false;
    for (int32_t a = 0; a < arcCount && !isArc; ++a) isArc = GetI32(arcs + size_t(a) * 16, 0) == k;
    P3Vector n;
    if (isArc) {
      if (kind == 0) n = GlobalZAxis;
      else if (kind == 1 || (kind == 3 && std::fabs(angle - std::numbers::pi / 2) <= kEps)) n = h;
      else return false;
      if (P3Vector::Length(answer) > kEps) {
        if (!Parallel(answer, n)) return false;
        answer = n;
      }
    } else if (kind == 1) {
      // An edge's side plane contains the edge, so its normal is the edge crossed with the
      // direction the side follows: the roof's normal here, the vertical for kind 0.
      n = P3Vector::Cross(o, h);
    } else if (kind == 0) {
      n = P3Vector::Cross(o, GlobalZAxis);
    } else if (kind == 2) {
      n = GlobalZAxis;
    } else {
      // Tilts the side by the edge's angle. At pi/2 the cosine drops out and the plane stands
      // square to the roof, as for kind 1.
      const P3Vector w = counterClockwise ? P3Vector::Cross(h, o) : P3Vector::Cross(o, h);
      n = P3Vector::Subtract(P3Vector::ScaleBy(h, -std::cos(angle)), P3Vector::ScaleBy(w, std::sin(angle)));
    }
    n = P3Vector::Normalized(n);
    if (++edgeNumber >= 2) {
      // Two neighbouring side planes meet in a line along the cross product of their normals.
      // Edges in one line give zero, which leaves the direction open or passes the comparison with
      // one already found. Opposite signs also pass, so the sign follows the first real corner.
      const P3Vector m = P3Vector::Cross(previous, n);
      const double length = P3Vector::Length(answer);
      const bool unset = edgeNumber == 2 ? length <= kEps : length < kEps;
      if (unset) {
        answer = m;
        if (P3Vector::Length(answer) > kEps) answer = P3Vector::Normalized(answer);
      } else if (!Parallel(answer, m)) {
        return false;
      }
    }
    previous = n;
  }
  // No corner gave a direction, for instance when every side is horizontal.
  if (P3Vector::Length(answer) <= kEps) return false;
  *direction = answer;
  return true;
}

} // namespace

bool ElemRec_GetRoofEdgeGeometry(ElemRecArray array, int32_t i, int32_t contour,
                                 P3Vector* direction) {
  int32_t contours = 0;
  if (!direction || !ElemRec_GetRoofPolyCounts(array, i, nullptr, &contours, nullptr)) return false;
  if (contour < 0 || contour >= contours) return false;
  const RoofElement& e = ElemRec_At(array, i)->host.roof;
  const int32_t kind = e.kind;
  if (kind == 0) {
    *direction = GlobalZAxis;
    return true;
  }
  const P3Vector p1(e.lineBeginX, e.lineBeginY, e.elevation);
  const P3Vector p2(e.lineEndX, e.lineEndY, e.elevation);
  P3Vector p = P3Vector::Subtract(p2, p1);
  if (P3Vector::Length(p) <= kEps) return false;
  p = P3Vector::Normalized(p);
  P3Vector up = P3Vector::Cross(GlobalZAxis, p);
  if (P3Vector::Length(up) <= kEps) return false;
  up = P3Vector::Normalized(up);
  // With the flag clear the slope rises to the right of the line: 30 degrees becomes 150, whose
  // negative cosine turns the uphill vector over to that side.
  double a = e.field216 ? e.slopeAngle : std::numbers::pi - e.slopeAngle;
  if (a > std::numbers::pi) a -= std::numbers::pi;
  up = P3Vector::Add(P3Vector::ScaleBy(GlobalZAxis, std::sin(a)), P3Vector::ScaleBy(up, std::cos(a)));
  P3Vector h = P3Vector::Cross(p, up);
  // Keeps the roof's normal pointing upward, whichever side the roof rises to.
  if (h.z < kEps) {
    h = P3Vector::ScaleBy(h, -1.0);
    p = P3Vector::Cross(up, h);
  }
  if (kind == 1) {
    *direction = h;
    return true;
  }
  return ContourDirection(array, i, contour, up, h, direction);
}

// A null array or an element that is no zone is not an error: the list stays as it is and the
// answer is true.
bool CollectConnectedElems(CXPagedArray<RelatedElement>& list, ElemRecArray array, int32_t i) {
  if (!array || ElemRec_GetType(array, i) != ElemType_Zone) return true;
  // The reader keeps the last list it loaded, so going through one type at a time saves a host
  // query per entry.
  ZoneRelationReader relations(array, i);
  for (int32_t type : {ElemType_Wall, ElemType_Door, ElemType_Window, ElemType_Slab, ElemType_Roof,
                       ElemType_Column, ElemType_Beam}) {
    int32_t count = 0, index = 0;
    for (int32_t n = 0;; ++n) {
      bool found = false;
      switch (type) {
        case ElemType_Door: found = relations.GetDoor(n, &count, &index); break;
        case ElemType_Window: found = relations.GetWindow(n, &count, &index); break;
        case ElemType_Column: found = relations.GetColumn(n, &count, &index); break;
        case ElemType_Beam: found = relations.GetBeam(n, &count, &index, nullptr, nullptr); break;
        default: break;
      }
      if (!found) break;
      // An entry without a valid 1-based index is skipped, but the walk goes on to the next.
      if (index > 0) list.Append(RelatedElement{type, index, 0});
    }
  }
  return true;
}
