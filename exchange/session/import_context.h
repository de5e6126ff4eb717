// The state of one import conversion, shared by every step and converter of
// that conversion, and the pointer to the one under way.
#pragma once

#include <cstdint>
#include <vector>

#include "step/engine/engine.h"

namespace exchange {

// The steps that the conversion calls in the subsystems that are not built
// yet; each says so in the report once per conversion.
enum class ImportStep : uint32_t {
  Tree = 1u << 0,
  RootConversion = 1u << 1,
  DeletedObjects = 1u << 2,
  ProjectImport = 1u << 3,
  ObjectDispatch = 1u << 4,
  GroupRows = 1u << 5,
  WallConnections = 1u << 6,
  PropertyData = 1u << 7,
  EntityReaders = 1u << 8,
};

struct ImportContext {
  ImportContext() = default;
  ImportContext(const ImportContext&) = delete;
  ImportContext& operator=(const ImportContext&) = delete;

  // The spatial parents that the walks set while they import below them.
  ifc::IfcInstance* project = nullptr;
  ifc::IfcInstance* site = nullptr;
  ifc::IfcInstance* building = nullptr;
  ifc::IfcInstance* storey = nullptr;
  // The instances of each kind, subtypes included, in instance-list order.
  std::vector<ifc::IfcInstance*> relAggregates;
  std::vector<ifc::IfcInstance*> relConnectsElements;
  std::vector<ifc::IfcInstance*> spaceBoundaries;
  std::vector<ifc::IfcInstance*> objectPlacements;
  std::vector<ifc::IfcInstance*> grids;
  std::vector<ifc::IfcInstance*> roots;
  bool siteCoordinatesTaken = false;
  // The steps already reported as not built.
  uint32_t notBuiltReported = 0;

  bool IsCancelled() const { return cancelled_; }
  void Cancel() { cancelled_ = true; }

 private:
  bool cancelled_ = false;
};

// The conversion under way, null outside one.
ImportContext* GetImportContext();
void SetImportContext(ImportContext* context);
void ClearImportContext();

}  // namespace exchange
