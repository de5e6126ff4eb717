/*
 * Writes one host zone per call as an IfcSpace placed relative to its storey. The extruded body is
 * built first, then the element's unique id leads to the instance it is linked to, and that
 * settles the path: keep the space, exchange its placement and shape, or create a new one. Each
 * path that succeeds registers the space for the space boundaries when that option is on.
 */
#include "convert/spaces/zone_export.h"

#include <cstring>
#include <string>

#include "convert/element_nodes.h"
#include "convert/openings/opening_export.h"
#include "convert/slabs/linked_extrusion.h"
#include "convert/spaces/space_import.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

constexpr int32_t kComplex = 1;   // IfcElementCompositionEnum COMPLEX
constexpr int32_t kInternal = 1;  // IfcInternalOrExternalEnum INTERNAL

// A text of the record's field, which may lack its terminator.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

IfcString TextOrUnset(const std::string& text) { return text.empty() ? IfcString() : IfcString(text.c_str()); }

// The space for the space boundaries: where the body stands, raised by its
// story's level.
void RegisterSpace(exchange::ExportContext& context, ElemRecArray records, int32_t i, const IfcSpace_Hnd& space,
                   const LocalTran& transform) {
  const double level = GetStoryLevel(ElemRec_GetStory(records, i));
  // The level is added to z alone: a body 0.2 above a story at 3.0 is registered at 3.2. The axes
  // go through TransformDirection, so the translation does not shift them.
  const LocalPlace place(P3Vector::Add(transform.Translation, P3Vector(0, 0, level)),
                         transform.TransformDirection(GlobalZAxis), transform.TransformDirection(GlobalXAxis));
  exchange::SpaceRecord record;
  record.index = ElemRec_GetIndex(records, i);
  record.space = space.instance;
  record.placement = LocalTran(&place);
  context.AddSpace(record);
}

}  // namespace

int16_t ExportZone(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  if (ElemRec_GetType(records, i) != ElemType_Zone) return -1;
  const PLElemRecord* r = ElemRec_PrepareZone(records, i, 1.0);
  if (!r) return -1;
  const std::string number = FieldText(r->zone.number, sizeof r->zone.number);
  const std::string name = FieldText(r->zone.name, sizeof r->zone.name);
  CXBoundary body;
  if (!body.FromHostElement(records, i)) return -1;
  IfcInstance* linkedInstance = exchange::FindLinkedInstance(ElemType_Zone, ElemRec_GetUniqueId(records, i));
  // A null handle here means a new space is created below, even when linkedInstance itself is not
  // null.
  IfcSpace_Hnd space = Live<IfcSpace_Hnd>(IfcHandle(linkedInstance));
  if (space.instance && KeepLinkedProduct(context, records, i, body, IfcProduct_Hnd(space.instance), false, kSpaceNode)) {
    // A kept space stands where its body does, as a new one would: it gets
    // its boundaries as well.
    if (exchange::GetSpaceBoundariesOption()) RegisterSpace(context, records, i, space, body.placement);
    // A kept space leaves before any new shape, placement, aggregation or link is made.
    return 0;
  }
  LocalTran transform;
  const IfcProductDefinitionShape_Hnd shape = ExportExtrudedShape(context, body, &transform);
  if (!IsLiveInstance(shape.instance)) return -1;
  const IfcProduct_Hnd parent(storey.instance);
  // The storey is the parent, so transform goes in without the story's level; RegisterSpace adds
  // that level itself.
  const IfcLocalPlacement_Hnd placement = context.NewPlacementFromTran(&parent, transform, shapes::GeomLengthFactor);
  const bool isNew = space.instance == nullptr;
  if (isNew) {
    // Takes the raw link because space is null on this branch, while the link may still point to
    // an instance that was not accepted as a space.
    const std::string id = TakeOverGlobalId(context, records, i, linkedInstance);
    space = CreateIfcSpace(context.Factory(), IfcString(id.c_str()), context.ownerHistory, TextOrUnset(number),
                           IfcString(), IfcString(), IfcObjectPlacement_Hnd(placement.instance),
                           IfcProductRepresentation_Hnd(shape.instance), TextOrUnset(name),
                           IfcElementCompositionEnum(kComplex), IfcInternalOrExternalEnum(kInternal), IfcReal());
    if (!IsLiveInstance(space.instance)) return -1;
  } else {
    ReplacePlacementAndShape(IfcProduct_Hnd(space.instance), IfcObjectPlacement_Hnd(placement.instance),
                             IfcProductRepresentation_Hnd(shape.instance));
    ReleaseDropped();
  }
  if (exchange::GetSpaceBoundariesOption()) RegisterSpace(context, records, i, space, transform);
  // A reused space was found through its link, so aggregating and linking are left to new ones.
  if (isNew) {
    (void)products.aggregated.Add(space.instance);
    exchange::AddLink(ElemRec_GetUniqueId(records, i), ElemType_Zone, IfcHandle(space.instance));
  }
  ExportKeptElementData(context, records, i, kSpaceNode, IfcProduct_Hnd(space.instance));
  return 0;
}

}  // namespace convert
