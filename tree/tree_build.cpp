// The tree built from an IFC file: the project, its sites and buildings
// down their decompositions.
#include <cstring>
#include <string>
#include <vector>

#include "exchange/session/session.h"
#include "tree/ifc_tree.h"

namespace tree {
namespace {

// Sites within sites and buildings within buildings, as deep as files nest
// them; deeper than this is no spatial structure.
constexpr int32_t kMaxDepth = 64;

int32_t InstanceNumberOf(const ifc::IfcHandle& h) {
  return ifc::IsLiveInstance(h.instance) ? int32_t(h.instance->number) : 0;
}

CXString GlobalIdOf(const ifc::IfcHandle& h) {
  if (!ifc::IsLiveInstance(h.instance)) return CXString("");
  const ifc::IfcString id = ifc::IfcRoot_Hnd(h.instance).GetGlobalId();
  return CXString(id.IsSet() ? id.Text() : "");
}

// The instance's Name, or the item's placeholder with its instance number.
CXString NameOrPlaceholder(const ifc::IfcHandle& h, int16_t item, const char* fallback) {
  if (ifc::IsLiveInstance(h.instance)) {
    const ifc::IfcString name = ifc::IfcRoot_Hnd(h.instance).GetName();
    if (name.IsSet()) return CXString(name.Text());
  }
  // The placeholder's one number is the instance number.
  const std::string format = ProgressText(item, fallback).GetText();
  const size_t at = format.find('%');
  const size_t end = at == std::string::npos ? at : format.find_first_of("di", at);
  if (end == std::string::npos) return CXString(format.c_str());
  const std::string text = format.substr(0, at) + std::to_string(InstanceNumberOf(h)) + format.substr(end + 1);
  return CXString(text.c_str());
}

// The add-on is loaded by dlopen: its thread-locals take the static TLS
// block the loader keeps for such modules, not a block __tls_get_addr
// allocates per thread on first use (which the sanitizers' runtime of GCC
// 12 can misread as a pre-2.25 glibc header, so that the leak check at exit
// dies scanning a range that is no memory).
[[gnu::tls_model("initial-exec")]] thread_local int32_t g_depth = 0;

struct DepthGuard {
  DepthGuard() { ++g_depth; }
  ~DepthGuard() { --g_depth; }
  bool TooDeep() const { return g_depth > kMaxDepth; }
};

}  // namespace

bool CXIfcTarvosTree::BuildFromFile(const ifc::IfcProject_Hnd& handle) {
  ownProject_ = handle;
  project = &ownProject_;
  return BuildFromFile();
}

void CXIfcTarvosTree::SetComposition(const ifc::IfcHandle& instance, IFCTreeNode* node) {
  auto* complex = NodeCast<IFCComplexTreeNode>(node);
  if (!complex || !ifc::IsLiveInstance(instance.instance)) return;
  const ifc::IfcSpatialStructureElement_Hnd element(instance.instance);
  const int32_t value = element.GetCompositionType().Value();
  // 1-based: COMPLEX 1, ELEMENT 2, PARTIAL 3; unset counts as complex.
  complex->composition = value == 0 || value == 1 ? 1 : value == 3 ? 2 : 0;
}

int32_t CXIfcTarvosTree::KeptStoryOf(int32_t id) const {
  const IFCTreeNode* node = GetTreeNode(id);
  const IFCRealObjectNode* parent = node ? AtNode(node->parent) : nullptr;
  if (!parent || parent->ClassId() != kStoreyNode || parent->hostLinks.empty()) return 0;
  return parent->hostLinks.front().uniqueId;
}

bool CXIfcTarvosTree::OutlivesBuild(int32_t id) const {
  const IFCRealObjectNode* node = AtNode(id);
  if (!node) return false;
  const int32_t cls = node->ClassId();
  // A node of an element no converter took stands for the file it came
  // from, not for a host element.
  if (cls == kNotHandledNode) return true;
  if (!node->keepsHostLinks || node->hostLinks.empty()) return false;
  if (cls == kProjectNode || cls == kSiteNode || cls == kBuildingNode || cls == kStoreyNode) return false;
  const HostElementLink& link = node->hostLinks.front();
  return link.elementType > 0 && ElemExistsById(link.elementType, link.uniqueId);
}

std::vector<int32_t> CXIfcTarvosTree::ChildrenOfClass(int32_t parentId, int32_t classId) const {
  std::vector<int32_t> children;
  const IFCTreeNode* parent = GetTreeNode(parentId);
  if (!parent) return children;
  int32_t at = parent->firstChild;
  for (int32_t guard = 0; at >= 0 && guard <= NodeCount(); ++guard) {
    const IFCTreeNode* child = GetTreeNode(at);
    if (!child) break;
    if (child->ClassId() == classId) children.push_back(at);
    at = child->nextSibling;
    if (at == parent->firstChild) break;
  }
  return children;
}

int32_t CXIfcTarvosTree::GatherKeptNodes() {
  keptElements_.clear();
  keptNotHandled_.clear();
  keptZones_.clear();
  keptPsets_.clear();
  const int32_t root = FindNodeIndex(kFileNode);
  if (root < 0) return -1;
  std::vector<bool> keep(size_t(NodeCount()), false);
  for (int32_t id = 0; id < NodeCount(); ++id) keep[size_t(id)] = OutlivesBuild(id);
  // A node below a kept one goes with it.
  for (int32_t id = 0; id < NodeCount(); ++id) {
    if (!keep[size_t(id)]) continue;
    bool below = false;
    const IFCTreeNode* at = GetTreeNode(GetTreeNode(id)->parent);
    for (int32_t steps = 0; at && !below && steps <= NodeCount(); ++steps) {
      below = keep[size_t(at->ownIndex)];
      at = GetTreeNode(at->parent);
    }
    if (below) continue;
    if (AtNode(id)->ClassId() == kNotHandledNode)
      keptNotHandled_.push_back({id, KeptStoryOf(id)});
    else
      keptElements_.push_back(id);
  }
  // The zones go with their sub-zones, the property-set nodes the user
  // made with what they hold.
  keptZones_ = ChildrenOfClass(FindNodeIndex(kZonesNode), kZoneNode);
  keptPsets_ = ChildrenOfClass(FindNodeIndex(kPsetsNode), kPropertySetNode);
  if (keptElements_.empty() && keptNotHandled_.empty() && keptZones_.empty() && keptPsets_.empty()) return -1;
  std::vector<bool> kept(keep.size(), false);
  for (const int32_t id : keptElements_) kept[size_t(id)] = true;
  for (const KeptNode& k : keptNotHandled_) kept[size_t(k.id)] = true;
  for (const int32_t id : keptZones_) kept[size_t(id)] = true;
  for (const int32_t id : keptPsets_) kept[size_t(id)] = true;
  for (int32_t id = 0; id < NodeCount(); ++id) {
    if (kept[size_t(id)]) (void)MoveUnder(id, root);
  }
  for (int32_t id = 0; id < NodeCount(); ++id) {
    const IFCTreeNode* node = GetTreeNode(id);
    if (!node || id == root || kept[size_t(id)]) continue;
    if (node->parent == root || node->parent == -1) RemoveNode(id, false);
  }
  // A zone keeps the members that stay; the others are taken out of it.
  for (int32_t id = 0; id < NodeCount(); ++id) {
    IFCRealObjectNode* zone = AtNode(id);
    if (!zone || zone->ClassId() != kZoneNode) continue;
    for (int32_t m = 0; m < zone->MemberCount(); ++m) {
      const int32_t member = zone->MemberAt(m);
      if (member >= 0 && !GetTreeNode(member)) zone->RemoveMember(member);
    }
  }
  return root;
}

bool CXIfcTarvosTree::BuildFromFile() {
  if (!project) return false;
  try {
    auto* node = new IFCProjectTreeNode;
    // The file's structure replaces the tree's; the nodes of host elements
    // still in the project stay, with the property sets they took over, and
    // so do the zones, the property-set nodes and the nodes of elements no
    // converter took.
    const int32_t gathered = GatherKeptNodes();
    if (gathered < 0) Clear();
    // The nodes the selection of a tree built before named are gone.
    spatialSelection.clear();
    (void)CreateStructureNodes();
    if (gathered >= 0) {
      const int32_t containment = FindNodeIndex(kContainmentNode);
      for (const int32_t id : keptElements_) (void)MoveUnder(id, containment);
      for (const KeptNode& k : keptNotHandled_) (void)MoveUnder(k.id, containment);
      const int32_t zones = FindNodeIndex(kZonesNode);
      for (const int32_t id : keptZones_) (void)MoveUnder(id, zones);
      keptZones_.clear();
      const int32_t psets = FindNodeIndex(kPsetsNode);
      for (const int32_t id : keptPsets_) (void)MoveUnder(id, psets);
      keptPsets_.clear();
      RemoveNode(gathered, false);
    }
    const ifc::IfcHandle h(project->instance);
    node->ifcRef.GlobalId = GlobalIdOf(h);
    node->ifcRef.instanceNumber = InstanceNumberOf(h);
    node->SetName(NameOrPlaceholder(h, 26, "Noname IfcProject (#%d)").GetText(), false);
    node->BuildAttributes(*attributeSetFactory);
    ReadNodeAttributes(node, h);
    if (!Insert(node, FindNodeIndex(kContainmentNode))) {
      delete node;
      return false;
    }
    const int32_t projectId = node->ownIndex;
    bool ok = true;
    for (ifc::IfcInstance* relation : exchange::IsDecomposedBy(project->instance)) {
      if (!exchange::IsLiveOf(relation, ifc::kIfcRelAggregates)) continue;
      for (ifc::IfcInstance* object : exchange::RelatedObjects(relation)) {
        const ifc::IfcHandle o(object);
        bool added = true;
        if (exchange::IsLiveOf(object, ifc::kIfcSite))
          added = AddSiteNode(o, projectId);
        else if (exchange::IsLiveOf(object, ifc::kIfcBuilding))
          added = AddBuildingNode(o, projectId);
        if (!added) {
          ok = false;
          break;
        }
      }
    }
    return ok;
  } catch (...) {
    return false;
  }
}

bool CXIfcTarvosTree::AddSiteNode(const ifc::IfcHandle& site, int32_t parentId) {
  const DepthGuard depth;
  if (depth.TooDeep()) return false;
  auto* node = new IFCSiteTreeNode;
  node->keepsHostLinks = true;
  node->ifcRef.GlobalId = GlobalIdOf(site);
  node->ifcRef.instanceNumber = InstanceNumberOf(site);
  node->SetName(NameOrPlaceholder(site, 27, "Noname site (#%d)").GetText(), false);
  node->BuildAttributes(*attributeSetFactory);
  ReadNodeAttributes(node, site);
  ImportNodeProperties(node, site);
  SetComposition(site, node);
  if (!Insert(node, parentId)) {
    delete node;
    return false;
  }
  const int32_t id = node->ownIndex;
  bool ok = true;
  for (ifc::IfcInstance* relation : exchange::IsDecomposedBy(site.instance)) {
    for (ifc::IfcInstance* object : exchange::RelatedObjects(relation)) {
      const ifc::IfcHandle o(object);
      if (exchange::IsMarkedDeleted(o)) continue;
      bool added = true;
      if (exchange::IsLiveOf(object, ifc::kIfcBuilding))
        added = AddBuildingNode(o, id);
      else if (exchange::IsLiveOf(object, ifc::kIfcSite))
        added = AddSiteNode(o, id);
      if (!added) {
        ok = false;
        break;
      }
    }
  }
  return ok;
}

bool CXIfcTarvosTree::AddBuildingNode(const ifc::IfcHandle& building, int32_t parentId) {
  const DepthGuard depth;
  if (depth.TooDeep()) return false;
  auto* node = new IFCBuildingTreeNode;
  node->keepsHostLinks = false;
  node->ifcRef.GlobalId = GlobalIdOf(building);
  node->ifcRef.instanceNumber = InstanceNumberOf(building);
  node->SetName(NameOrPlaceholder(building, 28, "Noname building (#%d)").GetText(), false);
  node->BuildAttributes(*attributeSetFactory);
  ReadNodeAttributes(node, building);
  SetComposition(building, node);
  if (!Insert(node, parentId)) {
    delete node;
    return false;
  }
  // Storeys follow the host's stories, not the file; a building the
  // building decomposes into is one more to choose from.
  const int32_t id = node->ownIndex;
  for (ifc::IfcInstance* relation : exchange::IsDecomposedBy(building.instance)) {
    for (ifc::IfcInstance* object : exchange::RelatedObjects(relation)) {
      const ifc::IfcHandle o(object);
      if (!exchange::IsMarkedDeleted(o) && exchange::IsLiveOf(object, ifc::kIfcBuilding)) (void)AddBuildingNode(o, id);
    }
  }
  return true;
}

void CXIfcTarvosTree::PlaceKeptElementNodes() {
  for (const int32_t id : keptElements_) {
    const IFCRealObjectNode* node = AtNode(id);
    if (!node || node->hostLinks.empty()) continue;
    const HostElementLink& link = node->hostLinks.front();
    uint8_t element[hostapi::kHostElementSize] = {};
    std::memcpy(element + PlElem_Type, &link.elementType, 4);
    std::memcpy(element + PlElem_UniqueId, &link.uniqueId, 4);
    if (HostApi_ElemGet(element) != PlErr_None) continue;
    int16_t story = 0;
    std::memcpy(&story, element + PlElem_Story, 2);
    const int32_t storey = StoreyNodeOf(story);
    if (storey >= 0) (void)MoveUnder(id, storey);
  }
  keptElements_.clear();
  // The nodes of elements no converter took go back under the storey of
  // their story, or, as an import puts them when there is none, under the
  // building, site or project.
  for (const KeptNode& k : keptNotHandled_) {
    if (!GetTreeNode(k.id)) continue;
    int32_t parent = k.storyId != 0 ? StoreyNodeOfStoryId(k.storyId) : -1;
    for (const int32_t cls : {kBuildingNode, kSiteNode, kProjectNode}) {
      if (parent < 0) (void)FindNode(cls, &parent);
    }
    if (parent >= 0) (void)MoveUnder(k.id, parent);
  }
  keptNotHandled_.clear();
}

}  // namespace tree
