// Cuts and extruded solids in IFC. Cuts are half-spaces: an IfcHalfSpaceSolid
// over an IfcPlane (unlimited) or an IfcPolygonalBoundedHalfSpace whose
// boundary outlines the cut's strip. Bodies are IfcExtrudedAreaSolids, bare
// or at the bottom of a chain of IfcBooleanClippingResults (DIFFERENCE) that
// clip them by half-spaces; the openings of slabs and roofs are opening
// elements of their own. Lengths read are divided by GeomLengthFactor and
// lengths written multiplied by it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/extruded.h"
#include "step/typed/typed.h"

namespace shapes {

// The plane of a half-space over an IfcPlane (the normal turned round for
// AgreementFlag TRUE, unit length), no strip; false with a report line when
// the base surface is missing or not a plane.
bool FromHalfSpace(CutParams& cut, const ifc::IfcHalfSpaceSolid_Hnd& halfSpace, double lengthFactor);
// The plane and the boundary polygon placed by the half-space's own
// position; the frame stays the identity.
bool FromPolygonalHalfSpace(CutParams& cut, const ifc::IfcPolygonalBoundedHalfSpace_Hnd& halfSpace,
                            double lengthFactor);
// One entry per half-space in list order; a boxed one is reported and read
// by its plane; an entry that cannot be read stays cleared. False for an
// empty list.
bool FromHalfSpaces(CXCutParams& cuts, const std::vector<ifc::IfcHalfSpaceSolid_Hnd>& halfSpaces,
                    double lengthFactor);
// One half-space per entry with a plane, appended in order: its plane's
// axis is the normal and AgreementFlag FALSE, bounded by the cut polygon
// when it has one. False when the array is incomplete.
bool ExportCuts(const CXCutParams& cuts, exchange::ExportContext& context, double lengthFactor,
                std::vector<ifc::IfcHalfSpaceSolid_Hnd>* out);

// The solid at the bottom of a DIFFERENCE chain, null when there is none or
// the chain is 200 levels deep or more.
ifc::IfcSweptAreaSolid_Hnd FindClippedSolid(const ifc::IfcBooleanClippingResult_Hnd& result);
// The half-spaces of the chain from the outermost clipping to the
// innermost; true when one was collected.
bool CollectHalfSpaces(const ifc::IfcBooleanClippingResult_Hnd& result, std::vector<ifc::IfcHalfSpaceSolid_Hnd>* out);
// The profile and inner curves of the solid in its position's
// coordinates, the position, the sweep direction (in the position's system)
// and the depth. False only for a missing output.
bool ReadExtrudedAreaSolid(const ifc::IfcExtrudedAreaSolid_Hnd& solid, CurveEvaluator* profile, CurveList* openings,
                           LocalTran* position, P3Vector* axis, P3Vector* direction, P3Vector* refDirection,
                           double* depth);
// The element's HasOpenings relations.
ifc::IfcSet<ifc::IfcRelVoidsElement_Hnd> GetElementOpenings(const ifc::IfcElement_Hnd& element);

// The body of the extrusion as a "Body" representation: "SweptSolid", or
// "Clipping" over the cuts' half-spaces when it has cuts; a parametric
// profile where one is recognised when asked. On success the body handle
// and the element's placement, and the point (0, 0, baseOffset) beside it.
bool ExportBodyWithCuts(CXExtruded& extrusion, exchange::ExportContext& context, bool tryParametric,
                        ifc::IfcRepresentation_Hnd* body, LocalTran* placement, P3Vector* point);

struct ExtrudedBodyDescription {
  P3Vector location;
  P3Vector axis;
  P3Vector refDirection;
  P3Vector direction;
  double depth = 0;
  const CurveEvaluator* profile = nullptr;
  const CurveList* innerCurves = nullptr;
  bool noVoids = true;
  bool tryParametric = false;
  // The half-spaces the solid is clipped by; none for a bare solid.
  const std::vector<ifc::IfcHalfSpaceSolid_Hnd>* halfSpaces = nullptr;
  int32_t representationType = exchange::kRepSweptSolid;
};
// A new IfcExtrudedAreaSolid (under its clipping chain) in a new "Body"
// representation; a depth below 0.00001 or of 1e20 and more is reported,
// the small one raised to 0.00001.
bool ExportExtrudedBody(exchange::ExportContext& context, const ExtrudedBodyDescription& body,
                        ifc::IfcShapeRepresentation_Hnd* out);
// current := a new DIFFERENCE clipping of current by each half-space in
// order; out the last one (the solid itself without half-spaces). True
// when there was a half-space.
bool BuildClippingChain(exchange::ExportContext& context, const ifc::IfcBooleanOperand& solid,
                        const std::vector<ifc::IfcHalfSpaceSolid_Hnd>& halfSpaces, ifc::IfcBooleanOperand* out);
// Each opening of a slab or roof as an opening element voiding the
// element, through its whole thickness; openings swept horizontally are
// left out. False without openings or when a body could not be written.
// The opening element of opening k takes the GlobalId ids[k] when there is
// one, else a new one.
bool ExportOpeningElements(const CXExtruded& extrusion, exchange::ExportContext& context,
                           const ifc::IfcElement_Hnd& element, const std::vector<std::string>* ids = nullptr);

}  // namespace shapes
