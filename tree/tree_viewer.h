// The IFC tree viewers: what the tree tells the viewers that show it, the
// rows they keep in a tree-view control, and the tree dialogs. Until the
// dialogs are built no viewer opens: opening one says in the report that
// it is not available.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/foundation/foundation.h"
#include "tree/viewer_rows.h"

namespace tree {

class CXIfcTree;
class IFCTreeNode;
class CollectorRecords;


// A view of one tree in a tree-view control of a dialog: a row object per
// item of the control, the item's user value naming its row, and per node
// the row that shows it (the node's viewer items). Rows are appended and
// never move; a removed row leaves an empty entry. It attaches itself to
// the tree it shows and detaches before it goes; the tree detaches every
// viewer still attached when it is deleted itself.
class CXIfcTreeViewer {
 public:
  CXIfcTreeViewer() = default;
  CXIfcTreeViewer(int16_t dialogId, int16_t item);
  virtual ~CXIfcTreeViewer();
  CXIfcTreeViewer(const CXIfcTreeViewer&) = delete;
  CXIfcTreeViewer& operator=(const CXIfcTreeViewer&) = delete;

  // Another tree's rows are dropped first.
  void Attach(CXIfcTree& tree);
  // Nothing when not attached.
  void Detach();
  CXIfcTree* Tree() const { return tree_; }
  int16_t DialogId() const { return dialogId_; }
  // The host numbers a running dialog apart from its resource: a viewer
  // made before its dialog runs takes the running dialog's number.
  void SetDialogId(int16_t dialogId) { dialogId_ = dialogId; }
  int16_t ItemNumber() const { return item_; }

  // A node the tree has just made gets its row, selected.
  virtual void NodeAdded(IFCTreeNode& node);
  // The row that showed a removed node; -1 when the viewer did not show it.
  virtual void RemoveRow(int32_t row);
  virtual void UpdateNode(int32_t row, const CXString& name);

  // A row of the kind under the parent row (-1: at the top); its number,
  // -1 when refused.
  virtual int32_t InsertRow(int32_t kind, int32_t parentRow, const char* text, int32_t flags,
                            int32_t state, int32_t nodeId);
  virtual bool AcceptNode(IFCTreeNode& node, int32_t parentRow);
  virtual bool AddNodeDetails(IFCTreeNode& node, int32_t row);
  // A property-set row under the row (a "Property sets" heading); its
  // number, -1 when the viewer shows no property sets or for row -1.
  virtual int32_t AddPropertySetRow(int32_t, const char*) { return -1; }

  // Empties the control and shows the node with its siblings and subtrees;
  // false when there is nothing to show.
  bool ShowTree(int32_t nodeId);
  // Removes the row after its children; false, the row kept, when a child
  // or the row itself refuses.
  bool RemoveRowWithChildren(int32_t row);
  // The selected node rows and their ancestors join the tree's spatial
  // selection.
  bool CollectSelection();

  IFCTreeNode* NodeAtRow(int32_t row) const;
  int32_t RowNodeId(int32_t row) const;
  IFCTreeNode* NodeOfTreeItem(int32_t item) const;
  IFCTreeViewerNode* RowObjectAt(int32_t item) const;
  int32_t RowOfTreeItem(int32_t item) const;
  int32_t TreeItemOfRow(int32_t row) const;
  int32_t NearestObjectRow(int32_t row) const;
  int32_t RowCount() const { return int32_t(rows_.size()); }
  IFCTreeViewerNode* Row(int32_t row) const;
  // A member's row, showing the node of the referenced row, under the row
  // of a zone or group, selected; with the check the parent row's node must
  // take the member first. Its number, -1 when refused.
  int32_t AddReferenceRow(int32_t parentRow, int32_t referencedRow, bool check);

 protected:
  // The row of a node made with its name under the row of its parent.
  int32_t AddNodeRow(IFCTreeNode& node);
  void AddSubtree(int32_t firstNode);

 private:
  CXIfcTree* tree_ = nullptr;
  int16_t dialogId_ = 0;
  int16_t item_ = 0;
  std::vector<std::unique_ptr<IFCTreeViewerNode>> rows_;
  int32_t removing_ = -1;  // the row whose object is deleting its node
};

// The viewer of the selection dialog of an import: the project, its sites,
// buildings and storeys, each with an "Attributes" and a "Properties"
// heading; a storey's elements end the walk of their siblings.
class CXIfcTreeViewer_Open : public CXIfcTreeViewer {
 public:
  using CXIfcTreeViewer::CXIfcTreeViewer;
  bool AcceptNode(IFCTreeNode& node, int32_t parentRow) override;
  bool AddNodeDetails(IFCTreeNode& node, int32_t row) override;
};

// Every node, each with its "Attributes" and "Property sets" headings, its
// property sets and its members.
class CXIfcTreeViewer_All : public CXIfcTreeViewer {
 public:
  using CXIfcTreeViewer::CXIfcTreeViewer;
  void NodeAdded(IFCTreeNode& node) override;
  bool AddNodeDetails(IFCTreeNode& node, int32_t row) override;
  int32_t AddPropertySetRow(int32_t row, const char* name) override;
  // The row of a complex property under the parent row, and under it the
  // rows of the complex properties it holds.
  void AddComplexPropertyRows(CXPropertyComplex& complex, int32_t parentRow);

 private:
  // "Attributes" and "Property sets" (a property set's "Properties")
  // under the row; the "Property sets" heading's row, -1 for none.
  int32_t AddHeadings(IFCTreeNode& node, int32_t row);
};

// Like the viewer of every node, with the element rows filed under
// collector rows as the tree parameters say (borrowed, not owned).
class CXIfcTreeViewer_Collected : public CXIfcTreeViewer_All {
 public:
  CXIfcTreeViewer_Collected(int16_t dialogId, int16_t item, const CXMLParser* definitions);
  ~CXIfcTreeViewer_Collected() override;
  int32_t InsertRow(int32_t kind, int32_t parentRow, const char* text, int32_t flags, int32_t state,
                    int32_t nodeId) override;
  // The innermost collector row for the node under the parent row (made
  // when missing), the parent row when it has no collector, -1 without
  // the tree parameters.
  int32_t CollectorRowFor(IFCTreeNode& node, int32_t parentRow);

 private:
  // The collector row of that key among the row's children, -1 for none.
  int32_t ChildCollector(int32_t row, int32_t key) const;

  const CXMLParser* definitions_;
  std::unique_ptr<CollectorRecords> records_;
};

// The selection dialog of an import over the tree: true when the user chose
// a project, site or building (it and its ancestors then make the tree's
// spatial selection), false when the dialog was cancelled.
bool RunTreeSelectionDialog(CXIfcTree& tree);

void InitTreeDialogState();
void FreeTreeDialogState();
bool OpenTreeViewDialog(int32_t modal);
// The structure dialog a save shows over its own tree, the tree lent for
// the dialog's run: true when the user closed it with OK, which keeps the
// save's site choice to what the tree holds and stores the tree.
bool RunSaveStructureDialog(CXIfcTree& tree);
// Answers whether a viewer was open, and closes a modeless one.
bool CloseTreeViewer();
bool TreeViewerIsOpen();
// The tree an open tree viewer shows, none when no viewer is open.
CXIfcTree* ViewerTree();

}  // namespace tree
