// The IfcGrid of each grid of a storey, its axes as IfcGridAxis with a
// polyline or trimmed circle for a curve; into the file read again, a grid
// that did not change stays as it is.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
constexpr double kTolerance = 0.00001;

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

// The axes of the grid group on one side, in list order.
std::vector<GridAxisEntry*> SideOf(GridAxisList& entries, int32_t group, bool v) {
  std::vector<GridAxisEntry*> side;
  for (GridAxisEntry& e : entries)
    if (e.gridGroup == group && e.inV == v) side.push_back(&e);
  return side;
}

bool Near2D(const P3Vector& a, const P3Vector& b, double tolerance) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// The axis of the file is the one the entry would write: its tag, its ends
// and, for an arc, its sweep.
bool SameAxis(const IfcGridAxis_Hnd& axis, const GridAxisEntry& e) {
  const IfcString tag = axis.GetAxisTag();
  if ((tag.IsSet() ? std::string(tag.View()) : std::string()) != e.mark) return false;
  const CurveEvaluator curve = AxisCurve(axis);
  if (curve.points.size() != 2 || curve.arcs.empty() != (e.kind != kAxisArc)) return false;
  const double f = LengthUnitFactor, tolerance = kTolerance * f;
  if (!Near2D(curve.points[0], P3Vector::Scale(f, e.begin), tolerance) ||
      !Near2D(curve.points[1], P3Vector::Scale(f, e.end), tolerance))
    return false;
  return e.kind != kAxisArc || std::fabs(std::fabs(curve.arcs.front().angle) - e.sweep) <= kTolerance;
}

bool SameSide(const IfcList<IfcGridAxis_Hnd>& axes, const std::vector<GridAxisEntry*>& side) {
  std::vector<IfcGridAxis_Hnd> held;
  for (const IfcAggrNode* n = axes.First(); n; n = axes.Next(n))
    held.emplace_back(IfcList<IfcGridAxis_Hnd>::ValueOf(n));
  if (held.size() != side.size()) return false;
  for (size_t k = 0; k < held.size(); ++k)
    if (!IsLiveInstance(held[k].instance) || !SameAxis(held[k], *side[k])) return false;
  return true;
}

// A grid of the file that is the grid group unchanged: its axes become the
// entries' axes.
bool TakeUnchanged(const IfcGrid_Hnd& grid, GridAxisList& entries, int32_t group) {
  const std::vector<GridAxisEntry*> u = SideOf(entries, group, false), v = SideOf(entries, group, true);
  const IfcList<IfcGridAxis_Hnd> uAxes = grid.GetUAxes(), vAxes = grid.GetVAxes();
  if (grid.GetWAxes().Count() > 0 || !SameSide(uAxes, u) || !SameSide(vAxes, v)) return false;
  size_t k = 0;
  for (const IfcAggrNode* n = uAxes.First(); n; n = uAxes.Next(n)) u[k++]->axis = IfcGridAxis_Hnd(IfcList<IfcGridAxis_Hnd>::ValueOf(n));
  k = 0;
  for (const IfcAggrNode* n = vAxes.First(); n; n = vAxes.Next(n)) v[k++]->axis = IfcGridAxis_Hnd(IfcList<IfcGridAxis_Hnd>::ValueOf(n));
  return true;
}

std::string GlobalIdOf(IfcInstance* instance) {
  const IfcString id = IfcRoot_Hnd(instance).GetGlobalId();
  return id.IsSet() ? std::string(id.View()) : std::string();
}

// The grid group written below the storey. The grid of the file whose
// GlobalId the markers keep stays as it is when the group is unchanged;
// otherwise the grid written now takes its GlobalId and it is marked
// deleted. `earlier` loses the grid of the file the group stands for. The
// grid written or kept; null when none is.
IfcInstance* WriteGrid(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey,
               IfcSet<IfcObject_Hnd>& objects, GridAxisList& entries, int32_t group,
               std::vector<IfcInstance*>& earlier) {
  if (!AssignDirections(entries, group)) {
    exchange::ReportWarningItem(kOneDirectionGrid, {group});
    return nullptr;
  }
  const std::string kept = KeptGridId(entries, group);
  const auto same = std::find_if(earlier.begin(), earlier.end(),
                                 [&](IfcInstance* g) { return !kept.empty() && GlobalIdOf(g) == kept; });
  IfcInstance* replaced = same == earlier.end() ? nullptr : *same;
  if (replaced) {
    earlier.erase(same);
    if (TakeUnchanged(IfcGrid_Hnd(replaced), entries, group)) {
      context.ClaimGlobalId(kept.c_str());
      return replaced;
    }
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
    if (replaced) earlier.push_back(replaced);
    return nullptr;
  }
  std::string id;
  if (replaced && exchange::GetKeepGlobalIdsOption()) {
    // The grid written now takes over the GlobalId of the one it replaces.
    (void)exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(replaced));
    id = kept;
    context.ClaimGlobalId(id.c_str());
  } else {
    if (replaced) (void)exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(replaced));
    id = kept.empty() ? GetElementGuidText(context, ElemType_28, group) : GetKeptGuid(context, kept);
  }
  const IfcGrid_Hnd grid =
      CreateIfcGrid(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(), IfcString(),
                    IfcString(), GridPlacement(context, storey), IfcProductRepresentation_Hnd(), u, v,
                    IfcList<IfcGridAxis_Hnd>());
  if (!IsLiveInstance(grid.instance)) return nullptr;
  objects.Add(grid.instance);
  KeepGridId(entries, group, id);
  return grid.instance;
}

bool IsKeptGrid(IfcInstance* object) {
  return exchange::IsLiveOf(object, IfcGrid_Hnd::kEntityIndex) && !exchange::HasDeletedOwnerHistory(IfcHandle(object));
}

// The grids the file read again holds for the storey as its parts, as a
// save writes them.
std::vector<IfcInstance*> StoreyGrids(const IfcBuildingStorey_Hnd& storey) {
  std::vector<IfcInstance*> grids;
  for (IfcInstance* relation : exchange::IsDecomposedBy(storey.instance))
    for (IfcInstance* object : exchange::RelatedObjects(relation))
      if (IsKeptGrid(object)) grids.push_back(object);
  return grids;
}

}  // namespace

void WriteIfcGrids(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey,
                   IfcSet<IfcObject_Hnd>& objects, GridAxisList& entries) {
  std::vector<IfcInstance*> earlier = StoreyGrids(storey);
  const std::vector<int32_t> groups = GridGroupsOf(entries);
  GridExporter* exporter = CurrentGridExporter();
  for (const int32_t group : groups) {
    IfcInstance* grid = WriteGrid(context, storey, objects, entries, group, earlier);
    if (grid && exporter) exporter->AddGrid(grid);
  }
  // The storey's other grids of the file stand for no grid the host has.
  for (IfcInstance* grid : earlier) (void)exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(grid));
  if (exporter) exporter->IntersectGridAxes(groups, entries);
}

void IntersectKeptFileGrids(const IfcBuildingStorey_Hnd& storey) {
  GridExporter* exporter = CurrentGridExporter();
  if (!exporter) return;
  const IfcObjectPlacement_Hnd base =
      IsLiveInstance(storey.instance) ? IfcProduct_Hnd(storey.instance).GetObjectPlacement() : IfcObjectPlacement_Hnd();
  // Other applications contain their grids in the storey.
  std::vector<IfcInstance*> grids = StoreyGrids(storey);
  for (IfcInstance* relation : exchange::ContainsElements(storey.instance))
    for (IfcInstance* element : exchange::RelatedElements(relation))
      if (IsKeptGrid(element)) grids.push_back(element);
  for (IfcInstance* grid : grids)
    exporter->IntersectFileGrid(
        IfcGrid_Hnd(grid),
        shapes::LocalTranRelativeTo(IfcProduct_Hnd(grid).GetObjectPlacement(), base, shapes::GeomLengthFactor));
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
