// The state of one import conversion, shared by every step and converter of
// that conversion, and the pointer to the one under way.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "addon/elements/elements.h"
#include "exchange/session/flat_table.h"
#include "exchange/session/links.h"
#include "exchange/session/owned_object.h"
#include "exchange/session/relations.h"
#include "step/typed/typed.h"

namespace tree {
class CXIfcTree;
}

namespace exchange {

// What an import reports at its end for the steps that are not built: how
// many instances of each kind reached each of them.
enum class NotBuiltStep : int32_t {
  Converter,        // a converter of the dispatch, by entity kind
  NotHandledNode,   // the tree node of an element the import does not convert
  SiteElement,      // the mesh or library part of a site
  WallConnections,  // the joins of the imported walls
  RootConversion,   // the root attributes as library-part parameters
  GroupRows,        // the property-set rows of groups
  PropertyData,     // the property data XML of the project
};

struct ImportContext {
  ImportContext() = default;
  ~ImportContext();
  ImportContext(const ImportContext&) = delete;
  ImportContext& operator=(const ImportContext&) = delete;

  // The spatial parents the walks set before they import below them; after
  // a walk they name the last element entered.
  ifc::IfcProject_Hnd project;
  ifc::IfcSite_Hnd site;
  ifc::IfcBuilding_Hnd building;
  ifc::IfcBuildingStorey_Hnd storey;
  // The instances of each kind, subtypes included, in instance-list order.
  InstanceList relAggregates;
  InstanceList relConnectsElements;
  InstanceList spaceBoundaries;
  InstanceList objectPlacements;
  InstanceList grids;
  // Every IfcRoot but the objects marked deleted.
  InstanceList roots;
  // The roots by GlobalId, made on first use (the wall import's fillings).
  const GlobalIdIndex& RootIndex();
  // What later steps keep for the conversion, deleted with it: the
  // registry of mappable objects and the root-type conversion table.
  OwnedObject mappables;
  OwnedObject rootConversion;
  // The IFC tree of the conversion; the driver makes and deletes it.
  tree::CXIfcTree* tree = nullptr;
  // The levels of the host stories this import made.
  std::unique_ptr<StoreyLevelList> storeyLevels;
  // Set once a site's coordinates went to the host, with the six numbers.
  bool siteCoordinatesTaken = false;
  int32_t siteCoordinates[6] = {};

  bool IsCancelled() const { return cancelled_; }
  void Cancel() { cancelled_ = true; }

  // The import dispatch, which the converters of aggregates and spaces call
  // for their parts and contents; the driver sets it.
  void (*dispatch)(const ifc::IfcHandle& object, ImportContext& context) = nullptr;
  // True the first time the instance comes to the dispatch: an object that
  // the file relates twice (contained in its storey and a part of an
  // aggregate) is converted once.
  bool TakeForDispatch(const ifc::IfcInstance* instance) { return dispatched_.Emplace(instance).second; }
  // Each live object of the relations' related objects or elements to the
  // dispatch; nothing without one.
  void DispatchRelated(const InstanceList& relations);

  // Frees the instance lists above, the roots' index and the dispatched
  // set, for the steps after the walks that read none of them; the
  // context then answers as one that holds no instance.
  void ForgetInstanceLists();

  // One instance (entity index, or -1 for steps of no entity kind) that
  // reached a step that is not built.
  void CountNotBuilt(NotBuiltStep step, int32_t entity, int32_t count = 1);
  // Per step and kind, in that order: "Warning: <step> is not built yet:
  // <n> not converted.", without the count for the steps that run once.
  void ReportNotBuilt() const;
  int32_t NotBuiltCount(NotBuiltStep step, int32_t entity) const;

 private:
  bool cancelled_ = false;
  PointerSet<const ifc::IfcInstance> dispatched_;
  GlobalIdIndex rootIndex_;
  bool rootIndexBuilt_ = false;
  std::map<std::pair<NotBuiltStep, int32_t>, int32_t> notBuilt_;
};

// The conversion under way, null outside one.
ImportContext* GetImportContext();
void SetImportContext(ImportContext* context);
void ClearImportContext();

}  // namespace exchange
