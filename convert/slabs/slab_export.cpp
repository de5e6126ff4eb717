// The export converter of host slabs: the slab's extrusion compared with
// the IfcSlab the current file holds for it, kept or moved with its
// openings when the body is the same, else written with a new shape and
// placement and its openings again; a slab without an instance gets a new
// IfcSlab of type FLOOR with its layer set usage.
#include "convert/slabs/slab_export.h"

#include "convert/element_guids.h"
#include "convert/element_nodes.h"
#include "convert/openings/opening_export.h"
#include "convert/slabs/linked_extrusion.h"
#include "convert/slabs/slab_opening_ids.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

constexpr int32_t kFloor = 1;  // IfcSlabTypeEnum FLOOR

}  // namespace

int16_t ExportSlab(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  shapes::CXExtruded body;
  if (!body.FromHostElement(records, i)) return -1;
  body.SetSeparateOpenings();
  const int32_t type = ElemRec_GetType(records, i);
  IfcInstance* linkedInstance = exchange::FindLinkedInstance(type, ElemRec_GetUniqueId(records, i));
  IfcSlab_Hnd slab = Live<IfcSlab_Hnd>(IfcHandle(linkedInstance));
  if (slab.instance && KeepLinkedProduct(context, records, i, body, IfcProduct_Hnd(slab.instance), true, tree::kSlabNode))
    return 0;
  LocalTran transform;
  const IfcProductDefinitionShape_Hnd shape = ExportExtrudedShape(context, body, &transform);
  if (!IsLiveInstance(shape.instance)) return -1;
  const IfcProduct_Hnd parent(storey.instance);
  const IfcLocalPlacement_Hnd placement = context.NewPlacementFromTran(&parent, transform, shapes::GeomLengthFactor);
  const bool isNew = slab.instance == nullptr;
  if (isNew) {
    const std::string id = TakeOverGlobalId(context, records, i, linkedInstance);
    slab = CreateIfcSlab(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(), IfcString(),
                         IfcString(), IfcObjectPlacement_Hnd(placement.instance),
                         IfcProductRepresentation_Hnd(shape.instance), IfcString(), IfcSlabTypeEnum(kFloor));
    if (!IsLiveInstance(slab.instance)) return -1;
    (void)products.contained.Add(slab.instance);
    exchange::AddLink(ElemRec_GetUniqueId(records, i), type, IfcHandle(slab.instance));
    ExportSlabOpenings(context, records, i, body, IfcElement_Hnd(slab.instance), true);
  } else {
    ExportSlabOpenings(context, records, i, body, IfcElement_Hnd(slab.instance), false);
    ReplacePlacementAndShape(IfcProduct_Hnd(slab.instance), IfcObjectPlacement_Hnd(placement.instance),
                             IfcProductRepresentation_Hnd(shape.instance));
    ReleaseDropped();
  }
  if (isNew) AssociateLayerSetUsage(context, body, IfcRoot_Hnd(slab.instance));
  ExportKeptElementData(context, records, i, tree::kSlabNode, IfcProduct_Hnd(slab.instance));
  return 0;
}

}  // namespace convert
