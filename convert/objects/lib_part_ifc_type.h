// The IFC kind of a host object's library part on export: a code from 1
// to 44 (0 for none) found from the part's subtype, the kind name in its
// 'IFCS' section, its "Ifc2xRootType" parameter or its file name, in that
// order. The code chooses the exporter of the object.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"

namespace convert {

// The kind codes the object export dispatches on.
enum LibPartIfcKind : int32_t {
  kLibKindNone = 0,
  kLibKindColumnStandard = 1,
  kLibKindColumnAdvanced = 2,
  kLibKindColumnArbitrary = 3,
  kLibKindBeamStandard = 4,
  kLibKindBeamAdvanced = 5,
  kLibKindBeamArbitrary = 6,
  kLibKindCoveringStandard = 7,
  kLibKindCoveringAdvanced = 8,
  kLibKindCoveringArbitrary = 9,
  kLibKindActuator = 10,
  kLibKindSensor = 11,
  kLibKindRoofSlab = 12,
  kLibKindFloorSlab = 13,
  kLibKindWall = 14,
  kLibKindDoor = 15,
  kLibKindWindow = 16,
  kLibKindFurniture = 17,
  kLibKindFixture = 18,
  kLibKindEquipment = 19,
  kLibKindElectricalAppliance = 20,
  kLibKindDistributionElement = 21,
  kLibKindDiscreteElement = 22,
  kLibKindSystemFurnitureElement = 23,
  kLibKindRampFlight = 24,
  kLibKindVisualScreen = 25,
  kLibKindStairFlight = 26,
  kLibKindCurtainWall = 27,
  kLibKindPermeableCovering = 28,
  kLibKindDistributionControlElement = 29,
  kLibKindDistributionFlowElement = 30,
  kLibKindFlowTreatmentDevice = 31,
  kLibKindFlowMovingDevice = 32,
  kLibKindFlowController = 33,
  kLibKindFlowStorageDevice = 34,
  kLibKindFlowFitting = 35,
  kLibKindFlowSegment = 36,
  kLibKindFlowTerminal = 37,
  kLibKindEquipmentElement = 39,
  kLibKindFurnishingElement = 40,
  kLibKindStair = 41,
  kLibKindRamp = 42,
  kLibKindRailing = 43,
  kLibKindDesignGrid = 44,
};

// The kind of entry i's library part; 0 for an entry that is no object.
// Reads only: neither the element nor its part changes.
int32_t GetLibPartIfcType(ElemRecArray records, int32_t i);
// The kind of the first subtype of the table that the part of that own
// identifier text belongs to, as the host answers; 0 for none.
int32_t GetLibPartKindBySubtype(const char* ownGuid);

}  // namespace convert
