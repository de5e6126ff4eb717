// The project of a save and the marks of what vanished from the host.
#include <unordered_set>
#include <utility>

#include "addon/hostapi/hostapi.h"
#include "exchange/spatial_export.h"
#include "exchange/unit_export.h"
#include "exchange/tree_nodes.h"
#include "tree/tree.h"

namespace exchange {
namespace {

using namespace ifc;

constexpr int16_t kSeveralProjectsError = 2;


// Never empty: the node's, else the identity data's, else a new one.
std::string ProjectGlobalIdOf(const tree::CXIfcTree& tree, int32_t node) {
  std::string id = NodeText(tree, node);
  if (!id.empty()) return id;
  const IfcString stored = GetProjectGlobalId();
  if (stored.IsSet() && stored.Length() > 0) return std::string(stored.View());
  return CXString::NewGlobalId().GetText();
}

UnitFactors CurrentFactors() {
  return {LengthUnitFactor, AreaUnitFactor, VolumeUnitFactor, AngleUnitFactor, SolidAngleUnitFactor};
}

void KeepFactors(const UnitFactors& f) {
  LengthUnitFactor = f.length;
  AreaUnitFactor = f.area;
  VolumeUnitFactor = f.volume;
  AngleUnitFactor = f.angle;
  SolidAngleUnitFactor = f.solidAngle;
}


}  // namespace

void ExportProject(ExportContext& context) {
  tree::CXIfcTree* tree = context.Tree();
  if (!tree) return;
  const InstanceList projects = CollectInstances(*context.file, kIfcProject);
  if (projects.size() > 1) ReportStream().Put(IFCXString().PutError(kSeveralProjectsError).GetText()).Put("!\n");
  ExportOwnerHistory(context, "Planora", "Velmark");
  int32_t node = -1;
  (void)tree->FindNode(tree::kProjectNode, &node);
  IfcProject_Hnd project(projects.empty() ? nullptr : projects.front());
  if (!project.instance) {
    UnitFactors factors = CurrentFactors();
    const IfcUnitAssignment_Hnd units = ExportUnits(context, factors);
    KeepFactors(factors);
    const IfcGeometricRepresentationContext_Hnd design = context.GetRepresentationContext(kContextDesign, kContextPlan);
    IfcSet<IfcRepresentationContext_Hnd> contexts;
    contexts.Add(design.instance);
    project = CreateIfcProject(context.Factory(), IfcString(ProjectGlobalIdOf(*tree, node).c_str()),
                               context.ownerHistory, IfcString(), IfcString(), IfcString(), IfcString(), IfcString(),
                               contexts, units);
  }
  if (dynamic_cast<tree::CXIfcTarvosTree*>(tree)) ApplyTreeNode(context, node, project);
  context.project = project;
  if (!projects.empty()) context.ShareProjectWorld();
  IfcSet<IfcObject_Hnd> sites;
  ExportSite(context, sites);
  AggregateObjects(context, project, "ProjectContainer", "ProjectContainer for Sites", sites);
}

namespace {

// The GlobalIds the save's tree still stands for: its nodes whose host
// elements, when they have any, are all there. An instance that became no
// host element (a roof made of its parts, a stair without a body) keeps its
// node with the project; the node of an element the user deleted went with
// it, or holds the link of an element that is gone.
std::unordered_set<GlobalIdKey, GlobalIdKeyHash> StandingNodeIds(const tree::CXIfcTree* tree) {
  std::unordered_set<GlobalIdKey, GlobalIdKeyHash> ids;
  if (!tree) return ids;
  for (int32_t id = 0; id < tree->NodeCount(); ++id) {
    const tree::IFCRealObjectNode* node = tree->AtNode(id);
    GlobalIdKey key;
    if (!node || !GlobalIdKey::Make(node->ifcRef.GlobalId.GetText(), key)) continue;
    bool standing = true;
    for (const tree::HostElementLink& link : node->hostLinks)
      standing = standing && ElemExistsById(link.elementType, link.uniqueId);
    if (standing) ids.insert(key);
  }
  return ids;
}

}  // namespace

void MarkDeletedInstances(ExportContext& context) {
  // The link of each GlobalId text as a look-up over the registries in
  // type order would find it: the first registry that has the text, its
  // first entry. Taken once, so that each root's GlobalId is read once
  // instead of once for every registry.
  GlobalIdMap<std::pair<int32_t, int32_t>> linkOf;
  size_t links = 0;
  for (int32_t type = 0; type < kLinkRegistryCount; ++type) links += static_cast<size_t>(LinkRegistryOf(type).Count());
  linkOf.Reserve(links);
  for (int32_t type = 0; type < kLinkRegistryCount; ++type) {
    const LinkRegistry& registry = LinkRegistryOf(type);
    for (int32_t i = 0; i < registry.Count(); ++i) {
      const LinkEntry* entry = registry.Entry(i);
      GlobalIdKey text;
      if (entry->hasGlobalId && GlobalIdKey::Make(entry->text, text)) linkOf.Emplace(text, std::make_pair(type, entry->key));
    }
  }
  if (linkOf.Size() == 0) return;
  // Marking makes instances: the roots are collected before the first mark.
  const InstanceList roots = CollectInstances(*context.file, kIfcRoot);
  const std::unordered_set<GlobalIdKey, GlobalIdKeyHash> standing = StandingNodeIds(context.Tree());
  for (IfcInstance* root : roots) {
    char text[kLinkTextSize];
    int32_t number = 0;
    GlobalIdKey id;
    if (!ProjectGlobalIdText(IfcHandle(root), &number, text, kLinkTextSize) || !GlobalIdKey::Make(text, id)) continue;
    const std::pair<int32_t, int32_t>* link = linkOf.Find(id);
    if (!link) continue;
    const auto [type, key] = *link;
    if (IsLiveOf(root, kIfcBuildingStorey) || ElemExistsById(type, key)) continue;
    // Key 0: an element instance no host element claims, which is deleted
    // only when its element was.
    if (key == 0 && standing.count(id)) continue;
    (void)MarkInstanceDeleted(context, IfcRoot_Hnd(root));
  }
}

}  // namespace exchange
