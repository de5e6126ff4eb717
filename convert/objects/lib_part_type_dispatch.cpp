// Which exporter writes an object of each library-part kind. A kind
// without a line here is written by the generic object export.
#include "convert/beams/member_export.h"
#include "convert/coverings/coverings.h"
#include "convert/objects/lib_part_ifc_type.h"
#include "convert/objects/lib_part_object_export.h"
#include "convert/slabs/slab_export.h"
#include "convert/walls/wall_export.h"

namespace convert {

// Hands the element to the exporter of its kind and returns that exporter's answer unchanged.
// ExportLibPartObject calls this for kinds other than 0 and takes 0 as done; with any other answer
// it goes on to write the element generically, so an exporter that has written the element must
// answer 0 or it would be written twice.
int16_t ExportByLibPartType(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products,
                            int32_t kind) {
  switch (kind) {
    // Standard, advanced and arbitrary are not told apart from here on, because the kind is not
    // passed along.
    case kLibKindColumnStandard:
    case kLibKindColumnAdvanced:
    case kLibKindColumnArbitrary: return ExportColumn(context, records, i, storey, products);
    case kLibKindBeamStandard:
    case kLibKindBeamAdvanced:
    case kLibKindBeamArbitrary: return ExportBeam(context, records, i, storey, products);
    // A covering's tie is noted; the covering itself is written as other
    // objects are.
    case kLibKindCoveringStandard:
    case kLibKindCoveringAdvanced:
    // The association is registered before the return, and its result does not matter. Answering 0
    // here would leave the covering itself unwritten.
    case kLibKindCoveringArbitrary: (void)RegisterCoveringAssociation(context, records, i); return kNotExported;
    case kLibKindWall: return ExportWall(context, records, i, storey, products);
    // Roof slabs alone have a case; a floor slab (13) reaches the default.
    case kLibKindRoofSlab: return ExportRoof(context, records, i, storey, products);
    case kLibKindElectricalAppliance: return ExportAsIfcElectricalElement(context, records, i, storey, products);
    case kLibKindCurtainWall: return ExportAsIfcCurtainWall(context, records, i, storey, products);
    case kLibKindDistributionControlElement:
      return ExportAsIfcDistributionControlElement(context, records, i, storey, products);
    case kLibKindDistributionFlowElement:
      return ExportAsIfcDistributionFlowElement(context, records, i, storey, products);
    case kLibKindFlowTreatmentDevice: return ExportAsIfcFlowTreatmentDevice(context, records, i, storey, products);
    case kLibKindFlowMovingDevice: return ExportAsIfcFlowMovingDevice(context, records, i, storey, products);
    case kLibKindFlowController: return ExportAsIfcFlowController(context, records, i, storey, products);
    case kLibKindFlowStorageDevice: return ExportAsIfcFlowStorageDevice(context, records, i, storey, products);
    case kLibKindFlowFitting: return ExportAsIfcFlowFitting(context, records, i, storey, products);
    case kLibKindFlowSegment: return ExportAsIfcFlowSegment(context, records, i, storey, products);
    case kLibKindFlowTerminal: return ExportAsIfcFlowTerminal(context, records, i, storey, products);
    // Not to be confused with kLibKindEquipment: 39 is written here, 19 goes to the default.
    case kLibKindEquipmentElement: return ExportAsIfcEquipmentElement(context, records, i, storey, products);
    case kLibKindFurnishingElement: return ExportAsIfcFurnishingElement(context, records, i, storey, products);
    // Flights are kinds of their own: a stair flight (26) or ramp flight (24) does not come here
    // but takes the default.
    case kLibKindStair: return ExportAsIfcStair(context, records, i, storey, products);
    case kLibKindRamp: return ExportAsIfcRamp(context, records, i, storey, products);
    case kLibKindRailing: return ExportAsIfcRailing(context, records, i, storey, products);
    // Doors (15) and windows (16), for example, end here and get -1.
    default: return kNotExported;
  }
}

}  // namespace convert
