// The entry step every product converter shares, and the conversion step
// of the object converters.
#include "convert/products/product_import.h"

#include <cmath>
#include <string>

#include "convert/element_nodes.h"
#include "convert/material_association.h"
#include "convert/object_property_sets.h"
#include "convert/products/product_conversion.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;

ProductFrames FramesOf(const shapes::CXProduct& product) {
  ProductFrames frames;
  LocalTran t;
  if (product.GetLocalTran(&t)) frames.t = t;
  const P3Vector z = frames.t.TransformDirection(GlobalZAxis);
  const P3Vector x = frames.t.TransformDirection(GlobalXAxis);
  const LocalPlace rotation(P3Vector(0, 0, 0), z, x);
  frames.r = LocalTran(&rotation);
  frames.upright = std::fabs(z.x) <= 1e-12 && std::fabs(z.y) <= 1e-12 && std::fabs(z.z - 1) <= 1e-12;
  return frames;
}

bool RestoreOwnLibraryPart(const IfcObject_Hnd& object, ElemRecArray records) {
  if (!ImportLibPartExtendedProperties(object, records, 0)) return false;
  (void)ElemRec_PrepareObject(records, 0);
  (void)ImportElementExtendedProperties(object, records, 0);
  (void)ElemRec_ApplyObjectFlags(records, 0);
  return true;
}

void ApplyObjectMaterial(const IfcObject_Hnd& object, ElemRecArray records) {
  MaterialAssociation association;
  // Applied also when nothing was read: an object without a material
  // relation gets the fill "IFC_NOMATERIAL", not the part's default fill.
  (void)association.Read(IfcHandle(object.instance), LengthUnitFactor);
  (void)association.ApplyToElement(records, 0);
}

namespace {

const shapes::CXMappableRegistry* Registry(exchange::ImportContext& context) {
  return context.mappables.As<shapes::CXMappableRegistry>();
}

// The object's part from the shape: reused, restored or generated, as the
// kind's step orders them.
bool MakeObjectPart(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                    shapes::CXShapeRep& shape, const ProductFrames& frames, ElemRecArray records) {
  const bool withData = kind.step != ObjectStep::Proxy && kind.step != ObjectStep::BuildingElementProxy;
  const IfcObject_Hnd* data = withData ? &object : nullptr;
  if (withData) {
    if (shape.CreateHostObject(Registry(context), records, 0, data, kind.kindName, frames.t)) return true;
    if (frames.upright && RestoreOwnLibraryPart(object, records)) return true;
  } else {
    if (RestoreOwnLibraryPart(object, records)) return true;
    if (shape.CreateHostObject(Registry(context), records, 0, nullptr, kind.kindName, frames.t)) return true;
  }
  const LocalTran& frame = kind.step == ObjectStep::BuildingElementProxy ? frames.r : frames.t;
  const bool made = shape.CreateProductLibraryPart(records, 0, kind.kindName, kind.code, frame, context, data);
  if (kind.markSystem) ElemRec_MarkSystem(records, 0);
  return made;
}

// Placed, with the material the kind takes: after placing, or before it
// for building element proxies.
Conversion PlaceObject(const IfcObject_Hnd& object, const ProductKind& kind, const shapes::CXProduct& product,
                       ElemRecArray records) {
  const bool before = kind.step == ObjectStep::BuildingElementProxy;
  if (kind.material && before) ApplyObjectMaterial(object, records);
  if (!product.PlaceElement(records, 0, true)) return Conversion::NotPlaced;
  if (kind.material && !before) ApplyObjectMaterial(object, records);
  return Conversion::Done;
}

// The product as an object, with its part and placement.
Conversion ObjectOfProduct(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                           const shapes::CXProduct& product, ElemRecArray records) {
  const ProductFrames frames = FramesOf(product);
  IfcShapeRepresentation_Hnd representation;
  const bool chosen = product.CountRepresentations() > 0 && product.FindBodyRepresentation(&representation);
  ElemRec_SetType(records, 0, ElemType_Object);
  if (!chosen) {
    // A distribution element without a body is made only from its own set.
    if (kind.step != ObjectStep::WithoutRepresentation) return Conversion::NoBody;
    (void)ElemRec_LoadDefaults(records, 0, ElemType_Object, false);
    if (!frames.upright || !RestoreOwnLibraryPart(object, records)) return Conversion::NoBody;
    return PlaceObject(object, kind, product, records);
  }
  (void)ElemRec_LoadDefaults(records, 0, ElemType_Object, false);
  shapes::CXShapeRep shape(representation);
  if (!MakeObjectPart(context, object, kind, shape, frames, records)) return Conversion::BodyNotMade;
  return PlaceObject(object, kind, product, records);
}

}  // namespace

Conversion ConvertObject(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                         ElemRecArray records) {
  const shapes::CXProduct product{IfcProduct_Hnd(object.instance)};
  const Conversion outcome = ObjectOfProduct(context, object, kind, product, records);
  if (kind.layerColor) (void)ImportLayerColorProperties(records, 0, object);
  return outcome;
}

namespace {

void KeepCreatedElement(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                        ElemRecArray records, const std::string& globalId) {
  if (kind.step == ObjectStep::Member) {
    exchange::LinkElementToInstance(records, 0, object);
    (void)ReadObjectPropertySets(records, 0, object);
  } else {
    (void)ApplyConfiguredPsetsOnImport(ElemRec_GetType(records, 0), ElemRec_GetUniqueId(records, 0), object, true);
    exchange::LinkElementToInstance(records, 0, object);
  }
  // A beam or column that became an object is linked as the object it is,
  // so that its node and its stored sets find it.
  const int32_t nodeType = ElemRec_GetType(records, 0) == ElemType_Object ? ElemType_Object : kind.nodeElementType;
  if (kind.nodeClass != 0)
    (void)AddImportedElement(context, nodeType, kind.nodeClass, records, 0, object, globalId.c_str());
}

}  // namespace

void ImportProduct(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind) {
  if (!IsLiveInstance(object.instance)) return;
  const int32_t number = static_cast<int32_t>(object.instance->number);
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return;
  (void)exchange::AttachElementUserData(object, kind.recordType, number);
  const Conversion outcome = kind.step == ObjectStep::Member ? ConvertMember(context, object, kind, records)
                                                              : ConvertObject(context, object, kind, records);
  if (outcome != Conversion::Done) {
    // An element that makes nothing stays visible in the tree; the kinds
    // whose node the dispatch adds first have it already.
    ReportNotConverted(object, outcome);
    if (kind.nodeClass != 0 && object.instance->HasEntity(kIfcElement)) (void)AddNotHandledElementNode(context, object);
  } else {
    const IfcString id = IfcRoot_Hnd(object.instance).GetGlobalId();
    const std::string globalId = id.IsSet() && id.Text() ? id.Text() : "";
    if (ElemRec_WriteUserData(records, 0, globalId.c_str(), number) != PlErr_None)
      ReportCreationFailed(kind.failureError, number);
    else
      KeepCreatedElement(context, object, kind, records, globalId);
  }
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeArray(&records);
}

}  // namespace convert
