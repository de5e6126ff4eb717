#include "convert/element_nodes.h"

#include <string>

#include "step/model/model.h"

namespace convert {
namespace {

std::string TextOf(const ifc::IfcString& text) { return text.IsSet() && text.Text() ? std::string(text.Text()) : ""; }

// The node of the spatial element with that GlobalId, -1 for none.
int32_t NodeOf(const tree::CXIfcTree& tree, const ifc::IfcRoot_Hnd& root, int32_t nodeClass) {
  if (!ifc::IsLiveInstance(root.instance)) return -1;
  const ifc::IfcString id = root.GetGlobalId();
  const tree::IFCRealObjectNode* node = id.IsSet() ? tree.FindNodeByName(id.Text(), nodeClass) : nullptr;
  return node ? node->ownIndex : -1;
}

tree::CXIfcTarvosTree* HostTree(exchange::ImportContext& context) {
  return dynamic_cast<tree::CXIfcTarvosTree*>(context.tree);
}

tree::IFCRealObjectNode* NewNotHandledNode(tree::CXIfcTarvosTree& tree, int32_t parent,
                                           const ifc::IfcObject_Hnd& object) {
  const std::string id = TextOf(ifc::IfcRoot_Hnd(object.instance).GetGlobalId());
  tree::IFCRealObjectNode* node =
      tree::AsRealObject(tree.AddNode(kNotHandledNode, parent, false, id.c_str(), LeafEntityName(object.instance)));
  if (!node) return nullptr;
  (void)tree.ReadNodeAttributes(node, object);
  (void)tree.ImportNodeProperties(node, object);
  node->ifcRef.instanceNumber = static_cast<int32_t>(object.instance->number);
  tree.NotifyViewers(node);
  return node;
}

}  // namespace

const char* LeafEntityName(const ifc::IfcInstance* instance) {
  if (!instance || !instance->Layout()) return "";
  const int32_t leaf = instance->Layout()->leaf;
  return leaf >= 0 && leaf < ifc::kEntityCount ? ifc::EntityNameTexts[leaf] : "";
}

int32_t ElementParentNode(exchange::ImportContext& context, const tree::CXIfcTree& tree) {
  int32_t node = NodeOf(tree, ifc::IfcRoot_Hnd(context.storey.instance), tree::kStoreyNode);
  if (node < 0) node = NodeOf(tree, ifc::IfcRoot_Hnd(context.building.instance), tree::kBuildingNode);
  if (node < 0) node = NodeOf(tree, ifc::IfcRoot_Hnd(context.site.instance), tree::kSiteNode);
  if (node < 0) node = NodeOf(tree, ifc::IfcRoot_Hnd(context.project.instance), tree::kProjectNode);
  return node;
}

tree::IFCRealObjectNode* AddImportedElement(exchange::ImportContext& context, int32_t elementType, int32_t nodeClass,
                                            ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object,
                                            const char* globalId) {
  tree::CXIfcTarvosTree* tree = HostTree(context);
  if (!tree) return nullptr;
  const ifc::IfcHandle instance(object.instance);
  return tree->AddImportedElement(elementType, nodeClass, records, i, &instance, globalId);
}

tree::IFCRealObjectNode* AddNotHandledElementNode(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  tree::CXIfcTarvosTree* tree = HostTree(context);
  if (!tree || !ifc::IsLiveInstance(object.instance)) return nullptr;
  try {
    const int32_t parent = ElementParentNode(context, *tree);
    return parent < 0 ? nullptr : NewNotHandledNode(*tree, parent, object);
  } catch (...) {
    // A node that cannot be made leaves the element out of the tree.
    return nullptr;
  }
}

void ImportNotHandledElement(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  if (!ifc::IsLiveInstance(object.instance)) return;
  (void)AddNotHandledElementNode(context, object);
  // The parts of an aggregate (the slab of a roof, the plates of a curtain
  // wall) are reached through it alone.
  context.DispatchRelated(exchange::IsDecomposedBy(object.instance));
}

}  // namespace convert
