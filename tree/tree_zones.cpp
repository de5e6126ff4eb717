// The zones of a file read into the tree, and the tree's zones written back
// as the file's IfcZone instances with their group assignments.
#include <algorithm>
#include <string>

#include "exchange/session/session.h"
#include "tree/ifc_tree.h"

namespace tree {
namespace {

CXString GlobalIdText(const ifc::IfcInstance* instance) {
  const ifc::IfcString id = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(instance)).GetGlobalId();
  return CXString(id.IsSet() ? id.Text() : "");
}

}  // namespace

bool CXIfcTarvosTree::BuildZonesAndGroups(ifc::IfcFile& file) {
  try {
    exchange::InstanceList groups = exchange::CollectInstances(file, ifc::kIfcGroup);
    // The collection walks from the most recent end; zones go in file order.
    std::reverse(groups.begin(), groups.end());
    const int32_t zones = FindNodeIndex(kZonesNode);
    std::vector<ifc::IfcInstance*> relations;
    std::vector<std::pair<int32_t, ifc::IfcInstance*>> pairs;
    for (ifc::IfcInstance* group : groups) {
      if (!exchange::IsLiveOf(group, ifc::kIfcZone)) continue;
      const ifc::IfcHandle h(group);
      auto* node = new IFCZoneTreeNode;
      node->ifcRef.GlobalId = GlobalIdText(group);
      node->ifcRef.instanceNumber = int32_t(group->number);
      node->BuildAttributes(*attributeSetFactory);
      ReadNodeAttributes(node, h);
      ImportNodeProperties(node, h);
      const ifc::IfcString name = ifc::IfcRoot_Hnd(group).GetName();
      std::string text = name.IsSet() ? std::string(name.Text()) : std::string();
      if (!name.IsSet()) text = std::string(ProgressText(45, "Zone").GetText()) + "#" + std::to_string(group->number);
      node->SetName(text.c_str(), true);
      if (!Insert(node, zones)) {
        delete node;
        continue;
      }
      const ifc::IfcRelAssignsToGroup_Hnd relation = ifc::GetIsGroupedBy(*group);
      if (ifc::IsLiveInstance(relation.instance)) relations.push_back(relation.instance);
      pairs.emplace_back(node->ownIndex, group);
    }
    for (ifc::IfcInstance* relation : relations) {
      const ifc::IfcInstance* relating = ifc::IfcRelAssignsToGroup_Hnd(relation).GetRelatingGroup().instance;
      const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == relating; });
      if (pair == pairs.end()) continue;
      IFCRealObjectNode* zone = AtNode(pair->first);
      if (!zone) continue;
      const auto objects = ifc::IfcRelAssigns_Hnd(relation).GetRelatedObjects();
      for (const ifc::IfcAggrNode* n = objects.First(); n; n = objects.Next(n)) {
        ifc::IfcInstance* object = decltype(objects)::ValueOf(n);
        const CXString id = GlobalIdText(object);
        if (exchange::IsLiveOf(object, ifc::kIfcZone)) {
          if (IFCRealObjectNode* sub = FindNodeByName(id.GetText(), kZoneNode))
            (void)MoveUnder(sub->ownIndex, zone->ownIndex);
        } else if (exchange::IsLiveOf(object, ifc::kIfcSpace)) {
          if (IFCRealObjectNode* space = FindNodeByName(id.GetText(), kSpaceNode)) zone->AddMember(space->ownIndex);
        }
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tree
