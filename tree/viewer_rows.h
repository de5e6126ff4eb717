// The row objects of a tree viewer: one per item of the tree-view control,
// of the kind the row shows (a tree node, a heading, an attribute, a
// property set, a placeholder, a member reference, a complex property, a
// collector).
#pragma once

#include <cstdint>

class CXPropertyComplex;

namespace tree {

class CXIfcTreeViewer;
class IFCTreeNode;

enum RowKind : int32_t {
  kRowRealIfc = 1,
  kRowAttribute = 2,
  kRowPropertyGroup = 3,
  kRowProperty = 4,
  kRowAttribTag = 5,
  kRowPropTag = 6,
  kRowDummy = 7,
  kRowReference = 8,
  kRowPropComplx = 9,
  kRowCollector = 10,
};

// The icon the host gives a row without an icon of its own.
constexpr int32_t kPlainRowIcon = 5;

class IFCTreeViewerNode {
 public:
  IFCTreeViewerNode(int32_t kind, int32_t item, CXIfcTreeViewer* viewer) : kind_(kind), item_(item), viewer_(viewer) {}
  virtual ~IFCTreeViewerNode() = default;
  IFCTreeViewerNode(const IFCTreeViewerNode&) = delete;
  IFCTreeViewerNode& operator=(const IFCTreeViewerNode&) = delete;

  virtual int32_t IconId() const;
  // Whether the row may go (its own part done): true when it has nothing
  // to delete.
  virtual bool Delete() { return true; }
  virtual bool CanDelete() const { return false; }
  virtual bool CanCreate() const { return false; }
  virtual bool HasLinkedElements() const { return false; }
  // The kinds that can be made under the row, as the entries of the
  // dialog's popup (their values the class ids); false when there are none.
  virtual bool FillCreatePopup(int16_t, int16_t) { return true; }
  // Makes the node of the popup's chosen entry under the row's node.
  virtual bool CreateChild(int16_t, int16_t) { return false; }
  // 0 when the row takes the other row dropped on it, 1 when it refuses.
  virtual int32_t AcceptsDrop(const IFCTreeViewerNode&) const { return 1; }
  // What a drop the row accepted does; 0 when nothing came of it.
  virtual int32_t Drop(const IFCTreeViewerNode&) { return 0; }
  // The complex property a complex-property row shows, null for the other
  // kinds and when the nearest node row's node no longer owns it.
  virtual CXPropertyComplex* Complex() const { return nullptr; }

  int32_t Kind() const { return kind_; }
  int32_t Item() const { return item_; }
  // The node id of a node row or a reference row, -1 for the others.
  int32_t NodeId() const { return nodeId; }
  // The row's number in its viewer, -1 when it has none.
  int32_t Row() const;
  CXIfcTreeViewer* Viewer() const { return viewer_; }
  // The key of a collector row.
  int32_t key = -1;
  int32_t nodeId = -1;

 protected:
  // The node the row names, null when the tree no longer holds it.
  IFCTreeNode* Node() const;

 private:
  int32_t kind_;
  int32_t item_;
  CXIfcTreeViewer* viewer_;
};

// A row of the kind (1 to 10); null for another kind or without memory.
IFCTreeViewerNode* NewRow(int32_t kind, int32_t item, CXIfcTreeViewer* viewer, int32_t nodeId);
// The complex property a new complex-property row shows; false for a row
// of another kind.
bool SetRowComplex(IFCTreeViewerNode& row, CXPropertyComplex* complex);

}  // namespace tree
