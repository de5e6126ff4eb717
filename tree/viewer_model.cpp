// The rows of the tree viewers: what the viewers put into their tree-view
// control for the nodes of the tree, and how they find a row's node and a
// node's row again.
#include <algorithm>

#include "addon/hostapi/hostapi.h"
#include "tree/collector_rows.h"
#include "tree/ifc_tree.h"
#include "tree/viewer_rows.h"

namespace tree {

namespace {

const PlPnlTable& Pnl() { return hostapi::Pnl(); }

// Flags of a row that takes children and of a member's row; the state of
// a row outside the spatial selection, shown locked.
constexpr int32_t kFlagParent = 16;
constexpr int32_t kFlagReference = 32;
constexpr int32_t kStateLocked = 2;
// The headings' texts in string list 135.
constexpr int16_t kAttributesText = 38;
constexpr int16_t kPropertySetsText = 39;
constexpr int16_t kPropertiesText = 88;

CXString ListText(int16_t item) {
  IFCXString text;
  text.PutProgressText(item);
  return CXString(text.GetText());
}

CXString NameOf(const IFCTreeNode& node) {
  CXString name("");
  node.GetName(name);
  return name;
}

// Zones, property sets and kPsetsNode nodes keep their normal state even outside the spatial
// selection; rows of other classes are locked there by CXIfcTreeViewer_All::AddNodeDetails.
bool ShowsDetailsLocked(int32_t classId) {
  return classId != kZoneNode && classId != kPropertySetNode && classId != kPsetsNode;
}

}  // namespace

CXIfcTreeViewer::CXIfcTreeViewer(int16_t dialogId, int16_t item) : dialogId_(dialogId), item_(item) {}

CXIfcTreeViewer::~CXIfcTreeViewer() { Detach(); }

// Attaching the same tree again changes nothing and keeps the rows. On a change of tree the rows
// go first, since their node ids index the old tree's table, and Detach must run while tree_ still
// names the old tree.
void CXIfcTreeViewer::Attach(CXIfcTree& tree) {
  if (tree_ == &tree) return;
  if (tree_) rows_.clear();
  Detach();
  tree_ = &tree;
  tree.AttachViewer(this);
}

// tree_ is cleared before the tree is told, so a call that comes back into the viewer meanwhile
// finds no tree, and a nested Detach returns at once.
void CXIfcTreeViewer::Detach() {
  if (!tree_) return;
  CXIfcTree* tree = tree_;
  tree_ = nullptr;
  tree->DetachViewer(this);
}

// Gives null for -1, for a number past the end and for the emptied slot of a removed row, so
// callers test the pointer and not the number.
IFCTreeViewerNode* CXIfcTreeViewer::Row(int32_t row) const {
  return row >= 0 && row < int32_t(rows_.size()) ? rows_[size_t(row)].get() : nullptr;
}

// Returns the new row's number, an index into rows_, or -1 on failure. A parentRow of -1 means the
// top level, while any other number must name a row that still has an item; nothing is inserted
// otherwise.
int32_t CXIfcTreeViewer::InsertRow(int32_t kind, int32_t parentRow, const char* text, int32_t flags,
                                   int32_t state, int32_t nodeId) {
  if (!tree_ || dialogId_ == 0 || item_ == 0) return -1;
  int32_t parentItem = 0;
  if (parentRow != -1) {
    const IFCTreeViewerNode* parent = Row(parentRow);
    if (!parent || parent->Item() <= 0) return -1;
    parentItem = parent->Item();
  }
  const int32_t handle =
      Pnl().treeInsert(dialogId_, item_, parentItem, parentItem == 0 ? 0 : PlTree_AfterChildren);
  if (handle <= 0) return -1;
  // An unknown kind, or no memory for the row: the item stays without one.
  std::unique_ptr<IFCTreeViewerNode> object(NewRow(kind, handle, this, nodeId));
  if (!object) return -1;
  // The size before the push is the index the row will have. The icon is read now because the move
  // below leaves object empty. The number then goes into the item's user value, which is how
  // RowOfTreeItem gets from the control back to the row.
  const int32_t row = int32_t(rows_.size());
  const int32_t icon = object->IconId();
  rows_.push_back(std::move(object));
  Pnl().treeSetUserValue(dialogId_, item_, handle, row);
  Pnl().treeSetIcon(dialogId_, item_, handle, 0, icon);
  Pnl().treeSetText(dialogId_, item_, handle, text ? text : "");
  if (flags != 0) Pnl().treeSetFlags(dialogId_, item_, handle, flags);
  if (state != 0) Pnl().treeSetState(dialogId_, item_, handle, state);
  // Only a node's own row is noted in the node. A reference row carries the same node id but must
  // not replace that number, since children find their parent's row through GetViewerItem.
  if (kind == kRowRealIfc)
    if (IFCTreeNode* node = tree_->GetTreeNode(nodeId)) node->SetViewerItem(this, row);
  return row;
}

int32_t CXIfcTreeViewer::AddNodeRow(IFCTreeNode& node) {
  if (!tree_ || dialogId_ == 0 || item_ == 0) return -1;
  const IFCTreeNode* parent = node.parent != -1 ? tree_->GetTreeNode(node.parent) : nullptr;
  const int32_t parentRow = parent ? parent->GetViewerItem(this) : -1;
  return InsertRow(kRowRealIfc, parentRow, NameOf(node).GetText(), 0, 0, node.ownIndex);
}

void CXIfcTreeViewer::NodeAdded(IFCTreeNode& node) {
  const int32_t row = AddNodeRow(node);
  if (row == -1) return;
  Pnl().treeSelect(dialogId_, item_, 0);
  Pnl().treeSelect(dialogId_, item_, TreeItemOfRow(row));
}

bool CXIfcTreeViewer::AcceptNode(IFCTreeNode&, int32_t) { return true; }
bool CXIfcTreeViewer::AddNodeDetails(IFCTreeNode&, int32_t) { return true; }

// Fills the control anew from nodeId and, through the sibling ring, from the nodes beside it.
// Control, rows and the numbers kept in the nodes are cleared together, as a number left over from
// the old rows would put children under a wrong parent.
bool CXIfcTreeViewer::ShowTree(int32_t nodeId) {
  if (!tree_ || dialogId_ == 0 || item_ == 0) return false;
  Pnl().treeRemove(dialogId_, item_, 0);
  rows_.clear();
  // No node keeps a row of the emptied control.
  for (int32_t i = 0; i < tree_->Nodes().Count(); ++i)
    if (IFCTreeNode* node = tree_->GetTreeNode(i)) node->ClearViewerItem(this);
  // An empty tree is built from the file on first showing, if it is of the kind that can be. The
  // result is not needed here, because the node count tested next decides whether there is
  // anything to show.
  if (tree_->NodeCount() == 0)
    if (auto* tarvos = dynamic_cast<CXIfcTarvosTree*>(tree_)) (void)tarvos->BuildFromFile();
  if (tree_->NodeCount() == 0 || !tree_->GetTreeNode(nodeId)) return false;
  Pnl().treeSuspendRedraw(dialogId_, item_);
  AddSubtree(nodeId);
  Pnl().treeResumeRedraw(dialogId_, item_);
  return true;
}

// A node's row is inserted before the call for its children, because each child asks its parent
// node for the row to go under.
void CXIfcTreeViewer::AddSubtree(int32_t first) {
  int32_t id = first;
  // The ring of siblings ends where it began; the walk is bounded by the
  // table, so that no broken ring can hold it.
  for (int32_t steps = tree_->Nodes().Count(); steps > 0 && id >= 0; --steps) {
    IFCTreeNode* node = tree_->GetTreeNode(id);
    if (!node) return;
    const IFCTreeNode* parent = node->parent != -1 ? tree_->GetTreeNode(node->parent) : nullptr;
    const int32_t parentRow = parent ? parent->GetViewerItem(this) : -1;
    // A refusal here or from AddNodeDetails ends the walk of this sibling level, not just of this
    // node. The level above goes on with its next sibling.
    if (!AcceptNode(*node, parentRow)) return;
    const int32_t row = InsertRow(kRowRealIfc, parentRow, NameOf(*node).GetText(), 0, 0, node->ownIndex);
    if (!AddNodeDetails(*node, row)) return;
    if (node->firstChild >= 0) {
      AddSubtree(node->firstChild);
      if (row != -1) Pnl().treeChildrenAdded(dialogId_, item_, TreeItemOfRow(row));
    }
    id = node->nextSibling;
    if (id == first) return;
  }
}

// Works from the leaves up. The next sibling is fetched before a child is removed, since the
// child's item can no longer be asked afterwards.
bool CXIfcTreeViewer::RemoveRowWithChildren(int32_t row) {
  IFCTreeViewerNode* object = Row(row);
  if (!object || !tree_ || dialogId_ == 0) return false;
  const int32_t item = object->Item();
  for (int32_t child = Pnl().treeRelated(dialogId_, item_, item, PlTree_FirstChild); child > 0;) {
    const int32_t next = Pnl().treeRelated(dialogId_, item_, child, PlTree_NextSibling);
    (void)RemoveRowWithChildren(RowOfTreeItem(child));
    child = next;
  }
  // A child that refused to go, or an item without a row, is still there now. The row is then kept
  // as its parent, though children already removed stay removed.
  if (Pnl().treeRelated(dialogId_, item_, item, PlTree_FirstChild) > 0) return false;
  // A node the row deletes comes back from the tree as a removed row: the
  // row object must outlive its own Delete, and goes after it.
  const int32_t outer = removing_;
  // The former value is put back afterwards because removals nest: a Delete may bring RemoveRow
  // for another row, which marks that row for the time of its own Delete.
  removing_ = row;
  const bool agreed = object->Delete();
  removing_ = outer;
  if (!agreed) return false;
  Pnl().treeRemove(dialogId_, item_, item);
  // The slot is emptied, not erased, so that other numbers stay true. With rows 0 to 4, removing
  // row 2 leaves rows 3 and 4 where the control's user values and the nodes say they are.
  rows_[size_t(row)].reset();
  return true;
}

void CXIfcTreeViewer::RemoveRow(int32_t row) {
  if (row != removing_) (void)RemoveRowWithChildren(row);
}

void CXIfcTreeViewer::UpdateNode(int32_t row, const CXString& name) {
  const IFCTreeViewerNode* object = Row(row);
  if (!tree_ || dialogId_ == 0 || !object) return;
  Pnl().treeSetText(dialogId_, item_, object->Item(), name.GetText() ? name.GetText() : "");
}

// A reference row yields null although it carries a node id; only a node's own row counts here.
IFCTreeNode* CXIfcTreeViewer::NodeAtRow(int32_t row) const {
  const IFCTreeViewerNode* object = Row(row);
  if (!tree_ || !object || object->Kind() != kRowRealIfc) return nullptr;
  return tree_->GetTreeNode(object->NodeId());
}

int32_t CXIfcTreeViewer::RowNodeId(int32_t row) const {
  const IFCTreeViewerNode* object = Row(row);
  if (!tree_ || tree_->NodeCount() == 0 || !object || object->Kind() != kRowRealIfc) return -1;
  return object->NodeId();
}

IFCTreeNode* CXIfcTreeViewer::NodeOfTreeItem(int32_t item) const {
  return item > 0 ? NodeAtRow(RowOfTreeItem(item)) : nullptr;
}

// The user value alone is not trusted: if item 12 hands back 0 while row 0 belongs to item 5, the
// answer is -1.
int32_t CXIfcTreeViewer::RowOfTreeItem(int32_t item) const {
  if (dialogId_ == 0 || item <= 0) return -1;
  const int32_t row = Pnl().treeGetUserValue(dialogId_, item_, item);
  // A row number that is not this item's row names no row of it.
  const IFCTreeViewerNode* object = Row(row);
  return object && object->Item() == item ? row : -1;
}

IFCTreeViewerNode* CXIfcTreeViewer::RowObjectAt(int32_t item) const { return Row(RowOfTreeItem(item)); }

int32_t CXIfcTreeViewer::TreeItemOfRow(int32_t row) const {
  const IFCTreeViewerNode* object = Row(row);
  return object ? object->Item() : -1;
}

// Climbs the control's parent items until a node's own row is met, and returns the given row if it
// is one already. A complex property directly under a set takes three steps: set row, heading,
// node. A reference row is passed over, so it leads to the node that lists it.
int32_t CXIfcTreeViewer::NearestObjectRow(int32_t row) const {
  for (int32_t steps = RowCount(); steps >= 0 && row >= 0; --steps) {
    const IFCTreeViewerNode* object = Row(row);
    if (!object) return -1;
    if (object->Kind() == kRowRealIfc) return row;
    row = RowOfTreeItem(Pnl().treeRelated(dialogId_, item_, object->Item(), PlTree_Parent));
  }
  return -1;
}

// Adds the selected nodes and all their ancestors to the tree's spatial selection, without
// clearing what is there. With storeys 5 and 6 selected under building 3 and root 1, an empty
// selection becomes 5, 3, 1, 6.
bool CXIfcTreeViewer::CollectSelection() {
  if (!tree_ || dialogId_ == 0) return false;
  const int32_t count = Pnl().treeSelectedCount(dialogId_, item_);
  // A negative count would turn into a huge size_t, hence the lower limit. The list is then cut to
  // the number of items the control really delivered.
  std::vector<int32_t> items(size_t(std::max(count, 0)));
  if (count > 0) items.resize(size_t(Pnl().treeSelectedItems(dialogId_, item_, items.data(), count)));
  for (int32_t item : items) {
    // Headings, property rows and references give -1 here, so the climb below does not start for
    // them.
    const int32_t id = RowNodeId(RowOfTreeItem(item));
    // Up to the root, bounded by the table.
    for (int32_t at = id, steps = tree_->Nodes().Count(); at >= 0 && steps > 0; --steps) {
      const IFCTreeNode* node = tree_->GetTreeNode(at);
      if (!node) break;
      auto& selection = tree_->spatialSelection;
      if (std::find(selection.begin(), selection.end(), at) == selection.end()) selection.push_back(at);
      at = node->parent;
    }
  }
  return true;
}

// With check set, the referenced node is first made a member of the parent row's node, and no row
// appears if AddMember declines. Without it the membership is taken as given, as when
// AddNodeDetails shows existing members.
int32_t CXIfcTreeViewer::AddReferenceRow(int32_t parentRow, int32_t referencedRow, bool check) {
  if (!tree_ || DialogId() == 0 || ItemNumber() == 0 || referencedRow == -1) return -1;
  IFCTreeNode* referenced = NodeAtRow(referencedRow);
  if (!referenced) return -1;
  if (check) {
    auto* owner = dynamic_cast<IFCRealObjectNode*>(NodeAtRow(parentRow));
    if (!owner || !owner->AddMember(referenced->ownIndex)) return -1;
  }
  const int32_t row =
      InsertRow(kRowReference, parentRow, NameOf(*referenced).GetText(), kFlagReference, 0, referenced->ownIndex);
  if (row != -1) Pnl().treeSelect(DialogId(), ItemNumber(), TreeItemOfRow(row));
  return row;
}

// --- the spatial nodes of the selection dialog

bool CXIfcTreeViewer_Open::AcceptNode(IFCTreeNode& node, int32_t parentRow) {
  if (parentRow != -1) {
    if (!Row(parentRow)) return false;
    Pnl().treeSetFlags(DialogId(), ItemNumber(), TreeItemOfRow(parentRow), kFlagParent);
  }
  const int32_t cls = node.ClassId();
  return cls == kBuildingNode || cls == kProjectNode || cls == kSiteNode || cls == kStoreyNode;
}

bool CXIfcTreeViewer_Open::AddNodeDetails(IFCTreeNode&, int32_t row) {
  const int32_t attributes = InsertRow(kRowAttribute, row, ListText(kAttributesText).GetText(), 0, 0, -1);
  InsertRow(kRowDummy, attributes, "", 0, 0, -1);
  InsertRow(kRowAttribute, row, ListText(kPropertiesText).GetText(), 0, 0, -1);
  return true;
}

// --- every node with its details

int32_t CXIfcTreeViewer_All::AddHeadings(IFCTreeNode& node, int32_t row) {
  Pnl().treeSetFlags(DialogId(), ItemNumber(), TreeItemOfRow(row), kFlagParent);
  InsertRow(kRowAttribute, row, ListText(kAttributesText).GetText(), 0, 0, -1);
  // A property set node has no sets of its own to list, so it gets a properties heading instead.
  // The -1 tells AddNodeDetails to add no set rows, just as a failed insertion of the heading
  // does.
  if (node.ClassId() == kPropertySetNode) {
    InsertRow(kRowPropTag, row, ListText(kPropertiesText).GetText(), 0, 0, -1);
    return -1;
  }
  return InsertRow(kRowPropertyGroup, row, ListText(kPropertySetsText).GetText(), 0, 0, -1);
}

// The base call returns nothing, so the new row is read back from the node, where InsertRow noted
// it. Only the headings follow; set and member rows come from AddNodeDetails.
void CXIfcTreeViewer_All::NodeAdded(IFCTreeNode& node) {
  CXIfcTreeViewer::NodeAdded(node);
  const int32_t row = node.GetViewerItem(this);
  if (row != -1) (void)AddHeadings(node, row);
}

bool CXIfcTreeViewer_All::AddNodeDetails(IFCTreeNode& node, int32_t row) {
  if (!Tree() || !Row(row)) return false;
  auto* real = dynamic_cast<IFCRealObjectNode*>(&node);
  if (!real) return true;
  const int32_t item = TreeItemOfRow(row);
  if (const int32_t heading = AddHeadings(node, row); heading != -1) {
    for (int32_t k = 0; k < real->PropertySetCount(); ++k) {
      const CXPropertySet* set = real->PropertySetAt(k);
      if (!set) continue;
      const int32_t setRow = InsertRow(kRowPropTag, heading, set->GetName().GetText(), 0, 0, -1);
      // Simple properties get no row here; only complex ones are shown beneath their set.
      for (int32_t i = 0; setRow != -1 && i < set->PropertyCount(); ++i)
        if (const CXProperty* property = set->PropertyAt(i); property && property->Tag() == CXPropertyComplex::kTag)
          // A complex property is always its set's own, never a shared one.
          AddComplexPropertyRows(const_cast<CXPropertyComplex&>(static_cast<const CXPropertyComplex&>(*property)),
                                 setRow);
    }
  }
  // A reference is found through the member's own row, so a member without a row in this viewer at
  // this moment gets no reference row.
  for (int32_t k = 0; k < real->MemberCount(); ++k)
    if (const IFCTreeNode* member = Tree()->GetTreeNode(real->MemberAt(k)))
      AddReferenceRow(row, member->GetViewerItem(this), false);
  if (!Tree()->IsInSelection(&node) && ShowsDetailsLocked(node.ClassId()))
    Pnl().treeSetState(DialogId(), ItemNumber(), item, kStateLocked);
  const int32_t cls = node.ClassId();
  if (cls == kBuildingNode || cls == kProjectNode || cls == kSiteNode)
    Pnl().treeChildrenAdded(DialogId(), ItemNumber(), item);
  return true;
}

// Recurses through nested complex properties and leaves out simple children. If the row cannot be
// inserted, everything nested below it is left out too.
void CXIfcTreeViewer_All::AddComplexPropertyRows(CXPropertyComplex& complex, int32_t parentRow) {
  const int32_t row = InsertRow(kRowPropComplx, parentRow, complex.GetName().GetText(), 0, 0, -1);
  IFCTreeViewerNode* object = Row(row);
  if (!object) return;
  (void)SetRowComplex(*object, &complex);
  for (int32_t i = 0; i < complex.ChildCount(); ++i)
    if (CXProperty* child = complex.ChildAt(i); child && child->Tag() == CXPropertyComplex::kTag)
      AddComplexPropertyRows(static_cast<CXPropertyComplex&>(*child), row);
}

// The test for -1 is needed because InsertRow would take it as the top level and put the set
// beside the root.
int32_t CXIfcTreeViewer_All::AddPropertySetRow(int32_t row, const char* name) {
  if (row == -1) return -1;
  const int32_t added = InsertRow(kRowPropTag, row, name, 0, 0, -1);
  if (const int32_t item = TreeItemOfRow(row); item > 0) Pnl().treeChildrenAdded(DialogId(), ItemNumber(), item);
  return added;
}

// --- element rows under collectors

CXIfcTreeViewer_Collected::CXIfcTreeViewer_Collected(int16_t dialogId, int16_t item,
                                                     const CXMLParser* definitions)
    : CXIfcTreeViewer_All(dialogId, item), definitions_(definitions), records_(std::make_unique<CollectorRecords>()) {}

// Defined here because unique_ptr needs the complete CollectorRecords type to delete it.
CXIfcTreeViewer_Collected::~CXIfcTreeViewer_Collected() = default;

// The row of a real object is moved under its collector; all other kinds keep the parent they were
// given. The node still notes its own row, so its children go under it and not under the
// collector.
int32_t CXIfcTreeViewer_Collected::InsertRow(int32_t kind, int32_t parentRow, const char* text, int32_t flags,
                                             int32_t state, int32_t nodeId) {
  IFCTreeNode* node = kind == kRowRealIfc && Tree() ? Tree()->GetTreeNode(nodeId) : nullptr;
  if (node && node->IsRealObject()) {
    const int32_t collector = CollectorRowFor(*node, parentRow);
    if (collector != -1) parentRow = collector;
  }
  return CXIfcTreeViewer_All::InsertRow(kind, parentRow, text, flags, state, nodeId);
}

// Looks at direct children only, so the same key may occur again under another parent.
int32_t CXIfcTreeViewer_Collected::ChildCollector(int32_t row, int32_t key) const {
  const int32_t item = TreeItemOfRow(row);
  int32_t child = item > 0 ? Pnl().treeRelated(DialogId(), ItemNumber(), item, PlTree_FirstChild) : -1;
  for (; child > 0; child = Pnl().treeRelated(DialogId(), ItemNumber(), child, PlTree_NextSibling)) {
    const int32_t childRow = RowOfTreeItem(child);
    const IFCTreeViewerNode* object = Row(childRow);
    if (object && object->Kind() == kRowCollector && object->key == key) return childRow;
  }
  return -1;
}

int32_t CXIfcTreeViewer_Collected::CollectorRowFor(IFCTreeNode& node, int32_t parentRow) {
  if (!definitions_) return -1;
  auto* real = dynamic_cast<IFCRealObjectNode*>(&node);
  const CollectorRecord* record =
      real ? records_->RecordFor(*definitions_, node.ClassId(), real->IfcTypeName()) : nullptr;
  // Without a record the node goes straight under its parent.
  if (!record) return parentRow;
  int32_t current = parentRow;
  bool looking = true;
  // The last entry is the outermost collector. With entries 7, 4, 2 the walk finds or makes 2
  // under the parent, 4 under 2 and 7 under 4, and the node goes under 7.
  for (int32_t n = record->Depth() - 1; n >= 0; --n) {
    const int32_t key = record->entries[size_t(n)];
    const int32_t found = looking && current != -1 ? ChildCollector(current, key) : -1;
    if (found != -1) {
      current = found;
      continue;
    }
    looking = false;
    // The rows from the first missing one on are made without looking.
    const int32_t made = CXIfcTreeViewer_All::InsertRow(kRowCollector, current,
                                                        CollectorRowText(*definitions_, key).GetText(), 0, 0, -1);
    // If a collector cannot be made, the node goes under the deepest one reached so far.
    if (made == -1) return current;
    // The key lets ChildCollector find this row for the next node of the same kind; without it
    // each such node would get a chain of its own.
    Row(made)->key = key;
    current = made;
  }
  return current;
}

}  // namespace tree
