/*
 * Keeps a tree's nodes in numbered slots and edits the links that join them into parent chains and
 * closed sibling rings. A node's ownIndex has to equal its slot, because membership checks and
 * ring edits go by it. Adding and moving look up every neighbour before changing a link, so a
 * refusal leaves the tree as it was. Deleting a node or subtree ends in RemoveLeaf, which keeps
 * ring, counter and free-slot bookkeeping in step. Nodes stored through SetNode bring their links
 * unchecked, so CheckLinks belongs after the last of them.
 */
#include "addon/foundation/tree_node_table.h"

#include <algorithm>

CXTreeObjectCounter::CXTreeObjectCounter() {
  entries_.SetDefaults(true);
  entries_.SetFill({0, 0});
  entries_.SetSpare({-1, -1});
}

CXTreeObjectCounter::~CXTreeObjectCounter() = default;

// A linear scan in order of first appearance; a code has one entry at most, since Add appends only
// after a miss here.
int32_t CXTreeObjectCounter::Find(int32_t code) const {
  for (int32_t k = 0; k < entries_.Count(); ++k)
    if (entries_.Get(k)->typeCode == code) return k;
  return -1;
}

int32_t CXTreeObjectCounter::GetCount(int32_t code) const {
  const int32_t k = Find(code);
  return k < 0 ? 0 : entries_.Get(k)->count;
}

// The first node of a code appends an entry of 1 and answers 0; the third answers 2 and leaves 3.
int32_t CXTreeObjectCounter::Add(const CXTreeNode* node) {
  if (!node) return 0;
  const int32_t code = node->TypeCode();
  const int32_t k = Find(code);
  if (k < 0) {
    entries_.Append({code, 1});
    return 0;
  }
  return entries_.Get(k)->count++;
}

int32_t CXTreeObjectCounter::Remove(const CXTreeNode* node) {
  if (!node) return 0;
  const int32_t k = Find(node->TypeCode());
  if (k < 0) return 0;
  return entries_.Get(k)->count--;
}

CXTreeNodeTable::CXTreeNodeTable() {
  nodes_.SetDefaults(true);
  nodes_.SetFill(nullptr);
  nodes_.SetSpare(nullptr);
}

CXTreeNodeTable::~CXTreeNodeTable() { Clear(); }

CXTreeNode* CXTreeNodeTable::GetNode(int32_t i) const { return *nodes_.Get(i); }

// The slot must hold this very pointer, so a node of another table is refused even when its
// ownIndex is in use here.
bool CXTreeNodeTable::Holds(const CXTreeNode* node) const {
  return node && GetNode(node->ownIndex) == node;
}

int32_t CXTreeNodeTable::FindFreeSlot() const {
  if (freeSlots_ <= 0) return -1;
  for (int32_t i = freeHint_; i < nodes_.Count(); ++i) {
    if (!GetNode(i)) {
      freeHint_ = i;
      return i;
    }
  }
  return -1;
}

// With no slot free the old hint is stale, so the freed slot replaces it even if higher; otherwise
// only a lower one does. Freeing 5, 2 and 7 in turn gives the hints 5, 2 and 2.
void CXTreeNodeTable::Freed(int32_t i) {
  if (freeSlots_ == 0 || i < freeHint_) freeHint_ = i;
  ++freeSlots_;
}

CXTreeNode* CXTreeNodeTable::AddNode(CXTreeNode* node, CXTreeNode* parent) {
  if (!node || (parent && !Holds(parent))) return nullptr;
  CXTreeNode* first = parent ? GetNode(parent->firstChild) : nullptr;
  CXTreeNode* last = first ? GetNode(first->prevSibling) : nullptr;
  // A first child whose ring is broken is refused here, before a slot is used.
  if (first && !last) return nullptr;
  int32_t a = FindFreeSlot();
  if (a >= 0) {
    *nodes_.Get(a) = node;
    --freeSlots_;
  } else {
    a = nodes_.Count();
    // An answer other than the address of slot a counts as a failed store; no link has been
    // touched yet.
    if (nodes_.Append(node) != nodes_.Get(a)) return nullptr;
  }
  node->ownIndex = a;
  if (parent) {
    if (!first) {
      node->nextSibling = node->prevSibling = a;
      parent->firstChild = a;
    } else {
      // The new node goes between last and first. With children 3 and 4, node 6 gets next 3 and
      // previous 4, and both neighbours point to 6. For an only child, first and last are the same
      // node and the result is a ring of two.
      node->nextSibling = first->ownIndex;
      node->prevSibling = last->ownIndex;
      first->prevSibling = a;
      last->nextSibling = a;
    }
    node->parent = parent->ownIndex;
  } else {
    node->nextSibling = node->prevSibling = a;
  }
  counter_.Add(node);
  return node;
}

bool CXTreeNodeTable::SetNode(int32_t i, CXTreeNode* node) {
  const int32_t count = nodes_.Count();
  if (i < 0 || i > count) return false;
  // Null may be appended too: it keeps a gap in the stored indices as a free slot, so later nodes
  // still land on their own index.
  if (i == count) {
    if (nodes_.Append(node) != nodes_.Get(i)) return false;
    if (node) {
      counter_.Add(node);
    } else {
      Freed(i);
    }
    return true;
  }
  if (GetNode(i)) return false;
  if (node) {
    *nodes_.Get(i) = node;
    --freeSlots_;
    counter_.Add(node);
  }
  return true;
}

bool CXTreeNodeTable::IsLeaf(int32_t i) const {
  const CXTreeNode* n = GetNode(i);
  return n && n->firstChild == -1;
}

bool CXTreeNodeTable::RemoveLeaf(int32_t i) {
  if (!IsLeaf(i)) return false;
  CXTreeNode* n = GetNode(i);
  CXTreeNode* parent = GetNode(n->parent);
  const bool alone = n->nextSibling == i || n->nextSibling == -1;
  if (alone) {
    if (parent && parent->firstChild == i) parent->firstChild = -1;
  } else {
    // Taking 3 out of the ring 3, 5, 8 links 8 and 5 to each other and makes 5 the first child.
    CXTreeNode* prev = GetNode(n->prevSibling);
    CXTreeNode* next = GetNode(n->nextSibling);
    if (!prev || !next) return false;
    prev->nextSibling = n->nextSibling;
    next->prevSibling = n->prevSibling;
    if (parent && parent->firstChild == i) parent->firstChild = n->nextSibling;
  }
  // The counter asks the node for its type code, so this must come before the delete.
  counter_.Remove(n);
  delete n;
  *nodes_.Get(i) = nullptr;
  Freed(i);
  return true;
}

bool CXTreeNodeTable::CollectChildren(int32_t i, std::vector<int32_t>& children) const {
  children.clear();
  const CXTreeNode* n = GetNode(i);
  if (!n || n->firstChild == -1) return n != nullptr;
  int32_t c = n->firstChild;
  do {
    const CXTreeNode* child = GetNode(c);
    // A ring that never returns to the first child, such as 2, 3, 3, would loop forever without
    // the size limit.
    if (!child || int32_t(children.size()) >= nodes_.Count()) return false;
    children.push_back(c);
    c = child->nextSibling;
  } while (c != n->firstChild);
  return true;
}

// Post-order without recursion, so that a deep tree cannot exhaust the
// stack; the whole subtree is gathered first, and a subtree whose links
// are broken or that reaches a node twice is left as it is.
bool CXTreeNodeTable::DeleteSubtree(int32_t i) {
  // Parents enter before their children, so the reverse removes children first: root 0 with
  // children 1 and 2, and 3 under 1, gives 0, 1, 3, 2 and is removed as 2, 3, 1, 0.
  std::vector<int32_t> order;
  std::vector<int32_t> pending{i};
  std::vector<int32_t> children;
  std::vector<bool> seen(size_t(nodes_.Count()), false);
  while (!pending.empty()) {
    const int32_t k = pending.back();
    pending.pop_back();
    if (seen[size_t(k)] || !CollectChildren(k, children)) return false;
    seen[size_t(k)] = true;
    order.push_back(k);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  bool removed = true;
  // RemoveLeaf stands left of the && so that one failure does not stop the remaining removals.
  for (auto k = order.rbegin(); k != order.rend(); ++k) removed = RemoveLeaf(*k) && removed;
  return removed;
}

bool CXTreeNodeTable::DeleteNode(int32_t i, bool withSubtree) {
  CXTreeNode* n = GetNode(i);
  if (!n) return false;
  if (n->firstChild == -1) return RemoveLeaf(i);
  // A root has no parent to hand its children to, so its subtree goes with it whatever withSubtree
  // says.
  if (withSubtree || n->parent == -1) return DeleteSubtree(i);
  std::vector<int32_t> children;
  if (!CollectChildren(i, children)) return false;
  // The indices were copied beforehand because each move rewires the ring being emptied. If a move
  // is refused, node i still has a child and stays.
  for (int32_t c : children) MoveNode(n->parent, c);
  return IsLeaf(i) && RemoveLeaf(i);
}

bool CXTreeNodeTable::AttachNode(CXTreeNode* parent, CXTreeNode* node) {
  if (!parent || !node || parent == node || node->parent == parent->ownIndex) return false;
  if (!Holds(parent) || !Holds(node)) return false;
  int32_t steps = 0;
  // Meeting the node among the parent's ancestors means the move would close a loop; the step
  // limit ends a parent chain that already loops.
  for (const CXTreeNode* a = GetNode(parent->parent); a; a = GetNode(a->parent)) {
    if (a == node || ++steps > nodes_.Count()) return false;
  }
  const int32_t n = node->ownIndex;
  const bool alone = node->nextSibling == n || node->nextSibling == -1;
  CXTreeNode* oldParent = GetNode(node->parent);
  CXTreeNode* prev = alone ? nullptr : GetNode(node->prevSibling);
  CXTreeNode* next = alone ? nullptr : GetNode(node->nextSibling);
  CXTreeNode* first = GetNode(parent->firstChild);
  CXTreeNode* afterFirst = first ? GetNode(first->nextSibling) : nullptr;
  if ((!alone && (!prev || !next)) || (first && !afterFirst)) return false;

  if (alone) {
    if (oldParent && oldParent->firstChild == n) oldParent->firstChild = -1;
  } else {
    if (oldParent && oldParent->firstChild == n) oldParent->firstChild = node->nextSibling;
    next->prevSibling = node->prevSibling;
    prev->nextSibling = node->nextSibling;
  }
  node->nextSibling = node->prevSibling = n;
  if (first) {
    // The node that followed the first child may be the one just unlinked
    // when both shared the parent's ring; it is looked up again for that.
    afterFirst = GetNode(first->nextSibling);
    // The node is put behind the old first child, then named first. Attaching 9 to children 1, 2,
    // 3 makes the ring 1, 9, 2, 3, which reads 9, 2, 3, 1 from the new start.
    node->nextSibling = first->nextSibling;
    node->prevSibling = first->ownIndex;
    first->nextSibling = n;
    if (afterFirst) afterFirst->prevSibling = n;
  }
  parent->firstChild = n;
  node->parent = parent->ownIndex;
  return true;
}

bool CXTreeNodeTable::MoveNode(int32_t parentIndex, int32_t nodeIndex) {
  return AttachNode(GetNode(parentIndex), GetNode(nodeIndex));
}

bool CXTreeNodeTable::AttachUnder(int32_t parentIndex, CXTreeNode* node) {
  return AttachNode(GetNode(parentIndex), node);
}

void CXTreeNodeTable::DeleteAllNodes() {
  // Everything goes at once, so links need no repair, and deleting the null of a free slot does
  // nothing.
  for (int32_t i = 0; i < nodes_.Count(); ++i) delete GetNode(i);
  nodes_.Clear();
  counter_.Clear();
  freeSlots_ = 0;
  freeHint_ = 0;
}

void CXTreeNodeTable::Clear() { DeleteAllNodes(); }

bool CXTreeNodeTable::CheckLinks() const {
  const int32_t count = nodes_.Count();
  auto linked = [&](int32_t k) { return GetNode(k) != nullptr; };
  int32_t withParent = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CXTreeNode* n = GetNode(i);
    if (!n) continue;
    // Once this pass succeeds, every link of a stored node leads to a node, which lets the ring
    // walk below follow them without null checks.
    if (n->ownIndex != i || !linked(n->nextSibling) || !linked(n->prevSibling)) return false;
    if (n->firstChild != -1 && !linked(n->firstChild)) return false;
    if (n->parent == -1) {
      if (n->nextSibling != i || n->prevSibling != i) return false;
    } else if (!linked(n->parent)) {
      return false;
    } else {
      ++withParent;
    }
  }
  // Each ring, walked from its parent's first child, closes within the table
  // and holds only that parent's children; together the rings hold every
  // node that names a parent, so no child lies outside its parent's ring.
  std::vector<bool> inRing(size_t(count), false);
  int32_t ringMembers = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CXTreeNode* n = GetNode(i);
    if (!n || n->firstChild == -1) continue;
    int32_t c = n->firstChild;
    do {
      const CXTreeNode* child = GetNode(c);
      if (inRing[size_t(c)] || child->parent != i || GetNode(child->nextSibling)->prevSibling != c)
        return false;
      inRing[size_t(c)] = true;
      ++ringMembers;
      c = child->nextSibling;
    } while (c != n->firstChild);
  }
  // A node that names a parent but is missing from that parent's ring makes the sums differ, say 2
  // ring members against 3 nodes with a parent.
  if (ringMembers != withParent) return false;
  // Parent chains end at a root: 1 marks a chain being walked, 2 one known
  // to end well, so every node is walked once.
  std::vector<uint8_t> state(size_t(count), 0);
  std::vector<int32_t> chain;
  for (int32_t i = 0; i < count; ++i) {
    chain.clear();
    int32_t k = i;
    while (k != -1 && GetNode(k) && state[size_t(k)] == 0) {
      state[size_t(k)] = 1;
      chain.push_back(k);
      k = GetNode(k)->parent;
    }
    // Earlier chains are already marked 2, so a 1 here means this chain has met itself. Nodes 7
    // and 8, each the only child of the other, pass both checks above and are caught here.
    if (k != -1 && GetNode(k) && state[size_t(k)] == 1) return false;
    for (int32_t c : chain) state[size_t(c)] = 2;
  }
  return true;
}
