// The IFC shape of an exported wall: its axis (a polyline or a trimmed
// circle), its body (an extrusion of its outline, clipped by its gables, or
// its boundary representation), its box, its placement below the storey's
// and its material.
#include <cmath>

#include "convert/element_materials.h"
#include "convert/walls/wall_item.h"

namespace convert {

using namespace ifc;

namespace {

// A part that could not be created comes as a dead handle; dropping it here keeps such handles out
// of the list.
void AddLive(IfcList<IfcRepresentation_Hnd>& list, const IfcHandle& h) {
  if (IsLiveInstance(h.instance)) list.Add(h.instance);
}

}  // namespace

// Collects axis, body and box in this order, and each may be left out on its own: a wall whose
// body fails still gets its box if it has bounds. The answer is an empty handle for a wall that
// was not read validly or that yields no representation at all.
IfcProductDefinitionShape_Hnd CXWallItem::ExportShape(exchange::ExportContext& context) {
  if (!valid) return IfcProductDefinitionShape_Hnd();
  IfcList<IfcRepresentation_Hnd> representations;
  if (IsStandardCase()) AddLive(representations, ExportAxis(context));
  AddLive(representations, ExportBody(context));
  P3Vector corner, size;
  if (Bounds(&corner, &size)) {
    shapes::CXBBox box;
    AddLive(representations, box.ToIfcRepresentation(context, corner, size));
  }
  if (representations.Count() == 0) return IfcProductDefinitionShape_Hnd();
  return context.NewProductDefinitionShape(representations, IfcString());
}

IfcShapeRepresentation_Hnd CXWallItem::ExportAxis(exchange::ExportContext& context) {
  // The axis ends are kept after the wall's placement has been applied to them, as ReadAxis does,
  // so they are taken back into the wall's own system first. Without this the placement would
  // count twice in the file.
  LocalTran local = placement.tran;
  P3Vector b, e;
  if (!local.InverseTransformPoint(params.axisBegin, &b) || !local.InverseTransformPoint(params.axisEnd, &e))
    return IfcShapeRepresentation_Hnd();
  // Reading divides lengths by the factor, so writing multiplies: with a factor of 1000, 2.5
  // becomes 2500.
  b = P3Vector::Scale(lengthFactor, b);
  e = P3Vector::Scale(lengthFactor, e);
  const IfcCartesianPoint_Hnd pb = context.NewCartesianPoint2D(b.x, b.y), pe = context.NewCartesianPoint2D(e.x, e.y);
  IfcSet<IfcRepresentationItem_Hnd> items;
  // An angle of 0 marks a straight axis; otherwise the same two points serve as the ends of the
  // trimmed circle.
  if (params.arcAngle != 0) {
    const IfcTrimmedCurve_Hnd arc =
        shapes::CircleToTrimmedCurve(context, P3Vector(b.x, b.y, 0), P3Vector(e.x, e.y, 0), params.arcAngle, pb, pe);
    if (!IsLiveInstance(arc.instance)) return IfcShapeRepresentation_Hnd();
    items.Add(arc.instance);
  } else {
    IfcList<IfcCartesianPoint_Hnd> points;
    points.Add(pb.instance);
    points.Add(pe.instance);
    items.Add(CreateIfcPolyline(context.Factory(), points).instance);
  }
  return context.NewShapeRepresentation(exchange::kContextDesign, exchange::kContextPlan, exchange::kRepCurve2D, items,
                                        "Axis");
}

IfcShapeRepresentation_Hnd CXWallItem::ExportBody(exchange::ExportContext& context) {
  IfcShapeRepresentation_Hnd out;
  if (IsStandardCase()) {
    if (outline.points.size() < 3) return out;
    // The description keeps only the address of this vector, so it is declared outside the
    // condition below and lives until the body is exported. If no half space comes out of the
    // cuts, the body stays a plain extrusion.
    std::vector<IfcHalfSpaceSolid_Hnd> halfSpaces;
    shapes::ExtrudedBodyDescription d;
    if (cuts.HasEntries() && shapes::ExportCuts(cuts, context, shapes::GeomLengthFactor, &halfSpaces) && !halfSpaces.empty()) {
      d.halfSpaces = &halfSpaces;
      d.representationType = exchange::kRepClipping;
    }
    // The outline is extruded upwards from the origin of the wall's own system; where the wall
    // stands comes from ExportPlacement alone.
    d.location = GlobalOrigin;
    d.axis = GlobalZAxis;
    d.refDirection = GlobalXAxis;
    d.direction = GlobalZAxis;
    d.depth = params.height;
    d.profile = &outline;
    if (!shapes::ExportExtrudedBody(context, d, &out)) return IfcShapeRepresentation_Hnd();
    return out;
  }
  if (!body.loaded) return out;
  if (!shapes::ExportBodyRepresentation(body, context, out, true, "Body")) return IfcShapeRepresentation_Hnd();
  return out;
}

bool CXWallItem::Bounds(P3Vector* corner, P3Vector* size) const {
  if (!corner || !size) return false;
  if (IsStandardCase()) {
    P3Vector lo, extent;
    // An outline from (0, -0.1) with extent (5, 0.3) and a height of 3 gives the corner (0, -0.1,
    // 0) and the size (5, 0.3, 3).
    if (!outline.GetExtent(&lo, &extent)) return false;
    // The box lies in the wall's own system, from its bottom up.
    *corner = P3Vector(lo.x, lo.y, 0);
    *size = P3Vector(extent.x, extent.y, params.height);
    return true;
  }
  // The body lies in the wall's own system.
  P3Vector lo, hi;
  if (!body.loaded || !body.Bounds(&lo, &hi)) return false;
  *corner = lo;
  *size = P3Vector::Subtract(hi, lo);
  return true;
}

// The translation is only scaled, not converted to the storey's system, so the wall's placement
// must already be relative to the storey when this is called.
IfcLocalPlacement_Hnd CXWallItem::ExportPlacement(exchange::ExportContext& context, const IfcProduct_Hnd& storey) {
  const IfcAxis2Placement3D_Hnd relative =
      context.NewAxis2Placement3D(P3Vector::Scale(lengthFactor, placement.tran.Translation),
                                  placement.tran.TransformDirection(GlobalZAxis),
                                  placement.tran.TransformDirection(GlobalXAxis));
  return context.NewLocalPlacement(&storey, IfcAxis2Placement(relative));
}

// The material is written only when the answer is true. The flag is cleared before anything can
// fail, so it is 0 after a failure with valid pointers.
bool CXWallItem::ExportMaterialUsage(exchange::ExportContext& context, IfcMaterialSelect* material,
                                     int32_t* layerSetFlag) {
  if (!material || !layerSetFlag) return false;
  *layerSetFlag = 0;
  if (IsStandardCase()) {
    if (params.fillIndex == 0) return false;
    // With a reference offset of 0.1 and a thickness of 0.3 the layers start at -0.4 for the
    // positive sense and at -0.1 for the negative one.
    const double offset = -params.referenceOffset - (params.positiveSense ? params.thickness : 0.0);
    // AXIS2 and POSITIVE or NEGATIVE.
    const IfcMaterialLayerSetUsage_Hnd usage = CreateMaterialLayerSetUsage(
        context, params.fillIndex, params.thickness, offset, 2, params.positiveSense ? 0 : 1, lengthFactor);
    if (!IsLiveInstance(usage.instance)) return false;
    *layerSetFlag = params.fillIndex > 0 ? 1 : 2;
    *material = IfcMaterialSelect(IfcHandle(usage.instance));
    return true;
  }
  // Outside the standard case there is no layer set, only a single material, so a negative index,
  // which above gives flag 2, is refused here.
  if (params.fillIndex <= 0) return false;
  const IfcMaterial_Hnd m = GetIfcMaterialForIndex(context, params.fillIndex);
  if (!IsLiveInstance(m.instance)) return false;
  *material = IfcMaterialSelect(IfcHandle(m.instance));
  *layerSetFlag = 1;
  return true;
}

}  // namespace convert
