/*
 * Turns a read extrusion into an element record of the host program. ToHostMember serves columns
 * and beams, ToHostElement slabs, roofs and zones; both take the kind from the record's type,
 * refuse shapes they can't express, then prepare, fill and store the entry. Elevations are written
 * relative to the current story. Cuts follow once the store has succeeded. A roof whose edges lean
 * is finished by WriteRoofEdgeAngles, which goes through the outline and the openings in the order
 * in which ToHostElement appended them.
 */
#include <algorithm>
#include <cmath>

#include "shapes/extruded.h"
#include "shapes/host_outline.h"
#include "shapes/member_fields.h"

namespace shapes {
namespace {

LocalTran FrameAt(const P3Vector& origin, const P3Vector& axis, const P3Vector& ref) {
  const LocalPlace place(origin, axis, ref);
  return LocalTran(&place);
}

// Also true for opposite directions and for a vector of length zero. The cross product grows with
// the lengths, so the tolerance stands for an angle just with unit vectors.
bool Parallel(const P3Vector& a, const P3Vector& b) {
  return P3Vector::Length(P3Vector::Cross(a, b)) < CoarseTolerance;
}

double CurrentStoryLevel() {
  int16_t story = 0;
  double level = 0;
  (void)GetCurrentStory(&story, &level);
  return level;
}

// The kind of a roof contour's edges by its sweep: 1 along the roof's
// normal, 0 vertical, 3 at another angle.
constexpr int32_t kEdgeVertical = 0;
constexpr int32_t kEdgeAlongNormal = 1;
constexpr int32_t kEdgeAngled = 3;

}  // namespace

bool CXExtruded::ToHostMember(ElemRecArray records, int32_t entry) {
  const int32_t type = records ? ElemRec_GetType(records, entry) : 0;
  if (type != ElemType_Column && type != ElemType_Beam) return false;
  double w = 0, d = 0;
  P3Vector q, n, s;
  const bool round = CircleProfileFromPoints(profile, &w, &q, &n, &s);
  if (round) d = w;
  else if (!RectangleProfileFromPoints(profile, &w, &d, &q, &n, &s)) return false;
  if (!Parallel(extrusionDirection, GlobalZAxis)) return false;
  const double storyLevel = CurrentStoryLevel();

  bool result = false;
  LocalTran cutFrame;
  if (type == ElemType_Beam) {
    PLElemRecord* r = ElemRec_PrepareBeam(records, entry);
    if (!r || round) return false;
    // The beam must run level, since its record takes one elevation for both ends.
    if (std::fabs(P3Vector::Dot(n, GlobalZAxis)) > CoarseTolerance) return false;
    const bool horizontal = !Parallel(s, GlobalZAxis);
    if (horizontal && std::fabs(P3Vector::Dot(s, GlobalZAxis)) > CoarseTolerance) return false;
    // w lies along s. With s upright, w is the height already; with s level the two trade places,
    // so w 0.3 and d 0.5 give a height of 0.5 and a width of 0.3.
    if (horizontal) std::swap(w, d);
    const double h = w, b = d;
    P3Vector v = P3Vector::Subtract(placement.Translation, q);
    v.z = 0;
    double o = 0;
    // From mid-height up to the top face, which is the elevation the record gets.
    q.z += h / 2;
    if (std::hypot(v.x, v.y) > CoarseTolerance) {
      const P3Vector u = P3Vector::Cross(GlobalZAxis, P3Vector::Normalized(n));
      // u is the level direction square to the beam. For n along X it is Y, and a placement 0.2
      // off in Y moves the line by 0.2 and is kept as the offset.
      o = P3Vector::Dot(u, v);
      q = P3Vector::Add(q, P3Vector::Scale(o, u));
    }
    const P3Vector length = P3Vector::Scale(depth, placement.TransformDirection(positionAxis));
    // The sign of the dot product puts the end on the right side when the sweep runs against n.
    const P3Vector end = P3Vector::Add(q, P3Vector::Scale(P3Vector::Dot(n, length), n));
    BeamConv& beam = r->beam;
    beam.elevation = q.z - storyLevel;
    beam.beginX = q.x;
    beam.beginY = q.y;
    beam.endX = end.x;
    beam.endY = end.y;
    BeamWidth(beam) = b;
    BeamHeight(beam) = h;
    BeamOffset(beam) = o;
    result = ElemRec_StoreBeam(records, entry);
    P3Vector bottom = placement.Translation;
    bottom.z -= h;
    cutFrame = FrameAt(bottom, GlobalZAxis, placement.TransformDirection(GlobalYAxis));
  } else {
    PLElemRecord* r = ElemRec_PrepareColumn(records, entry, 1.0);
    if (!r) return false;
    ColumnConv& column = r->column;
    column.bottomElevation = q.z - storyLevel;
    column.originX = q.x;
    column.originY = q.y;
    column.angle = round ? 0 : Atan2Guarded(s.y, s.x);
    ColumnHeight(column) = depth;
    ColumnIsRound(column) = round ? 1 : 0;
    ColumnSizeAlong(column) = w;
    ColumnSizeAcross(column) = d;
    ColumnVeneer(column) = 0;
    result = ElemRec_StoreColumn(records, entry);
    cutFrame = placement;
  }
  if (result && cuts.HasEntries()) result = ToHostCuts(cuts, records, entry, cutFrame);
  return result;
}

bool CXExtruded::ToHostElement(ElemRecArray records, int32_t entry) {
  if (openings.Count() != openingDirections.Count()) return false;
  const int32_t type = records ? ElemRec_GetType(records, entry) : 0;
  if (type != ElemType_Slab && type != ElemType_Roof && type != ElemType_Zone) return false;
  CXAPICurve polygon;
  if (polygon.AppendContour(profile))
    for (const CurveEvaluator& o : openings) (void)polygon.AppendContour(o);
  (void)polygon.ToHostPolygon(records, entry);

  P3Vector origin = placement.Translation;
  const double base = origin.z;
  const LocalTran composed = ComposedTransform();
  const P3Vector normal = composed.TransformDirection(GlobalZAxis);
  const P3Vector sweep = composed.TransformDirection(extrusionDirection);

  P3Vector pivotEnd;
  double slope = 0, thickness = 0;
  int32_t kind = kEdgeAngled;
  if (type == ElemType_Roof) {
    P3Vector v = P3Vector::Cross(GlobalZAxis, normal);
    // The pivot line is the level direction within the roof's plane. A normal of (0, -0.5, 0.87)
    // gives X; a level roof has no single such direction and takes X as well.
    v = P3Vector::Length(v) > CoarseTolerance ? P3Vector::Normalized(v) : GlobalXAxis;
    pivotEnd = P3Vector::Add(origin, v);
    slope = P3Vector::AngleTo(normal, GlobalZAxis);
    // Near upright the cosine of the slope falls towards zero, and the vertical thickness below
    // divides by it.
    if (std::fabs(std::fabs(slope) - kHalfPi) <= kPi / 180) return false;
    if (Parallel(extrusionDirection, GlobalZAxis)) kind = kEdgeAlongNormal;
    else if (Parallel(sweep, GlobalZAxis)) kind = kEdgeVertical;
    else if (!profile.arcs.empty()) return false;
    for (int32_t i = 0; i < openings.Count(); ++i) {
      const P3Vector& d = openingDirections.Get(i);
      int32_t k = kEdgeAngled;
      if (Parallel(d, normal)) k = kEdgeAlongNormal;
      if (Parallel(d, GlobalZAxis)) k = kEdgeVertical;
      else if (k == kEdgeAngled && !openings.Get(i).arcs.empty()) return false;
      // The record holds one kind for the whole roof, so an opening of another kind than the
      // outline makes it angled, and the edges then get entries of their own.
      if (k != kind) kind = kEdgeAngled;
    }
    // From depth to the thickness square to the roof, then to the vertical one: 0.3 swept along
    // the normal at a slope of 60 degrees gives 0.3 / 0.5 = 0.6.
    thickness = std::cos(P3Vector::AngleTo(extrusionDirection, GlobalZAxis)) * depth / std::cos(slope);
  }
  // The label stands inside the zone, which the mean of its first corners
  // need not do for an L or U.
  // A zone stands on the lower face of its body, wherever its position
  // puts the profile's plane and whichever way it sweeps.
  double zoneBase = base;
  if (type == ElemType_Zone) {
    const double length = P3Vector::Length(extrusionDirection);
    const double rise = length > 0 ? depth / length * sweep.z : 0.0;
    // An upward sweep leaves the base on the profile's plane; one straight down with a depth of 3
    // lowers it by 3.
    zoneBase = composed.Translation.z + std::min(0.0, rise);
  }
  if (type == ElemType_Zone) origin = InteriorPoint(profile, openings);
  const double storyLevel = CurrentStoryLevel();

  bool result = false;
  if (type == ElemType_Slab) {
    PLElemRecord* r = ElemRec_PrepareSlab(records, entry, 1.0);
    if (!r) return false;
    // The slab's elevation is that of its top: base 3, depth 0.2 and story level 3 give 0.2.
    r->slab.elevation = base + depth - storyLevel;
    r->slab.thickness = depth;
    result = ElemRec_StoreSlab(records, entry);
  } else if (type == ElemType_Roof) {
    PLElemRecord* r = ElemRec_PrepareRoof(records, entry, 1.0);
    if (!r) return false;
    RoofConv& roof = r->roof;
    roof.elevation = base - storyLevel;
    roof.verticalThickness = thickness;
    roof.slopeAngle = slope;
    roof.kind = kind;
    roof.lineBeginX = origin.x;
    roof.lineBeginY = origin.y;
    roof.lineBeginZ = origin.z;
    roof.lineEndX = pivotEnd.x;
    roof.lineEndY = pivotEnd.y;
    roof.lineEndZ = pivotEnd.z;
    if (!ElemRec_StoreRoof(records, entry)) return false;
    result = kind == kEdgeAngled ? WriteRoofEdgeAngles(records, entry) : true;
  } else {
    PLElemRecord* r = ElemRec_PrepareZone(records, entry, 1.0);
    if (!r) return false;
    ZoneConv& zone = r->zone;
    const double level = zoneBase - storyLevel;
    zone.field376 = zone.field392 = level;
    zone.field384 = zone.field400 = depth;
    zone.field464 = origin.x;
    zone.field472 = origin.y;
    result = ElemRec_StoreZone(records, entry);
    (void)ElemRec_SetParam(records, entry, "ROOM_BASELEV", 1, &level);
    (void)ElemRec_SetParam(records, entry, "ROOM_HEIGHT", 1, &depth);
  }
  if (result && cuts.HasEntries()) result = ToHostCuts(cuts, records, entry, placement);
  return result;
}

bool CXExtruded::WriteRoofEdgeAngles(ElemRecArray records, int32_t entry) {
  if (!records || ElemRec_GetType(records, entry) != ElemType_Roof) return false;
  if (openings.Count() != openingDirections.Count()) return false;
  int32_t total = static_cast<int32_t>(profile.points.size());
  for (const CurveEvaluator& o : openings) total += static_cast<int32_t>(o.points.size());
  ElemRec_NewMemoList16(records, entry, total + 1);
  const PlHandle list = *ElemRec_MemoList16(records, entry);
  if (!list) return false;
  // Entry 0 and the slot of each contour's last point belong to no edge and keep this default.
  for (int32_t j = 0; j <= total; ++j) SetMemoList16Entry(list, j, kEdgeAngled, kHalfPi);

  LocalTran composed = ComposedTransform();
  int32_t j = 1;
  const auto contour = [&](const CurveEvaluator& c, const P3Vector& world, const P3Vector& local, bool outline) {
    int32_t kind = kEdgeAngled;
    if (Parallel(world, GlobalZAxis)) kind = kEdgeVertical;
    if (Parallel(local, GlobalZAxis)) kind = kEdgeAlongNormal;
    const std::vector<P3Vector>& p = c.points;
    const size_t n = p.size();
    P3Vector normal = GlobalZAxis;
    if (kind == kEdgeAngled) {
      P3Vector sum;
      // Adding up the fan of triangles gives the plane's normal even for a concave contour, where
      // a single corner could point the wrong way. Fewer than three points or no area leaves the Z
      // axis.
      for (size_t m = 2; m < n; ++m)
        sum.AddInPlace(P3Vector::Cross(P3Vector::Subtract(p[m - 1], p[0]), P3Vector::Subtract(p[m], p[0])));
      if (n >= 3 && P3Vector::Length(sum) >= CoarseTolerance) normal = sum;
      normal = P3Vector::Normalized(normal);
      // The outline's normal is turned round and an opening's is not, so the winding of a contour
      // bears on its angles.
      if (outline) normal = P3Vector::Scale(-1, normal);
    }
    for (size_t m = 1; m < n; ++m) {
      double angle = kHalfPi;
      if (kind == kEdgeAngled) {
        // w is the normal of the side face the edge sweeps out; a sweep square to the plane gives
        // 90 degrees.
        const P3Vector w = P3Vector::Normalized(P3Vector::Cross(P3Vector::Subtract(p[m], p[m - 1]), world));
        angle = P3Vector::AngleTo(normal, w);
      }
      if (j > total) return false;
      SetMemoList16Entry(list, j++, kind, angle);
    }
    // A contour of n points has n - 1 edges. With 5 points in the outline, entries 1 to 4 are its
    // edges, 5 is passed over and the first opening starts at 6.
    ++j;
    return true;
  };
  if (!contour(profile, composed.TransformDirection(extrusionDirection), extrusionDirection, true)) return false;
  for (int32_t c = 0; c < openings.Count(); ++c) {
    const P3Vector& world = openingDirections.Get(c);
    P3Vector local;
    (void)composed.InverseTransformDirection(world, &local);
    if (!contour(openings.Get(c), world, local, false)) return false;
  }
  return true;
}

}  // namespace shapes
