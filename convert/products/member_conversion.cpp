// The conversion step of beams and columns: an extrusion a host beam or
// column can take becomes one; any other extrusion an object of an
// extruded part, a boundary representation an object of a B-rep part.
#include "convert/products/product_conversion.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;

namespace {

const shapes::CXMappableRegistry* Registry(exchange::ImportContext& context) {
  return context.mappables.As<shapes::CXMappableRegistry>();
}

// The entry made a native member from the extrusion; false leaves it to
// be made an object.
bool NativeMember(const shapes::CXExtruded& body, int32_t memberType, ElemRecArray records) {
  ElemRec_SetType(records, 0, memberType);
  if (!ElemRec_LoadDefaults(records, 0, memberType, true)) return false;
  shapes::CXExtruded member(body);
  if (member.ToHostMember(records, 0)) return true;
  ElemRec_FreeMemo(records, 0);
  return false;
}

void MakeObjectEntry(ElemRecArray records) {
  ElemRec_SetType(records, 0, ElemType_Object);
  (void)ElemRec_LoadDefaults(records, 0, ElemType_Object, false);
}

Conversion ExtrudedMember(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                          const shapes::CXProduct& product, const IfcShapeRepresentation_Hnd& representation,
                          const ProductFrames& frames, ElemRecArray records) {
  shapes::CXExtruded body;
  if (!body.ReadRepresentationItem(representation, frames.t)) return Conversion::BodyNotMade;
  if (NativeMember(body, kind.nodeElementType, records)) return Conversion::Done;
  MakeObjectEntry(records);
  shapes::CXShapeRep shape(representation);
  if (!RestoreOwnLibraryPart(object, records) &&
      !shape.CreateHostObject(Registry(context), records, 0, nullptr, kind.kindName, frames.t) &&
      !shapes::WriteExtrudedLibraryPartScripts(body, records, 0, kind.kindName, kind.code, &object))
    return Conversion::BodyNotMade;
  return product.PlaceElement(records, 0, false) ? Conversion::Done : Conversion::NotPlaced;
}

Conversion BrepMember(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                      const shapes::CXProduct& product, const IfcShapeRepresentation_Hnd& representation,
                      const ProductFrames& frames, ElemRecArray records) {
  MakeObjectEntry(records);
  shapes::CXShapeRep shape(representation);
  if (!RestoreOwnLibraryPart(object, records) &&
      !shape.CreateHostObject(Registry(context), records, 0, nullptr, kind.kindName, frames.t) &&
      !shape.CreateProductLibraryPart(records, 0, kind.arbitraryName, kind.code, frames.r, context, &object))
    return Conversion::BodyNotMade;
  return product.PlaceElement(records, 0, true) ? Conversion::Done : Conversion::NotPlaced;
}

}  // namespace

Conversion ConvertMember(exchange::ImportContext& context, const IfcObject_Hnd& object, const ProductKind& kind,
                         ElemRecArray records) {
  const shapes::CXProduct product{IfcProduct_Hnd(object.instance)};
  const ProductFrames frames = FramesOf(product);
  IfcShapeRepresentation_Hnd representation;
  Conversion outcome = Conversion::NoBody;
  if (product.CountRepresentations() > 0 && product.FindBestRepresentation(&representation)) {
    const int32_t code = exchange::GetRepresentationCode(representation);
    if (code == exchange::kRepSweptSolid || code == exchange::kRepClipping)
      outcome = ExtrudedMember(context, object, kind, product, representation, frames, records);
    else if (code == exchange::kRepBrep)
      outcome = BrepMember(context, object, kind, product, representation, frames, records);
    else
      // Of another type (a mapped representation) the member is not
      // imported and reads no layer or colour.
      return Conversion::BodyNotTaken;
  }
  if (outcome == Conversion::Done && kind.material) ApplyObjectMaterial(object, records);
  (void)ImportLayerColorProperties(records, 0, object);
  return outcome;
}

}  // namespace convert
