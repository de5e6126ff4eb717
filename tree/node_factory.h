// The factory of the tree's nodes: a node of a class id with its kind's
// default name, host-link flag and, on request, its attribute set.
#pragma once

#include <cstdint>

#include "tree/tree_nodes.h"

namespace tree {

// How a new node is named: none, the kind's text, "New " or "Default " and
// the kind's text, or the text passed in.
enum : int32_t { kNameNone = 0, kNameKind = 1, kNameNew = 2, kNameDefault = 3, kNameGiven = 4 };

class CXTreeNodeFactory {
 public:
  CXTreeNodeFactory() = default;
  virtual ~CXTreeNodeFactory();
  CXTreeNodeFactory(const CXTreeNodeFactory&) = delete;
  CXTreeNodeFactory& operator=(const CXTreeNodeFactory&) = delete;
  virtual CXStreamableTreeNode* CreateNode(int32_t classId, int32_t namingMode, bool buildAttributes,
                                           const CXString* text) = 0;
};

class IFCTreeNodeFactory : public CXTreeNodeFactory {
 public:
  // A new node the caller owns; null for a class id the tree does not make
  // and when making it fails.
  CXStreamableTreeNode* CreateNode(int32_t classId, int32_t namingMode, bool buildAttributes,
                                   const CXString* text) override;
  // The one factory of the process.
  static IFCTreeNodeFactory& Get();
};

// The kind's text: item of text list 135, or the table's text without it.
CXString KindText(const NodeKind& kind);
// Item of text list 135, or the fallback when the host has none.
CXString ProgressText(int16_t item, const char* fallback);

}  // namespace tree
