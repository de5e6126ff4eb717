#include "convert/objects/object_body.h"

#include "convert/element_materials.h"
#include "convert/openings/opening_export.h"
#include "convert/walls/ifc_access.h"
#include "properties/properties.h"
#include "tree/tree.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

// The same model seen in its own frame.
CXBrepModel Unplaced(const CXBrepModel& model) {
  CXBrepModel copy(model);
  copy.transform = LocalTran();
  return copy;
}

}  // namespace

LinkedBodyState CompareWithLinkedBody(const shapes::CXBrep& body, const IfcProduct_Hnd& linked, double storyLevel) {
  if (!IsLiveInstance(linked.instance) || !body.loaded) return LinkedBodyState::Unknown;
  IfcShapeRepresentation_Hnd best;
  const shapes::CXProduct product(linked);
  // No shape at all: the host body is all there is.
  if (!product.FindBestRepresentation(&best) || !IsLiveInstance(best.instance)) return LinkedBodyState::Changed;
  shapes::CXBrep stored{IfcRepresentation_Hnd(best.instance)};
  if (!stored.ReadRepresentation()) return LinkedBodyState::Unknown;
  LocalTran placed = shapes::LocalTranFromPlacementScaled(linked.GetObjectPlacement(), shapes::GeomLengthFactor);
  if (!placed.Valid) return LinkedBodyState::Unknown;
  // The file places the object in the world, the host on its story.
  placed.Translation.z -= storyLevel;
  (void)stored.SetTransform(placed);
  if (body.Compare(stored) == 1) return LinkedBodyState::Same;
  if (Unplaced(body).Compare(Unplaced(stored)) == 1) return LinkedBodyState::Moved;
  return LinkedBodyState::Changed;
}

bool ExportObjectShape(exchange::ExportContext& context, shapes::CXBrep& body, bool withBody,
                       const IfcBuildingStorey_Hnd& storey, ObjectShape* out) {
  if (!out || !body.loaded) return false;
  IfcList<IfcRepresentation_Hnd> representations;
  int32_t count = 0;
  if (withBody) {
    IfcShapeRepresentation_Hnd representation;
    if (shapes::ExportBodyRepresentation(body, context, representation, true, "Body") &&
        IsLiveInstance(representation.instance)) {
      representations.Add(representation.instance);
      ++count;
    }
  }
  P3Vector lo, hi;
  if (body.Bounds(&lo, &hi)) {
    shapes::CXBBox box;
    const IfcShapeRepresentation_Hnd representation =
        box.ToIfcRepresentation(context, lo, P3Vector::Subtract(hi, lo));
    if (IsLiveInstance(representation.instance)) {
      representations.Add(representation.instance);
      ++count;
    }
  }
  if (count == 0) return false;
  out->shape = context.NewProductDefinitionShape(representations, IfcString());
  out->placement = body.NewLocalPlacement(context, IfcProduct_Hnd(storey.instance).GetObjectPlacement());
  return true;
}

void RenewLinkedGeometry(exchange::ExportContext& context, const IfcProduct_Hnd& linked, LinkedBodyState state,
                         shapes::CXBrep& body, bool withBody, const IfcBuildingStorey_Hnd& storey) {
  if (!IsLiveInstance(linked.instance) || !body.loaded) return;
  if (state == LinkedBodyState::Same || state == LinkedBodyState::Unknown) return;
  ObjectShape made;
  if (state == LinkedBodyState::Moved) {
    made.placement = body.NewLocalPlacement(context, IfcProduct_Hnd(storey.instance).GetObjectPlacement());
  } else if (ExportObjectShape(context, body, withBody, storey, &made)) {
    DropProductShape(linked.GetRepresentation());
    linked.SetRepresentation(IfcProductRepresentation_Hnd(made.shape.instance));
  } else {
    return;
  }
  if (IsLiveInstance(made.placement.instance)) {
    DropPlacement(linked.GetObjectPlacement());
    linked.SetObjectPlacement(IfcObjectPlacement_Hnd(made.placement.instance));
  }
  ReleaseDropped();
}

namespace {

constexpr int32_t kNameBytes = 255;

// The node's IFC Name, empty when it holds none.
std::string NodeIfcName(const tree::IFCRealObjectNode* node) {
  if (!node) return {};
  const CXAttribute* name = node->attributes.FindAttribute(tree::kAttrName);
  if (!name || !name->hasValue || !name->text.GetText()) return {};
  return name->text.GetText();
}

}  // namespace

std::string ObjectIfcName(exchange::ExportContext& context, ElemRecArray records, int32_t i) {
  if (const auto* tree = dynamic_cast<const tree::CXIfcTarvosTree*>(context.Tree())) {
    std::string name = NodeIfcName(tree->FindNodeByViewer(ElemRec_GetUniqueId(records, i), kAnyTreeNode));
    char kept[23] = {};
    int32_t number = 0;
    if (name.empty() && ElemRec_ReadUserData(records, i, kept, &number) && kept[0])
      name = NodeIfcName(tree->FindNodeByName(kept, tree::kNotHandledNode));
    if (!name.empty()) return name;
  }
  char file[kNameBytes + 1] = {};
  if (!ElemRec_GetLibPartFileName(records, i, file, kNameBytes) || !file[0]) return "NoName";
  return file;
}

void ExportObjectProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const IfcObject_Hnd& object, bool withMaterial, int32_t nodeClass) {
  if (!IsLiveInstance(object.instance)) return;
  (void)ExportElementProperties(context, records, i, object);
  (void)ExportLayerColorProperties(context, records, i, object);
  if (withMaterial)
    (void)ReadMaterialAssociations(context, IfcRoot_Hnd(object.instance),
                                   IfcMaterialSelect(IfcHandle(GetElementIfcMaterial(context, records, i).instance)));
  if (nodeClass == kNoTreeNode) return;
  if (auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree())) {
    const IfcHandle instance(object.instance);
    (void)tree->ExportElementNode(nodeClass, records, i, &instance, &context);
  }
}

}  // namespace convert
