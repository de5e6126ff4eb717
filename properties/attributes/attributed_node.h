// What the attribute and property code needs of the IFC tree: a node with
// its attribute set, its name and class id and its list of property sets,
// and the tree viewer's answer which node a row shows. The tree's node and
// viewer classes implement these; the factories, handlers and panels here
// reach the tree only through them.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

class CXAttributeSet;
class CXPropertySet;
class CXPropertySetFactory;

// The class id of a property-set node.
inline constexpr int32_t kPropertySetNodeClassId = 119;

class CXAttributedNode {
 public:
  CXAttributedNode() = default;
  virtual ~CXAttributedNode();
  CXAttributedNode(const CXAttributedNode&) = delete;
  CXAttributedNode& operator=(const CXAttributedNode&) = delete;

  virtual CXAttributeSet& GetAttributeSet() = 0;
  virtual CXString GetName() const = 0;
  virtual int32_t ClassId() const = 0;
  // Nodes of real IFC objects have long names and property sets.
  virtual bool IsRealObjectNode() const;
  // The node's name; with the flag also the text of its Name attribute,
  // and the node counts as changed.
  virtual void SetName(const char* name, bool withAttribute);
  // The text of its LongName attribute, when it has one.
  virtual void SetLongName(const char* name);
  // Every viewer row that shows the node takes the node's name again.
  virtual void UpdateViewerRows();

  // The node's property sets in order; entries may be null.
  virtual int32_t PropertySetCount() const;
  virtual CXPropertySet* PropertySetAt(int32_t i) const;
  // Takes the set at the end; false, the set still the caller's, when the
  // node keeps no property sets or cannot hold another.
  virtual bool AppendPropertySet(CXPropertySet* set);

  // A set of that name made by the factory and appended (no test for a set
  // of the same name); null when the factory makes none.
  CXPropertySet* AddPropertySet(CXPropertySetFactory& factory, const CXString& name);
  // The first set whose Name equals the name with case, or null.
  CXPropertySet* FindPropertySet(const CXString& name) const;
};

// The tree viewer, by its rows.
class CXNodeViewer {
 public:
  CXNodeViewer() = default;
  virtual ~CXNodeViewer();
  CXNodeViewer(const CXNodeViewer&) = delete;
  CXNodeViewer& operator=(const CXNodeViewer&) = delete;

  // The node a row shows, null when none.
  virtual CXAttributedNode* NodeAtRow(int32_t row) = 0;
  // The id of that node, -1 when the row shows none.
  virtual int32_t RowNodeId(int32_t row) = 0;
};
