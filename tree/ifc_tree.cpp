#include "tree/ifc_tree.h"

#include <new>

#include "exchange/session/session.h"

namespace tree {
namespace {

// Sites within sites and buildings within buildings, as deep as files nest
// them; deeper than this is no spatial structure.
constexpr int32_t kMaxDepth = 64;

std::string GlobalIdOf(const ifc::IfcInstance* instance) {
  const ifc::IfcString id = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(instance)).GetGlobalId();
  return std::string(id.View());
}

std::string NameOf(const ifc::IfcInstance* instance) {
  const ifc::IfcString name = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(instance)).GetName();
  return std::string(name.View());
}

}  // namespace

CXIfcTree::~CXIfcTree() = default;

bool CXIfcTree::Load(bool* missing) {
  if (!missing) return false;
  *missing = true;
  return true;
}

bool CXIfcTree::Save() { return true; }

bool CXIfcTree::FindNode(uint32_t classId, int32_t* id) const {
  for (const IfcTreeNode& n : nodes_) {
    if (n.classId != classId) continue;
    if (id) *id = n.id;
    return true;
  }
  return false;
}

bool CXIfcTree::FindNodeByText(const char* text, uint32_t classId, int32_t* id) const {
  if (!text) return false;
  for (const IfcTreeNode& n : nodes_) {
    if (n.classId != classId || n.text != text) continue;
    if (id) *id = n.id;
    return true;
  }
  return false;
}

const IfcTreeNode* CXIfcTree::FindNodeByName(uint32_t classId, const char* name) const {
  if (!name) return nullptr;
  for (const IfcTreeNode& n : nodes_)
    if (n.classId == classId && n.name == name) return &n;
  return nullptr;
}

IfcTreeNode* CXIfcTree::AddNode(uint32_t classId, int32_t parent, int32_t flag, const char* text, const char* name) {
  if (parent != -1 && !AtNode(parent)) return nullptr;
  IfcTreeNode node;
  node.id = NodeCount();
  node.classId = classId;
  node.parent = parent;
  node.flag = flag;
  node.text = text ? text : "";
  node.name = name ? name : "";
  nodes_.push_back(node);
  return &nodes_.back();
}

const IfcTreeNode* CXIfcTree::AtNode(int32_t id) const {
  return id >= 0 && id < NodeCount() ? &nodes_[static_cast<size_t>(id)] : nullptr;
}

bool CXIfcTree::CreateSpatialRoot(bool wantSite) {
  if (FindNode(kBuildingNode)) return false;
  int32_t parent = -1;
  if (!FindNode(kProjectNode, &parent)) {
    const IfcTreeNode* project = AddNode(kProjectNode, -1, 0, exchange::GetProjectGlobalId().Text(), "");
    if (!project) return false;
    parent = project->id;
  }
  if (wantSite) {
    int32_t site = -1;
    if (!FindNode(kSiteNode, &site)) {
      const IfcTreeNode* node = AddNode(kSiteNode, parent, 0, exchange::GetSiteGlobalId().Text(), "");
      site = node ? node->id : -1;
    }
    if (site >= 0) parent = site;
  }
  return AddNode(kBuildingNode, parent, 0, exchange::GetBuildingGlobalId().Text(), "") != nullptr;
}

void CXIfcTarvosTree::BuildFromFile(const ifc::IfcProject_Hnd& project) {
  if (!ifc::IsLiveInstance(project.instance)) return;
  const IfcTreeNode* root =
      AddNode(kProjectNode, -1, 0, GlobalIdOf(project.instance).c_str(), NameOf(project.instance).c_str());
  if (root) AddSpatialChildren(project.instance, root->id, 0);
}

void CXIfcTarvosTree::AddSpatialChildren(const ifc::IfcInstance* parent, int32_t parentNode, int32_t depth) {
  if (depth > kMaxDepth) return;
  exchange::InstanceList children;
  for (ifc::IfcInstance* relation : exchange::IsDecomposedBy(parent))
    for (ifc::IfcInstance* child : exchange::RelatedObjects(relation)) children.push_back(child);
  if (exchange::IsLiveOf(parent, ifc::kIfcSite))
    for (ifc::IfcInstance* relation : exchange::ContainsElements(parent))
      for (ifc::IfcInstance* child : exchange::RelatedElements(relation)) children.push_back(child);
  for (ifc::IfcInstance* child : children) {
    const bool site = exchange::IsLiveOf(child, ifc::kIfcSite);
    if (!site && !exchange::IsLiveOf(child, ifc::kIfcBuilding)) continue;
    if (exchange::IsMarkedDeleted(ifc::IfcHandle(child))) continue;
    const IfcTreeNode* node = AddNode(site ? kSiteNode : kBuildingNode, parentNode, 0, GlobalIdOf(child).c_str(),
                                      NameOf(child).c_str());
    if (node) AddSpatialChildren(child, node->id, depth + 1);
  }
}

CXIfcTarvosTree* CreateIfcTree() { return new (std::nothrow) CXIfcTarvosTree(); }

bool OpenTreeViewer(CXIfcTree&) { return true; }

}  // namespace tree
