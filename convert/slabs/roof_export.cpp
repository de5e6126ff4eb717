// The export converter of host roofs and roof-kind objects: an extrusion
// (of the roof, or of the extruded library part the import wrote), else
// the object's own body as a B-rep, written as an IfcSlab of type ROOF. The
// instance the current file holds for the element is kept, given a new
// placement, or new shapes as far as the body changed.
#include <cmath>
#include <cstring>

#include "convert/element_guids.h"
#include "convert/element_materials.h"
#include "convert/element_nodes.h"
#include "convert/objects/root_type_instances.h"
#include "convert/openings/opening_export.h"
#include "convert/slabs/linked_extrusion.h"
#include "convert/slabs/slab_export.h"
#include "convert/slabs/slab_opening_ids.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

constexpr int32_t kRoof = 2;  // IfcSlabTypeEnum ROOF

// Tells which member of RoofBody holds the body. None remains only when ReadRoofBody returns
// false.
enum class BodyKind { None, Extrusion, Brep };

// Carries one body from reading to writing. Only the member named by `kind` is filled, so test
// `kind` before using `extrusion` or `brep`. `transform` is the placement the product gets, and
// the shape export may still replace it.
struct RoofBody {
  BodyKind kind = BodyKind::None;
  shapes::CXExtruded extrusion;
  shapes::CXBrep brep;
  LocalTran transform;
};

// Tries the sources in order of preference and stops at the first that succeeds: the host roof's
// own extrusion, an extruded library part, then the placed body as a B-rep. The first applies to
// host roofs alone; a roof whose extrusion cannot be read still gets the other two.
bool ReadRoofBody(ElemRecArray records, int32_t i, RoofBody* body) {
  if (ElemRec_GetType(records, i) == ElemType_Roof && body->extrusion.FromHostElement(records, i)) {
    body->kind = BodyKind::Extrusion;
    body->transform = body->extrusion.placement;
    return true;
  }
  // Read into a local, so that a part that is not an extrusion leaves `body->extrusion` untouched.
  shapes::CXExtruded fromPart;
  if (shapes::ReadExtrudedFromLibraryPart(fromPart, records, i)) {
    body->extrusion = fromPart;
    body->kind = BodyKind::Extrusion;
    body->transform = body->extrusion.placement;
    return true;
  }
  P3Vector origin, axis, reference;
  if (!ElemRec_GetPlacement(records, i, &origin, &axis, &reference)) return false;
  RotationMatrix matrix;
  // The turn comes from the plan part of the reference direction: (1, 0) gives no rotation, (0, 1)
  // a quarter turn. The z of the reference plays no part here, while the LocalPlace below takes
  // the whole placement.
  matrix.SetRotationZ(0, 0, 0, Atan2Guarded(reference.y, reference.x));
  if (!body->brep.ReadPlacedItem(records, i, matrix, false)) return false;
  const LocalPlace place(origin, axis, reference);
  body->transform = LocalTran(&place);
  body->kind = BodyKind::Brep;
  return true;
}

// Accepts null, since the lookup of the linked instance may find nothing. The cast is there
// because the handle takes a non-const pointer; the instance is only read.
bool IsRoofSlab(const IfcInstance* instance) {
  const IfcSlab_Hnd slab = Live<IfcSlab_Hnd>(IfcHandle(const_cast<IfcInstance*>(instance)));
  if (!slab.instance) return false;
  const char* name = slab.GetPredefinedType().Name();
  return name && std::strcmp(name, "ROOF") == 0;
}

// The B-rep's "Body" and its box; null when the body cannot be written.
IfcProductDefinitionShape_Hnd ExportBrepShape(exchange::ExportContext& context, shapes::CXBrep& brep) {
  IfcShapeRepresentation_Hnd representation;
  if (!shapes::ExportBodyRepresentation(brep, context, representation, true, "Body") ||
      !IsLiveInstance(representation.instance))
    return IfcProductDefinitionShape_Hnd();
  IfcList<IfcRepresentation_Hnd> representations;
  representations.Add(representation.instance);
  P3Vector lo, hi;
  // The box is given as its low corner and its size: lo (0, 0, 3) and hi (10, 6, 5) give a size of
  // (10, 6, 2). When there are no bounds or the box cannot be written, the body goes out alone.
  if (brep.Bounds(&lo, &hi)) {
    shapes::CXBBox box;
    const IfcShapeRepresentation_Hnd boxed = box.ToIfcRepresentation(context, lo, P3Vector::Subtract(hi, lo));
    if (IsLiveInstance(boxed.instance)) representations.Add(boxed.instance);
  }
  return context.NewProductDefinitionShape(representations, IfcString());
}

// A layer set usage is written from the extrusion, which a B-rep does not have, so a B-rep gets
// the element's single material instead.
void ExportRoofMaterial(exchange::ExportContext& context, ElemRecArray records, int32_t i, const RoofBody& body,
                        const IfcRoot_Hnd& root) {
  if (body.kind == BodyKind::Extrusion) {
    AssociateLayerSetUsage(context, body.extrusion, root);
    return;
  }
  const IfcMaterial_Hnd material = GetElementIfcMaterial(context, records, i);
  AssociateMaterial(context, root, material.instance);
}

}  // namespace

// Works in steps that depend on each other: read the body, find or create the slab, write the
// shape, then the placement, then the element data. `state` decides how much of a kept instance is
// replaced: kOtherShape renews shape and placement, kMovedShape only moves the product, and any
// other value leaves an existing shape and placement alone.
int16_t ExportRoof(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  RoofBody body;
  if (!ReadRoofBody(records, i, &body)) return -1;
  body.extrusion.SetSeparateOpenings();
  const int32_t type = ElemRec_GetType(records, i);
  IfcInstance* linkedInstance = exchange::FindLinkedInstance(type, ElemRec_GetUniqueId(records, i));
  // A linked instance that is not a ROOF slab is not reused. It still goes to TakeOverGlobalId
  // below when the new slab gets its GlobalId.
  IfcSlab_Hnd slab = IsRoofSlab(linkedInstance) ? IfcSlab_Hnd(linkedInstance) : IfcSlab_Hnd();
  // Starting from kOtherShape means that whatever is not compared is written in full: a new slab,
  // a B-rep, or a linked slab without a readable extrusion.
  int32_t state = kOtherShape;
  LocalTran motion;
  if (slab.instance && body.kind == BodyKind::Extrusion) {
    shapes::CXExtruded linked;
    if (ReadFirstLinkedExtrusion(IfcProduct_Hnd(slab.instance), true, &linked))
      state = CompareWithLinked(body.extrusion, linked, context.storyLevel, &motion);
  }
  // Fixed before `slab` is assigned below, because later steps must still know whether there was
  // an old shape and placement to drop.
  const bool isNew = slab.instance == nullptr;
  if (isNew) {
    const std::string id = TakeOverGlobalId(context, records, i, linkedInstance);
    // Created without placement or representation. The tests for live instances further down find
    // both absent and fill them, so new and kept slabs share one path.
    slab = CreateIfcSlab(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(), IfcString(),
                         IfcString(), IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), IfcString(),
                         IfcSlabTypeEnum(kRoof));
    if (!IsLiveInstance(slab.instance)) return 0;
    (void)products.contained.Add(slab.instance);
    exchange::AddLink(ElemRec_GetUniqueId(records, i), type, IfcHandle(slab.instance));
  }
  const IfcProduct_Hnd product(slab.instance);
  const bool changed = state == kOtherShape;
  if (!IsLiveInstance(product.GetRepresentation().instance) || changed) {
    // The extrusion export can change the transform through the pointer, while the B-rep export
    // leaves it as it is. The placement below is built from the result, so the shape has to be
    // written first.
    LocalTran transform = body.transform;
    const IfcProductDefinitionShape_Hnd shape = body.kind == BodyKind::Extrusion
                                                    ? ExportExtrudedShape(context, body.extrusion, &transform)
                                                    : ExportBrepShape(context, body.brep);
    // The old shape is dropped only once its replacement exists; if the export fails, the product
    // keeps what it had.
    if (IsLiveInstance(shape.instance)) {
      if (!isNew) DropProductShape(product.GetRepresentation());
      product.SetRepresentation(IfcProductRepresentation_Hnd(shape.instance));
    }
    body.transform = transform;
  }
  if (state == kMovedShape && IsLiveInstance(product.GetObjectPlacement().instance)) {
    // The kept body lies in the instance's own system: its placement moves
    // with the roof, and so do the openings placed by it.
    MoveProduct(context, product, motion, true);
    KeepMovedOpenings(records, i, body.extrusion, IfcElement_Hnd(slab.instance));
  } else if (!IsLiveInstance(product.GetObjectPlacement().instance) || changed) {
    const IfcProduct_Hnd parent(storey.instance);
    const IfcLocalPlacement_Hnd placement =
        context.NewPlacementFromTran(&parent, body.transform, shapes::GeomLengthFactor);
    if (IsLiveInstance(placement.instance)) {
      if (!isNew) DropPlacement(product.GetObjectPlacement());
      product.SetObjectPlacement(IfcObjectPlacement_Hnd(placement.instance));
    }
    // Opening elements are written only along with a changed extrusion. A new slab always counts
    // as changed, because its state was never compared.
    if (changed && body.kind == BodyKind::Extrusion)
      ExportSlabOpenings(context, records, i, body.extrusion, IfcElement_Hnd(slab.instance), isNew);
  }
  // Waits until the product no longer refers to the old shape and placement; the drops above run
  // while it still does.
  ReleaseDropped();
  if (isNew) ExportRoofMaterial(context, records, i, body, IfcRoot_Hnd(slab.instance));
  // A roof, unlike a slab, takes the attributes its part's root-type
  // parameters give, before its tree node writes its own.
  (void)UpdateRootTypeAttributes(context, records, i, IfcHandle(slab.instance));
  ExportKeptElementData(context, records, i, tree::kSlabNode, product);
  return 0;
}

}  // namespace convert
