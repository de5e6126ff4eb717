/*
 * Turns an IfcSlab into one element record. ImportSlab checks the instance, picks the slab or roof
 * row by predefined type and has ImportHostSlabOfKind fill the entry. An extruded body is tried as
 * a host element first and otherwise becomes an object, while a faceted B-rep goes to the prism
 * function of the row. The record is written only after a successful conversion, and the kept
 * openings, link, property sets and tree node follow only when that write succeeds. ImportHostSlab
 * and ImportHostRoof take the same conversion path but leave the writing to their caller.
 */
#include "convert/slabs/slab_import.h"

#include <cstring>
#include <string>
#include <vector>

#include "convert/element_nodes.h"
#include "convert/object_property_sets.h"
#include "convert/slabs/slab_opening_ids.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_reports.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;

namespace {

constexpr const char* kSlabNotConverted = "The body of the slab cannot be converted: it is not imported";

// All that differs between slabs and roofs on the shared path. `hostType` and the part names serve
// extrusions, the names only when the host element cannot take the body; `prism` serves faceted
// B-reps.
struct SlabKind {
  int32_t hostType;
  const char* partKind;
  const char* partCode;
  bool (*prism)(ElemRecArray, int32_t, const LocalTran&, const IfcRepresentation_Hnd&, const IfcObject_Hnd&,
                const shapes::CXProduct&);
};

constexpr SlabKind kSlab{ElemType_Slab, kFloorSlabPartKind, kFloorSlabPartCode, ImportArbitrarySlab};
constexpr SlabKind kRoof{ElemType_Roof, kRoofSlabPartKind, kRoofSlabPartCode, ImportArbitraryRoof};

// An extrusion the host slab or roof cannot express becomes an object: of
// the part the program's own properties name, of a part shared with an
// earlier product of the same source, or of one made from the extrusion.
int16_t ExtrusionAsObject(const IfcObject_Hnd& object, exchange::ImportContext& context,
                          const shapes::CXShapeRep& representation, const shapes::CXExtruded& body,
                          const LocalTran& transform, const shapes::CXProduct& product, const SlabKind& kind,
                          ElemRecArray records, int32_t entry) {
  // The entry still holds what the failed host attempt put there. Its memo is freed while the
  // record has its old type, then the defaults start afresh for an object.
  ElemRec_FreeMemo(records, entry);
  ElemRec_SetType(records, entry, ElemType_Object);
  if (!ElemRec_LoadDefaults(records, entry, ElemType_Object, false)) return -1;
  // When the properties name a part, the extrusion is not used at all, and a failure from here on
  // does not fall back to a part made from the body.
  if (ImportLibPartExtendedProperties(object, records, entry)) {
    if (!ElemRec_PrepareObject(records, entry)) return -1;
    (void)ImportElementExtendedProperties(object, records, entry);
    (void)ElemRec_ApplyObjectFlags(records, entry);
    return product.PlaceElement(records, entry, false) ? 0 : -1;
  }
  shapes::CXShapeRep shared(representation.Representation());
  // The order matters: a script part is written only when CreateHostObject fails.
  const bool made =
      shared.CreateHostObject(shapes::ImportRegistry(context), records, entry, &object, kind.partKind, transform) ||
      shapes::WriteExtrudedLibraryPartScripts(body, records, entry, kind.partKind, kind.partCode, &object);
  return made && product.PlaceElement(records, entry, false) ? 0 : -1;
}

// `openings`, when given, receives the opening elements whose bodies were
// read into the holes, in that order.
int16_t ImportHostSlabOfKind(const IfcSlab_Hnd& slab, exchange::ImportContext& context, ElemRecArray records,
                             int32_t entry, const SlabKind& kind, std::vector<IfcInstance*>* openings = nullptr) {
  const IfcObject_Hnd object(slab.instance);
  const shapes::CXProduct product{IfcProduct_Hnd(slab.instance)};
  LocalTran transform;
  // A slab whose placement cannot be read is imported with the default transform instead of being
  // refused.
  if (!product.GetLocalTran(&transform)) transform = LocalTran();
  shapes::CXExtruded body;
  bool extruded = false;
  // Stays -1 when no representation is found, or when the one found is neither an extrusion nor a
  // faceted B-rep.
  int16_t result = -1;
  IfcShapeRepresentation_Hnd best;
  if (product.FindBestRepresentation(&best)) {
    const IfcRepresentation_Hnd representation(best.instance);
    const shapes::CXShapeRep shape(representation);
    // Extrusion comes first: a representation that holds both kinds never reaches the B-rep
    // branch, even when its extrusion cannot be read.
    if (shape.HasExtrudedAreaSolid()) {
      extruded = body.ReadRepresentationItem(representation, transform);
      if (extruded) {
        (void)body.ReadOpeningBodies(IfcElement_Hnd(slab.instance), openings);
        ElemRec_SetType(records, entry, kind.hostType);
        if (ElemRec_LoadDefaults(records, entry, kind.hostType, true) && body.ToHostElement(records, entry))
          result = 0;
        else
          result = ExtrusionAsObject(object, context, shape, body, transform, product, kind, records, entry);
      }
    } else if (shape.HasFacetedBrep()) {
      result = kind.prism(records, entry, transform, representation, object, product) ? 0 : -1;
    }
  }
  // A prism passes null, because `body` was never filled and its layers must not be compared with
  // it. An extrusion that ended up as an object still passes its body.
  if (result == 0) (void)ImportSlabMaterials(slab, extruded ? &body : nullptr, records, entry);
  (void)ImportLayerColorProperties(records, entry, object);
  return result;
}

// Any type other than ROOF, or none at all, makes the element a slab: both FLOOR and BASESLAB give
// false.
bool IsRoofSlab(const IfcSlab_Hnd& slab) {
  const char* type = slab.GetPredefinedType().Name();
  return type && std::strcmp(type, "ROOF") == 0;
}

}  // namespace

int16_t ImportHostSlab(const IfcSlab_Hnd& slab, exchange::ImportContext& context, ElemRecArray records,
                       int32_t entry) {
  return ImportHostSlabOfKind(slab, context, records, entry, kSlab);
}

int16_t ImportHostRoof(const IfcSlab_Hnd& slab, exchange::ImportContext& context, ElemRecArray records,
                       int32_t entry) {
  return ImportHostSlabOfKind(slab, context, records, entry, kRoof);
}

void ImportSlab(exchange::ImportContext& context, const IfcObject_Hnd& object) {
  // Instances that are no longer live or are not slabs are passed over silently; the handle made
  // below relies on this check.
  if (!IsLiveInstance(object.instance) || !object.instance->HasEntity(IfcSlab_Hnd::kEntityIndex)) return;
  const IfcSlab_Hnd slab(object.instance);
  const int32_t number = static_cast<int32_t>(object.instance->number);
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return;
  (void)exchange::AttachElementUserData(object, RecType_IfcSlab, number);
  const bool roof = IsRoofSlab(slab);
  std::vector<IfcInstance*> openings;
  // `openings` comes back in the order of the holes in the body, which KeepImportedOpenings needs
  // to pair the two.
  const int16_t result = ImportHostSlabOfKind(slab, context, records, 0, roof ? kRoof : kSlab, &openings);
  if (result == 0) {
    const std::string id = ifcaccess::TextOf(IfcRoot_Hnd(object.instance).GetGlobalId());
    if (ElemRec_WriteUserData(records, 0, id.c_str(), number) == PlErr_None) {
      // Does nothing when the body became an object, since it checks the type of the entry and not
      // that of the IfcSlab.
      KeepImportedOpenings(records, 0, openings);
      exchange::LinkElementToInstance(records, 0, object);
      (void)ReadObjectPropertySets(records, 0, object);
      (void)AddImportedElement(context, roof ? ElemType_Roof : ElemType_Slab, tree::kSlabNode, records, 0, object,
                               id.c_str());
    }
  } else {
    // A slab that is not converted would vanish without a word.
    ReportWallWarningText(kSlabNotConverted, number);
  }
  // Reached after success and failure alike. The memo goes first, as it is reached through the
  // array freed next.
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeArray(&records);
}

}  // namespace convert
