// The typed building and distribution elements an object's library part
// can stand for: each written by the common generic routine with the
// creator of its entity.
#include "convert/element_guids.h"
#include "convert/objects/lib_part_object_export.h"
#include "convert/objects/object_body.h"
#include "convert/objects/root_type_instances.h"
#include "convert/walls/ifc_access.h"
#include "tree/tree.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

constexpr int32_t kStairNodeClass = 107;

// Where the element stands: turned about Z towards its reference direction
// and moved to its origin; the identity when that cannot be read.
RotationMatrix PlacementMatrix(ElemRecArray records, int32_t i) {
  RotationMatrix matrix;
  P3Vector origin, axis, reference;
  if (ElemRec_GetPlacement(records, i, &origin, &axis, &reference))
    matrix.SetRotationZ(origin.x, origin.y, origin.z, Atan2Guarded(reference.y, reference.x));
  else
    matrix.SetIdentity();
  return matrix;
}

// The node the import kept of the instance an element came from when no
// converter of its kind makes one (a railing's), found by the GlobalId the
// element keeps: its attributes and property sets go into the instance.
void ExportNotHandledNode(exchange::ExportContext& context, ElemRecArray records, int32_t i, const IfcHandle& slot) {
  auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree());
  char kept[23] = {};
  int32_t number = 0;
  if (!tree || !IsLiveInstance(slot.instance) || !ElemRec_ReadUserData(records, i, kept, &number) || !kept[0]) return;
  if (tree::IFCRealObjectNode* node = tree->FindNodeByName(kept, tree::kNotHandledNode))
    tree->ExportNode(node, &slot, &context);
}

}  // namespace

int16_t ExportGenericObject(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products, IfcHandle* slot,
                            ObjectEntityCreator creator) {
  if (!creator || !slot) return kNotExported;
  shapes::CXBrep body;
  const bool hasBody = body.ReadPlacedItem(records, i, PlacementMatrix(records, i), true);
  IfcInstance* linked = exchange::FindLinkedInstance(ElemType_Object, ElemRec_GetUniqueId(records, i));
  *slot = IfcHandle(IsLiveInstance(linked) ? linked : nullptr);
  if (slot->instance) {
    // A body that cannot be read keeps the instance's placement and shape.
    if (hasBody) {
      const IfcProduct_Hnd product(slot->instance);
      RenewLinkedGeometry(context, product, CompareWithLinkedBody(body, product, context.storyLevel), body, true,
                          storey);
    }
  } else {
    ObjectShape shape;
    if (hasBody) (void)ExportObjectShape(context, body, true, storey, &shape);
    const std::string id = GetKeptElementGuid(context, records, i);
    const std::string name = ObjectIfcName(context, records, i);
    *slot = creator(context, IfcString(id.c_str()), context.ownerHistory, IfcString(name.c_str()), IfcString(),
                    IfcString(), IfcObjectPlacement_Hnd(shape.placement.instance),
                    IfcProductRepresentation_Hnd(shape.shape.instance), IfcString());
    if (!IsLiveInstance(slot->instance)) return 0;
    // The IFC values the import kept in the part's parameters.
    (void)UpdateRootTypeAttributes(context, records, i, *slot);
    (void)UpdateRootTypeEnumeration(context, records, i, *slot);
    // A linked instance stands in the storey the file gives it already.
    if (Live<IfcElement_Hnd>(*slot).instance) products.contained.Add(slot->instance);
    exchange::LinkElementToInstance(records, i, *slot);
  }
  // The typed elements take no material; the stair's node is written by
  // its own exporter.
  ExportObjectProperties(context, records, i, IfcObject_Hnd(slot->instance), false, kNoTreeNode);
  ExportNotHandledNode(context, records, i, *slot);
  return 0;
}

namespace {

// The creators of the typed elements; further attributes fixed.
#define PL_ELEMENT_CREATOR(Entity, ...)                                                                          \
  IfcHandle Create##Entity##Element(exchange::ExportContext& context, const IfcString& globalId,                \
                                    const IfcOwnerHistory_Hnd& ownerHistory, const IfcString& name,             \
                                    const IfcString& description, const IfcString& objectType,                  \
                                    const IfcObjectPlacement_Hnd& placement,                                    \
                                    const IfcProductRepresentation_Hnd& representation, const IfcString& tag) { \
    return IfcHandle(Create##Entity(context.Factory(), globalId, ownerHistory, name, description, objectType,   \
                                    placement, representation, tag __VA_OPT__(, ) __VA_ARGS__)                  \
                         .instance);                                                                            \
  }

PL_ELEMENT_CREATOR(IfcElectricalElement)
PL_ELEMENT_CREATOR(IfcCurtainWall)
PL_ELEMENT_CREATOR(IfcDistributionControlElement, IfcString())
PL_ELEMENT_CREATOR(IfcDistributionFlowElement)
PL_ELEMENT_CREATOR(IfcFlowTreatmentDevice)
PL_ELEMENT_CREATOR(IfcFlowMovingDevice)
PL_ELEMENT_CREATOR(IfcFlowController)
PL_ELEMENT_CREATOR(IfcFlowStorageDevice)
PL_ELEMENT_CREATOR(IfcFlowFitting)
PL_ELEMENT_CREATOR(IfcFlowSegment)
PL_ELEMENT_CREATOR(IfcFlowTerminal)
PL_ELEMENT_CREATOR(IfcEquipmentElement)
PL_ELEMENT_CREATOR(IfcFurnishingElement)
// .NOTDEFINED. of each enumeration.
PL_ELEMENT_CREATOR(IfcStair, IfcStairTypeEnum(16))
PL_ELEMENT_CREATOR(IfcRamp, IfcRampTypeEnum(8))
PL_ELEMENT_CREATOR(IfcRailing, IfcRailingTypeEnum(5))

#undef PL_ELEMENT_CREATOR

}  // namespace

#define PL_ELEMENT_FORWARDER(Entity)                                                                       \
  int16_t ExportAs##Entity(exchange::ExportContext& context, ElemRecArray records, int32_t i,             \
                           const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {     \
    IfcHandle slot;                                                                                        \
    (void)ExportGenericObject(context, records, i, storey, products, &slot, Create##Entity##Element);      \
    return 0;                                                                                              \
  }

PL_ELEMENT_FORWARDER(IfcElectricalElement)
PL_ELEMENT_FORWARDER(IfcCurtainWall)
PL_ELEMENT_FORWARDER(IfcDistributionControlElement)
PL_ELEMENT_FORWARDER(IfcDistributionFlowElement)
PL_ELEMENT_FORWARDER(IfcFlowTreatmentDevice)
PL_ELEMENT_FORWARDER(IfcFlowMovingDevice)
PL_ELEMENT_FORWARDER(IfcFlowController)
PL_ELEMENT_FORWARDER(IfcFlowStorageDevice)
PL_ELEMENT_FORWARDER(IfcFlowFitting)
PL_ELEMENT_FORWARDER(IfcFlowSegment)
PL_ELEMENT_FORWARDER(IfcFlowTerminal)
PL_ELEMENT_FORWARDER(IfcEquipmentElement)
PL_ELEMENT_FORWARDER(IfcFurnishingElement)
PL_ELEMENT_FORWARDER(IfcRamp)
PL_ELEMENT_FORWARDER(IfcRailing)

#undef PL_ELEMENT_FORWARDER

int16_t ExportAsIfcStair(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                         const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  IfcHandle slot;
  (void)ExportGenericObject(context, records, i, storey, products, &slot, CreateIfcStairElement);
  // The stair's own node as well, whatever was written.
  if (auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree()))
    (void)tree->ExportElementNode(kStairNodeClass, records, i, &slot, &context);
  return 0;
}

}  // namespace convert
