// The nodes of the IFC tree: the structural folders, and the nodes of real
// IFC objects (project, sites, buildings, storeys, spaces, elements, zones,
// property sets) with their instance identity, attribute set, property sets
// and links to the host elements they stand for. Each node writes and reads
// its own record; the kind table ties every class id to its IFC entity name,
// icon, attribute operations and default property sets.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/foundation/foundation.h"
#include "properties/properties.h"
#include "step/typed/typed.h"
#include "tree/instance_global_id.h"
#include "tree/node_lists.h"

namespace tree {

class CXIfcTree;
class CXIfcTreeViewer;

// Class ids of the nodes; four-character codes read with the first letter
// in the most significant byte.
enum : int32_t {
  kFileNode = 100,
  kGroupsNode = 101,
  kZonesNode = 102,
  kContainmentNode = 103,
  kGroupingNode = 104,
  kZoneNode = 105,
  kGroupNode = 106,
  kStairNode = 107,
  kStairFlightNode = 108,
  kSlabNode = 109,
  kRampNode = 110,
  kRampFlightNode = 111,
  kWallNode = 112,
  kColumnNode = 113,
  kBeamNode = 114,
  kWindowNode = 115,
  kDoorNode = 116,
  kCoveringNode = 117,
  kPsetsNode = 118,
  kPropertySetNode = 119,
  kNotHandledNode = 120,
};
inline constexpr int32_t kProjectNode = TypeCodeOf("IFPN");
inline constexpr int32_t kSiteNode = TypeCodeOf("IFSN");
inline constexpr int32_t kBuildingNode = TypeCodeOf("IFBN");
inline constexpr int32_t kStoreyNode = TypeCodeOf("IFTN");
inline constexpr int32_t kSpaceNode = TypeCodeOf("IFSP");
inline constexpr int32_t kAbstractNode = TypeCodeOf("IFDN");
inline constexpr int32_t kLegacyNode = TypeCodeOf("IFAN");

// Attribute ids the tree sets itself.
enum : int32_t { kAttrGlobalId = 1, kAttrName = 2, kAttrLongName = 4, kAttrPredefinedType = 29 };

// What one kind of node is.
struct NodeKind {
  int32_t classId;
  const char* typeName;  // IFC entity; "" for structural kinds and the site
  int32_t icon;
  int32_t iconComplex;  // site, building, space: complex and partial
  int32_t iconPartial;
  bool realObject;
  bool keepsHostLinks;
  int16_t nameItem;  // item of text list 135, 0 for none
  const char* defaultName;  // the item's text, for a host without the list
  std::vector<const char*> defaultPsets;
};

// The kind of a class id, null for a class the tree does not make.
const NodeKind* FindNodeKind(int32_t classId);
// Every kind in the table's order.
const std::vector<NodeKind>& NodeKinds();

// The text cut for a field of n characters: the first n - 3 and "...".
CXString ShortenText(const char* text, int32_t n);
// Whether the text ends in "..." (a text shortened for the host).
bool IsShortenedText(const char* text);

struct ViewerItem {
  CXIfcTreeViewer* viewer = nullptr;
  int32_t item = -1;
};

class IFCTreeNode : public CXStreamableTreeNode {
 public:
  IFCTreeNode() = default;
  ~IFCTreeNode() override;
  IFCTreeNode(const IFCTreeNode&) = delete;
  IFCTreeNode& operator=(const IFCTreeNode&) = delete;

  int32_t TypeCode() const override { return ClassId(); }
  virtual int32_t ClassId() const = 0;
  // The record of the stream's version; false when the stream cannot hold
  // it (the node then holds what was read before).
  bool Read(CXStream& stream) override;
  bool Write(CXStream& stream) const override;
  virtual void SetName(const char* text, bool alsoAttribute);
  virtual int32_t IconId() const;
  virtual bool CanDelete() const { return false; }
  // Appends the name the tree shows.
  virtual void GetName(CXString& out) const;
  virtual bool IsRealObject() const { return false; }

  void SetViewerItem(CXIfcTreeViewer* viewer, int32_t item);
  int32_t GetViewerItem(const CXIfcTreeViewer* viewer) const;
  int32_t FindViewerEntry(const CXIfcTreeViewer* viewer, int32_t* firstFree) const;
  // The viewer's entry becomes free (the viewer detached).
  void ClearViewerItem(const CXIfcTreeViewer* viewer);

  const CXString& Name() const { return name; }
  const NodeKind* Kind() const { return FindNodeKind(ClassId()); }

  CXString name;
  PackedList<ViewerItem> viewerItems;
  // The tree that holds the node; null while it is in none.
  CXIfcTree* owner = nullptr;

 protected:
  bool ReadLinksAndName(CXStream& stream);
};

// The folders of the tree: file root, containment, grouping, zones, groups,
// property sets.
class IFCStructuralNode : public IFCTreeNode {
 public:
  explicit IFCStructuralNode(int32_t classId) : classId_(classId) {}
  int32_t ClassId() const override { return classId_; }

 private:
  int32_t classId_;
};

#define PL_STRUCTURAL_NODE(cls, id)          \
  class cls : public IFCStructuralNode {     \
   public:                                   \
    cls() : IFCStructuralNode(id) {}         \
  };
PL_STRUCTURAL_NODE(IFCTreeNode_File, kFileNode)
PL_STRUCTURAL_NODE(IFCTreeNode_Groups, kGroupsNode)
PL_STRUCTURAL_NODE(IFCTreeNode_Zones, kZonesNode)
PL_STRUCTURAL_NODE(IFCTreeNode_Contmnt, kContainmentNode)
PL_STRUCTURAL_NODE(IFCTreeNode_Grouping, kGroupingNode)
PL_STRUCTURAL_NODE(IFCTreeNode_Psets, kPsetsNode)
#undef PL_STRUCTURAL_NODE

// The number first: the GlobalId's 23 bytes end the struct, and a node
// puts a flag in the byte after them.
struct IfcInstanceRef {
  int32_t instanceNumber = 0;
  InstanceGlobalId GlobalId;
};

struct HostElementLink {
  int32_t uniqueId = 0;
  int32_t elementType = 0;
};

class IFCRealObjectNode : public IFCTreeNode, public CXAttributedNode {
 public:
  IFCRealObjectNode();
  ~IFCRealObjectNode() override;

  using IFCTreeNode::GetName;
  int32_t ClassId() const override = 0;
  bool Read(CXStream& stream) override;
  bool Write(CXStream& stream) const override;
  void SetName(const char* text, bool alsoAttribute) override;
  bool IsRealObject() const override { return true; }

  virtual void BuildAttributes(CXAttributeSetFactory& factory);
  virtual void ReadAttributes(CXAttributeHandler& handler);
  void SetLongName(const char* text) override;
  virtual bool AddMember(int32_t) { return false; }
  virtual void RemoveMember(int32_t) {}
  virtual void WriteAttributes(CXAttributeHandler& handler);
  virtual bool AddDefaultPsets(std::vector<CXString>* list);
  virtual int32_t MemberCount() const { return 0; }
  virtual int32_t MemberAt(int32_t) const { return -1; }
  virtual const char* GetLongName() const;
  virtual const char* IfcTypeName() const;

  bool HasHostElement(int32_t uniqueId) const;
  void ShowInViewer(int32_t uniqueId, int32_t elementType);
  void ImportProperties(CXPropertyHandler& handler);
  void ExportProperties(CXPropertyHandler& handler);
  bool AddPropertySetIfNew(CXPropertySet* set);
  void DeletePropertySets();

  // What the attribute and property code asks of a node.
  CXAttributeSet& GetAttributeSet() override { return attributes; }
  CXString GetName() const override;
  bool IsRealObjectNode() const override { return true; }
  void UpdateViewerRows() override;
  int32_t PropertySetCount() const override { return int32_t(propertySets.size()); }
  CXPropertySet* PropertySetAt(int32_t i) const override;
  bool AppendPropertySet(CXPropertySet* set) override;

  // The flag lies in the instance's last word, after the GlobalId, and the
  // host links fill the words up to the attribute set's 8-byte alignment:
  // a wall's node takes 184 bytes.
  [[no_unique_address]] IfcInstanceRef ifcRef;
  bool keepsHostLinks = false;
  FirstInlineList<HostElementLink> hostLinks;
  CXAttributeSet attributes;
  PackedList<CXPropertySet*> propertySets;
  ifc::IfcHandle exportedInstance;

 protected:
  // The name passed on to the host elements the node stands for.
  virtual void RenameHost() {}
  // The kind's extra record fields after the common ones.
  virtual bool ReadTail(CXStream&) { return true; }
  virtual void WriteTail(CXStream&) const {}
  // A real-object node's text field of the host element of its one link.
  void RenameHostElement(int32_t kindType, int32_t alternativeType);
};

// A real-object kind of its own class id.
template <int32_t Id>
class IFCKindNode : public IFCRealObjectNode {
 public:
  int32_t ClassId() const override { return Id; }
};

class IFCProjectTreeNode : public IFCKindNode<kProjectNode> {};
class IFCPropertySetTreeNode : public IFCKindNode<kPropertySetNode> {
 public:
  const char* GetLongName() const override { return nullptr; }
  void SetLongName(const char*) override {}
};

class IFCBuildingStoreyTreeNode : public IFCKindNode<kStoreyNode> {
 protected:
  void RenameHost() override;
};

// Site, building and space: their composition chooses the icon.
class IFCComplexTreeNode : public IFCRealObjectNode {
 public:
  int32_t IconId() const override;
  int32_t composition = 0;

 protected:
  bool ReadTail(CXStream& stream) override;
  void WriteTail(CXStream& stream) const override;
};

class IFCSiteTreeNode : public IFCComplexTreeNode {
 public:
  int32_t ClassId() const override { return kSiteNode; }
  const char* IfcTypeName() const override { return ""; }
};
class IFCBuildingTreeNode : public IFCComplexTreeNode {
 public:
  int32_t ClassId() const override { return kBuildingNode; }
};
class IFCSpaceTreeNode : public IFCComplexTreeNode {
 public:
  int32_t ClassId() const override { return kSpaceNode; }
  using IFCRealObjectNode::GetName;
  void GetName(CXString& out) const override;
  void SetLongName(const char* text) override;

 protected:
  void RenameHost() override;
};

class IFCGroupTreeNode : public IFCRealObjectNode {
 public:
  int32_t ClassId() const override { return kGroupNode; }
  bool CanDelete() const override { return true; }
  bool AddMember(int32_t id) override;
  void RemoveMember(int32_t id) override;
  int32_t MemberCount() const override { return int32_t(members.size()); }
  int32_t MemberAt(int32_t index) const override;

  std::vector<int32_t> members;

 protected:
  bool ReadTail(CXStream& stream) override;
  void WriteTail(CXStream& stream) const override;
};
class IFCZoneTreeNode : public IFCGroupTreeNode {
 public:
  int32_t ClassId() const override { return kZoneNode; }
};

class IFCElementTreeNode : public IFCRealObjectNode {};
class IFCElementNotHandledTreeNode : public IFCElementTreeNode {
 public:
  int32_t ClassId() const override { return kNotHandledNode; }
  using IFCRealObjectNode::GetName;
  void GetName(CXString& out) const override;
};
class IFCBldgElementTreeNode : public IFCElementTreeNode {};

// A building element whose name goes to the text field of its host
// element of the given type (or the alternative one).
template <int32_t Id, int32_t HostType, int32_t AltType = HostType>
class IFCHostElementNode : public IFCBldgElementTreeNode {
 public:
  int32_t ClassId() const override { return Id; }

 protected:
  void RenameHost() override { RenameHostElement(HostType, AltType); }
};
template <int32_t Id>
class IFCPlainElementNode : public IFCBldgElementTreeNode {
 public:
  int32_t ClassId() const override { return Id; }
};

class IFCWallTreeNode : public IFCHostElementNode<kWallNode, 1> {};
class IFCColumnTreeNode : public IFCHostElementNode<kColumnNode, 2> {};
class IFCBeamTreeNode : public IFCHostElementNode<kBeamNode, 3> {};
class IFCWindowTreeNode : public IFCHostElementNode<kWindowNode, 4> {};
class IFCDoorTreeNode : public IFCHostElementNode<kDoorNode, 5> {};
class IFCCoveringTreeNode : public IFCHostElementNode<kCoveringNode, 6> {};
class IFCSlabTreeNode : public IFCHostElementNode<kSlabNode, 8, 9> {};
class IFCStairTreeNode : public IFCPlainElementNode<kStairNode> {};
class IFCStairFlightTreeNode : public IFCPlainElementNode<kStairFlightNode> {};
class IFCRampTreeNode : public IFCPlainElementNode<kRampNode> {};
class IFCRampFlightTreeNode : public IFCPlainElementNode<kRampFlightNode> {};

// The node as a real-object node, null for any other.
inline IFCRealObjectNode* AsRealObject(CXTreeNode* node) {
  auto* n = NodeCast<IFCTreeNode>(node);
  return n && n->IsRealObject() ? static_cast<IFCRealObjectNode*>(n) : nullptr;
}

}  // namespace tree
