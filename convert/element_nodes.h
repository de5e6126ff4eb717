// The IFC tree nodes of imported elements: the node of an element that a
// converter made into a host element (under its story's storey node), and
// the node of class 120 that keeps an element no converter takes visible in
// the tree (under the node of the storey the import works on, else of its
// building, site or project).
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"
#include "tree/tree.h"

namespace convert {

using tree::kBeamNode;
using tree::kColumnNode;
using tree::kCoveringNode;
using tree::kDoorNode;
using tree::kNotHandledNode;
using tree::kRampFlightNode;
using tree::kRampNode;
using tree::kSpaceNode;
using tree::kStairFlightNode;
using tree::kStairNode;
using tree::kWallNode;
using tree::kWindowNode;

// The upper-case name of the instance's leaf entity; empty for a complex
// instance or one without a layout.
const char* LeafEntityName(const ifc::IfcInstance* instance);

// The node under which the import hangs an element no converter takes:
// the storey's, else the building's, site's or project's, found by their
// GlobalIds; -1 for none.
int32_t ElementParentNode(exchange::ImportContext& context, const tree::CXIfcTree& tree);

// The node of the element made in entry i from the object; null without a
// host tree or a storey node.
tree::IFCRealObjectNode* AddImportedElement(exchange::ImportContext& context, int32_t elementType, int32_t nodeClass,
                                            ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object,
                                            const char* globalId);

// The node of the element in entry i, of that class (0: of any), writes
// its attributes and property sets into the instance this save made or
// kept for the element; null without a host tree or such a node.
tree::IFCRealObjectNode* ExportElementNode(exchange::ExportContext& context, int32_t nodeClass, ElemRecArray records,
                                           int32_t i, const ifc::IfcHandle& instance);

// A node of class 120 for an element that becomes no host element, with
// its GlobalId, entity name, attributes and property sets; then every part
// of its aggregates goes to the dispatch.
void ImportNotHandledElement(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
// The node alone; null without a host tree or a parent node.
tree::IFCRealObjectNode* AddNotHandledElementNode(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);

}  // namespace convert
