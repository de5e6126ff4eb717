// The node table of one tree: it owns the nodes, hands out their indices,
// reuses the lowest free index and counts the nodes of each type code.
//
// Every link is followed through a checked lookup and every walk is bounded
// by the table's size, so links read back from stored data can neither make
// a walk run forever nor reach a node that is not there; CheckLinks tells a
// reader whether a tree it stored with SetNode is whole.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/foundation/paged_array.h"
#include "addon/foundation/tree_node.h"

struct CounterEntry {
  int32_t typeCode;
  int32_t count;
};

// Nodes per type code, in the order the codes were first seen.
class CXTreeObjectCounter {
 public:
  CXTreeObjectCounter();
  virtual ~CXTreeObjectCounter();
  CXTreeObjectCounter(const CXTreeObjectCounter&) = delete;
  CXTreeObjectCounter& operator=(const CXTreeObjectCounter&) = delete;

  int32_t Find(int32_t code) const;
  int32_t GetCount(int32_t code) const;
  // Both answer the count before; an entry stays when it reaches 0.
  int32_t Add(const CXTreeNode* node);
  int32_t Remove(const CXTreeNode* node);
  void Clear() { entries_.Clear(); }
  int32_t Kinds() const { return entries_.Count(); }

 private:
  CXPagedArray<CounterEntry> entries_;
};

class CXTreeNodeTable {
 public:
  CXTreeNodeTable();
  ~CXTreeNodeTable();
  CXTreeNodeTable(const CXTreeNodeTable&) = delete;
  CXTreeNodeTable& operator=(const CXTreeNodeTable&) = delete;

  // Takes the node as the last child of the parent (a root without one);
  // null, the node not taken, when it cannot be stored or the parent is not
  // a node of this table.
  CXTreeNode* AddNode(CXTreeNode* node, CXTreeNode* parent);
  // Stores a node read back from a stream at its stored index, links
  // untouched. The table grows by one slot at a time, so i may name a free
  // slot or the end only; false, the node not taken, for any other index.
  [[nodiscard]] bool SetNode(int32_t i, CXTreeNode* node);
  int32_t FindFreeSlot() const;
  bool IsValidIndex(int32_t i) const { return i >= 0 && i < nodes_.Count(); }
  bool IsLeaf(int32_t i) const;
  bool RemoveLeaf(int32_t i);
  bool DeleteNode(int32_t i, bool withSubtree);
  // The node becomes the first child of the parent; refused for a parent in
  // the node's own subtree.
  bool AttachNode(CXTreeNode* parent, CXTreeNode* node);
  bool MoveNode(int32_t parentIndex, int32_t nodeIndex);
  bool AttachUnder(int32_t parentIndex, CXTreeNode* node);
  void DeleteAllNodes();
  void Clear();

  // Every link names a stored node, every sibling ring closes and holds
  // exactly the children of its parent, roots are rings of one, and no node
  // is its own ancestor.
  bool CheckLinks() const;

  // The node in slot i, or null.
  CXTreeNode* GetNode(int32_t i) const;
  int32_t Count() const { return nodes_.Count(); }
  int32_t FreeSlots() const { return freeSlots_; }
  const CXTreeObjectCounter& Counter() const { return counter_; }

 private:
  bool Holds(const CXTreeNode* node) const;
  // The children of node i in ring order; false when the ring is broken.
  bool CollectChildren(int32_t i, std::vector<int32_t>& children) const;
  bool DeleteSubtree(int32_t i);
  void Freed(int32_t i);

  CXPagedArray<CXTreeNode*> nodes_;
  int32_t freeSlots_ = 0;
  // No slot below it is free, so the search for the lowest free slot starts
  // there instead of at 0.
  mutable int32_t freeHint_ = 0;
  CXTreeObjectCounter counter_;
};
