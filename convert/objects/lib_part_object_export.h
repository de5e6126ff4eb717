// The export of host objects, lamps and meshes: the kind of the object's
// library part chooses a dedicated exporter (walls, columns, beams, roof
// slabs), one of the typed building and distribution elements, or the
// generic export of the element's body as an instance of the part's root
// type or as an IfcBuildingElementProxy. An element linked to an instance
// of the file being written updates that instance: what changed of its
// body is written, the rest kept; its properties and tree node always.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// All bits set: no exporter took the element.
inline constexpr int16_t kNotExported = -1;

// Host objects and lamps; always 0.
int16_t ExportLibPartObject(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
// Host meshes: as ExportLibPartObject.
int16_t ExportLibPartObjectByType(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                  const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

// The exporter of the kind: 0 when it wrote the element, anything else to
// have it written generically (kNotExported when no exporter takes the kind).
int16_t ExportByLibPartType(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products,
                            int32_t kind);

// A typed element's creator: the nine values of an IfcElement as given,
// with the entity's own further attributes fixed.
using ObjectEntityCreator = ifc::IfcHandle (*)(exchange::ExportContext& context, const ifc::IfcString& globalId,
                                               const ifc::IfcOwnerHistory_Hnd& ownerHistory,
                                               const ifc::IfcString& name, const ifc::IfcString& description,
                                               const ifc::IfcString& objectType,
                                               const ifc::IfcObjectPlacement_Hnd& placement,
                                               const ifc::IfcProductRepresentation_Hnd& representation,
                                               const ifc::IfcString& tag);

// The element as one typed entity of its creator, the linked instance
// reused; the instance written is left in the slot. kNotExported without a
// creator, else 0.
int16_t ExportGenericObject(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products,
                            ifc::IfcHandle* slot, ObjectEntityCreator creator);

// The typed elements by kind; each answers 0.
int16_t ExportAsIfcElectricalElement(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcCurtainWall(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                               const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcDistributionControlElement(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                              const ifc::IfcBuildingStorey_Hnd& storey,
                                              exchange::StoreyProducts& products);
int16_t ExportAsIfcDistributionFlowElement(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                           const ifc::IfcBuildingStorey_Hnd& storey,
                                           exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowTreatmentDevice(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                       const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowMovingDevice(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                    const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowController(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                  const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowStorageDevice(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowFitting(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                               const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowSegment(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                               const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFlowTerminal(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcEquipmentElement(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                    const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcFurnishingElement(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcStair(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                         const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcRamp(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                        const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportAsIfcRailing(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                           const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

}  // namespace convert
