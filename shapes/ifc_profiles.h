// The IFC profile definitions with dimensions of their own (rectangle,
// circle, I-shape) read into outlines placed by their Position, and written
// from an outline in which the shape is recognised; and the outline of any
// profile a swept solid names.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace shapes {

// The outline of the profile in the coordinates of the solid's position;
// the curve's transform becomes the profile's own placement. Lengths are
// divided by the curve's lengthFactor; nothing is read for an unset or
// unreadable dimension, a factor that cannot divide, or at a nesting depth
// of 20 or more.
void ReadRectangleProfileDef(CurveEvaluator& curve, const ifc::IfcRectangleProfileDef_Hnd& profile, int32_t depth);
void ReadCircleProfileDef(CurveEvaluator& curve, const ifc::IfcCircleProfileDef_Hnd& profile, int32_t depth);
void ReadIShapeProfileDef(CurveEvaluator& curve, const ifc::IfcIShapeProfileDef_Hnd& profile, int32_t depth);

// The outline of any of the profiles above or of an arbitrary closed
// profile (its OuterCurve), with the inner curves of a profile with voids
// as further outlines of kind 1; false when the profile is none of these.
bool ReadProfileOutline(CurveEvaluator& outer, std::vector<CurveEvaluator>* inner,
                        const ifc::IfcProfileDef_Hnd& profile);

// A new profile definition when the outline is the shape; else false and
// nothing made.
bool ExportRectangleProfileDef(const CurveEvaluator& curve, exchange::ExportContext& context,
                               ifc::IfcRectangleProfileDef_Hnd* out);
bool ExportCircleProfileDef(const CurveEvaluator& curve, exchange::ExportContext& context,
                            ifc::IfcCircleProfileDef_Hnd* out);
bool ExportIShapeProfileDef(const CurveEvaluator& curve, exchange::ExportContext& context,
                            ifc::IfcIShapeProfileDef_Hnd* out);

}  // namespace shapes
