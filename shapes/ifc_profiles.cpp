/*
 * Converts between IFC profile definitions and curve outlines in model units. The parameterized
 * readers share one order: check the input, set the curve's transform from the profile's Position,
 * generate points about the profile's own origin, then move them by that transform.
 * ReadProfileOutline picks the reader by kind and sends arbitrary closed profiles to the curve
 * reader. The exporters recover the dimensions from the curve, multiply lengths by the curve's
 * length factor and create the matching entity. The curve carries both the factor and the
 * transform, so the factor has to be set before reading.
 */
#include "shapes/ifc_profiles.h"

#include <cmath>

#include "shapes/ifc_curves.h"
#include "shapes/ifc_placements.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::IsRead;
using detail::IsUsableFactor;

namespace {

constexpr int32_t kProfileArea = 2;

// The profile's Position as the curve's transform: its translation in model
// units, its directions as they are.
bool PlaceProfile(CurveEvaluator& curve, const IfcParameterizedProfileDef_Hnd& profile) {
  const double f = curve.lengthFactor;
  // A missing or unreadable Position gives the origin and the global axes, so placing a profile
  // does not fail.
  const LocalPlace position = LocalPlaceFromAxis2Placement2D(profile.GetPosition());
  const LocalTran t0(&position);
  const LocalPlace frame(P3Vector::Divide(t0.Translation, f), t0.TransformDirection(GlobalZAxis),
                         t0.TransformDirection(GlobalXAxis));
  curve.transform = LocalTran(&frame);
  return true;
}

// A dimension in model units; false when it is unset or not finite.
bool Dimension(const IfcReal& value, double f, double* out) {
  // The division relies on the factor having been tested, so the readers call CanRead before this
  // in their conditions. With a factor of 1000 a stored 200 becomes 0.2; on failure `out` is left
  // alone.
  if (!IsRead(value)) return false;
  *out = value.Value() / f;
  return true;
}

bool CanRead(const CurveEvaluator& curve, int32_t depth) {
  return !CurveNestingTooDeep(depth) && IsUsableFactor(curve.lengthFactor);
}

// Profile positions are two-dimensional, so the z of both vectors is dropped.
IfcAxis2Placement2D_Hnd Position(exchange::ExportContext& context, const P3Vector& location,
                                 const P3Vector& direction) {
  const double l[2] = {location.x, location.y}, d[2] = {direction.x, direction.y};
  return context.NewAxis2Placement2D(l, d);
}

}  // namespace

void ReadRectangleProfileDef(CurveEvaluator& curve, const IfcRectangleProfileDef_Hnd& profile, int32_t depth) {
  const auto live = As<IfcRectangleProfileDef_Hnd>(profile);
  double x = 0, y = 0;
  // Everything is checked before the curve is touched, so a profile with an unset dimension leaves
  // the curve as it was.
  if (!live.instance || !CanRead(curve, depth) || !Dimension(live.GetXDim(), curve.lengthFactor, &x) ||
      !Dimension(live.GetYDim(), curve.lengthFactor, &y)) {
    return;
  }
  PlaceProfile(curve, live);
  RectangleProfilePoints(curve, x, y);
  PointList::Transform(curve, curve.transform);
}

void ReadCircleProfileDef(CurveEvaluator& curve, const IfcCircleProfileDef_Hnd& profile, int32_t depth) {
  const auto live = As<IfcCircleProfileDef_Hnd>(profile);
  double r = 0;
  if (!live.instance || !CanRead(curve, depth) || !Dimension(live.GetRadius(), curve.lengthFactor, &r)) return;
  PlaceProfile(curve, live);
  // IFC stores the radius, while the point generator takes the diameter.
  CircleProfilePoints(curve, 2 * r);
  PointList::Transform(curve, curve.transform);
}

void ReadIShapeProfileDef(CurveEvaluator& curve, const IfcIShapeProfileDef_Hnd& profile, int32_t depth) {
  const auto live = As<IfcIShapeProfileDef_Hnd>(profile);
  const double f = curve.lengthFactor;
  double b = 0, h = 0, w = 0, t = 0, r = 0;
  if (!live.instance || !CanRead(curve, depth) || !Dimension(live.GetOverallWidth(), f, &b) ||
      !Dimension(live.GetOverallDepth(), f, &h) || !Dimension(live.GetWebThickness(), f, &w) ||
      !Dimension(live.GetFlangeThickness(), f, &t)) {
    return;
  }
  // The fillet radius is optional: an unset one means sharp corners and does not refuse the
  // profile, unlike the four dimensions above.
  if (!Dimension(live.GetFilletRadius(), f, &r)) r = 0;
  PlaceProfile(curve, live);
  curve.points.clear();
  curve.arcs.clear();
  IShapeProfilePoints(curve, b, h, w, t, r);
  PointList::Transform(curve, curve.transform);
}

// True says that the kind of profile is known, not that points were read: a rectangle with an
// unset dimension also answers true. Callers have to look at the outline itself.
bool ReadProfileOutline(CurveEvaluator& outer, std::vector<CurveEvaluator>* inner, const IfcProfileDef_Hnd& profile) {
  if (const auto p = As<IfcRectangleProfileDef_Hnd>(profile); p.instance) {
    ReadRectangleProfileDef(outer, p, 0);
  } else if (const auto c = As<IfcCircleProfileDef_Hnd>(profile); c.instance) {
    ReadCircleProfileDef(outer, c, 0);
  } else if (const auto i = As<IfcIShapeProfileDef_Hnd>(profile); i.instance) {
    ReadIShapeProfileDef(outer, i, 0);
  } else if (const auto a = As<IfcArbitraryClosedProfileDef_Hnd>(profile); a.instance) {
    ReadBoundedCurve(outer, a.GetOuterCurve());
    // A profile with voids is a subtype of the closed profile, so it arrives in this branch and
    // its outer curve is already read. The holes are added to `inner` after what it holds; with a
    // null `inner` they are skipped.
    const auto voids = As<IfcArbitraryProfileDefWithVoids_Hnd>(profile);
    if (voids.instance && inner) {
      const IfcSet<IfcCurve_Hnd> curves = voids.GetInnerCurves();
      for (const IfcAggrNode* n = curves.First(); n; n = curves.Next(n)) {
        CurveEvaluator hole(kCurveArea, outer.lengthFactor);
        ReadBoundedCurve(hole, IfcCurve_Hnd(IfcSet<IfcCurve_Hnd>::ValueOf(n)));
        inner->push_back(hole);
      }
    }
  } else {
    return false;
  }
  return true;
}

bool ExportRectangleProfileDef(const CurveEvaluator& curve, exchange::ExportContext& context,
                               IfcRectangleProfileDef_Hnd* out) {
  // Width, depth and centre come back in model units and are scaled on writing; the direction has
  // no length to scale.
  double width = 0, depth = 0;
  P3Vector centre, direction;
  if (!out || !RectangleProfileFromPoints(curve, &width, &depth, &centre, nullptr, &direction)) return false;
  const double f = curve.lengthFactor;
  *out = CreateIfcRectangleProfileDef(context.Factory(), IfcProfileTypeEnum(kProfileArea), IfcString(),
                                      Position(context, P3Vector::Scale(f, centre), direction), width * f, depth * f);
  return true;
}

bool ExportCircleProfileDef(const CurveEvaluator& curve, exchange::ExportContext& context,
                            IfcCircleProfileDef_Hnd* out) {
  if (!out) return false;
  P3Vector centre = GlobalOrigin;
  P3Vector normal = curve.transform.TransformDirection(GlobalZAxis);
  double diameter = 0, radius = 0;
  // The first attempt gives a diameter and the fit gives a radius, so the two are brought to a
  // radius before the common test. That test is made in model units, before scaling.
  if (CircleProfileFromPoints(curve, &diameter, &centre, &normal, nullptr)) {
    radius = diameter / 2;
  } else if (!CircleProfileFromFit(curve, &centre, &normal, &radius)) {
    return false;
  }
  if (radius < CoarseTolerance) return false;
  // The product with the z axis lies in the profile plane, so Position loses nothing by dropping
  // z. A normal of (0, 1, 0) gives (-1, 0, 0); one along z gives zero, and the x axis is used
  // instead.
  P3Vector direction = P3Vector::Cross(GlobalZAxis, normal);
  if (P3Vector::Length(direction) < CoarseTolerance) direction = GlobalXAxis;
  const double f = curve.lengthFactor;
  *out = CreateIfcCircleProfileDef(context.Factory(), IfcProfileTypeEnum(kProfileArea), IfcString(),
                                   Position(context, P3Vector::Scale(f, centre), direction), radius * f);
  return true;
}

// The position is taken from the curve's transform, not from its points, so the transform must
// still be the one that placed them. A fillet radius within the tolerance is written as unset,
// which ReadIShapeProfileDef reads back as 0.
bool ExportIShapeProfileDef(const CurveEvaluator& curve, exchange::ExportContext& context,
                            IfcIShapeProfileDef_Hnd* out) {
  double b = 0, h = 0, w = 0, t = 0, r = 0;
  if (!out || !IShapeProfileFromPoints(curve, &b, &h, &w, &t, &r, nullptr)) return false;
  const double f = curve.lengthFactor;
  const P3Vector location = P3Vector::Scale(f, curve.transform.TransformPoint(GlobalOrigin));
  const P3Vector direction = curve.transform.TransformDirection(GlobalXAxis);
  *out = CreateIfcIShapeProfileDef(context.Factory(), IfcProfileTypeEnum(kProfileArea), IfcString(),
                                   Position(context, location, direction), b * f, h * f, w * f, t * f,
                                   r > CoarseTolerance ? IfcReal(r * f) : IfcReal());
  return true;
}

}  // namespace shapes
