/*
 * Turns an IfcSpace into a zone and then imports the elements the space contains. ImportSpace has
 * CreateZoneFromSpace fill a one-entry record array; on success the entry is written and KeepZone
 * adds property sets, tree node and link. On failure the space is reported and gets a tree node
 * without an element. The contained elements are dispatched in either case, so they do not depend
 * on the zone.
 */
#include "convert/spaces/space_import.h"

#include <string>

#include "convert/element_nodes.h"
#include "convert/object_property_sets.h"
#include "convert/products/product_reports.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;

namespace {

// Unset text and a null pointer both become "", as a std::string must not be built from null.
std::string TextOf(const IfcString& text) { return text.IsSet() && text.Text() ? std::string(text.Text()) : ""; }

}  // namespace

// Returns 0 only when the entry holds a usable zone body. The entry is filled but not written;
// that is left to the caller.
int16_t CreateZoneFromSpace(const IfcObject_Hnd& space, ElemRecArray records, int32_t i) {
  if (!IsLiveInstance(space.instance) || !space.instance->HasEntity(kIfcSpace)) return -1;
  const shapes::CXProduct product{IfcProduct_Hnd(space.instance)};
  LocalTran transform;
  (void)product.GetLocalTran(&transform);
  IfcShapeRepresentation_Hnd representation;
  int16_t result = -1;
  if (product.CountRepresentations() > 0 && product.FindBestRepresentation(&representation)) {
    CXBoundary body;
    // The order is needed: the defaults are loaded only for a body that could be read, and before
    // ToHostElement puts that body into the entry.
    if (body.ReadRepresentationItem(representation, transform) &&
        ElemRec_LoadDefaults(records, i, ElemType_Zone, true) && body.ToHostElement(records, i))
      result = 0;
  }
  const IfcSpace_Hnd s(space.instance);
  const IfcString name = s.GetName();
  // The IFC Name becomes the zone's number and the LongName its name, with the Description
  // standing in when there is no LongName. A space with Name "101" and LongName "Office" gives
  // zone 101, Office.
  if (name.IsSet()) (void)ElemRec_SetZoneNumber(records, i, name.Text());
  const IfcString longName = s.GetLongName();
  const IfcString description = s.GetDescription();
  if (longName.IsSet()) (void)ElemRec_SetZoneName(records, i, longName.Text());
  else if (description.IsSet()) (void)ElemRec_SetZoneName(records, i, description.Text());
  (void)ImportLayerColorProperties(records, i, space);
  return result;
}

namespace {

// Expects entry 0 to be written already, since it works with the unique id of the element.
void KeepZone(exchange::ImportContext& context, const IfcObject_Hnd& object, ElemRecArray records,
              const std::string& globalId) {
  (void)ApplyConfiguredPsetsOnImport(ElemType_Zone, ElemRec_GetUniqueId(records, 0), object, true);
  const IfcSpace_Hnd space(object.instance);
  if (tree::IFCRealObjectNode* node =
          AddImportedElement(context, ElemType_Zone, kSpaceNode, records, 0, object, globalId.c_str())) {
    // The node takes its names from the space directly, without the Description fallback used for
    // the zone.
    const IfcString name = space.GetName();
    const IfcString longName = space.GetLongName();
    if (name.IsSet()) node->SetName(name.Text(), true);
    if (longName.IsSet()) node->SetLongName(longName.Text());
  }
  exchange::LinkElementToInstance(records, 0, object);
  (void)ReadObjectPropertySets(records, 0, object);
}

}  // namespace

void ImportSpace(exchange::ImportContext& context, const IfcObject_Hnd& object) {
  if (!IsLiveInstance(object.instance)) return;
  const int32_t number = static_cast<int32_t>(object.instance->number);
  ElemRecArray records = ElemRec_NewArray(1);
  // Not an early return, because the contained elements below must be dispatched even when no
  // record could be allocated.
  if (records) {
    (void)exchange::AttachElementUserData(object, ElemType_Zone, number);
    if (CreateZoneFromSpace(object, records, 0) != 0) {
      // A space whose body is no extrusion would vanish without a word.
      const bool body = shapes::CXProduct(IfcProduct_Hnd(object.instance)).CountRepresentations() > 0;
      ReportNotConverted(object, body ? Conversion::BodyNotTaken : Conversion::NoBody);
      // It stays visible in the tree, with its attributes and property sets.
      (void)AddNotHandledElementNode(context, object);
    } else {
      const std::string globalId = TextOf(IfcRoot_Hnd(object.instance).GetGlobalId());
      // If the write fails, no node or link is made for the zone.
      if (ElemRec_WriteUserData(records, 0, globalId.c_str(), number) == PlErr_None)
        KeepZone(context, object, records, globalId);
    }
    ElemRec_FreeMemo(records, 0);
    ElemRec_FreeArray(&records);
  }
  // The furniture and other elements of the space.
  context.DispatchRelated(exchange::ContainsElements(object.instance));
}

}  // namespace convert
