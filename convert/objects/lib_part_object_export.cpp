// The generic export of host objects, lamps and meshes: the body of the
// element, written as the instance the root-type table makes for its part
// or as an IfcBuildingElementProxy, or compared with the instance it is
// linked to, which keeps what did not change.
#include "convert/objects/lib_part_object_export.h"

#include "convert/element_guids.h"
#include "convert/objects/lib_part_ifc_type.h"
#include "convert/objects/object_body.h"
#include "convert/objects/root_type_instances.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_export.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

constexpr int32_t kNameBytes = 255;
constexpr int16_t kFillingNotExported = 122;

// The part's file name; empty when it has none or it cannot be read.
std::string PartFileName(ElemRecArray records, int32_t i) {
  char name[kNameBytes + 1] = {};
  if (!ElemRec_GetLibPartFileName(records, i, name, kNameBytes)) return {};
  return name;
}

IfcHandle LinkedObjectOrLamp(ElemRecArray records, int32_t i) {
  const int32_t id = ElemRec_GetUniqueId(records, i);
  IfcInstance* linked = exchange::FindLinkedInstance(ElemType_Object, id);
  if (!IsLiveInstance(linked)) linked = exchange::FindLinkedInstance(ElemType_Lamp, id);
  return IfcHandle(IsLiveInstance(linked) ? linked : nullptr);
}

// A new instance for the element: the one of the part's root type, else a
// proxy with the element's IFC Name, its type named after the part.
IfcHandle NewObjectInstance(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const ObjectShape& shape) {
  IfcHandle made;
  if (CreateRootTypeInstance(context, records, i, &made)) {
    const IfcProduct_Hnd product = Live<IfcProduct_Hnd>(made);
    if (product.instance) {
      product.SetObjectPlacement(IfcObjectPlacement_Hnd(shape.placement.instance));
      product.SetRepresentation(IfcProductRepresentation_Hnd(shape.shape.instance));
      return made;
    }
  }
  // ObjectType and Tag as the element's node holds them (as they were read),
  // else the part's file name and none.
  std::string objectType = ObjectIfcText(context, records, i, attribute_id::OBJECTTYPE);
  if (objectType.empty()) objectType = PartFileName(records, i);
  const std::string tag = ObjectIfcText(context, records, i, attribute_id::ATTR_TAG);
  const std::string id = GetKeptElementGuid(context, records, i);
  return IfcHandle(CreateIfcBuildingElementProxy(
                       context.Factory(), IfcString(id.c_str()), context.ownerHistory,
                       IfcString(ObjectIfcName(context, records, i).c_str()), IfcString(),
                       objectType.empty() ? IfcString() : IfcString(objectType.c_str()),
                       IfcObjectPlacement_Hnd(shape.placement.instance),
                       IfcProductRepresentation_Hnd(shape.shape.instance),
                       tag.empty() ? IfcString() : IfcString(tag.c_str()), IfcElementCompositionEnum(2))
                       .instance);
}

// A door or window of a wall part that its part does not write has only its
// own body to be written by; without one it would be missing from the file
// with nothing said.
int16_t ReportFillingNotExported(ElemRecArray records, int32_t i) {
  if (!IsWallPartFillingObject(records, i)) return 0;
  char kept[23] = {};
  int32_t number = 0;
  if (!ElemRec_ReadUserData(records, i, kept, &number)) kept[0] = 0;
  exchange::ReportWarningItem(kFillingNotExported, {number, static_cast<const char*>(kept)});
  return 0;
}

}  // namespace

int16_t ExportLibPartObject(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  if (context.siteElements.Contains(ElemRec_GetType(records, i), ElemRec_GetIndex(records, i))) return 0;
  // A door or window of a wall part is written by the part it stands in,
  // with its opening, whatever kind its own part reads as; one that no wall
  // part of the save writes is an object as others are.
  if (IsWallPartFillingObject(records, i) && IsWrittenByItsWallPart(context, records, i)) return 0;
  RotationMatrix matrix;
  if (!shapes::ObjectRotationMatrix(records, i, matrix)) matrix.SetIdentity();
  const int32_t kind = GetLibPartIfcType(records, i);
  if (kind != kLibKindNone && ExportByLibPartType(context, records, i, storey, products, kind) == 0) return 0;
  const IfcHandle linked = LinkedObjectOrLamp(records, i);
  shapes::CXBrep body;
  const bool hasBody = body.ReadPlacedItem(records, i, matrix, true);
  const bool withBody = kind != kLibKindNone || exchange::GetObjectAsBrepOption();
  if (linked.instance) {
    // Linked: what changed of the body is written, the rest kept.
    if (hasBody) {
      const IfcProduct_Hnd product(linked.instance);
      RenewLinkedGeometry(context, product, CompareWithLinkedBody(body, product, context.storyLevel), body,
                          withBody, storey);
    }
    ExportObjectProperties(context, records, i, IfcObject_Hnd(linked.instance), true, kAnyTreeNode);
    return 0;
  }
  ObjectShape shape;
  if (!hasBody || !ExportObjectShape(context, body, withBody, storey, &shape))
    return ReportFillingNotExported(records, i);
  const IfcHandle made = NewObjectInstance(context, records, i, shape);
  if (!IsLiveInstance(made.instance)) return ReportFillingNotExported(records, i);
  if (Live<IfcElement_Hnd>(made).instance) {
    products.contained.Add(made.instance);
    exchange::LinkElementToInstance(records, i, made);
  }
  ExportObjectProperties(context, records, i, IfcObject_Hnd(made.instance), true, kAnyTreeNode);
  return 0;
}

int16_t ExportLibPartObjectByType(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                  const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  return ExportLibPartObject(context, records, i, storey, products);
}

}  // namespace convert
