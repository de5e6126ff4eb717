// Distribution elements: objects of generated parts whose kind name comes
// from the first distribution entity the instance holds; without a body
// only their own property set makes them. Their node comes from the
// dispatch.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

const char* DistributionKindName(const ifc::IfcInstance* instance) {
  static constexpr struct {
    int32_t entity;
    const char* name;
  } kNames[] = {
      {ifc::kIfcFlowController, "FLOWCONTROLLER"},
      {ifc::kIfcFlowMovingDevice, "FLOWMOVINGDEVICE"},
      {ifc::kIfcFlowFitting, "FLOWFITTING"},
      {ifc::kIfcFlowStorageDevice, "FLOWSTORAGEDEVICE"},
      {ifc::kIfcFlowTerminal, "FLOWTERMINAL"},
      {ifc::kIfcFlowSegment, "FLOWSEGMENT"},
      {ifc::kIfcFlowTreatmentDevice, "FLOWTREATMENTDEVICE"},
      {ifc::kIfcDistributionFlowElement, "DISTRIBUTIONFLOWELEMENT"},
      {ifc::kIfcDistributionControlElement, "DISTRIBUTIONCONTROLELEMENT"},
  };
  if (instance)
    for (const auto& n : kNames)
      if (instance->HasEntity(n.entity)) return n.name;
  return "IFCDISTRIBUTIONELEM";
}

void ImportDistributionElement(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  const ProductKind kind{DistributionKindName(object.instance), nullptr, "DT", ElemType_Object, ElemType_Object, 29, 0,
                         ObjectStep::WithoutRepresentation, true, true, false};
  ImportProduct(context, object, kind);
}

}  // namespace convert
