#include "tree/viewer_rows.h"

#include <new>

#include "tree/ifc_tree.h"

namespace tree {

namespace {

constexpr int32_t kSpaceClass = TypeCodeOf("IFSP");
constexpr int32_t kPropertyIcon = 32525;
constexpr int32_t kComplexIcon = 32527;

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
  bool HasLinkedElements() const override {
    const auto* node = dynamic_cast<const IFCRealObjectNode*>(Node());
    return node && node->keepsHostLinks && !node->hostLinks.empty();
  }
};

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
    return node && node->ClassId() == kSpaceClass;
  }
};

class PropertyGroupRow : public IFCTreeViewerNode {
 public:
  using IFCTreeViewerNode::IFCTreeViewerNode;
  bool CanCreate() const override { return true; }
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
    case kRowPropComplx:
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

}  // namespace tree
