// The tree container: viewers, lookups, adding and removing nodes, the
// structure and spatial nodes, and the bridges to the attribute and property
// handlers.
#include "tree/ifc_tree.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>

#include "exchange/session/session.h"

namespace tree {

CXIfcTree::CXIfcTree(CXAttributeSetFactory* factory)
    : attributeSetFactory(factory), nodes_(std::make_unique<CXTreeNodeTable>()) {
  (void)CreateStructureNodes();
}

CXIfcTree::~CXIfcTree() {
  // Walks a copy, so that a viewer leaving the list during Detach cannot disturb the loop. The
  // viewers go before the nodes, while DetachViewer can still reach the node entries.
  for (CXIfcTreeViewer* viewer : std::vector<CXIfcTreeViewer*>(viewers))
    if (viewer) viewer->Detach();
  nodes_->DeleteAllNodes();
}

// --- viewers -----------------------------------------------------------------

int32_t CXIfcTree::FindViewer(const CXIfcTreeViewer* viewer, int32_t* firstEmpty) const {
  // One pass answers both questions: where the viewer sits and which slot AttachViewer may reuse.
  // A null viewer is not found, even though freed slots hold null.
  if (firstEmpty) *firstEmpty = -1;
  int32_t found = -1;
  for (size_t i = 0; i < viewers.size(); ++i) {
    if (!viewers[i] && firstEmpty && *firstEmpty < 0) *firstEmpty = int32_t(i);
    if (viewer && viewers[i] == viewer && found < 0) found = int32_t(i);
  }
  return found;
}

void CXIfcTree::AttachViewer(CXIfcTreeViewer* viewer) {
  int32_t empty = -1;
  if (!viewer || FindViewer(viewer, &empty) >= 0) return;
  if (empty >= 0)
    viewers[size_t(empty)] = viewer;
  else
    viewers.push_back(viewer);
}

void CXIfcTree::DetachViewer(CXIfcTreeViewer* viewer) {
  const int32_t slot = FindViewer(viewer, nullptr);
  if (slot < 0) return;
  // The slot is emptied, not erased: DeleteNode files its rows by position in this list, so the
  // other viewers must keep their places.
  viewers[size_t(slot)] = nullptr;
  for (int32_t i = 0; i < NodeCount(); ++i)
    if (IFCTreeNode* node = GetTreeNode(i)) node->ClearViewerItem(viewer);
}

int32_t CXIfcTree::ViewerCount() const {
  return int32_t(std::count_if(viewers.begin(), viewers.end(), [](const CXIfcTreeViewer* v) { return v; }));
}

void CXIfcTree::NotifyViewers(IFCTreeNode* node) {
  if (!node) return;
  for (CXIfcTreeViewer* viewer : viewers) {
    if (!viewer) continue;
    CXString shown("");
    node->GetName(shown);
    viewer->UpdateNode(node->GetViewerItem(viewer), shown);
  }
}

// --- lookups -----------------------------------------------------------------

IFCTreeNode* CXIfcTree::GetTreeNode(int32_t id) const {
  return nodes_->IsValidIndex(id) ? NodeCast<IFCTreeNode>(nodes_->GetNode(id)) : nullptr;
}

IFCRealObjectNode* CXIfcTree::AtNode(int32_t id) const {
  return nodes_->IsValidIndex(id) ? AsRealObject(nodes_->GetNode(id)) : nullptr;
}

// The lowest node id of the class in the whole table, found by a linear scan. FindNode, by
// contrast, sees only the nodes of the spatial selection.
int32_t CXIfcTree::FindNodeIndex(int32_t classId) const {
  for (int32_t i = 0; i < NodeCount(); ++i) {
    const CXTreeNode* node = nodes_->GetNode(i);
    if (node && node->TypeCode() == classId) return i;
  }
  return -1;
}

bool CXIfcTree::FindNode(int32_t classId, int32_t* id) const { return FindNodeByText(nullptr, classId, id); }

// The first match in selection order; a null GlobalId accepts any node of the class. A selection
// entry whose node was removed gives null from AtNode and is passed over.
bool CXIfcTree::FindNodeByText(const char* globalId, int32_t classId, int32_t* id) const {
  for (int32_t entry : spatialSelection) {
    const IFCRealObjectNode* node = AtNode(entry);
    if (!node || node->ClassId() != classId) continue;
    if (globalId && !node->ifcRef.GlobalId.EqualsText(globalId)) continue;
    if (id) *id = entry;
    return true;
  }
  return false;
}

namespace {
// The hash of a class and GlobalId.
uint64_t NameHash(int32_t classId, const char* globalId) {
  const uint64_t text = std::hash<std::string_view>{}(std::string_view(globalId));
  // The class is widened to 64 bits before 1 is added, so class 0 still changes the hash, and
  // class -1 gives 2^32 instead of wrapping to 0.
  return text ^ ((uint64_t(uint32_t(classId)) + 1) * 0x9E3779B97F4A7C15ull);
}
}  // namespace

CXIfcTree::NameSlot& CXIfcTree::NameSlotOf(uint64_t hash) const {
  // The mask works only for a power-of-two size, and the table must not be empty: the probe ends
  // at a match or a free slot and has no other way out. Callers check for an empty table or grow
  // it first.
  const size_t mask = nameIndex_.size() - 1;
  const uint32_t low = uint32_t(hash), high = uint32_t(hash >> 32);
  for (size_t at = size_t(hash ^ (hash >> 29)) & mask;; at = (at + 1) & mask) {
    NameSlot& slot = nameIndex_[at];
    if (slot.id < 0 || (slot.hashLow == low && slot.hashHigh == high)) return slot;
  }
}

void CXIfcTree::GrowNameIndex() const {
  // Sizes run 64, 128, 256 and so on, which keeps them powers of two for the mask. Each taken slot
  // is placed anew because its position depends on the size.
  std::vector<NameSlot> old(std::max<size_t>(nameIndex_.size() * 2, 64));
  old.swap(nameIndex_);
  for (const NameSlot& slot : old)
    if (slot.id >= 0) NameSlotOf(uint64_t(slot.hashHigh) << 32 | slot.hashLow) = slot;
}

void CXIfcTree::IndexNamesOfNewNodes() const {
  // Fewer nodes than were walked means the table was emptied since, so the ids in the index belong
  // to nodes that are gone and the walk starts over.
  if (namesWalked_ > NodeCount()) {
    nameIndex_.clear();
    namesIndexed_ = 0;
    namesWalked_ = 0;
  }
  for (; namesWalked_ < NodeCount(); ++namesWalked_) {
    const IFCRealObjectNode* node = AtNode(namesWalked_);
    const char* id = node ? node->ifcRef.GlobalId.GetText() : nullptr;
    if (!id || !*id) continue;
    // At most three quarters of the slots taken, so that probes stay short.
    if (size_t(namesIndexed_ + 1) * 4 > nameIndex_.size() * 3) GrowNameIndex();
    // The growth check has run by now, so there is a table to probe: the first key makes 64 slots,
    // as (0 + 1) * 4 > 0. With 64 slots the 49th key doubles them, as 49 * 4 = 196 exceeds 64 * 3
    // = 192.
    const uint64_t hash = NameHash(node->ClassId(), id);
    NameSlot& slot = NameSlotOf(hash);
    if (slot.id >= 0) continue;  // the first node of the key keeps it
    slot = NameSlot{uint32_t(hash), uint32_t(hash >> 32), namesWalked_};
    ++namesIndexed_;
  }
}

// Tries the index, then indexes the nodes added since and tries again, and at last searches every
// node. An index entry is only a hint; the class and GlobalId of the node itself decide.
IFCRealObjectNode* CXIfcTree::FindNodeByName(const char* globalId, int32_t classId) const {
  if (!globalId) return nullptr;
  const uint64_t hash = NameHash(classId, globalId);
  const NameSlot* known = nameIndex_.empty() ? nullptr : &NameSlotOf(hash);
  if (!known || known->id < 0) {
    IndexNamesOfNewNodes();
    // Looked up afresh, because indexing may have grown the table and left the earlier pointer
    // aimed at freed slots.
    known = nameIndex_.empty() ? nullptr : &NameSlotOf(hash);
  }
  if (known && known->id >= 0) {
    IFCRealObjectNode* node = AtNode(known->id);
    if (node && node->ClassId() == classId && node->ifcRef.GlobalId.EqualsText(globalId)) return node;
  }
  // Needed for nodes whose GlobalId was set or changed after they were walked, and for keys whose
  // slot names another node. An unknown GlobalId therefore costs a full scan on each call.
  for (int32_t i = 0; i < NodeCount(); ++i) {
    IFCRealObjectNode* node = AtNode(i);
    if (node && node->ClassId() == classId && node->ifcRef.GlobalId.EqualsText(globalId)) return node;
  }
  return nullptr;
}

IFCRealObjectNode* CXIfcTree::FindNodeByViewer(int32_t uniqueId, int32_t classId) const {
  const int32_t id = ShowNodes(uniqueId, classId);
  return id >= 0 ? AtNode(id) : nullptr;
}

namespace {
// The first slot of a unique id's run in a table of mask + 1 slots.
size_t LinkStart(int32_t uniqueId, size_t mask) {
  // The upper half of the product is used because the multiplication carries differences in the
  // low bits up there, so neighbouring unique ids spread over the table.
  return size_t((uint64_t(uint32_t(uniqueId)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
}  // namespace

// Answers the lowest node id that still shows the host element, or -1; class 0 accepts any class.
// New nodes are indexed first, so a node added just before is found too.
int32_t CXIfcTree::ShowNodes(int32_t uniqueId, int32_t classId) const {
  IndexLinksOfNewNodes();
  if (linkIndex_.empty()) return -1;
  const size_t mask = linkIndex_.size() - 1;
  int32_t first = -1;
  for (size_t at = LinkStart(uniqueId, mask); linkIndex_[at].id >= 0; at = (at + 1) & mask) {
    const LinkSlot& slot = linkIndex_[at];
    // Ids above the best so far are skipped before the node is examined. For entries 40, 12, 25
    // that all fit, 40 is taken, then 12 replaces it, and 25 is passed over.
    if (slot.uniqueId != uniqueId || (first >= 0 && slot.id > first)) continue;
    const IFCRealObjectNode* node = AtNode(slot.id);
    if (node && node->HasHostElement(uniqueId) && (classId == 0 || node->ClassId() == classId)) first = slot.id;
  }
  return first;
}

void CXIfcTree::IndexLinksOfNewNodes() const {
  if (linksWalked_ > NodeCount()) ForgetLinks();
  for (; linksWalked_ < NodeCount(); ++linksWalked_) {
    const IFCRealObjectNode* node = AtNode(linksWalked_);
    if (!node) continue;
    for (const HostElementLink& link : node->hostLinks) AddLinkEntry(link.uniqueId, linksWalked_);
  }
}

void CXIfcTree::IndexLink(int32_t uniqueId, int32_t id) const {
  // A node not walked yet is indexed with all its links when it is.
  if (id < 0 || id >= linksWalked_) return;
  AddLinkEntry(uniqueId, id);
}

void CXIfcTree::AddLinkEntry(int32_t uniqueId, int32_t id) const {
  // At most three quarters of the slots taken, so that runs stay short.
  if (size_t(linksIndexed_ + 1) * 4 > linkIndex_.size() * 3) GrowLinkIndex();
  const size_t mask = linkIndex_.size() - 1;
  size_t at = LinkStart(uniqueId, mask);
  // The probe does two jobs: it looks for the same pair already filed and stops at the free slot
  // where a new one goes. Without it, a node linked twice to one element would take two slots.
  for (; linkIndex_[at].id >= 0; at = (at + 1) & mask)
    if (linkIndex_[at].uniqueId == uniqueId && linkIndex_[at].id == id) return;
  linkIndex_[at] = LinkSlot{uniqueId, id};
  ++linksIndexed_;
}

void CXIfcTree::GrowLinkIndex() const {
  std::vector<LinkSlot> old(std::max<size_t>(linkIndex_.size() * 2, 64));
  old.swap(linkIndex_);
  // The mask is taken after the swap, from the new size. Pairs were distinct when filed, so they
  // only need a free slot here and no comparison.
  const size_t mask = linkIndex_.size() - 1;
  for (const LinkSlot& slot : old) {
    if (slot.id < 0) continue;
    size_t at = LinkStart(slot.uniqueId, mask);
    while (linkIndex_[at].id >= 0) at = (at + 1) & mask;
    linkIndex_[at] = slot;
  }
}

void CXIfcTree::ForgetLinks() const {
  // Swapping with a fresh vector gives the memory back, which clear() would not do. With both
  // counters at 0, the next lookup walks the nodes from the start.
  std::vector<LinkSlot>().swap(linkIndex_);
  linksIndexed_ = 0;
  linksWalked_ = 0;
}

// Project, site and building nodes count when the selection lists them. Any other node counts when
// the climb through its parents meets the selected building, so without one the answer is false.
bool CXIfcTree::IsInSelection(const IFCTreeNode* node) const {
  if (!node) return false;
  const int32_t c = node->ClassId();
  if (c == kBuildingNode || c == kProjectNode || c == kSiteNode)
    return std::find(spatialSelection.begin(), spatialSelection.end(), node->ownIndex) != spatialSelection.end();
  int32_t building = -1;
  if (!FindNode(kBuildingNode, &building)) return false;
  // Bounded by the table's size, so a parent cycle cannot hold the walk.
  int32_t at = node->ownIndex;
  for (int32_t steps = 0; at >= 0 && steps <= NodeCount(); ++steps) {
    if (at == building) return true;
    const CXTreeNode* n = nodes_->GetNode(at);
    if (!n) return false;
    at = n->parent;
  }
  return false;
}

// Judged by the spatial selection, not the whole table. There is one project; a site must come
// before the building; the building goes under the site when there is one, else under the project;
// a storey needs project and building. With a site selected, a building directly under the project
// is refused.
bool CXIfcTree::CanAddNode(int32_t classId, int32_t parentClassId) const {
  const bool project = FindNode(kProjectNode), site = FindNode(kSiteNode), building = FindNode(kBuildingNode);
  if (classId == kProjectNode) return !project;
  if (classId == kSiteNode) return project && !site && !building;
  if (classId == kBuildingNode) return project && !building && parentClassId == (site ? kSiteNode : kProjectNode);
  if (classId == kStoreyNode) return project && building;
  return true;
}

// --- nodes -------------------------------------------------------------------

bool CXIfcTree::LinkLastChild(IFCTreeNode* node, IFCTreeNode* parent) {
  // Always a new slot at the end: a freed slot may still be named by a row,
  // a zone's members or the spatial selection.
  const int32_t at = NodeCount();
  // Until this succeeds the node belongs to the caller, which is why AddNode and AddSpatialNode
  // delete it on failure. Afterwards the table holds it.
  if (!nodes_->SetNode(at, node)) return false;
  node->ownIndex = at;
  node->firstChild = -1;
  // Siblings form a closed ring, and a node alone in its ring points to itself both ways. Loops
  // over siblings must therefore stop at the first child, not at -1.
  node->nextSibling = node->prevSibling = at;
  node->parent = -1;
  node->owner = this;
  if (!parent) return true;
  node->parent = parent->ownIndex;
  CXTreeNode* first = nodes_->GetNode(parent->firstChild);
  // The first child's prevSibling closes the ring, so it names the last child without a walk.
  CXTreeNode* last = first ? nodes_->GetNode(first->prevSibling) : nullptr;
  if (!first || !last) {
    parent->firstChild = at;
    return true;
  }
  // With children 5 and 6, adding 9 gives 9 the next sibling 5 and the previous 6, then 5 gets
  // previous 9 and 6 gets next 9. With a single child, first and last are the same node and the
  // four writes still close the ring.
  node->nextSibling = first->ownIndex;
  node->prevSibling = last->ownIndex;
  first->prevSibling = at;
  last->nextSibling = at;
  return true;
}

// Only links the node: unlike AddNode it sets no GlobalId and tells no viewer. On false the node
// stays with the caller.
bool CXIfcTree::Insert(IFCTreeNode* node, int32_t parentId) {
  if (!node) return false;
  IFCTreeNode* parent = parentId == -1 ? nullptr : GetTreeNode(parentId);
  if (parentId != -1 && !parent) return false;
  return LinkLastChild(node, parent);
}

CXStreamableTreeNode* CXIfcTree::AddNode(int32_t classId, int32_t parentId, bool spatial, const char* globalId,
                                         const char* name) {
  if (parentId < -1 || parentId >= NodeCount()) return nullptr;
  IFCTreeNode* parent = parentId == -1 ? nullptr : GetTreeNode(parentId);
  if (parentId != -1 && !parent) return nullptr;
  IFCTreeNode* node = nullptr;
  // A spatial node is made with kNameDefault and entered in the selection; the name argument
  // counts only in the other branch. There a null name means kNameNew, while an empty string is
  // still a given name.
  if (spatial) {
    node = AddSpatialNode(classId, parent);
  } else {
    const CXString text(name ? name : "");
    auto* made = NodeCast<IFCTreeNode>(IFCTreeNodeFactory::Get().CreateNode(
        classId, name ? kNameGiven : kNameNew, true, name ? &text : nullptr));
    if (!made) return nullptr;
    if (!LinkLastChild(made, parent)) {
      delete made;
      return nullptr;
    }
    node = made;
  }
  if (!node) return nullptr;
  if (IFCRealObjectNode* real = AsRealObject(node)) {
    // A null or empty GlobalId is replaced by a new one. It is stored in ifcRef, which the lookups
    // compare, and in the node's own GlobalId attribute, so both hold the same text.
    const CXString id = globalId && *globalId ? CXString(globalId) : CXString::NewGlobalId();
    real->ifcRef.GlobalId = id;
    real->ifcRef.instanceNumber = 0;
    if (CXAttribute* a = real->attributes.OwnAttribute(kAttrGlobalId)) {
      a->text = id;
      a->hasValue = true;
    }
  }
  // Viewers hear of the node last, when it is linked and has its GlobalId. The copy keeps the loop
  // sound if a viewer attaches or detaches in response.
  for (CXIfcTreeViewer* viewer : std::vector<CXIfcTreeViewer*>(viewers))
    if (viewer) viewer->NodeAdded(*node);
  return node;
}

IFCTreeNode* CXIfcTree::AddSpatialNode(int32_t classId, IFCTreeNode* parent) {
  auto* node = NodeCast<IFCTreeNode>(IFCTreeNodeFactory::Get().CreateNode(classId, kNameDefault, true, nullptr));
  if (!node) return nullptr;
  if (!LinkLastChild(node, parent)) {
    delete node;
    return nullptr;
  }
  // Entering the selection makes the node visible to FindNode and CanAddNode. The GlobalId and the
  // notice to viewers come from AddNode, so a direct call to this method goes without them.
  spatialSelection.push_back(node->ownIndex);
  return node;
}

void CXIfcTree::DeleteNode(IFCTreeNode* node, bool notify) {
  // Refuses a node that its slot in this table does not hold, such as one of another tree.
  if (!node || GetTreeNode(node->ownIndex) != node) return;
  // The rows of the node and of everything below it, per viewer.
  std::vector<std::vector<int32_t>> rows(viewers.size());
  // The list grows while it is read, so the subtree is gathered level by level with the node
  // itself at index 0. The rows must be collected before the deletion, since they are stored in
  // the nodes that go.
  std::vector<int32_t> pending{node->ownIndex};
  for (size_t k = 0; k < pending.size() && int32_t(k) <= NodeCount(); ++k) {
    const IFCTreeNode* n = GetTreeNode(pending[k]);
    if (!n) continue;
    for (size_t v = 0; v < viewers.size(); ++v) {
      const int32_t item = viewers[v] ? n->GetViewerItem(viewers[v]) : -1;
      if (item >= 0 || (notify && k == 0)) rows[v].push_back(item);
    }
    int32_t child = n->firstChild;
    for (int32_t guard = 0; child >= 0 && guard <= NodeCount(); ++guard) {
      pending.push_back(child);
      const CXTreeNode* c = nodes_->GetNode(child);
      child = c ? c->nextSibling : -1;
      // The ring has come back to the first child. The guard only bounds a damaged ring that does
      // not return there.
      if (child == n->firstChild) break;
    }
  }
  // When the table refuses the deletion, no row is removed and the viewers stay in step with the
  // tree.
  if (!nodes_->DeleteNode(node->ownIndex, true)) return;
  for (size_t v = 0; v < viewers.size(); ++v)
    for (int32_t item : rows[v])
      if (viewers[v]) viewers[v]->RemoveRow(item);
}

void CXIfcTree::RemoveNode(int32_t id, bool notify) {
  if (id < 0) return;
  DeleteNode(GetTreeNode(id), notify);
}

// The structure nodes go with the rest, and the spatial selection is not touched;
// CreateStructureNodes and RebuildSelection make them anew. Viewers are not told.
void CXIfcTree::Clear() {
  nodes_->DeleteAllNodes();
  ForgetLinks();
}

// In an empty table the ids come out as 0 file root, 1 containment, 2 grouping, 3 zones, 4 groups,
// 5 property sets. Only the root and the grouping node are checked, because later nodes hang under
// them.
bool CXIfcTree::CreateStructureNodes() {
  const auto* root = NodeCast<IFCTreeNode>(AddNode(kFileNode, -1, false, nullptr, nullptr));
  if (!root) return false;
  const int32_t rootId = root->ownIndex;
  AddNode(kContainmentNode, rootId, false, nullptr, nullptr);
  const auto* grouping = NodeCast<IFCTreeNode>(AddNode(kGroupingNode, rootId, false, nullptr, nullptr));
  if (!grouping) return false;
  const int32_t groupingId = grouping->ownIndex;
  AddNode(kZonesNode, groupingId, false, nullptr, nullptr);
  AddNode(kGroupsNode, groupingId, false, nullptr, nullptr);
  AddNode(kPsetsNode, rootId, false, nullptr, nullptr);
  return true;
}

bool CXIfcTree::CreateSpatialRoot(bool withSite) {
  const ifc::IfcString project = exchange::GetProjectGlobalId();
  const ifc::IfcString site = exchange::GetSiteGlobalId();
  const ifc::IfcString building = exchange::GetBuildingGlobalId();
  // A GlobalId that is not set goes on as an empty string, for which AddNode makes a new one.
  return CreateSpatialNodes(withSite, project.IsSet() ? project.Text() : "", site.IsSet() ? site.Text() : "",
                            building.IsSet() ? building.Text() : "");
}

// Fills in what the selection lacks, from the project down. False means that a building was there
// already or that the project or building could not be made.
bool CXIfcTree::CreateSpatialNodes(bool withSite, const char* projectId, const char* siteId,
                                   const char* buildingId) {
  int32_t project = -1, site = -1, building = -1;
  for (int32_t entry : spatialSelection) {
    const IFCRealObjectNode* node = AtNode(entry);
    if (!node) continue;
    if (node->ClassId() == kProjectNode) project = entry;
    if (node->ClassId() == kSiteNode) site = entry;
    if (node->ClassId() == kBuildingNode) building = entry;
  }
  if (building >= 0) return false;
  if (project < 0) {
    const int32_t containment = FindNodeIndex(kContainmentNode);
    if (containment < 0) return false;
    const auto* made = NodeCast<IFCTreeNode>(AddNode(kProjectNode, containment, true, projectId, nullptr));
    if (!made) return false;
    project = made->ownIndex;
  }
  // A missing site does not stop the work: the building then goes under the project. A site
  // already selected is used even when withSite is false.
  if (site < 0 && withSite) {
    const auto* made = NodeCast<IFCTreeNode>(AddNode(kSiteNode, project, true, siteId, nullptr));
    if (made) site = made->ownIndex;
  }
  return AddNode(kBuildingNode, site >= 0 ? site : project, true, buildingId, nullptr) != nullptr;
}

// Climbs from the building with the lowest id up to the containment node, so the selection reads
// building, site, project. Without a building it stays empty. A cycle among parents is cut by the
// step limit, and the search before each entry keeps ids from repeating.
bool CXIfcTree::RebuildSelection() {
  spatialSelection.clear();
  if (nodes_->Counter().GetCount(kBuildingNode) <= 0) return false;
  const int32_t containment = FindNodeIndex(kContainmentNode);
  int32_t at = FindNodeIndex(kBuildingNode);
  for (int32_t steps = 0; at >= 0 && at != containment && steps <= NodeCount(); ++steps) {
    const CXTreeNode* node = nodes_->GetNode(at);
    if (!node) break;
    if (std::find(spatialSelection.begin(), spatialSelection.end(), at) == spatialSelection.end())
      spatialSelection.push_back(at);
    at = node->parent;
  }
  return true;
}

// --- the host's own tree -----------------------------------------------------

CXIfcTarvosTree::CXIfcTarvosTree(ifc::IfcProject_Hnd* projectHandle)
    : CXIfcTree(GetAttributeSetFactory()), project(projectHandle) {}

CXIfcTarvosTree::~CXIfcTarvosTree() = default;

bool CXIfcTarvosTree::ReadNodeAttributes(IFCTreeNode* node, const ifc::IfcHandle& instance) {
  IFCRealObjectNode* real = AsRealObject(node);
  if (!real) return false;
  ifc::IfcHandle current = instance;
  attributeHandler.current = &current;
  real->ReadAttributes(attributeHandler);
  // The handler pointed at a local copy of the handle, so the pointer must not outlive this call.
  // The other methods here that lend a handler a local clear it for the same reason.
  attributeHandler.current = nullptr;
  return true;
}

bool CXIfcTarvosTree::WriteNodeAttributes(IFCTreeNode* node, const ifc::IfcHandle& instance) {
  IFCRealObjectNode* real = AsRealObject(node);
  if (!real) return false;
  ifc::IfcHandle current = instance;
  attributeHandler.current = &current;
  real->WriteAttributes(attributeHandler);
  attributeHandler.current = nullptr;
  return true;
}

// Not a mere query: it writes the node's attributes into the instance. Unlike ApplyNodeToInstance,
// it does not check that the instance is live or remember it in the node.
bool CXIfcTarvosTree::HasElement(int32_t id, const ifc::IfcHandle& instance) {
  IFCRealObjectNode* node = AtNode(id);
  return node && WriteNodeAttributes(node, instance);
}

bool CXIfcTarvosTree::ApplyNodeToInstance(int32_t id, const ifc::IfcHandle& instance) {
  IFCRealObjectNode* node = AtNode(id);
  // Liveness is tested before anything is written, and exportedInstance changes only after the
  // write, so a refused call leaves the node's earlier instance in place.
  if (!node || !ifc::IsLiveInstance(instance.instance) || !WriteNodeAttributes(node, instance)) return false;
  node->exportedInstance = instance;
  return true;
}

bool CXIfcTarvosTree::ImportNodeProperties(IFCTreeNode* node, const ifc::IfcHandle& instance) {
  IFCRealObjectNode* real = AsRealObject(node);
  if (!real) return false;
  ifc::IfcObject_Hnd object(instance.instance);
  propertyHandler.object = &object;
  real->ImportProperties(propertyHandler);
  propertyHandler.object = nullptr;
  return true;
}

bool CXIfcTarvosTree::ReadNodeToHandler(IFCTreeNode* node, const ifc::IfcHandle& instance,
                                        exchange::ExportContext* context) {
  IFCRealObjectNode* real = AsRealObject(node);
  if (!real) return false;
  ifc::IfcObject_Hnd object(instance.instance);
  propertyHandler.object = &object;
  // Export needs the context beside the object; ImportNodeProperties sets only the object. Both
  // pointers are cleared after the call.
  propertyHandler.exportContext = context;
  real->ExportProperties(propertyHandler);
  propertyHandler.object = nullptr;
  propertyHandler.exportContext = nullptr;
  return true;
}

// Writes attributes, then properties, then remembers the instance. Without an instance or a
// context nothing is written.
void CXIfcTarvosTree::ExportNode(IFCTreeNode* node, const ifc::IfcHandle* instance,
                                 exchange::ExportContext* context) {
  IFCRealObjectNode* real = AsRealObject(node);
  if (!real || !instance || !context) return;
  WriteNodeAttributes(real, *instance);
  ReadNodeToHandler(real, *instance, context);
  real->exportedInstance = *instance;
}

// The node is returned whenever one shows the element, even if ExportNode had no instance or
// context to work with; null means that no node of the class shows it.
IFCRealObjectNode* CXIfcTarvosTree::ExportElementNode(int32_t classId, ElemRecArray records, int32_t entry,
                                                      const ifc::IfcHandle* instance,
                                                      exchange::ExportContext* context) {
  IFCRealObjectNode* node = FindNodeByViewer(ElemRec_GetUniqueId(records, entry), classId);
  if (node) ExportNode(node, instance, context);
  return node;
}

IFCRealObjectNode* CXIfcTarvosTree::AddImportedElement(int32_t type, int32_t classId, ElemRecArray records,
                                                       int32_t entry, const ifc::IfcHandle* instance,
                                                       const char* globalId) {
  if (!instance || !ifc::IsLiveInstance(instance->instance)) return nullptr;
  // Storeys stand below a building, so the spatial nodes are made before the storey is asked for.
  if (!FindNode(kBuildingNode)) (void)CreateSpatialRoot(true);
  const int32_t storey = StoreyNodeOf(ElemRec_GetStory(records, entry));
  if (storey < 0) return nullptr;
  const ifc::IfcString name = ifc::IfcRoot_Hnd(instance->instance).GetName();
  IFCRealObjectNode* node =
      AsRealObject(AddNode(classId, storey, false, globalId, name.IsSet() ? name.Text() : nullptr));
  if (!node) return nullptr;
  // Set after AddNode, which resets the number to 0.
  node->ifcRef.instanceNumber = int32_t(instance->instance->number);
  node->ShowInViewer(ElemRec_GetUniqueId(records, entry), type);
  ReadNodeAttributes(node, *instance);
  ImportNodeProperties(node, *instance);
  // AddNode announced the node before its attributes were read, so viewers are given its present
  // name now.
  NotifyViewers(node);
  return node;
}

void RegisterTreeExportSteps(exchange::ExportSeams& seams) {
  seams.applyTreeNode = [](exchange::ExportContext& context, int32_t node, const ifc::IfcHandle& instance) {
    // The cast yields null for a context without a tree or with one of another class, and the step
    // then does nothing.
    if (auto* tree = dynamic_cast<CXIfcTarvosTree*>(context.Tree())) (void)tree->ApplyNodeToInstance(node, instance);
  };
}

CXIfcTarvosTree* CreateIfcTree(ifc::IfcProject_Hnd* project) {
  try {
    // The nothrow form covers the memory of the tree object itself; the catch covers what its
    // constructor throws while it makes the table and the structure nodes.
    return new (std::nothrow) CXIfcTarvosTree(project);
  } catch (...) {
    return nullptr;
  }
}

bool OpenTreeViewer(CXIfcTree& tree) {
  try {
    // The user chooses when the option asks for the dialog or the file holds
    // several buildings; otherwise the import goes on with its one building.
    if (exchange::GetOpenDialogOption() || tree.Nodes().Counter().GetCount(kBuildingNode) > 1)
      return RunTreeSelectionDialog(tree);
    // A selection already made is kept. The result is not consulted, so an import without any
    // building goes on as well.
    if (tree.SpatialSelection().empty()) (void)tree.RebuildSelection();
    return true;
  } catch (...) {
    // An exception from the dialog or the rebuild ends here as a refusal and does not reach the
    // caller.
    return false;
  }
}

}  // namespace tree
