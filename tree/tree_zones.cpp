// The zones of a file read into the tree, and the tree's zones written back
// as the file's IfcZone instances with their group assignments.
#include <algorithm>
#include <string>

#include "exchange/session/session.h"
#include "step/typed/typed.h"
#include "tree/ifc_tree.h"

namespace tree {
namespace {

CXString GlobalIdText(const ifc::IfcInstance* instance) {
  const ifc::IfcString id = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(instance)).GetGlobalId();
  return CXString(id.IsSet() ? id.Text() : "");
}

}  // namespace

// The file's roots of the zone nodes' GlobalIds, found as the context's
// FileRoots finds them: through its index when the save made one earlier,
// else through an index of those texts alone, made when first asked for,
// as FileRoots would index the file then. A save into a new file makes no
// index before the zones, and one of every root it wrote would be the
// largest table of the save, held beside every instance.
class ZoneRoots {
 public:
  ZoneRoots(exchange::ExportContext& context, const CXIfcTree& tree) : context_(context) {
    for (int32_t id = 0; id < tree.NodeCount(); ++id) {
      const IFCRealObjectNode* node = tree.AtNode(id);
      exchange::GlobalIdKey key;
      if (node && node->ClassId() == kZoneNode && exchange::GlobalIdKey::Make(node->ifcRef.GlobalId.GetText(), key))
        (void)texts_.Emplace(key, true);
    }
  }

  // The file's own zone of that GlobalId, read from it before this export.
  ifc::IfcInstance* FileZone(const char* globalId) {
    if (globalId[0] == '\0') return nullptr;
    ifc::IfcInstance* found = Roots().Find(globalId);
    return exchange::IsLiveOf(found, ifc::kIfcZone) ? found : nullptr;
  }

 private:
  const exchange::GlobalIdIndex& Roots() {
    if (context_.HoldsFileRoots()) return context_.FileRoots();
    if (!built_) {
      own_.BuildAmong(*context_.file, texts_);
      built_ = true;
    }
    return own_;
  }

  exchange::ExportContext& context_;
  exchange::GlobalIdMap<bool> texts_;
  exchange::GlobalIdIndex own_;
  bool built_ = false;
};

namespace {

// The group assignment of a zone the file read before the save holds.
ifc::IfcRelAssignsToGroup_Hnd FileAssignment(const ifc::IfcZone_Hnd& zone) {
  const ifc::IfcRelAssignsToGroup_Hnd existing = ifc::GetIsGroupedBy(*zone.instance);
  if (!ifc::IsLiveInstance(existing.instance) || existing.GetRelatingGroup().instance != zone.instance) return {};
  return existing;
}

// What the file's assignment lists under a member's GlobalId: the member's
// instance in the file when this save did not write it (a save of some of
// the elements only), null when it lists none.
ifc::IfcInstance* ListedMember(const ifc::IfcRelAssignsToGroup_Hnd& assignment, const char* globalId) {
  if (!assignment.instance || globalId[0] == '\0') return nullptr;
  const auto objects = ifc::IfcRelAssigns_Hnd(assignment.instance).GetRelatedObjects();
  for (const ifc::IfcAggrNode* n = objects.First(); n; n = objects.Next(n)) {
    ifc::IfcInstance* object = decltype(objects)::ValueOf(n);
    if (ifc::IsLiveInstance(object) && GlobalIdText(object).EqualsText(globalId)) return object;
  }
  return nullptr;
}

// The zone's group assignment. The file's own is kept with its GlobalId
// and takes the members the zone has now; with none left it is marked
// deleted, since an assignment groups one object at least.
void AssignToGroup(exchange::ExportContext& context, const ifc::IfcZone_Hnd& zone,
                   const ifc::IfcRelAssignsToGroup_Hnd& existing, const ifc::IfcSet<ifc::IfcObject_Hnd>& members,
                   bool elements) {
  if (existing.instance) {
    if (members.Count() > 0)
      ifc::IfcRelAssigns_Hnd(existing.instance).SetRelatedObjects(members);
    else
      (void)exchange::MarkInstanceDeleted(context, ifc::IfcRoot_Hnd(existing.instance));
    return;
  }
  if (members.Count() == 0) return;
  const ifc::IfcObjectTypeEnum type(elements ? 8 : 6);  // NOTDEFINED, GROUP
  (void)ifc::CreateIfcRelAssignsToGroup(context.Factory(), ifc::IfcString(CXString::NewGlobalId().GetText()),
                                        context.ownerHistory, ifc::IfcString(), ifc::IfcString(), members, type,
                                        ifc::IfcGroup_Hnd(zone.instance));
}

}  // namespace

bool CXIfcTarvosTree::ExportZones(exchange::ExportContext* context) {
  if (!context || !context->file) return false;
  const IFCTreeNode* zones = GetTreeNode(FindNodeIndex(kZonesNode));
  if (!zones || zones->firstChild < 0) return false;
  ZoneRoots roots(*context, *this);
  ExportZoneNodes(zones->firstChild, *context, roots, nullptr);
  return true;
}

void CXIfcTarvosTree::ExportZoneNodes(int32_t firstId, exchange::ExportContext& context, ZoneRoots& roots,
                                      std::vector<ifc::IfcHandle>* enclosing) {
  int32_t at = firstId;
  for (int32_t guard = 0; at >= 0 && guard <= NodeCount(); ++guard) {
    const IFCTreeNode* slot = GetTreeNode(at);
    if (!slot) break;
    const int32_t next = slot->nextSibling;
    IFCRealObjectNode* node = AsRealObject(const_cast<IFCTreeNode*>(slot));
    if (node && node->ClassId() == kZoneNode) {
      // A zone the file already holds is written again rather than doubled.
      ifc::IfcInstance* own = roots.FileZone(node->ifcRef.GlobalId.GetText());
      const ifc::IfcZone_Hnd zone =
          own ? ifc::IfcZone_Hnd(own)
              : ifc::CreateIfcZone(context.Factory(), ifc::IfcString(node->ifcRef.GlobalId.GetText()),
                                   context.ownerHistory, ifc::IfcString(), ifc::IfcString(), ifc::IfcString());
      if (ifc::IsLiveInstance(zone.instance)) {
        const ifc::IfcHandle handle(zone.instance);
        (void)WriteNodeAttributes(node, handle);
        (void)ReadNodeToHandler(node, handle, &context);
        if (enclosing) enclosing->push_back(handle);
        const ifc::IfcRelAssignsToGroup_Hnd existing = own ? FileAssignment(zone) : ifc::IfcRelAssignsToGroup_Hnd();
        std::vector<ifc::IfcHandle> members;
        bool elements = false;
        for (int32_t m = 0; m < node->MemberCount(); ++m) {
          const IFCRealObjectNode* member = AtNode(node->MemberAt(m));
          if (!member) continue;
          // A member this export did not write is grouped as the file has
          // it, or not at all when the file has no instance of it.
          ifc::IfcInstance* instance = ifc::IsLiveInstance(member->exportedInstance.instance)
                                           ? member->exportedInstance.instance
                                           : ListedMember(existing, member->ifcRef.GlobalId.GetText());
          if (!instance) continue;
          members.emplace_back(instance);
          elements = true;
        }
        if (node->firstChild >= 0) ExportZoneNodes(node->firstChild, context, roots, &members);
        ifc::IfcSet<ifc::IfcObject_Hnd> set;
        for (const ifc::IfcHandle& h : members) set.Add(h.instance);
        AssignToGroup(context, zone, existing, set, elements);
      }
    }
    at = next;
    if (at == firstId) break;
  }
}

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
