// The parts of an export that later parts of the add-on provide: the
// exporters of the host element kinds, the grids, coverings and space
// boundaries, the property sets, the root conversion, the IFC tree's share
// of a save, and the element services the listing and the menus use. One
// table per process; an empty entry is a step that is not built, and the
// export counts what reached it and says so at its end.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/export_context.h"

namespace exchange {

// The products one storey's exporters make: those the storey contains, and
// the spaces and grids it aggregates.
struct StoreyProducts {
  ifc::IfcSet<ifc::IfcProduct_Hnd> contained;
  ifc::IfcSet<ifc::IfcObject_Hnd> aggregated;
};

// One host element (entry i of the records) written below the storey; 0
// on success.
using ExportElementStep = int16_t (*)(ExportContext& context, ElemRecArray records, int32_t i,
                                      const ifc::IfcBuildingStorey_Hnd& storey, StoreyProducts& products);

struct ExportSeams {
  // ExportWall, ExportColumn, ExportBeam, ExportLibPartObject,
  // ExportLibPartObjectByType, ExportSlab, ExportRoof, ExportZone, by step.
  ExportElementStep elements[kElementExporterCount] = {};
  // ExportGrids (a new grid exporter), ExportGridPart (the storey's grids
  // into its aggregated objects), FreeGridExporter.
  void (*exportGrids)() = nullptr;
  void (*exportGridPart)(ExportContext& context, const ifc::IfcBuildingStorey_Hnd& storey,
                         ifc::IfcSet<ifc::IfcObject_Hnd>& aggregated, int16_t story) = nullptr;
  void (*freeGridExporter)() = nullptr;
  // After the storeys: the coverings associated with elements, and the
  // space boundaries of the zones written as spaces.
  void (*exportCoverings)(ExportContext& context) = nullptr;
  void (*exportSpaceBoundaries)(ExportContext& context) = nullptr;
  // The configured property sets: tables made and freed around a save, the
  // objects of the property data XML, the configuration, and the update of
  // the objects of a file from it.
  bool (*createConfiguredPsetTables)() = nullptr;
  bool (*collectObjectsForPsetXml)(ExportContext& context) = nullptr;
  void (*freeConfiguredPsetTables)() = nullptr;
  void (*freePsetConfigGlobals)() = nullptr;
  bool (*loadPsetConfig)() = nullptr;
  uint8_t (*applyConfiguredPsetsToObjects)(const std::vector<ifc::IfcInstance*>& roots) = nullptr;
  // The root-type conversion table handed to the context (rootConversion).
  void (*rootConversion)(ExportContext& context) = nullptr;
  // The tree's share: a node's stored attributes written into the instance
  // it stands for (the node remembers it).
  void (*applyTreeNode)(ExportContext& context, int32_t node, const ifc::IfcHandle& instance) = nullptr;
  // The IFC kind code of an object entry's library part (1 to 3 columns, 4
  // to 6 beams), 0 for an entry that is no object.
  int32_t (*libPartIfcType)(ElemRecArray records, int32_t i) = nullptr;
  // The menu's covering association; its answer goes to the menu.
  bool (*associateCovering)() = nullptr;
};

// The process's table; the modules fill it at start-up, tests replace it.
ExportSeams& GetExportSeams();

}  // namespace exchange
