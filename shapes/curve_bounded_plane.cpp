#include "shapes/curve_bounded_plane.h"

#include <vector>

namespace shapes {

using namespace ifc;

namespace {

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

// The loop closed by its first vertex again, unless it repeats it already.
std::vector<P3Vector> ClosedLoop(std::vector<P3Vector> loop) {
  if (loop.size() > 1 && Distance(loop.front(), loop.back()) > CoarseTolerance) loop.push_back(loop.front());
  return loop;
}

// At least three vertices apart by 0.00001 from the one before.
bool HasArea(const std::vector<P3Vector>& loop) {
  size_t distinct = loop.empty() ? 0 : 1;
  for (size_t i = 1; i < loop.size(); ++i) {
    if (Distance(loop[i], loop[i - 1]) >= CoarseTolerance && Distance(loop[i], loop.front()) >= CoarseTolerance)
      ++distinct;
  }
  return distinct >= 3;
}

// One segment over a polyline of the closed loop, running its own way.
IfcCurve_Hnd LoopCurve(const std::vector<P3Vector>& loop, exchange::ExportContext& context, double factor) {
  IfcList<IfcCartesianPoint_Hnd> points;
  for (const P3Vector& p : ClosedLoop(loop)) points.Add(context.NewCartesianPoint2D(p.x * factor, p.y * factor).instance);
  const IfcPolyline_Hnd polyline = CreateIfcPolyline(context.Factory(), points);
  IfcList<IfcCompositeCurveSegment_Hnd> segments;
  // SameSense .T.: a segment written against its polyline would turn every
  // boundary round, the outer loop clockwise and the holes the other way.
  segments.Add(CreateIfcCompositeCurveSegment(context.Factory(), IfcTransitionCode(kTransitionContinuous),
                                              IfcBool::Of(true), polyline)
                   .instance);
  return IfcCurve_Hnd(CreateIfcD2CompositeCurve(context.Factory(), segments, IfcLogic(IfcLogic::kUnknown)).instance);
}

}  // namespace

bool WriteCurveBoundedPlane(const CXFace3D& face, exchange::ExportContext& context, const LocalTran& target,
                            double lengthFactor, IfcCurveBoundedPlane_Hnd* out) {
  if (!face.planeValid) return false;
  LocalTran into(target);
  P3Vector location = face.frame.TransformPoint(P3Vector());
  P3Vector axis = face.frame.TransformDirection(GlobalZAxis);
  P3Vector reference = face.frame.TransformDirection(GlobalXAxis);
  P3Vector mapped;
  if (into.InverseTransformPoint(location, &mapped)) location = mapped;
  if (into.InverseTransformDirection(axis, &mapped)) axis = mapped;
  if (into.InverseTransformDirection(reference, &mapped)) reference = mapped;
  const IfcPlane_Hnd plane = CreateIfcPlane(
      context.Factory(), context.NewAxis2Placement3D(P3Vector::ScaleBy(location, lengthFactor), axis, reference));

  std::vector<P3Vector> loop;
  P3Vector v;
  for (int32_t i = 0; face.GetOuterVertex(i, &v); ++i) loop.push_back(v);
  if (!HasArea(loop)) return true;
  const IfcCurve_Hnd outer = LoopCurve(loop, context, lengthFactor);
  IfcSet<IfcCurve_Hnd> inner{IfcEmptyAggr{}};  // a set: "()" without holes, never "$"
  for (int32_t k = 0; face.GetHoleVertex(k, 0, &v); ++k) {
    loop.clear();
    for (int32_t j = 0; face.GetHoleVertex(k, j, &v); ++j) loop.push_back(v);
    if (HasArea(loop)) inner.Add(LoopCurve(loop, context, lengthFactor).instance);
  }
  if (out) *out = CreateIfcCurveBoundedPlane(context.Factory(), plane, outer, inner);
  return true;
}

}  // namespace shapes
