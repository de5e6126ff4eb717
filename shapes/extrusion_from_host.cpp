/*
 * Fills a CXExtruded from a host element's record: the outlines first, then the frame with its
 * axes and depth, then what the element's type needs. For roofs, slabs and zones the outlines are
 * moved into the element's system, so the placement has to be set before that. Roofs also move
 * their slope from the position into the placement, and columns, beams and zones take their cuts.
 */
#include <cmath>

#include "shapes/extruded.h"
#include "shapes/host_outline.h"

namespace shapes {
namespace {

LocalTran FrameAt(const P3Vector& origin, const P3Vector& axis, const P3Vector& ref) {
  const LocalPlace place(origin, axis, ref);
  return LocalTran(&place);
}

bool Tilted(const P3Vector& v) { return P3Vector::Length(P3Vector::Cross(v, GlobalZAxis)) > CoarseTolerance; }

// The host's plan points have no height; taken into the element's system
// they would lie at minus its base. The profile lies in the plane z = 0 of
// that system.
void Flatten(CurveEvaluator& curve) {
  for (P3Vector& p : curve.points) p.z = 0;
}

}  // namespace

bool CXExtruded::FromHostElement(ElemRecArray records, int32_t entry) {
  if (!HostElementOutline(profile, records, entry, 1)) return false;
  for (int32_t k = 2;; ++k) {
    CurveEvaluator opening(kCurveArea, GeomLengthFactor);
    if (!HostElementOutline(opening, records, entry, k)) break;
    openings.Append(opening);
  }
  ExtrusionFrame frame;
  if (!ElemRec_PlaceProfileObject(records, entry, &frame)) return false;
  const P3Vector start = frame.origin;
  positionAxis = frame.direction;
  positionRefDirection = frame.reference;
  depth = frame.depth;
  baseOffset = frame.value;
  materialIndex = frame.material;
  extrusionDirection = GlobalZAxis;
  const P3Vector along = P3Vector::Normalized(P3Vector::Subtract(frame.secondPoint, start));
  placement = FrameAt(start, GlobalZAxis, along);

  const int32_t type = ElemRec_GetType(records, entry);
  if (type == ElemType_Roof) {
    // The outlines into the roof's plan system, then stretched across the
    // pivot line into the sloped plane.
    (void)PointList::InverseTransform(profile, placement);
    Flatten(profile);
    for (CurveEvaluator& o : openings) {
      (void)PointList::InverseTransform(o, placement);
      Flatten(o);
    }
    if (Tilted(positionAxis)) {
      // x runs along the pivot line, so only y is stretched: at a slope of 60 degrees the cosine
      // is 0.5 and y doubles.
      const double c = std::cos(P3Vector::AngleTo(positionAxis, GlobalZAxis));
      if (std::fabs(c) > CoarseTolerance) {
        (void)PointList::ScaleY(profile, 1 / c);
        for (CurveEvaluator& o : openings) (void)PointList::ScaleY(o, 1 / c);
      }
    }
    const LocalPlace position(GlobalOrigin, positionAxis, positionRefDirection);
    LocalTran plane = LocalTran::ComposedWith(placement, &position);
    placement = FrameAt(start, plane.TransformDirection(GlobalZAxis), plane.TransformDirection(GlobalXAxis));
    // The slope now lies in placement; leaving it here as well would apply it twice.
    positionAxis = GlobalZAxis;
    positionRefDirection = GlobalXAxis;
    bool swept = false;
    P3Vector sweep;
    for (int32_t i = 0; ElemRec_GetRoofEdgeGeometry(records, entry, i, &sweep); ++i) {
      P3Vector local;
      (void)plane.InverseTransformDirection(sweep, &local);
      const bool up = local.z > 0;
      // Index 0 is the sweep of the roof itself, kept in the local system; later ones belong to
      // the openings in order and stay in the outer system. Both are turned to point up from the
      // plane.
      if (i == 0) {
        extrusionDirection = up ? local : P3Vector::Scale(-1, local);
        swept = true;
      } else {
        openingDirections.Append(up ? sweep : P3Vector::Scale(-1, sweep));
      }
    }
    if (!swept || openings.Count() != openingDirections.Count()) return false;
    const double cz = std::cos(P3Vector::AngleTo(extrusionDirection, GlobalZAxis));
    if (!(cz > kFloatEpsilon)) return false;
    // From thickness square to the plane to length along the sweep: 0.3 at 60 degrees becomes 0.6.
    depth /= cz;
  }
  if (type == ElemType_Slab || type == ElemType_Zone) {
    (void)PointList::InverseTransform(profile, placement);
    Flatten(profile);
    for (CurveEvaluator& o : openings) {
      (void)PointList::InverseTransform(o, placement);
      Flatten(o);
    }
  }
  if (type == ElemType_Column || type == ElemType_Beam || type == ElemType_Zone)
    (void)FromHostCuts(records, entry, &cuts, &profile);
  if (type == ElemType_Beam) {
    // Local y along the beam from its start towards its end, local x
    // horizontal across it.
    cuts.Transform(placement);
    // The cuts are taken out of the old frame before this change and into the new one after it, so
    // they keep their place. A beam along (1, 0, 0) gets x = (0, -1, 0).
    placement = FrameAt(start, GlobalZAxis, P3Vector::Cross(along, GlobalZAxis));
    cuts.InverseTransform(placement);
  }
  return true;
}

}  // namespace shapes
