#include "convert/element_nodes.h"

#include <algorithm>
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

namespace {

// The parent found last, for the spatial elements the import was on: the
// elements of one storey come one after the other, and a search of the
// tree's nodes for each of them would make an import quadratic.
struct ParentCache {
  const tree::CXIfcTree* tree = nullptr;
  const ifc::IfcInstance* spatial[4] = {};
  int32_t node = -1;
  int32_t nodeClass = 0;
};

ParentCache& LastParent() {
  static ParentCache cache;
  return cache;
}

// Whether the cached node is still the node of the spatial element it was
// found for.
bool StillValid(const ParentCache& cache, const tree::CXIfcTree& tree, const ifc::IfcInstance* spatial) {
  const tree::IFCRealObjectNode* node = tree.AtNode(cache.node);
  if (!node || node->ClassId() != cache.nodeClass || !ifc::IsLiveInstance(spatial)) return false;
  const ifc::IfcString id = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(spatial)).GetGlobalId();
  return id.IsSet() && node->ifcRef.GlobalId.EqualsText(id.Text());
}

}  // namespace

int32_t ElementParentNode(exchange::ImportContext& context, const tree::CXIfcTree& tree) {
  const ifc::IfcInstance* spatial[4] = {context.storey.instance, context.building.instance, context.site.instance,
                                        context.project.instance};
  const int32_t classes[4] = {tree::kStoreyNode, tree::kBuildingNode, tree::kSiteNode, tree::kProjectNode};
  ParentCache& cache = LastParent();
  if (cache.tree == &tree && std::equal(spatial, spatial + 4, cache.spatial)) {
    for (int k = 0; k < 4; ++k)
      if (classes[k] == cache.nodeClass && StillValid(cache, tree, spatial[k])) return cache.node;
  }
  for (int k = 0; k < 4; ++k) {
    const int32_t node = NodeOf(tree, ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(spatial[k])), classes[k]);
    if (node < 0) continue;
    cache = ParentCache{&tree, {spatial[0], spatial[1], spatial[2], spatial[3]}, node, classes[k]};
    return node;
  }
  return -1;
}

tree::IFCRealObjectNode* AddImportedElement(exchange::ImportContext& context, int32_t elementType, int32_t nodeClass,
                                            ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object,
                                            const char* globalId) {
  tree::CXIfcTarvosTree* tree = HostTree(context);
  if (!tree) return nullptr;
  const ifc::IfcHandle instance(object.instance);
  return tree->AddImportedElement(elementType, nodeClass, records, i, &instance, globalId);
}

tree::IFCRealObjectNode* ExportElementNode(exchange::ExportContext& context, int32_t nodeClass, ElemRecArray records,
                                           int32_t i, const ifc::IfcHandle& instance) {
  auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree());
  if (!tree || !ifc::IsLiveInstance(instance.instance)) return nullptr;
  return tree->ExportElementNode(nodeClass, records, i, &instance, &context);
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
