// NodeCast against dynamic_cast: nodes of more classes than it has room
// to keep answers for, met in turn and again, with bases beside the node base at
// other offsets, and a class that holds the node base twice, so that one
// complete type is cast from two subobjects with two answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addon/foundation/foundation.h"

namespace {

class Beside {
 public:
  virtual ~Beside() = default;
  double filler[3] = {1, 2, 3};
};

// A node whose node base is not at the start of the object.
class Mixed : public Beside, public CXStreamableTreeNode {};
class Deeper : public Mixed {};

template <std::size_t N>
class Kind : public CXStreamableTreeNode {
 public:
  char filler[N + 1] = {};
};

class Left : public CXStreamableTreeNode {};
class Right : public CXStreamableTreeNode {
 public:
  int filler = 0;
};
// Holds the node base twice: a cast from each is its own.
class Both : public Left, public Right {};

template <std::size_t... N>
void AddKinds(std::vector<std::unique_ptr<CXTreeNode>>& owned, std::index_sequence<N...>) {
  (owned.push_back(std::make_unique<Kind<N>>()), ...);
}

struct Sources {
  std::vector<std::unique_ptr<CXTreeNode>> owned;
  std::unique_ptr<Both> both = std::make_unique<Both>();
  std::vector<CXTreeNode*> nodes;

  Sources() {
    AddKinds(owned, std::make_index_sequence<80>());
    owned.push_back(std::make_unique<Mixed>());
    owned.push_back(std::make_unique<Deeper>());
    owned.push_back(std::make_unique<Left>());
    owned.push_back(std::make_unique<CXStreamableTreeNode>());
    for (const auto& n : owned) nodes.push_back(n.get());
    nodes.push_back(static_cast<Left*>(both.get()));
    nodes.push_back(static_cast<Right*>(both.get()));
    nodes.push_back(nullptr);
  }
};

template <class To>
void ExpectAsDynamicCast(const std::vector<CXTreeNode*>& nodes, const char* to) {
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      CXTreeNode* n = nodes[round == 1 ? nodes.size() - 1 - i : i];
      const CXTreeNode* c = n;
      EXPECT_EQ(NodeCast<To>(n), dynamic_cast<To*>(n)) << to << ", node " << i << ", round " << round;
      EXPECT_EQ(NodeCast<const To>(c), dynamic_cast<const To*>(c)) << to << ", const node " << i;
    }
  }
}

TEST(NodeCastTest, GivesWhatDynamicCastGivesForEveryClassAndSubobject) {
  const Sources s;
  ExpectAsDynamicCast<CXStreamableTreeNode>(s.nodes, "streamable");
  ExpectAsDynamicCast<Beside>(s.nodes, "the base beside");
  ExpectAsDynamicCast<Mixed>(s.nodes, "mixed");
  ExpectAsDynamicCast<Deeper>(s.nodes, "deeper");
  ExpectAsDynamicCast<Kind<7>>(s.nodes, "one kind");
  ExpectAsDynamicCast<Left>(s.nodes, "left");
  ExpectAsDynamicCast<Right>(s.nodes, "right");
  ExpectAsDynamicCast<Both>(s.nodes, "both");

  // The cases the table above must hold, so that it shows each one.
  Both* both = s.both.get();
  CXTreeNode* viaLeft = static_cast<Left*>(both);
  CXTreeNode* viaRight = static_cast<Right*>(both);
  EXPECT_EQ(NodeCast<Left>(viaRight), static_cast<Left*>(both));
  EXPECT_EQ(NodeCast<Left>(viaLeft), static_cast<Left*>(both));
  EXPECT_EQ(NodeCast<CXStreamableTreeNode>(viaRight), static_cast<CXStreamableTreeNode*>(static_cast<Right*>(both)));
  EXPECT_EQ(NodeCast<CXStreamableTreeNode>(viaLeft), static_cast<CXStreamableTreeNode*>(static_cast<Left*>(both)))
      << "one complete type, two subobjects, two answers";
  CXTreeNode* mixed = s.owned[80].get();
  EXPECT_NE(static_cast<void*>(NodeCast<Beside>(mixed)), static_cast<void*>(mixed));
  EXPECT_EQ(NodeCast<Beside>(mixed), dynamic_cast<Beside*>(mixed));
}

}  // namespace
