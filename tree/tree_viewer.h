// The IFC tree viewer. Until it is built no viewer opens: opening one says
// in the report that it is not available.
#pragma once

#include <cstdint>

#include "tree/ifc_tree.h"

namespace tree {

void InitTreeDialogState();
void FreeTreeDialogState();
bool OpenTreeViewDialog(int32_t modal);
// Answers whether a viewer was open, and closes a modeless one.
bool CloseTreeViewer();
bool TreeViewerIsOpen();
// The tree an open tree viewer shows, none when no viewer is open.
CXIfcTree* ViewerTree();

}  // namespace tree
