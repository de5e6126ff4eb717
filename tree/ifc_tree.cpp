#include "tree/ifc_tree.h"

namespace tree {

CXIfcTree::~CXIfcTree() = default;
CXIfcTree* CreateIfcTree() { return nullptr; }

}  // namespace tree
