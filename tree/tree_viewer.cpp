/*
 * Keeps one open flag for the tree viewer, cleared at load and unload through a static object; a
 * request to open only reports and returns false.
 */
#include "tree/tree_viewer.h"

#include "exchange/session/session.h"
#include "tree/ifc_tree.h"

namespace tree {
namespace {

bool g_treeViewerOpen = false;

// The tree viewer's holder lives from load to unload.
struct TreeViewerHolder {
  TreeViewerHolder() { InitTreeDialogState(); }
  ~TreeViewerHolder() { FreeTreeDialogState(); }
};

}  // namespace

const TreeViewerHolder g_treeViewerHolder;

void InitTreeDialogState() { g_treeViewerOpen = false; }
void FreeTreeDialogState() { g_treeViewerOpen = false; }
bool OpenTreeViewDialog(int32_t) {
  exchange::ReportNotAvailable("The IFC tree viewer");
  return false;
}
bool CloseTreeViewer() {
  // Read before the flag is cleared, so a second close in a row answers false.
  const bool wasOpen = g_treeViewerOpen;
  g_treeViewerOpen = false;
  return wasOpen;
}
bool TreeViewerIsOpen() { return g_treeViewerOpen; }
CXIfcTree* ViewerTree() { return nullptr; }

}  // namespace tree
