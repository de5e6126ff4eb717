/*
 * Works out where points, openings and fillings lie on a wall whose axis is a straight line or an
 * arc. LocateOnAxis turns a point into a distance along the axis and a height, and PointOnWall
 * goes the other way and can also give the frame there. Both read the axis from params, so the
 * axis ends, angle, thickness and reference offset must be set first. The fitting methods start
 * from the arc's radius, add the offset and thickness to reach the faces, and allow for the bulge
 * between a flat opening and a curved face.
 */
#include "convert/walls/wall_item.h"

#include <cmath>
#include <cstdio>

#include "convert/walls/wall_reports.h"

namespace convert {
namespace {

P3Vector Flat(const P3Vector& v) { return P3Vector(v.x, v.y, 0); }

double FlatLength(const P3Vector& v) { return std::hypot(v.x, v.y); }

LocalTran Frame(const P3Vector& origin, const P3Vector& x) {
  const LocalPlace place(origin, GlobalZAxis, x);
  return LocalTran(&place);
}

}  // namespace

// A quarter turn from (0, 0) to (2, 0) gives k = 1 / tan(45°) / 2 = 0.5 and the centre (1, 1); the
// same angle negative gives (1, -1). Above half a turn the tangent changes sign, which moves the
// centre to the other side of the chord. The returned z is that of begin, whatever the end's
// height.
P3Vector ArcAxisCentre(const P3Vector& begin, const P3Vector& end, double angle) {
  if (std::fabs(angle) < CoarseTolerance) return P3Vector(0, 0, begin.z);
  const P3Vector mid((begin.x + end.x) / 2, (begin.y + end.y) / 2, begin.z);
  if (std::fabs(std::fabs(angle) - kPi) < CoarseTolerance) return mid;
  const double cx = end.x - begin.x, cy = end.y - begin.y;
  const double length = std::hypot(cx, cy);
  if (length < FineTolerance) return mid;
  // The centre lies left of the chord for a counter-clockwise arc, at the
  // chord's half length times the cotangent of the half angle.
  const double k = (length / 2) / std::tan(angle / 2) / length;
  return P3Vector(mid.x - cy * k, mid.y + cx * k, begin.z);
}

CXWallItem::CXWallItem() : outline(kCurveArea, 1.0) {
  outline.subdivisions = 10;
  TakeModelUnits();
  outline.lengthFactor = lengthFactor;
}

bool CXWallItem::IsCurved() const { return std::fabs(params.arcAngle) > CoarseTolerance; }

// Unlike ArcAxisCentre, which answers some point for every angle, this can fail, and the callers
// must stop when it does.
bool CXWallItem::AxisCentre(P3Vector* centre) const {
  return ArcCenterFromChord(params.axisBegin, params.axisEnd, params.arcAngle, centre);
}

// The ends are compared exactly, without a tolerance, so the smallest change of the axis makes the
// frame anew. The reference is to the kept frame itself: a call after the axis has moved
// overwrites what an earlier caller still holds.
LocalTran& CXWallItem::StraightAxisFrame() const {
  const auto same = [](const P3Vector& a, const P3Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  KeptAxisFrame& kept = axisFrame_;
  if (!kept.made || !same(kept.begin, params.axisBegin) || !same(kept.end, params.axisEnd)) {
    kept.begin = params.axisBegin;
    kept.end = params.axisEnd;
    kept.frame = Frame(params.axisBegin, P3Vector::Subtract(params.axisEnd, params.axisBegin));
    kept.made = true;
  }
  return kept.frame;
}

bool CXWallItem::GetPlacement(LocalTran* out) const {
  if (!valid || !out) return false;
  *out = placement.tran;
  return true;
}

// The array behind along needs room for three values; along[1] is left as it was. On a straight
// wall the distance is negative for a point before the beginning, while on an arc it runs from 0
// up to a full turn.
bool CXWallItem::LocateOnAxis(const P3Vector& point, double* along, P3Vector* tangent) const {
  if (!along || !tangent) return false;
  if (IsCurved()) {
    P3Vector m;
    if (!AxisCentre(&m)) {
      ReportWallError(kBadWallRadiusError);
      return false;
    }
    const P3Vector b = Flat(P3Vector::Subtract(params.axisBegin, m));
    const P3Vector p = Flat(P3Vector::Subtract(point, m));
    const double r = FlatLength(b);
    // A point at the centre has no direction from it, so neither an angle nor a tangent could be
    // worked out.
    if (r < CoarseTolerance || FlatLength(p) < CoarseTolerance) {
      ReportWallError(kBadWallRadiusError);
      return false;
    }
    const double a = P3Vector::AngleTo(b, p);
    const double z = P3Vector::Cross(b, p).z;
    // The angle between the two radii does not tell the side, so the sign of the cross product
    // decides whether the point lies in the arc's own sense of turning. With radius 10 on a
    // counter-clockwise arc, a point a quarter turn clockwise from the beginning gets (2π - π/2) *
    // 10, about 47.1.
    along[0] = (z == 0 || (z > 0) == (params.arcAngle > 0)) ? a * r : (kTwoPi - a) * r;
    // The radius to the point turned by a right angle, in the sense in which the arc runs from
    // begin to end.
    const P3Vector t = params.arcAngle > 0 ? P3Vector(-p.y, p.x, 0) : P3Vector(p.y, -p.x, 0);
    *tangent = P3Vector::Normalized(t);
  } else {
    const P3Vector d = P3Vector::Subtract(params.axisEnd, params.axisBegin);
    if (P3Vector::Length(d) < CoarseTolerance) return false;
    P3Vector local;
    if (!StraightAxisFrame().InverseTransformPoint(point, &local)) return false;
    along[0] = local.x;
    *tangent = P3Vector::Normalized(d);
  }
  along[2] = point.z - (bodyPlacement.tran.Translation.z + params.axisBegin.z);
  return true;
}

// Positive across lies to the left when looking from begin to end: on an axis from the origin
// along X, along 3, across 0.2 and height 1 give (3, 0.2, 1). The height counts from the axis's
// own z, without the body placement that LocateOnAxis takes off.
bool CXWallItem::PointOnWall(double along, double across, double height, P3Vector* point, LocalTran* frame) const {
  if (!point) return false;
  if (IsCurved()) {
    P3Vector m;
    if (!AxisCentre(&m)) return false;
    const P3Vector b = Flat(P3Vector::Subtract(params.axisBegin, m));
    const double r = FlatLength(b);
    if (r < CoarseTolerance) return false;
    double angle = along / r;
    if (params.arcAngle <= 0) angle = -angle;
    P3Vector rad;
    if (!RotateVector2D(b, GlobalOrigin, angle, rad)) return false;
    const P3Vector unit = P3Vector::Normalized(rad);
    // Left of the direction of travel is towards the centre on a counter-clockwise arc and away
    // from it on a clockwise one.
    const P3Vector n = params.arcAngle > 0 ? P3Vector::Scale(-1, unit) : unit;
    *point = P3Vector::Add(P3Vector::Add(m, rad), P3Vector::Scale(across, n));
    point->z = params.axisBegin.z + height;
    // Crossing the left normal with Z gives back the direction of travel, so the frame's X runs
    // along the wall as it does on a straight one.
    if (frame) *frame = Frame(*point, P3Vector::Cross(n, GlobalZAxis));
    return true;
  }
  const P3Vector d = P3Vector::Normalized(P3Vector::Subtract(params.axisEnd, params.axisBegin));
  const P3Vector side = P3Vector::Cross(GlobalZAxis, d);
  *point = P3Vector::Add(P3Vector::Add(params.axisBegin, P3Vector::Scale(along, d)), P3Vector::Scale(across, side));
  point->z += height;
  if (frame) *frame = Frame(*point, d);
  return true;
}

// A straight wall answers true with all four values untouched, so the caller must have set them.
// On an arc, location->x comes in as a length along the axis, and innerDepth is added to, not
// replaced.
bool CXWallItem::FitOpeningToArc(double width, double* innerDepth, double* outerDepth, P3Vector* location,
                                 P3Vector* direction) const {
  if (!innerDepth || !outerDepth || !location || !direction) return false;
  if (!IsCurved()) return true;
  P3Vector m;
  if (!AxisCentre(&m)) {
    ReportWallError(kBadWallRadiusError);
    return false;
  }
  const double r = FlatLength(P3Vector::Subtract(params.axisBegin, m));
  const double e = r + params.referenceOffset;
  const double f = e + params.thickness;
  if (e < CoarseTolerance || r < CoarseTolerance || f < CoarseTolerance) {
    ReportWallError(kBadWallRadiusError);
    return false;
  }
  *outerDepth = 0;
  const double angle = location->x / r;
  // Half the opening's width over each face's radius; above 1 the opening is wider than the
  // circle. The depths use the bulge radius * (1 - sqrt(1 - ratio²)): a face radius of 5 and a
  // width of 6 give 0.6 and a bulge of 1.
  const double g = width / 2 / e, l = width / 2 / f;
  if (g < -1 || g > 1 || l < -1 || l > 1) {
    ReportWallError(kOpeningTooWideError);
    return false;
  }
  *innerDepth += e * (1 - std::sqrt(1 - g * g));
  *outerDepth = -f * (1 - std::sqrt(1 - l * l));
  *direction = P3Vector(std::cos(angle), std::sin(angle), 0);
  *location = P3Vector(f * std::sin(angle), f + location->y - f * std::cos(angle), location->z);
  return true;
}

// On an arc the depth comes down to h + thickness - sqrt((h + l)² - width² / 4), from the outer
// face's crest to the chord at radius h + l. With h 4.7, l 0.3, thickness 0.5 and width 6 that is
// 5.2 - 4 = 1.2. For a width near zero it becomes thickness - l, the same as on a straight wall.
bool CXWallItem::OpeningDepthInArc(double width, bool fromFirstSide, double partThickness, double* depth) const {
  if (!depth) return false;
  if (!IsCurved()) {
    *depth = fromFirstSide ? params.thickness - partThickness : partThickness;
    return true;
  }
  P3Vector m;
  if (!AxisCentre(&m)) {
    ReportWallError(kBadWallRadiusError);
    return false;
  }
  const double h = FlatLength(P3Vector::Subtract(params.axisBegin, m)) + params.referenceOffset;
  if (h < CoarseTolerance) {
    ReportWallError(kBadWallRadiusError);
    return false;
  }
  const double l = fromFirstSide ? partThickness : params.thickness - partThickness;
  const double o = width * width / 4;
  if ((h + l) * (h + l) - o < 0 || h * h - o < 0) return false;
  const double g = width / 2 / h;
  if (g < -1 || g > 1) {
    ReportWallError(kOpeningTooWideError);
    return false;
  }
  *depth = params.thickness + h * (1 - std::sqrt(1 - g * g)) - (std::sqrt((h + l) * (h + l) - o) - std::sqrt(h * h - o));
  return true;
}

// For the kinds turned away first the answer is true but nothing is written, so the outputs must
// hold usable values beforehand. A filling that is not parallel to the wall is only reported and
// is still fitted.
bool CXWallItem::FitFillingToWall(const P3Vector& insertion, const P3Vector& location, const P3Vector& direction,
                                  double along, double width, bool fromOtherSide, bool invert, double* offset,
                                  uint8_t* flipped, P3Vector* outLocation) const {
  const int32_t kind = params.kind;
  if (kind == kWallUndecided || kind == kWallPolygonal || kind == kWallLibraryPart) return true;
  if (!offset || !flipped || P3Vector::Length(direction) < CoarseTolerance) return false;
  const double t = params.thickness;
  if (!IsCurved()) {
    const P3Vector d = P3Vector::Normalized(P3Vector::Subtract(params.axisEnd, params.axisBegin));
    if (P3Vector::Length(P3Vector::Cross(d, direction)) > CoarseTolerance) ReportFillingNotParallel(insertion);
    // The distance across the axis of the wall's right face; the body reaches from there to s + t.
    const double s = params.positiveSense ? params.referenceOffset : params.referenceOffset - t;
    const P3Vector side = P3Vector::Cross(GlobalZAxis, d);
    const P3Vector sideOrigin = P3Vector::Add(params.axisBegin, P3Vector::Scale(s, side));
    bool flip = P3Vector::Dot(direction, d) < 0;
    if (invert) flip = !flip;
    *flipped = flip ? 1 : 0;
    // Measured from the right face. With a thickness of 0.3 and y of 0.1 the offset is 0.1 when
    // flipped and 0.2 when not.
    const double y = P3Vector::Dot(P3Vector::Subtract(insertion, sideOrigin), side);
    *offset = flip ? y : t - y;
    if (fromOtherSide) *offset = t - *offset;
    // Adding s turns the distance from the face back into one from the axis, which PointOnWall
    // expects.
    if (outLocation) (void)PointOnWall(along, y + s, location.z - params.axisBegin.z, outLocation, nullptr);
    return true;
  }
  P3Vector m;
  if (!AxisCentre(&m)) return false;
  P3Vector on;
  LocalTran frame;
  if (!PointOnWall(along, 0, 0, &on, &frame)) return false;
  const P3Vector y = frame.TransformDirection(GlobalYAxis);
  const P3Vector n = P3Vector::Cross(GlobalZAxis, direction);
  bool flip = P3Vector::Dot(n, y) < 0;
  if (invert) flip = !flip;
  *flipped = flip ? 1 : 0;
  if (P3Vector::Length(P3Vector::Cross(y, n)) > CoarseTolerance) ReportFillingNotParallel(insertion);
  const double r = FlatLength(P3Vector::Subtract(params.axisBegin, m));
  const double dist = FlatLength(P3Vector::Subtract(insertion, m));
  const double ro = params.referenceOffset;
  // Left is inwards here, so a positive offset shrinks the radius and k is the outer face. With r
  // 5, no offset, positive sense, thickness 0.3 and the insertion at 4.9, the offset is 0.1
  // flipped and 0.2 otherwise.
  if (params.arcAngle > 0) {
    const double k = params.positiveSense ? r - ro : r + t - ro;
    *offset = flip ? k - dist : dist - (k - t);
  } else {
    // On a clockwise arc left is outwards, so the offset enlarges the radius and k is the inner
    // face.
    const double k = params.positiveSense ? r + ro : r + ro - t;
    *offset = flip ? dist - k : t + k - dist;
  }
  if (outLocation) {
    *outLocation = location;
    const P3Vector from = Flat(P3Vector::Subtract(location, m));
    // The middle of a flat filling lies nearer the centre than its ends: ends at distance 5 and a
    // width of 6 put it at 4. When the width does not fit in that circle, the location stays as
    // given.
    const double chord = dist * dist - width * width / 4;
    if (FlatLength(from) > CoarseTolerance && chord >= 0) {
      const P3Vector u = P3Vector::Normalized(from);
      const double k = std::sqrt(chord);
      *outLocation = P3Vector(m.x + u.x * k, m.y + u.y * k, location.z);
    }
  }
  return true;
}

}  // namespace convert
