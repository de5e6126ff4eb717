// The tree in the project's add-on data.
#include "tree/ifc_tree.h"

namespace tree {

// The tree is not kept in the project yet: a load finds none.
bool CXIfcTree::Load(bool* missing) {
  if (!missing) return false;
  *missing = true;
  return true;
}

bool CXIfcTree::Save() { return true; }

void CXIfcTree::WriteNodes(CXStream&) const {}
bool CXIfcTree::ReadNodes(CXStream&) { return false; }
void CXIfcTree::WriteSpatialSelection(CXStream&) const {}
bool CXIfcTree::ReadSpatialSelection(CXStream&) { return false; }

}  // namespace tree
