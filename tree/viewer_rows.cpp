#include "tree/viewer_rows.h"

#include <new>
#include <vector>

#include "tree/ifc_tree.h"

namespace tree {

namespace {

// The texts of the kinds, list 135.
constexpr int16_t kProjectText = 30, kSiteText = 31, kBuildingText = 32, kZoneText = 45;
// The button that selects a node's host elements.
constexpr int16_t kShowOnPlanItem = 9;
constexpr int32_t kPropertyIcon = 32525;
constexpr int32_t kComplexIcon = 32527;
// A popup entry's text as the rows read it: up to 254 characters.
constexpr int32_t kEntryTextRoom = 255;

// A row that names a node shows the node's icon.
class NodeIconRow : public IFCTreeViewerNode {
 public:
  using IFCTreeViewerNode::IFCTreeViewerNode;
  int32_t IconId() const override {
    const IFCTreeNode* node = Node();
    return node ? node->IconId() : kPlainRowIcon;
  }
};

// A row that shows a tree node.
class RealIfcRow : public NodeIconRow {
 public:
  using NodeIconRow::NodeIconRow;
  // A node that may go (zones and groups) leaves the tree without telling
  // the viewers: this viewer takes the row away itself.
  bool Delete() override {
    CXIfcTree* tree = Viewer()->Tree();
    if (!tree) return false;
    IFCTreeNode* node = Node();
    if (!node) return true;
    if (!node->CanDelete()) return false;
    tree->RemoveNode(nodeId, false);
    return true;
  }
  bool CanDelete() const override {
    const IFCTreeNode* node = Node();
    return node && node->CanDelete();
  }
  bool CanCreate() const override { return true; }
  bool FillCreatePopup(int16_t dialog, int16_t popup) override;
  bool CreateChild(int16_t dialog, int16_t popup) override;
  bool HasLinkedElements() const override {
    const auto* node = dynamic_cast<const IFCRealObjectNode*>(Node());
    return node && node->keepsHostLinks && !node->hostLinks.empty();
  }
  // Answers 0 (takes it) only for a space's row dropped on a zone's.
  int32_t AcceptsDrop(const IFCTreeViewerNode& other) const override {
    const IFCTreeNode* node = Node();
    const IFCTreeNode* dropped = other.Kind() == kRowRealIfc ? other.Viewer()->NodeAtRow(other.Row()) : nullptr;
    return node && dropped && node->ClassId() == kZoneNode && dropped->ClassId() == kSpaceNode ? 0 : 1;
  }
  int32_t Drop(const IFCTreeViewerNode& other) override;
};

int32_t RealIfcRow::Drop(const IFCTreeViewerNode& other) {
  CXIfcTreeViewer* viewer = Viewer();
  CXIfcTree* tree = viewer->Tree();
  IFCTreeNode* zone = Node();
  const IFCTreeNode* space = other.Viewer() == viewer ? viewer->NodeAtRow(other.Row()) : nullptr;
  if (!tree || !zone || !space) return 0;
  // The zone takes the space as a member; the other viewers that show
  // both show it under the zone too.
  if (viewer->AddReferenceRow(Row(), other.Row(), true) == -1) return 0;
  for (const ViewerItem& entry : std::vector<ViewerItem>(zone->viewerItems.begin(), zone->viewerItems.end())) {
    if (!entry.viewer || entry.viewer == viewer) continue;
    (void)entry.viewer->AddReferenceRow(entry.item, space->GetViewerItem(entry.viewer), false);
  }
  return 1;
}

bool RealIfcRow::FillCreatePopup(int16_t dialog, int16_t popup) {
  const PlPnlTable& pnl = hostapi::Pnl();
  pnl.popupRemoveAll(dialog, popup);
  (HasLinkedElements() ? pnl.itemShow : pnl.itemHide)(dialog, kShowOnPlanItem);
  const IFCTreeNode* node = Node();
  CXIfcTree* tree = Viewer()->Tree();
  if (!node || !tree) return false;
  int32_t entries = 0;
  const auto offer = [&](int16_t text, int32_t classId) {
    IFCXString name;
    name.PutProgressText(text);
    pnl.popupAppend(dialog, popup, name.GetText());
    pnl.popupSetEntryValue(dialog, popup, ++entries, classId);
  };
  const int32_t cls = node->ClassId();
  if (cls == kZonesNode || cls == kZoneNode) {
    offer(kZoneText, kZoneNode);
  } else if (cls == kPsetsNode) {
    // One entry per property-set definition.
    CXPropertySetFactory* definitions = GetPropertySetFactory();
    return definitions && definitions->FillNamePopup(dialog, popup);
  } else if (cls == kContainmentNode) {
    if (tree->CanAddNode(kProjectNode, cls)) offer(kProjectText, kProjectNode);
  } else if (cls == kProjectNode) {
    if (tree->CanAddNode(kSiteNode, cls)) offer(kSiteText, kSiteNode);
    if (tree->CanAddNode(kBuildingNode, cls)) offer(kBuildingText, kBuildingNode);
  } else if (cls == kSiteNode) {
    if (tree->CanAddNode(kBuildingNode, cls)) offer(kBuildingText, kBuildingNode);
  }
  return entries > 0;
}

bool RealIfcRow::CreateChild(int16_t dialog, int16_t popup) {
  CXIfcTree* tree = Viewer()->Tree();
  if (!tree) return false;
  const PlPnlTable& pnl = hostapi::Pnl();
  const int32_t entry = pnl.itemGetValue(dialog, popup);
  if (entry < 1 || entry > pnl.popupCount(dialog, popup)) return true;
  const int32_t classId = pnl.popupGetEntryValue(dialog, popup, entry);
  const bool spatial = classId == kBuildingNode || classId == kProjectNode || classId == kSiteNode;
  // A property-set node is named after the definition chosen.
  char name[kEntryTextRoom] = {};
  if (classId == kPropertySetNode) (void)pnl.popupGetEntryText(dialog, popup, entry, name, int32_t(sizeof name));
  // The tree tells every viewer of the new node.
  (void)tree->AddNode(classId, nodeId, spatial, nullptr, classId == kPropertySetNode ? name : nullptr);
  if (classId == kBuildingNode) tree->BuildWithProgress(nullptr, true);
  return true;
}

// A member of a zone or group, under the row of that zone or group.
class ReferenceRow : public NodeIconRow {
 public:
  using NodeIconRow::NodeIconRow;
  bool Delete() override {
    const int32_t parent = hostapi::Pnl().treeRelated(Viewer()->DialogId(), Viewer()->ItemNumber(), Item(),
                                                      PlTree_Parent);
    if (parent <= 0) return true;
    if (auto* group = dynamic_cast<IFCRealObjectNode*>(Viewer()->NodeOfTreeItem(parent)))
      group->RemoveMember(nodeId);
    return true;
  }
  bool CanDelete() const override {
    const IFCTreeNode* node = Node();
    return node && node->ClassId() == kSpaceNode;
  }
};

// The "Property sets" heading of a node: the node's default sets it does
// not own yet can be added under it.
class PropertyGroupRow : public IFCTreeViewerNode {
 public:
  using IFCTreeViewerNode::IFCTreeViewerNode;
  bool CanCreate() const override { return true; }
  bool FillCreatePopup(int16_t dialog, int16_t popup) override {
    IFCRealObjectNode* node = NodeAbove();
    if (!node) return false;
    const PlPnlTable& pnl = hostapi::Pnl();
    pnl.popupRemoveAll(dialog, popup);
    std::vector<CXString> names;
    const bool offered = node->AddDefaultPsets(&names);
    int32_t entry = 1;
    for (const CXString& name : names) {
      pnl.popupAppend(dialog, popup, name.GetText() ? name.GetText() : "");
      pnl.popupSetEntryValue(dialog, popup, entry++, 0);
    }
    return offered;
  }
  // The chosen set is added to the node and shown under the heading.
  bool CreateChild(int16_t dialog, int16_t popup) override {
    const PlPnlTable& pnl = hostapi::Pnl();
    const int32_t entry = pnl.itemGetValue(dialog, popup);
    if (entry < 1 || entry > pnl.popupCount(dialog, popup)) return false;
    char text[kEntryTextRoom] = {};
    (void)pnl.popupGetEntryText(dialog, popup, entry, text, int32_t(sizeof text));
    IFCRealObjectNode* node = NodeAbove();
    CXPropertySetFactory* definitions = GetPropertySetFactory();
    if (!node || !definitions || !node->AddPropertySet(*definitions, CXString(text))) return false;
    (void)Viewer()->AddPropertySetRow(Row(), text);
    return false;
  }

 private:
  IFCRealObjectNode* NodeAbove() const {
    CXIfcTreeViewer* viewer = Viewer();
    const int32_t parent = hostapi::Pnl().treeRelated(viewer->DialogId(), viewer->ItemNumber(), Item(), PlTree_Parent);
    return AsRealObject(viewer->NodeOfTreeItem(parent));
  }
};

// A complex property of a property set, under the set's row or under the
// complex property that holds it. The property is the node's: the row
// answers it only while the nearest node row's node still owns it.
class ComplexRow : public IFCTreeViewerNode {
 public:
  using IFCTreeViewerNode::IFCTreeViewerNode;
  int32_t IconId() const override { return kComplexIcon; }
  CXPropertyComplex* Complex() const override {
    if (!complex) return nullptr;
    const IFCRealObjectNode* node = AsRealObject(Viewer()->NodeAtRow(Viewer()->NearestObjectRow(Row())));
    for (int32_t k = 0; node && k < node->PropertySetCount(); ++k)
      if (const CXPropertySet* set = node->PropertySetAt(k); set && Holds(*set, complex)) return complex;
    return nullptr;
  }
  CXPropertyComplex* complex = nullptr;

 private:
  static bool Holds(const CXPropertySet& set, const CXPropertyComplex* wanted) {
    for (int32_t i = 0; i < set.PropertyCount(); ++i)
      if (Within(set.PropertyAt(i), wanted)) return true;
    return false;
  }
  static bool Within(const CXProperty* property, const CXPropertyComplex* wanted) {
    if (!property || property->Tag() != CXPropertyComplex::kTag) return false;
    if (property == wanted) return true;
    const auto* complex = static_cast<const CXPropertyComplex*>(property);
    for (int32_t i = 0; i < complex->ChildCount(); ++i)
      if (Within(complex->ChildAt(i), wanted)) return true;
    return false;
  }
};

class IconRow : public IFCTreeViewerNode {
 public:
  IconRow(int32_t kind, int32_t item, CXIfcTreeViewer* viewer, int32_t icon)
      : IFCTreeViewerNode(kind, item, viewer), icon_(icon) {}
  int32_t IconId() const override { return icon_; }

 private:
  int32_t icon_;
};

}  // namespace

int32_t IFCTreeViewerNode::IconId() const { return kPlainRowIcon; }

int32_t IFCTreeViewerNode::Row() const { return viewer_ ? viewer_->RowOfTreeItem(item_) : -1; }

IFCTreeNode* IFCTreeViewerNode::Node() const {
  CXIfcTree* tree = viewer_ ? viewer_->Tree() : nullptr;
  return tree && nodeId >= 0 ? tree->GetTreeNode(nodeId) : nullptr;
}

IFCTreeViewerNode* NewRow(int32_t kind, int32_t item, CXIfcTreeViewer* viewer, int32_t nodeId) {
  IFCTreeViewerNode* row = nullptr;
  switch (kind) {
    case kRowRealIfc: row = new (std::nothrow) RealIfcRow(kind, item, viewer); break;
    case kRowReference: row = new (std::nothrow) ReferenceRow(kind, item, viewer); break;
    case kRowPropertyGroup: row = new (std::nothrow) PropertyGroupRow(kind, item, viewer); break;
    case kRowProperty: row = new (std::nothrow) IconRow(kind, item, viewer, kPropertyIcon); break;
    case kRowPropComplx: row = new (std::nothrow) ComplexRow(kind, item, viewer); break;
    case kRowCollector: row = new (std::nothrow) IconRow(kind, item, viewer, kComplexIcon); break;
    case kRowAttribute:
    case kRowAttribTag:
    case kRowPropTag:
    case kRowDummy: row = new (std::nothrow) IFCTreeViewerNode(kind, item, viewer); break;
    default: return nullptr;
  }
  if (row && (kind == kRowRealIfc || kind == kRowReference)) row->nodeId = nodeId;
  return row;
}

bool SetRowComplex(IFCTreeViewerNode& row, CXPropertyComplex* complex) {
  auto* complexRow = row.Kind() == kRowPropComplx ? static_cast<ComplexRow*>(&row) : nullptr;
  if (!complexRow) return false;
  complexRow->complex = complex;
  return true;
}

}  // namespace tree
