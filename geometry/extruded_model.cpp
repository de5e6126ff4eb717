/*
 * Copies, measures, compares and classifies an extruded body, working directly on the public
 * fields of the model. Two systems meet here: the position fields with the placement give the
 * transforms, while the profile is read in whatever system its points currently lie in.
 * TransformProfile carries the curves over in place, and the tests against the world's z axis
 * presume that this has been done. GetProfileNormal and IsSweepAlong are the building blocks of
 * the shape tests and of the footprint outline.
 */
#include "geometry/extruded_model.h"

#include <algorithm>
#include <cmath>

#include "geometry/profile_shapes.h"

namespace {

// Opposite directions count as parallel, and so does a zero vector. The cross product grows with
// both lengths, so the tolerance is an angle (about 0.00001 radian) only for unit vectors.
bool Parallel(const P3Vector& a, const P3Vector& b) {
  return P3Vector::Length(P3Vector::Cross(a, b)) < CoarseTolerance;
}

// Both within 1e-12 of each other, strictly, coordinate by coordinate.
bool Near(double a, double b) { return a + FineTolerance > b && a < b + FineTolerance; }
bool NearVector(const P3Vector& a, const P3Vector& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

// The curve in the system of the transform (its points through the inverse).
CurveEvaluator InSystemOf(const CurveEvaluator& curve, const LocalTran& tran) {
  CurveEvaluator copy(curve);
  (void)PointList::InverseTransform(copy, tran);
  return copy;
}

}  // namespace

CXExtrudedModel::CXExtrudedModel(double lengthFactor)
    : profile(kCurveArea, lengthFactor), sourceProfile(kCurveArea, lengthFactor) {}

CXExtrudedModel& CXExtrudedModel::AssignModel(const CXExtrudedModel& source) {
  if (this == &source) return *this;
  placement.Assign(source.placement);
  profile.Assign(source.profile);
  sourceProfile.Assign(source.sourceProfile);
  depth = source.depth;
  baseOffset = source.baseOffset;
  positionAxis = source.positionAxis;
  extrusionDirection = source.extrusionDirection;
  positionRefDirection = source.positionRefDirection;
  positionOrigin = source.positionOrigin;
  materialIndex = source.materialIndex;
  separateOpenings = source.separateOpenings;
  openings.Assign(source.openings);
  openingDirections.Assign(source.openingDirections);
  cuts.Assign(source.cuts);
  return *this;
}

// Built from the position fields at each call, so a changed field takes effect at once.
LocalTran CXExtrudedModel::PositionTransform() const {
  const LocalPlace place(positionOrigin, positionAxis, positionRefDirection);
  return LocalTran(&place);
}

LocalTran CXExtrudedModel::ComposedTransform() const {
  const LocalPlace place(positionOrigin, positionAxis, positionRefDirection);
  return LocalTran::ComposedWith(placement, &place);
}

bool CXExtrudedModel::GetBounds(P3Vector* lo, P3Vector* ext) const {
  if (!lo || !ext) return false;
  P3Vector a, e;
  const bool read = profile.GetExtent(&a, &e);
  const P3Vector b = P3Vector::Add(a, e);
  // The sweep is added before the position is applied, since the extrusion direction is given in
  // the position's system.
  const P3Vector s = P3Vector::Scale(depth, extrusionDirection);
  const LocalTran position = PositionTransform();
  const P3Vector corners[4] = {position.TransformPoint(a), position.TransformPoint(b),
                               position.TransformPoint(P3Vector::Add(a, s)),
                               position.TransformPoint(P3Vector::Add(b, s))};
  // Minimum and maximum are taken afresh because the sweep may run downwards: a profile box from
  // (0,0,0) to (2,3,0), depth 5 and direction (0,0,-1) under an identity position give lo (0,0,-5)
  // and ext (2,3,5).
  P3Vector min = corners[0], max = corners[0];
  for (const P3Vector& c : corners) {
    min.Set(std::min(min.x, c.x), std::min(min.y, c.y), std::min(min.z, c.z));
    max.Set(std::max(max.x, c.x), std::max(max.y, c.y), std::max(max.z, c.z));
  }
  *lo = min;
  *ext = P3Vector::Subtract(max, min);
  return read;
}

bool CXExtrudedModel::GetOpeningExtent(int32_t i, P3Vector* lo, P3Vector* ext) const {
  if (!lo || !ext || i < 0 || i >= openings.Count()) return false;
  P3Vector a, e;
  if (!openings.Get(i).GetExtent(&a, &e)) return false;
  // The opening's body starts at the position and runs through the whole
  // thickness; its box lies where that body lies, not in the world.
  a.z = positionOrigin.z;
  e.z = GetHeight();
  *lo = a;
  *ext = e;
  return true;
}

// The points are overwritten while position and placement stay as they are, so a second call would
// apply the same transform again. sourceProfile, openingDirections and cuts are left alone.
void CXExtrudedModel::TransformProfile() {
  const LocalTran composed = ComposedTransform();
  (void)PointList::Transform(profile, composed);
  for (CurveEvaluator& opening : openings) (void)PointList::Transform(opening, composed);
}

// Cuts, material and the position fields take no part in the answer. Depths may differ by the
// coarse tolerance, directions only by the fine one.
int32_t CXExtrudedModel::CompareShape(const CXExtrudedModel& other, LocalTran* relative) const {
  if (std::fabs(depth - other.depth) > CoarseTolerance) return kOtherShape;
  if (!NearVector(extrusionDirection, other.extrusionDirection)) return kOtherShape;
  if (InSystemOf(profile, placement).NotEquals(InSystemOf(other.profile, other.placement))) return kOtherShape;
  // Equal counts are settled first because the loops below index both models with the same number.
  // Openings are paired by index, so the same openings in another order make another shape.
  if (openings.Count() != other.openings.Count() || openingDirections.Count() != other.openingDirections.Count())
    return kOtherShape;
  for (int32_t j = 0; j < openingDirections.Count(); ++j) {
    if (!NearVector(openingDirections.Get(j), other.openingDirections.Get(j))) return kOtherShape;
  }
  for (int32_t i = 0; i < openings.Count(); ++i) {
    if (InSystemOf(openings.Get(i), placement).NotEquals(InSystemOf(other.openings.Get(i), other.placement)))
      return kOtherShape;
  }
  if (placement != other.placement) {
    if (relative) {
      LocalPlace place;
      (void)placement.ToLocalPlace(place);
      other.placement.ComposeInversePlace(*relative, &place);
    }
    return kMovedShape;
  }
  return kSameShape;
}

bool CXExtrudedModel::GetProfileNormal(P3Vector* normal) const {
  const std::vector<P3Vector>& p = profile.points;
  if (!normal || p.size() < 3) return false;
  P3Vector sum;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    P3Vector term = P3Vector::Cross(P3Vector::Subtract(p[i], p[i - 1]), P3Vector::Subtract(p[i + 1], p[i]));
    // Makes both turning senses of a horizontal profile point upwards: the corners (0,0), (2,0),
    // (2,1), (0,1) sum to z 4 either way round. For an upright profile z is 0, and the sign of the
    // normal still follows the turning.
    term.z = std::fabs(term.z);
    sum.AddInPlace(term);
  }
  // Points on one line, or turns that cancel out, leave no direction to normalize.
  if (P3Vector::Length(sum) < CoarseTolerance) return false;
  *normal = P3Vector::Normalized(sum);
  return true;
}

bool CXExtrudedModel::IsProfileNormalAlong(const P3Vector& v) const {
  P3Vector n;
  return GetProfileNormal(&n) && Parallel(n, v);
}

bool CXExtrudedModel::IsSweepAlong(const P3Vector& v) const {
  return Parallel(v, ComposedTransform().TransformDirection(extrusionDirection));
}

int32_t CXExtrudedModel::IsUprightColumnShape() const {
  if (!openings.Empty()) return 0;
  const bool shape = RectangleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr, nullptr) ||
                     CircleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr);
  return shape && IsProfileNormalAlong(GlobalZAxis) && IsSweepAlong(GlobalZAxis) ? 1 : 0;
}

bool CXExtrudedModel::IsBeamShape() const {
  P3Vector n, s;
  if (!RectangleProfileFromPoints(profile, nullptr, nullptr, nullptr, &n, &s)) return false;
  if (std::fabs(P3Vector::Dot(P3Vector::Normalized(n), GlobalZAxis)) > CoarseTolerance) return false;
  const P3Vector edge = P3Vector::Normalized(s);
  // Rejects an edge that is neither vertical nor horizontal: (0.6, 0, 0.8) has cross length 0.6
  // and dot product 0.8, while (1, 0, 0) passes with dot product 0.
  if (P3Vector::Length(P3Vector::Cross(edge, GlobalZAxis)) > CoarseTolerance &&
      std::fabs(P3Vector::Dot(edge, GlobalZAxis)) > CoarseTolerance)
    return false;
  return P3Vector::Length(P3Vector::Cross(P3Vector::Normalized(extrusionDirection), GlobalZAxis)) <= CoarseTolerance;
}

bool CXExtrudedModel::FootprintOutline(CurveEvaluator* out) const {
  if (!out) return false;
  const auto append = [out](const P3Vector& p) {
    if (out->TakesPoints()) out->points.push_back(p);
  };
  if (IsProfileNormalAlong(GlobalZAxis) && IsSweepAlong(GlobalZAxis)) {
    for (const P3Vector& p : profile.points) append(P3Vector(p.x, p.y, 0));
    for (const PolyArc& a : profile.arcs) out->arcs.push_back(a);
    return true;
  }
  P3Vector n;
  if (!GetProfileNormal(&n)) return false;
  // The cross product's length is the sine of the angle to the vertical, so 1 means a horizontal
  // normal. The sine is flat there, which lets a normal about 0.004 radian off horizontal pass.
  if (std::fabs(P3Vector::Length(P3Vector::Cross(n, GlobalZAxis)) - 1) < CoarseTolerance && IsSweepAlong(n)) {
    // The body runs from the profile along its sweep, whichever way the
    // profile happens to turn.
    const P3Vector sweep = ComposedTransform().TransformDirection(extrusionDirection);
    if (P3Vector::Dot(sweep, n) < 0) n = P3Vector::Scale(-1, n);
    const P3Vector origin = placement.Translation;
    // In this system x runs along the sweep, y across it and z upwards, so the extent's y range is
    // the body's width in plan.
    const LocalPlace place(origin, GlobalZAxis, n);
    const LocalTran across(&place);
    P3Vector a, e;
    (void)InSystemOf(profile, across).GetExtent(&a, &e);
    const P3Vector m = P3Vector::Cross(GlobalZAxis, n);
    // The profile lies in world coordinates, like the cuts the outline is
    // measured against: the extent is taken from the placement's origin and
    // carried back to it.
    const P3Vector plan(origin.x, origin.y, 0);
    // With origin (10,0,0), n (1,0,0), a width from -0.1 to 0.1 and depth 4, the outline runs
    // (10,0.1), (10,-0.1), (14,-0.1), (14,0.1) and back to the first point.
    const P3Vector q0 =
        P3Vector::Add(plan, P3Vector::Add(P3Vector::Scale(a.x + e.x, n), P3Vector::Scale(a.y + e.y, m)));
    const P3Vector q1 = P3Vector::Add(plan, P3Vector::Add(P3Vector::Scale(a.x, n), P3Vector::Scale(a.y, m)));
    const P3Vector along = P3Vector::Scale(depth, n);
    append(q0);
    append(q1);
    append(P3Vector::Add(q1, along));
    append(P3Vector::Add(q0, along));
    append(q0);
  }
  // Also reached with nothing appended, for a slanted sweep, so true alone does not mean that
  // there is an outline.
  return true;
}

// The direction's own length drops out: (0, 0.6, 0.8) with depth 5 gives 4, and so does (0, 3, 4).
// The vertical meant is the z axis of the position's system, as placement is not applied.
double CXExtrudedModel::GetHeight() const {
  return std::fabs(P3Vector::Dot(P3Vector::Normalized(extrusionDirection), GlobalZAxis)) * depth;
}

// Turns v back into the placement's system, where positionOrigin is given, and answers the
// origin's signed distance along it. Under an identity placement, origin (1,2,3) and v (0,0,2)
// give 3.
double CXExtrudedModel::OffsetAlong(const P3Vector& v) const {
  LocalTran inverse(placement);
  P3Vector local;
  (void)inverse.InverseTransformDirection(v, &local);
  return P3Vector::Dot(positionOrigin, P3Vector::Normalized(local));
}
