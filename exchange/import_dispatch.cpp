/*
 * Sends each IFC instance to the import step for its kind. ImportIfcObject is the way in: it
 * checks the instance, asks the context whether to take it, runs the tree node step first where
 * that applies, and then the step the table gives for the instance's leaf entity. The table is
 * built once from kRows and only read afterwards. RunStep does the passing over and the logging
 * itself and reaches the other steps through the function pointers of GetImportSeams, counting
 * those that are not set.
 */
#include "exchange/import_dispatch.h"

#include <array>

namespace exchange {
namespace {

using S = ImportStep;

// Ties one entity to its step. The rows are applied in order, so if an entity were listed twice
// the later row would win without any notice.
struct Row {
  int32_t entity;
  ImportStep step;
};

// Every kind the table names; all others take the default rule.
constexpr Row kRows[] = {
    // Passed over: properties, relationships, types and tables.
    {ifc::kIfcAddress, S::Nothing},
    {ifc::kIfcDoorLiningProperties, S::Nothing},
    {ifc::kIfcDoorPanelProperties, S::Nothing},
    {ifc::kIfcDoorStyle, S::Nothing},
    {ifc::kIfcElectricalBaseProperties, S::Nothing},
    {ifc::kIfcElementQuantity, S::Nothing},
    {ifc::kIfcFluidFlowProperties, S::Nothing},
    {ifc::kIfcPermeableCoveringProperties, S::Nothing},
    {ifc::kIfcPropertyDefinition, S::Nothing},
    {ifc::kIfcPropertySet, S::Nothing},
    {ifc::kIfcPropertySetDefinition, S::Nothing},
    {ifc::kIfcRelAggregates, S::Nothing},
    {ifc::kIfcRelAssigns, S::Nothing},
    {ifc::kIfcRelAssignsTasks, S::Nothing},
    {ifc::kIfcRelAssignsToActor, S::Nothing},
    {ifc::kIfcRelAssignsToControl, S::Nothing},
    {ifc::kIfcRelAssignsToGroup, S::Nothing},
    {ifc::kIfcRelAssignsToProcess, S::Nothing},
    {ifc::kIfcRelAssignsToProduct, S::Nothing},
    {ifc::kIfcRelAssignsToResource, S::Nothing},
    {ifc::kIfcRelAssociates, S::Nothing},
    {ifc::kIfcRelAssociatesClassification, S::Nothing},
    {ifc::kIfcRelAssociatesDocument, S::Nothing},
    {ifc::kIfcRelAssociatesLibrary, S::Nothing},
    {ifc::kIfcRelAssociatesMaterial, S::Nothing},
    {ifc::kIfcRelationship, S::Nothing},
    {ifc::kIfcRelConnects, S::Nothing},
    {ifc::kIfcRelConnectsElements, S::Nothing},
    {ifc::kIfcRelConnectsPathElements, S::Nothing},
    {ifc::kIfcRelConnectsPorts, S::Nothing},
    {ifc::kIfcRelContainedInSpatialStructure, S::Nothing},
    {ifc::kIfcRelCoversBldgElements, S::Nothing},
    {ifc::kIfcRelDecomposes, S::Nothing},
    {ifc::kIfcRelDefines, S::Nothing},
    {ifc::kIfcRelDefinesByProperties, S::Nothing},
    {ifc::kIfcRelDefinesByType, S::Nothing},
    {ifc::kIfcRelFillsElement, S::Nothing},
    {ifc::kIfcRelFlowControlElements, S::Nothing},
    {ifc::kIfcRelInteractionRequirements, S::Nothing},
    {ifc::kIfcRelNests, S::Nothing},
    {ifc::kIfcRelOccupiesSpaces, S::Nothing},
    {ifc::kIfcRelOverridesProperties, S::Nothing},
    {ifc::kIfcRelSequence, S::Nothing},
    {ifc::kIfcRelServicesBuildings, S::Nothing},
    {ifc::kIfcRelSpaceBoundary, S::Nothing},
    {ifc::kIfcRelVoidsElement, S::Nothing},
    {ifc::kIfcRoot, S::Nothing},
    {ifc::kIfcTypeObject, S::Nothing},
    {ifc::kIfcTypeProduct, S::Nothing},
    {ifc::kIfcWindowLiningProperties, S::Nothing},
    {ifc::kIfcWindowPanelProperties, S::Nothing},
    {ifc::kIfcWindowStyle, S::Nothing},
    {ifc::kIfcTable, S::Nothing},
    {ifc::kIfcTableRow, S::Nothing},
    // Passed over: converted by the spatial walks or elsewhere.
    {ifc::kIfcBuilding, S::Nothing},
    {ifc::kIfcBuildingStorey, S::Nothing},
    {ifc::kIfcGrid, S::Nothing},
    {ifc::kIfcProduct, S::Nothing},
    {ifc::kIfcSite, S::Nothing},
    {ifc::kIfcSpatialStructureElement, S::Nothing},
    // Objects that are not processed.
    {ifc::kIfcActor, S::LogNotHandled},
    {ifc::kIfcAsset, S::LogNotHandled},
    {ifc::kIfcConstructionEquipmentResource, S::LogNotHandled},
    {ifc::kIfcConstructionMaterialResource, S::LogNotHandled},
    {ifc::kIfcConstructionProductResource, S::LogNotHandled},
    {ifc::kIfcControl, S::LogNotHandled},
    {ifc::kIfcCrewResource, S::LogNotHandled},
    {ifc::kIfcEquipmentStandard, S::LogNotHandled},
    {ifc::kIfcFurnitureStandard, S::LogNotHandled},
    {ifc::kIfcGroup, S::LogNotHandled},
    {ifc::kIfcInventory, S::LogNotHandled},
    {ifc::kIfcLaborResource, S::LogNotHandled},
    {ifc::kIfcMove, S::LogNotHandled},
    {ifc::kIfcObject, S::LogNotHandled},
    {ifc::kIfcOccupant, S::LogNotHandled},
    {ifc::kIfcProcess, S::LogNotHandled},
    {ifc::kIfcProject, S::LogNotHandled},
    {ifc::kIfcProjectOrder, S::LogNotHandled},
    {ifc::kIfcResource, S::LogNotHandled},
    {ifc::kIfcScheduleTimeControl, S::LogNotHandled},
    {ifc::kIfcSpaceProgram, S::LogNotHandled},
    {ifc::kIfcSubContractResource, S::LogNotHandled},
    {ifc::kIfcSystem, S::LogNotHandled},
    {ifc::kIfcTask, S::LogNotHandled},
    {ifc::kIfcWorkControl, S::LogNotHandled},
    {ifc::kIfcWorkPlan, S::LogNotHandled},
    {ifc::kIfcWorkSchedule, S::LogNotHandled},
    {ifc::kIfcZone, S::LogNotHandled},
    // Elements that only get their tree node.
    {ifc::kIfcBuildingElement, S::NotHandledElement},
    {ifc::kIfcDoor, S::NotHandledElement},
    {ifc::kIfcElement, S::NotHandledElement},
    {ifc::kIfcEquipmentElement, S::NotHandledElement},
    {ifc::kIfcFurnishingElement, S::NotHandledElement},
    {ifc::kIfcOpeningElement, S::NotHandledElement},
    {ifc::kIfcRoof, S::NotHandledElement},
    {ifc::kIfcTransportElement, S::NotHandledElement},
    {ifc::kIfcWindow, S::NotHandledElement},
    // The converters.
    {ifc::kIfcBeam, S::Beam},
    {ifc::kIfcBuildingElementProxy, S::BuildingElementProxy},
    {ifc::kIfcColumn, S::Column},
    {ifc::kIfcCovering, S::Covering},
    {ifc::kIfcCurtainWall, S::CurtainWall},
    {ifc::kIfcDistributionChamberElement, S::DistributionElement},
    {ifc::kIfcDistributionElement, S::DistributionElement},
    {ifc::kIfcDistributionFlowElement, S::DistributionElement},
    {ifc::kIfcEnergyConversionDevice, S::DistributionElement},
    {ifc::kIfcFlowController, S::DistributionElement},
    {ifc::kIfcFlowFitting, S::DistributionElement},
    {ifc::kIfcFlowMovingDevice, S::DistributionElement},
    {ifc::kIfcFlowSegment, S::DistributionElement},
    {ifc::kIfcFlowStorageDevice, S::DistributionElement},
    {ifc::kIfcFlowTerminal, S::DistributionElement},
    {ifc::kIfcFlowTreatmentDevice, S::DistributionElement},
    {ifc::kIfcProxy, S::Proxy},
    {ifc::kIfcRailing, S::Railing},
    {ifc::kIfcRamp, S::Ramp},
    {ifc::kIfcRampFlight, S::RampFlight},
    {ifc::kIfcSlab, S::Slab},
    {ifc::kIfcSpace, S::Space},
    {ifc::kIfcStair, S::Stair},
    {ifc::kIfcStairFlight, S::StairFlight},
    {ifc::kIfcWall, S::Wall},
    {ifc::kIfcWallStandardCase, S::WallStandardCase},
};

// The kinds that never get the tree node first.
constexpr int32_t kNoNodeFirst[] = {
    ifc::kIfcBeam,      ifc::kIfcBuilding, ifc::kIfcBuildingStorey, ifc::kIfcColumn,     ifc::kIfcCovering,
    ifc::kIfcDoor,      ifc::kIfcProject,  ifc::kIfcRamp,           ifc::kIfcRampFlight, ifc::kIfcSite,
    ifc::kIfcSlab,      ifc::kIfcSpace,    ifc::kIfcStair,          ifc::kIfcStairFlight, ifc::kIfcWall,
    ifc::kIfcWallStandardCase, ifc::kIfcWindow, ifc::kIfcZone};

// Default: a kind the table does not name.
constexpr int8_t kUnnamed = -1;

// The rows spread out into an array indexed by entity, so that a lookup does not search. Entities
// in kRows must lie from 0 to kEntityCount - 1, as the constructor does not check them, and step
// values must fit an int8_t without being -1, which marks a kind without a row.
struct Table {
  std::array<int8_t, ifc::kEntityCount> step{};
  Table() {
    // Has to come before the rows are written. Without it an unnamed kind would hold 0 and look
    // like one that has a row.
    step.fill(kUnnamed);
    for (const Row& r : kRows) step[static_cast<size_t>(r.entity)] = static_cast<int8_t>(r.step);
  }
};

// A local static, built at the first call and kept to the end of the program, so the reference
// stays valid.
const Table& DispatchTable() {
  static const Table table;
  return table;
}

// Needs an object whose instance and layout are not null, because the count at the end reads the
// leaf from them; ImportIfcObject has checked this. Nothing and LogNotHandled are dealt with
// before the seams are consulted, so their entries there are not used.
void RunStep(ImportStep step, const ifc::IfcHandle& object, ImportContext& context) {
  if (step == ImportStep::Nothing) return;
  if (step == ImportStep::LogNotHandled) {
    LogNotHandledEntity(context, object);
    return;
  }
  // The step's value is the index into the seams, so their array must follow the order of
  // ImportStep. It is read anew for each object, and an entry may be null.
  const ImportObjectStep run = GetImportSeams().steps[static_cast<size_t>(step)];
  if (run) {
    run(context, ifc::IfcObject_Hnd(object.instance));
    return;
  }
  // With no function set, the object is counted under its leaf and the import goes on. A kIfcDoor,
  // whose step is NotHandledElement, counts as a missing node; a kIfcBeam counts as a missing
  // converter.
  const NotBuiltStep what = step == ImportStep::NotHandledElement ? NotBuiltStep::NotHandledNode : NotBuiltStep::Converter;
  context.CountNotBuilt(what, object.instance->Layout()->leaf);
}

}  // namespace

// Gives Nothing for three cases: an entity out of range, one without a row, and one whose row says
// Nothing. A caller that must tell these apart has to look at the table itself, as ImportIfcObject
// does.
ImportStep DispatchStepOf(int32_t entity) {
  if (entity < 0 || entity >= ifc::kEntityCount) return ImportStep::Nothing;
  const int8_t step = DispatchTable().step[static_cast<size_t>(entity)];
  return step == kUnnamed ? ImportStep::Nothing : static_cast<ImportStep>(step);
}

// True means that the node step should run ahead of the kind's own step: kIfcRailing gets its node
// and then its converter, while kIfcBeam is in the list and goes straight to its converter. An
// unnamed or out of range entity also gives true, so the caller has to make sure first that the
// object is an element.
bool TakesNotHandledNodeFirst(int32_t entity) {
  for (int32_t e : kNoNodeFirst)
    if (e == entity) return false;
  // kIfcRoof is not in the list, but its own step already is the node step; without this test it
  // would run twice for the same object.
  return DispatchStepOf(entity) != ImportStep::NotHandledElement;
}

// Each instance that passes the checks gets at most one step of its own, with the node step
// possibly before it.
void ImportIfcObject(const ifc::IfcHandle& object, ImportContext& context) {
  ifc::IfcInstance* instance = object.instance;
  // The leaf indexes the table directly further down, so a value out of range has to be stopped
  // here. Such an instance is dropped without a log entry or a count.
  if (!instance || !instance->Layout() || instance->Layout()->leaf < 0 || instance->Layout()->leaf >= ifc::kEntityCount)
    return;
  // Asked before any step runs, so an instance the context refuses has no effect at all. It comes
  // after the checks, so the context is not asked about an unusable instance.
  if (!context.TakeForDispatch(instance)) return;
  const int32_t leaf = instance->Layout()->leaf;
  // A deleted instance gets neither the node step nor the default log entry. A kind with a row
  // still goes to its step, which receives the object as it is.
  const bool deleted = instance->IsDeleted();
  if (!deleted && instance->HasEntity(ifc::kIfcElement) && TakesNotHandledNodeFirst(leaf))
    RunStep(ImportStep::NotHandledElement, object, context);
  // Reads the raw entry because DispatchStepOf would give Nothing both for a row that says so and
  // for no row. kIfcBuilding has such a row and ends here silently; a kind without one goes on to
  // the default rule.
  if (DispatchTable().step[static_cast<size_t>(leaf)] != kUnnamed) {
    RunStep(DispatchStepOf(leaf), object, context);
    return;
  }
  // The default rule: an unnamed kind is logged if it is an object, and anything else is passed
  // over without a word.
  if (!deleted && instance->HasEntity(ifc::kIfcObject)) LogNotHandledEntity(context, object);
}

}  // namespace exchange
