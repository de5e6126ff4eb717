// What the export takes from the IFC tree's nodes of the spatial structure:
// the GlobalId a node keeps, and a node's stored attributes written into
// the instance it stands for.
#pragma once

#include <string>

#include "exchange/session/session.h"
#include "tree/tree.h"

namespace exchange {

// The node's text (the GlobalId of its instance); "" without a node.
std::string NodeText(const tree::CXIfcTree& tree, int32_t node);
// Through the tree's part of the export table; what the node throws is the
// node's business and does not stop the export.
void ApplyTreeNode(ExportContext& context, int32_t node, const ifc::IfcHandle& instance);

}  // namespace exchange
