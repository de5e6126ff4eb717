// The IfcGrid of each grid of a storey, its axes as IfcGridAxis with a
// polyline or trimmed circle for a curve.
#include "convert/element_guids.h"
#include "convert/grids/grid_axes.h"
#include "convert/grids/grid_export.h"
#include "convert/grids/grid_exporter.h"
#include "shapes/shapes.h"

namespace convert {

using namespace ifc;

namespace {

// Warnings of string list 132.
constexpr int16_t kOneDirectionGrid = 121;

// The U axes of a grid are those of the kind of its first axis, the V axes
// the others, whatever order the axes come in; false when the grid has
// axes of one kind only.
bool AssignDirections(GridAxisList& entries, int32_t group) {
  bool first = true, any = false;
  int16_t uKind = 0;
  for (GridAxisEntry& e : entries) {
    if (e.gridGroup != group) continue;
    if (first) uKind = e.kind;
    first = false;
    e.inV = e.kind != uKind;
    any = any || e.inV;
  }
  return any;
}

IfcLocalPlacement_Hnd GridPlacement(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey) {
  const IfcProduct_Hnd parent(storey.instance);
  const IfcAxis2Placement3D_Hnd axes = context.NewAxis2Placement3D(GlobalOrigin, GlobalZAxis, GlobalXAxis);
  return context.NewLocalPlacement(&parent, IfcAxis2Placement(axes));
}

void WriteGrid(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey,
               IfcSet<IfcObject_Hnd>& objects, GridAxisList& entries, int32_t group) {
  if (!AssignDirections(entries, group)) {
    exchange::ReportWarningItem(kOneDirectionGrid, {group});
    return;
  }
  IfcList<IfcGridAxis_Hnd> u, v;
  for (GridAxisEntry& e : entries) {
    if (e.gridGroup != group) continue;
    const IfcCurve_Hnd curve = NewGridAxisCurve(context, LocalTran(), e);
    if (!IsLiveInstance(curve.instance)) continue;
    e.axis = CreateIfcGridAxis(context.Factory(), IfcString(e.mark.c_str()), curve, IfcBool::Of(true));
    (e.inV ? v : u).Add(e.axis.instance);
  }
  if (u.Count() == 0 || v.Count() == 0) {
    exchange::ReportWarningItem(kOneDirectionGrid, {group});
    return;
  }
  const std::string id = GetElementGuidText(context, ElemType_28, group);
  const IfcGrid_Hnd grid =
      CreateIfcGrid(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(), IfcString(),
                    IfcString(), GridPlacement(context, storey), IfcProductRepresentation_Hnd(), u, v,
                    IfcList<IfcGridAxis_Hnd>());
  if (IsLiveInstance(grid.instance)) objects.Add(grid.instance);
}

// The grids the file read again holds for the storey give way to those
// written now: they are marked deleted.
void ReplaceStoreyGrids(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey) {
  for (IfcInstance* relation : exchange::IsDecomposedBy(storey.instance))
    for (IfcInstance* object : exchange::RelatedObjects(relation))
      if (exchange::IsLiveOf(object, IfcGrid_Hnd::kEntityIndex) &&
          !exchange::HasDeletedOwnerHistory(IfcHandle(object)))
        (void)exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(object));
}

}  // namespace

void WriteIfcGrids(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey,
                   IfcSet<IfcObject_Hnd>& objects, GridAxisList& entries) {
  ReplaceStoreyGrids(context, storey);
  const std::vector<int32_t> groups = GridGroupsOf(entries);
  for (const int32_t group : groups) WriteGrid(context, storey, objects, entries, group);
  if (GridExporter* exporter = CurrentGridExporter()) exporter->IntersectGridAxes(groups, entries);
}

IfcCurve_Hnd NewGridAxisCurve(exchange::ExportContext& context, LocalTran transform, const GridAxisEntry& entry) {
  P3Vector b, e;
  if (!transform.InverseTransformPoint(entry.begin, &b) || !transform.InverseTransformPoint(entry.end, &e))
    return IfcCurve_Hnd();
  b = P3Vector::Scale(LengthUnitFactor, b);
  e = P3Vector::Scale(LengthUnitFactor, e);
  const IfcCartesianPoint_Hnd pb = context.NewCartesianPoint2D(b.x, b.y), pe = context.NewCartesianPoint2D(e.x, e.y);
  if (entry.kind == kAxisArc) {
    return IfcCurve_Hnd(
        shapes::CircleToTrimmedCurve(context, P3Vector(b.x, b.y, 0), P3Vector(e.x, e.y, 0), entry.sweep, pb, pe)
            .instance);
  }
  IfcList<IfcCartesianPoint_Hnd> points;
  points.Add(pb.instance);
  points.Add(pe.instance);
  return IfcCurve_Hnd(CreateIfcPolyline(context.Factory(), points).instance);
}

}  // namespace convert
