// CXTreeNodeTable: linking, removal, deletion and moves as the node table
// does them, a tree stored in a stream and read back, and stored trees whose
// links are damaged.
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

// Differs from its base only in the type code, which gives the counter a second kind to keep.
class TestNode : public CXStreamableTreeNode {
 public:
  static constexpr int32_t kTestCode = TypeCodeOf("TEST");
  int32_t TypeCode() const override { return kTestCode; }
};

class TreeTableTest : public HostTest {
 protected:
  // The table takes over the new node, so the tests never delete what they add.
  CXTreeNode* Add(CXTreeNode* parent = nullptr) {
    return table.AddNode(new CXStreamableTreeNode, parent);
  }
  // The children of a node in ring order, checking both directions.
  std::vector<int32_t> Children(const CXTreeNode* n) {
    std::vector<int32_t> out;
    if (n->firstChild == -1) return out;
    int32_t c = n->firstChild;
    // The size limit ends the walk on a ring that never returns to its first child, so damaged
    // links fail the test and do not hang it.
    do {
      const CXTreeNode* child = table.GetNode(c);
      EXPECT_EQ(child->parent, n->ownIndex);
      EXPECT_EQ(table.GetNode(child->nextSibling)->prevSibling, c);
      out.push_back(c);
      c = child->nextSibling;
    } while (c != n->firstChild && out.size() <= size_t(table.Count()));
    return out;
  }
  CXTreeNodeTable table;
};

TEST_F(TreeTableTest, ChildrenJoinTheEndOfTheRing) {
  CXTreeNode* r = Add();
  CXTreeNode* a = Add(r);
  CXTreeNode* b = Add(r);
  CXTreeNode* c = Add(r);
  // A node without siblings is a ring of one: its next link is its own index.
  EXPECT_EQ(r->nextSibling, r->ownIndex);
  EXPECT_EQ(r->firstChild, a->ownIndex);
  EXPECT_EQ(Children(r), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(c->nextSibling, a->ownIndex);
  EXPECT_EQ(a->prevSibling, c->ownIndex);

  ASSERT_TRUE(table.RemoveLeaf(b->ownIndex));
  EXPECT_EQ(Children(r), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(table.FreeSlots(), 1);
  CXTreeNode* d = Add(r);
  EXPECT_EQ(d->ownIndex, 2) << "the lowest free slot";
  // Slot order and ring order are separate things: d fills slot 2 but still joins the ring's end,
  // behind slot 3.
  EXPECT_EQ(Children(r), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(table.FreeSlots(), 0);
  EXPECT_TRUE(table.CheckLinks());
}

TEST_F(TreeTableTest, FreedSlotsAreReusedLowestFirst) {
  CXTreeNode* r = Add();
  std::vector<int32_t> kids;
  // The root has slot 0, so kids[k] sits in slot k + 1.
  for (int k = 0; k < 6; ++k) kids.push_back(Add(r)->ownIndex);
  // Frees slots 6, 3 and 5, in that order. They are handed out as 3 and 5; then slot 1 is freed
  // and goes before 6, so the order of freeing plays no part.
  for (int32_t k : {5, 2, 4}) ASSERT_TRUE(table.RemoveLeaf(kids[size_t(k)]));
  EXPECT_EQ(table.FindFreeSlot(), kids[2]);
  EXPECT_EQ(Add(r)->ownIndex, kids[2]);
  EXPECT_EQ(Add(r)->ownIndex, kids[4]);
  ASSERT_TRUE(table.RemoveLeaf(kids[0]));
  EXPECT_EQ(Add(r)->ownIndex, kids[0]);
  EXPECT_EQ(Add(r)->ownIndex, kids[5]);
  EXPECT_EQ(table.FindFreeSlot(), -1);
  // No slot is free and seven are in use, so the table grows by index 7.
  EXPECT_EQ(Add(r)->ownIndex, 7);
  EXPECT_TRUE(table.CheckLinks());
}

TEST_F(TreeTableTest, RemoveLeafTakesOnlyLeaves) {
  CXTreeNode* lone = Add();
  CXTreeNode* r = Add();
  Add(r);
  EXPECT_TRUE(table.RemoveLeaf(lone->ownIndex));
  EXPECT_FALSE(table.RemoveLeaf(r->ownIndex));
  EXPECT_FALSE(table.RemoveLeaf(0)) << "an empty slot";
  EXPECT_FALSE(table.RemoveLeaf(99));
  // Three nodes were added and one removed; the refused calls left the counter alone.
  EXPECT_EQ(table.Counter().GetCount(CXStreamableTreeNode::kCode), 2);
}

// A root has no parent to take its children, so both settings of the flag remove all five nodes.
TEST_F(TreeTableTest, DeletingARootTakesItsWholeSubtreeWithOrWithoutTheFlag) {
  for (bool withSubtree : {true, false}) {
    CXTreeNode* r = Add();
    CXTreeNode* a = Add(r);
    Add(a);
    Add(a);
    Add(r);
    ASSERT_TRUE(table.DeleteNode(r->ownIndex, withSubtree));
    for (int32_t i = 0; i < table.Count(); ++i) EXPECT_EQ(table.GetNode(i), nullptr);
    // Deleting empties the slots but keeps them in the table, ready for reuse.
    EXPECT_EQ(table.FreeSlots(), 5);
    EXPECT_EQ(table.Counter().GetCount(CXStreamableTreeNode::kCode), 0);
    // Empties the table itself, so that the second pass again ends with exactly five free slots.
    table.DeleteAllNodes();
  }
}

TEST_F(TreeTableTest, DeletingWithoutTheFlagHandsTheChildrenToTheParent) {
  CXTreeNode* p = Add();
  CXTreeNode* i = Add(p);
  CXTreeNode* c1 = Add(i);
  CXTreeNode* c2 = Add(i);
  ASSERT_TRUE(table.DeleteNode(i->ownIndex, false));
  // The children change order: each one handed over becomes the parent's first child, so the last
  // comes out in front.
  EXPECT_EQ(Children(p), (std::vector<int32_t>{c2->ownIndex, c1->ownIndex}));
  EXPECT_TRUE(table.CheckLinks());
  EXPECT_FALSE(table.DeleteNode(1, false)) << "the slot is empty now";
}

TEST_F(TreeTableTest, AttachPutsTheNodeFirstAndRefusesItsOwnSubtree) {
  CXTreeNode* p = Add();
  CXTreeNode* a = Add(p);
  CXTreeNode* b = Add(p);
  CXTreeNode* other = Add();
  CXTreeNode* n = Add(other);
  CXTreeNode* below = Add(n);

  // Attaching a node below itself would cut the subtree off from every root and close a cycle, so
  // the walk up from the new parent must not meet n.
  EXPECT_FALSE(table.AttachNode(below, n)) << "below lies in n's subtree";
  EXPECT_FALSE(table.AttachNode(other, n)) << "already a child of other";
  EXPECT_FALSE(table.AttachNode(n, n));
  EXPECT_FALSE(table.AttachNode(nullptr, n));
  EXPECT_EQ(Children(n), std::vector<int32_t>{below->ownIndex});

  ASSERT_TRUE(table.AttachNode(p, n));
  // The ring was a, b. The new node is linked in right behind the old first child and then made
  // first, so the walk reads n, b, a and not n, a, b.
  EXPECT_EQ(Children(p), (std::vector<int32_t>{n->ownIndex, b->ownIndex, a->ownIndex}));
  // n was the only child of other, so other's first child link goes back to -1.
  EXPECT_EQ(other->firstChild, -1);
  // The new parent's index comes first, then the index of the node that moves.
  EXPECT_TRUE(table.MoveNode(other->ownIndex, a->ownIndex));
  EXPECT_EQ(Children(p), (std::vector<int32_t>{n->ownIndex, b->ownIndex}));
  EXPECT_TRUE(table.AttachUnder(other->ownIndex, b));
  EXPECT_FALSE(table.AttachUnder(99, b));
  EXPECT_TRUE(table.CheckLinks());
}

TEST_F(TreeTableTest, CounterKeepsKindsInTheOrderFirstSeen) {
  CXTreeNode* r = Add();
  CXTreeNode* t = table.AddNode(new TestNode, r);
  EXPECT_EQ(table.Counter().Find(CXStreamableTreeNode::kCode), 0);
  EXPECT_EQ(table.Counter().Find(TestNode::kTestCode), 1);
  ASSERT_TRUE(table.RemoveLeaf(t->ownIndex));
  // A kind therefore keeps its position for good, even when its last node is gone.
  EXPECT_EQ(table.Counter().Find(TestNode::kTestCode), 1) << "the entry stays at 0";
  EXPECT_EQ(table.Counter().GetCount(TestNode::kTestCode), 0);
  EXPECT_EQ(table.Counter().GetCount(TypeCodeOf("NONE")), 0);
  EXPECT_EQ(table.AddNode(nullptr, r), nullptr);
}

// A tree stored the way its owners store one: the slot count, then per slot
// the type code (0 for an empty slot) and the node's links.
void StoreTree(const CXTreeNodeTable& t, CXStream& s) {
  s.PutInt(t.Count());
  for (int32_t i = 0; i < t.Count(); ++i) {
    const auto* n = dynamic_cast<const CXStreamableTreeNode*>(t.GetNode(i));
    // Empty slots are written too, since links are slot numbers: leaving one out would shift every
    // later node.
    s.PutInt(n ? n->TypeCode() : 0);
    if (n) n->Write(s);
  }
}

// Reads it back, checking each count and index before it is used.
bool LoadTree(CXStream& s, CXTreeNodeTable& t) {
  int32_t n = -1;
  if (s.Remaining() < 4) return false;
  s.ReadInt(n);
  // Every slot takes at least the 4 bytes of its code, so a count above a quarter of the remaining
  // bytes cannot be true and is refused before anything is allocated.
  if (n < 0 || n > s.Remaining() / 4) return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t code = 0;
    if (s.Remaining() < 4) return false;
    s.ReadInt(code);
    if (code == 0) {
      if (!t.SetNode(i, nullptr)) return false;
      continue;
    }
    auto* node = new CXStreamableTreeNode;
    // The table owns a node only once SetNode accepts it. Until then this function must delete it;
    // nodes set earlier stay with the table.
    if (!node->Read(s) || !t.SetNode(i, node)) {
      delete node;
      return false;
    }
  }
  // Links may point to slots that come later in the stream, so they can be checked only when every
  // slot is filled.
  return t.CheckLinks();
}

TEST_F(TreeTableTest, AStoredTreeReadsBackWhole) {
  CXTreeNode* r = Add();
  CXTreeNode* a = Add(r);
  Add(a);
  const int32_t gone = Add(r)->ownIndex;
  Add(r);
  Add();
  ASSERT_TRUE(table.RemoveLeaf(gone));
  CXStream s;
  StoreTree(table, s);

  CXTreeNodeTable back;
  ASSERT_TRUE(LoadTree(s, back));
  ASSERT_EQ(back.Count(), table.Count());
  EXPECT_EQ(back.FreeSlots(), 1);
  // Six nodes were added and one removed; the counter is rebuilt from the nodes read.
  EXPECT_EQ(back.Counter().GetCount(CXStreamableTreeNode::kCode), 5);
  for (int32_t i = 0; i < table.Count(); ++i) {
    const CXTreeNode* x = table.GetNode(i);
    const CXTreeNode* y = back.GetNode(i);
    ASSERT_EQ(x == nullptr, y == nullptr) << i;
    if (!x) continue;
    EXPECT_EQ(y->parent, x->parent);
    EXPECT_EQ(y->firstChild, x->firstChild);
    EXPECT_EQ(y->nextSibling, x->nextSibling);
    EXPECT_EQ(y->prevSibling, x->prevSibling);
    EXPECT_EQ(y->ownIndex, x->ownIndex);
  }
  EXPECT_EQ(back.FindFreeSlot(), gone);
}

// Link records {parent, first child, next, previous, own index} per slot.
using Links = std::vector<std::vector<int32_t>>;

// Writes the layout LoadTree reads: the count, then a code and five numbers per node. An empty
// record gives only the code 0, an empty slot.
void WriteLinks(const Links& links, CXStream& s) {
  s.PutInt(int32_t(links.size()));
  for (const auto& l : links) {
    s.PutInt(l.empty() ? 0 : CXStreamableTreeNode::kCode);
    for (int32_t v : l) s.PutInt(v);
  }
}

TEST_F(TreeTableTest, DamagedStoredTreesAreRefused) {
  const struct {
    const char* what;
    Links links;
  } cases[] = {
      {"parent cycle", {{1, 1, 0, 0, 0}, {0, 0, 1, 1, 1}}},
      {"link to an empty slot", {{-1, 1, 0, 0, 0}, {}}},
      {"link past the table", {{-1, 7, 0, 0, 0}}},
      {"negative link", {{-5, -1, 0, 0, 0}}},
      {"own index differs", {{-1, -1, 1, 1, 1}, {-1, -1, 1, 1, 1}}},
      {"root with a sibling", {{-1, -1, 1, 1, 0}, {-1, -1, 0, 0, 1}}},
      {"child outside its parent's ring", {{-1, 1, 0, 0, 0}, {0, -1, 1, 1, 1}, {0, -1, 2, 2, 2}}},
      {"ring that never closes", {{-1, 1, 0, 0, 0}, {0, -1, 2, 2, 1}, {0, -1, 2, 1, 2}}},
      {"ring through another parent's child",
       {{-1, 2, 0, 0, 0}, {-1, 3, 1, 1, 1}, {0, -1, 3, 3, 2}, {1, -1, 2, 2, 3}}},
      {"previous link wrong", {{-1, 1, 0, 0, 0}, {0, -1, 2, 1, 1}, {0, -1, 1, 2, 2}}},
  };
  // Each case has complete, readable records, so only its links can cause the refusal. In the last
  // one the forward ring 1, 2, 1 closes as it should, and just the previous links, which point
  // back at their own nodes, are wrong.
  for (const auto& c : cases) {
    CXStream s;
    WriteLinks(c.links, s);
    CXTreeNodeTable t;
    EXPECT_FALSE(LoadTree(s, t)) << c.what;
  }
}

TEST_F(TreeTableTest, TruncatedOrOversizedStoresStopReading) {
  CXStream cut;
  WriteLinks({{-1, -1, 0, 0, 0}, {-1, -1, 1, 1, 1}}, cut);
  CXStream shortened;
  // The full store has 4 + 2 * 24 = 52 bytes. Of the 46 kept, 28 hold the count and the first
  // node; the second node has its code but only 14 of its 20 link bytes, so its Read fails.
  std::vector<uint8_t> bytes(size_t(cut.GetLength()) - 6);
  cut.Read(bytes.data(), int32_t(bytes.size()));
  shortened.Write(bytes.data(), int32_t(bytes.size()));
  CXTreeNodeTable t;
  EXPECT_FALSE(LoadTree(shortened, t));
  EXPECT_EQ(t.Count(), 1) << "the node read before the cut is kept for the owner to drop";

  CXStream huge;
  // The count claims 2147483647 slots while 4 bytes remain, enough for one.
  huge.PutInt(0x7FFFFFFF).PutInt(0);
  CXTreeNodeTable u;
  EXPECT_FALSE(LoadTree(huge, u));
  EXPECT_EQ(u.Count(), 0);

  CXTreeNodeTable v;
  auto* far = new CXStreamableTreeNode;
  EXPECT_FALSE(v.SetNode(1 << 29, far)) << "a stored index never grows the table by itself";
  EXPECT_FALSE(v.SetNode(-1, far));
  EXPECT_EQ(v.Count(), 0);
  // The two refused calls left the node with the caller, so it can be used again. Index 0 is the
  // next slot of an empty table, which SetNode does accept.
  ASSERT_TRUE(v.SetNode(0, far));
  auto* twice = new CXStreamableTreeNode;
  EXPECT_FALSE(v.SetNode(0, twice)) << "an occupied slot is not replaced";
  // Refused, so the table does not own it and it must be freed here.
  delete twice;
}

TEST_F(TreeTableTest, WalksOverDamagedLinksReturn) {
  // Nodes 0 and 1 are each other's parent and only child; node 2's ring of
  // children runs 3 -> 4 -> 4 and never comes back to 3.
  const Links links = {{1, 1, 0, 0, 0}, {0, 0, 1, 1, 1}, {-1, 3, 2, 2, 2}, {2, -1, 4, 3, 3},
                       {2, -1, 4, 3, 4}};
  CXTreeNodeTable t;
  // Sets the links by hand, since LoadTree would answer false for them. SetNode accepts them: it
  // does not follow links, that is left to CheckLinks.
  for (const auto& l : links) {
    auto* n = new CXStreamableTreeNode;
    n->parent = l[0];
    n->firstChild = l[1];
    n->nextSibling = l[2];
    n->prevSibling = l[3];
    n->ownIndex = l[4];
    ASSERT_TRUE(t.SetNode(n->ownIndex, n));
  }
  CXTreeNode* n0 = t.GetNode(0);
  CXTreeNode* n2 = t.GetNode(2);
  EXPECT_FALSE(t.CheckLinks());
  EXPECT_FALSE(t.DeleteNode(0, true)) << "the subtree reaches node 0 again";
  // The parents run 0, 1, 0 and so on, so the walk that looks for n2 above n0 has to give up and
  // refuse.
  EXPECT_FALSE(t.AttachNode(n0, n2)) << "the walk up from node 0 never ends at a root";
  EXPECT_FALSE(t.DeleteNode(2, true)) << "node 2's ring never returns to its first child";
  // Handing the children to a parent also needs the full ring, so this form is refused as well.
  EXPECT_FALSE(t.DeleteNode(2, false));
  // The walks are checked before the first node is removed: all five are still there after every
  // refusal.
  EXPECT_EQ(t.Counter().GetCount(CXStreamableTreeNode::kCode), 5) << "nothing was deleted";
}

} // namespace
