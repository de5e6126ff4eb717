// The grid exporter's life over one storey, the storey's grids, and the
// grid placement columns ask it for.
#include "convert/grids/grid_export.h"

#include <memory>

#include "convert/grids/grid_exporter.h"
#include "shapes/shapes.h"

namespace convert {

using namespace ifc;

namespace {

// Shared by the functions below; null until ExportGrids runs and again after FreeGridExporter,
// when GetGridPlacement gives a null handle and StandsOnStoreyGrids gives false.
std::unique_ptr<GridExporter> g_exporter;

}  // namespace

GridExporter* CurrentGridExporter() { return g_exporter.get(); }

void ExportGrids() { g_exporter = std::make_unique<GridExporter>(); }

void FreeGridExporter() { g_exporter.reset(); }

void ExportGridPart(exchange::ExportContext& context, const IfcBuildingStorey_Hnd& storey,
                    IfcSet<IfcObject_Hnd>& aggregated, int16_t story) {
  GridAxisList found;
  // Also false when the storey has no grid markers, so WriteIfcGrids never gets an empty found
  // list.
  if (CollectGridAxes(context, story, &found)) {
    // May hold more entries than found: an arc sweeping 270 degrees becomes two, of 180 and 90
    // degrees, both with the same mark and groups.
    GridAxisList written = WrittenGridAxes(found);
    WriteIfcGrids(context, storey, aggregated, written);
  }
  // Stands outside the condition so that a storey without host markers still gets the crossings of
  // the grids its file keeps.
  IntersectKeptFileGrids(storey);
}

IfcGridPlacement_Hnd GetGridPlacement(exchange::ExportContext& context, const LocalTran& column, double tolerance) {
  return g_exporter ? g_exporter->FindGridPlacement(context, column, tolerance) : IfcGridPlacement_Hnd();
}

bool StandsOnStoreyGrids(const IfcGridPlacement_Hnd& placement) {
  if (!g_exporter || !IsLiveInstance(placement.instance)) return false;
  const auto onGrids = [](const IfcVirtualGridIntersection_Hnd& crossing) {
    const IfcList<IfcGridAxis_Hnd> axes = crossing.GetIntersectingAxes();
    // A crossing needs two axes; without this check an empty list would pass the loop and count as
    // standing on the grids.
    if (axes.Count() < 2) return false;
    for (const IfcAggrNode* n = axes.First(); n; n = axes.Next(n))
      if (!g_exporter->HoldsAxis(IfcList<IfcGridAxis_Hnd>::ValueOf(n))) return false;
    return true;
  };
  const IfcVirtualGridIntersection_Hnd location = placement.GetPlacementLocation();
  const IfcVirtualGridIntersection_Hnd reference = placement.GetPlacementRefDirection();
  // The reference crossing is optional: a null one is accepted, but a live one must pass the same
  // test as the location.
  return IsLiveInstance(location.instance) && onGrids(location) &&
         (!IsLiveInstance(reference.instance) || onGrids(reference));
}

void RegisterGridSteps(exchange::ExportSeams& seams) {
  seams.exportGrids = ExportGrids;
  seams.exportGridPart = ExportGridPart;
  seams.freeGridExporter = FreeGridExporter;
  shapes::SetGridPlacementResolver(ResolveGridAxisPlacement);
}

}  // namespace convert
