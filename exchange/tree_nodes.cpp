/*
 * Gives a tree node's GlobalId as text, and hands nodes to the installed export hook, doing
 * nothing without a hook or for a negative node.
 */
#include "exchange/tree_nodes.h"

namespace exchange {

std::string NodeText(const tree::CXIfcTree& tree, int32_t node) {
  const tree::IFCRealObjectNode* n = tree.AtNode(node);
  return n ? std::string(n->ifcRef.GlobalId.GetText()) : std::string();
}

void ApplyTreeNode(ExportContext& context, int32_t node, const ifc::IfcHandle& instance) {
  const auto apply = GetExportSeams().applyTreeNode;
  if (!apply || node < 0) return;
  try {
    apply(context, node, instance);
  } catch (...) {
  }
}

}  // namespace exchange
