// IFC curves read into outlines of points and arcs, and outlines written back
// as IFC curves. Readers divide every length by the curve's lengthFactor
// (and refuse a factor that cannot divide), append only to curves of the
// point-list kinds, and contribute nothing for what they cannot read;
// writers multiply by the factor and keep x and y.
#pragma once

#include <cstdint>

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace shapes {

// The values of IfcTransitionCode that the curve writers give segments.
inline constexpr int32_t kTransitionDiscontinuous = 1;
inline constexpr int32_t kTransitionContinuous = 2;

// Appends the polyline's points; its first point is dropped when it equals
// the curve's last one, so that composite segments share their joints.
void ReadPolyline(CurveEvaluator& curve, const ifc::IfcPolyline_Hnd& polyline);
// The ends and sweep of a trimmed line or circle, lengths divided by f and
// parameters of circles by the angle factor. The sweep of a circle is taken
// in the circle's own frame, so that a circle whose axis points down turns
// the other way, and ends that coincide make a full turn (plus or minus two
// pi). centre, when asked for, receives a circle's centre. False for an
// unsupported basis curve, an unreadable radius or a parameter that cannot be
// evaluated.
bool TrimCurve(const ifc::IfcTrimmedCurve_Hnd& trimmed, double f, P3Vector* start, P3Vector* end, double* sweep,
               P3Vector* centre = nullptr);
// Appends the trimmed curve: its start when the curve is empty, its end, and
// the arc between them; a full turn as two half arcs.
void ReadTrimmedCurve(CurveEvaluator& curve, const ifc::IfcTrimmedCurve_Hnd& trimmed, int32_t depth);
// Appends every segment in order (an Ifc2DCompositeCurve is one too).
void ReadCompositeCurve(CurveEvaluator& curve, const ifc::IfcCompositeCurve_Hnd& composite, int32_t depth);
// Appends the segment's parent curve, reversed when its SameSense is false.
void ReadCompositeCurveSegment(CurveEvaluator& curve, const ifc::IfcCompositeCurveSegment_Hnd& segment,
                               int32_t depth);
// A profile's outer or inner curve: a polyline, or a composite curve from
// depth 0; any other curve is not read.
void ReadBoundedCurve(CurveEvaluator& curve, const ifc::IfcCurve_Hnd& bounded);
// True at 20 levels or more.
bool CurveNestingTooDeep(int32_t depth);

// An IfcPolyline with shared points when the outline has no arcs, else a
// composite curve of trimmed lines and circles (IfcCompositeCurve for an
// open curve, Ifc2DCompositeCurve otherwise).
bool ExportBoundedCurve(const CurveEvaluator& curve, exchange::ExportContext& context, ifc::IfcCurve_Hnd* out);
// A plain IfcPolyline, no shared points, of an open arc-free curve of at
// least two points.
bool ExportPolyline2D(const CurveEvaluator& curve, exchange::ExportContext& context, ifc::IfcPolyline_Hnd* out);
// The arc from a to b (file units) as a trimmed circle from parameter 0 at a:
// counter-clockwise to |sweep|, or clockwise (SenseAgreement false) to
// 2 pi - |sweep|, where b lies on the circle's parameter. Null below
// 0.00001.
ifc::IfcTrimmedCurve_Hnd CircleToTrimmedCurve(exchange::ExportContext& context, const P3Vector& a,
                                              const P3Vector& b, double sweep, const ifc::IfcCartesianPoint_Hnd& ha,
                                              const ifc::IfcCartesianPoint_Hnd& hb);

}  // namespace shapes
