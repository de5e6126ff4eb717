// The IFC tree viewer: what the tree tells the viewers that show it, and
// the tree dialogs. Until the dialogs are built no viewer opens: opening
// one says in the report that it is not available.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

namespace tree {

class CXIfcTree;
class IFCTreeNode;

// A view of one tree. It attaches itself to the tree it shows and detaches
// before it goes; the tree detaches every viewer still attached when it is
// deleted itself.
class CXIfcTreeViewer {
 public:
  CXIfcTreeViewer() = default;
  virtual ~CXIfcTreeViewer();
  CXIfcTreeViewer(const CXIfcTreeViewer&) = delete;
  CXIfcTreeViewer& operator=(const CXIfcTreeViewer&) = delete;

  void Attach(CXIfcTree& tree);
  // Nothing when not attached.
  void Detach();
  CXIfcTree* Tree() const { return tree_; }

  virtual void NodeAdded(IFCTreeNode& node);
  // The row that showed a removed node; -1 when the viewer did not show it.
  virtual void RemoveRow(int32_t item);
  virtual void UpdateNode(int32_t item, const CXString& name);

 private:
  CXIfcTree* tree_ = nullptr;
};

void InitTreeDialogState();
void FreeTreeDialogState();
bool OpenTreeViewDialog(int32_t modal);
// Answers whether a viewer was open, and closes a modeless one.
bool CloseTreeViewer();
bool TreeViewerIsOpen();
// The tree an open tree viewer shows, none when no viewer is open.
CXIfcTree* ViewerTree();

}  // namespace tree
