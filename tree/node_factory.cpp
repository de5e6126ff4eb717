/*
 * Turns a class id and a naming mode into a new tree node. CreateNode looks up the kind's row,
 * composes a name from host texts with built-in fallbacks and allocates the matching class; it
 * then sets the link flag, builds attributes on request and names the node. A property set node
 * also gets a set of the same name. Row and class come from separate places, and an id needs both
 * to yield a node.
 */
#include "tree/node_factory.h"

#include <memory>
#include <new>

namespace tree {
namespace {

IFCTreeNode* NewNodeOfClass(int32_t classId) {
  switch (classId) {
    case kFileNode: return new IFCTreeNode_File;
    case kGroupsNode: return new IFCTreeNode_Groups;
    case kZonesNode: return new IFCTreeNode_Zones;
    case kContainmentNode: return new IFCTreeNode_Contmnt;
    case kGroupingNode: return new IFCTreeNode_Grouping;
    case kPsetsNode: return new IFCTreeNode_Psets;
    case kZoneNode: return new IFCZoneTreeNode;
    case kStairNode: return new IFCStairTreeNode;
    case kStairFlightNode: return new IFCStairFlightTreeNode;
    case kSlabNode: return new IFCSlabTreeNode;
    case kRampNode: return new IFCRampTreeNode;
    case kRampFlightNode: return new IFCRampFlightTreeNode;
    case kWallNode: return new IFCWallTreeNode;
    case kColumnNode: return new IFCColumnTreeNode;
    case kBeamNode: return new IFCBeamTreeNode;
    case kWindowNode: return new IFCWindowTreeNode;
    case kDoorNode: return new IFCDoorTreeNode;
    case kCoveringNode: return new IFCCoveringTreeNode;
    case kPropertySetNode: return new IFCPropertySetTreeNode;
    case kNotHandledNode: return new IFCElementNotHandledTreeNode;
    default: break;
  }
  if (classId == kProjectNode) return new IFCProjectTreeNode;
  if (classId == kSiteNode) return new IFCSiteTreeNode;
  if (classId == kBuildingNode) return new IFCBuildingTreeNode;
  if (classId == kStoreyNode) return new IFCBuildingStoreyTreeNode;
  if (classId == kSpaceNode) return new IFCSpaceTreeNode;
  return nullptr;
}

bool IsStructural(int32_t classId) { return classId >= kFileNode && classId <= kGroupingNode; }

}  // namespace

CXTreeNodeFactory::~CXTreeNodeFactory() = default;

// The text starts as "" so that, when the host puts nothing there, the length is 0 and the
// fallback is taken.
CXString ProgressText(int16_t item, const char* fallback) {
  IFCXString text;
  text.Assign("");
  text.PutProgressText(item);
  if (text.GetLength() == 0) text.Assign(fallback);
  return CXString(text.GetText());
}

// With a nameItem of 0 the host is not asked: the property sets node takes "Property sets"
// straight from its row.
CXString KindText(const NodeKind& kind) {
  return kind.nameItem ? ProgressText(kind.nameItem, kind.defaultName) : CXString(kind.defaultName);
}

IFCTreeNodeFactory& IFCTreeNodeFactory::Get() {
  static IFCTreeNodeFactory factory;
  return factory;
}

CXStreamableTreeNode* IFCTreeNodeFactory::CreateNode(int32_t classId, int32_t namingMode, bool buildAttributes,
                                                     const CXString* text) {
  // An exception ends as a null result, and the unique_ptr frees a half-built node on the way.
  try {
    const NodeKind* kind = FindNodeKind(classId);
    if (!kind || classId == kGroupNode) return nullptr;
    CXString nameText("");
    // The comma keeps both steps under the if. The trailing space lets the kind's text follow:
    // "New " and "Wall" give "New Wall".
    if (namingMode == kNameNew) nameText = ProgressText(36, "New"), nameText.AppendChar(' ');
    if (namingMode == kNameDefault) nameText = ProgressText(35, "Default"), nameText.AppendChar(' ');
    if (namingMode == kNameGiven && text) nameText = *text;
    std::unique_ptr<IFCTreeNode> node(NewNodeOfClass(classId));
    if (!node) return nullptr;
    bool named = false;
    // Structural nodes replace nameText, so the naming mode has no effect on them, not even
    // kNameNone.
    if (IsStructural(classId)) {
      nameText = KindText(*kind);
      named = true;
    } else if (classId == kPsetsNode) {
      nameText.Append("Property sets");
      named = true;
    } else if (classId == kPropertySetNode) {
      // A passed text wins in every mode; without one, the prefix from above or an empty name
      // stays.
      if (text) nameText = *text;
      named = true;
    } else if (namingMode != kNameNone) {
      if (namingMode != kNameGiven) nameText.AppendString(KindText(*kind));
      named = true;
    }
    if (IFCRealObjectNode* real = AsRealObject(node.get())) {
      real->keepsHostLinks = kind->keepsHostLinks;
      if (buildAttributes) real->BuildAttributes(*GetAttributeSetFactory());
    }
    if (named) node->SetName(nameText.GetText(), true);
    if (classId == kPropertySetNode) {
      auto* real = static_cast<IFCRealObjectNode*>(node.get());
      CXPropertySet* set = GetPropertySetFactory()->CreatePropertySet(nameText, nullptr);
      // A refused set was not taken by the node, so it is freed here.
      if (set && !real->AddPropertySetIfNew(set)) delete set;
    }
    return node.release();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tree
