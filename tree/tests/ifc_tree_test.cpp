// The container: structure nodes, adding and removing nodes, ids that are
// never handed out twice, viewers, the spatial selection and the imported
// elements under their storeys.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "properties/tests/properties_fixture.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

using ContainerTest = TreeTest;

TEST_F(ContainerTest, NewTreeHoldsTheSixStructureNodes) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  ASSERT_TRUE(tree);
  EXPECT_EQ(Outline(*tree), (std::vector<std::string>{"0:100:-1:IFC data", "1:103:0:Containment structure",
                                                      "2:104:0:Grouping information", "3:102:2:IFC Zones",
                                                      "4:101:2:IFC Groups", "5:118:0:New Property sets"}));
  EXPECT_TRUE(tree->Nodes().CheckLinks());
  EXPECT_TRUE(tree->SpatialSelection().empty());
}

TEST_F(ContainerTest, AddNodeChecksItsParentAndGivesAGlobalId) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  EXPECT_EQ(tree->AddNode(kWallNode, -2, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(tree->AddNode(kWallNode, tree->NodeCount(), false, nullptr, nullptr), nullptr);
  EXPECT_EQ(tree->AddNode(kGroupNode, 1, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(tree->NodeCount(), 6);
  auto* root = AsRealObject(tree->AddNode(kWallNode, -1, false, "", nullptr));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->parent, -1);
  EXPECT_EQ(root->ifcRef.GlobalId.GetLength(), 22);
  EXPECT_STREQ(root->attributes.FindAttribute(kAttrGlobalId)->text.GetText(), root->ifcRef.GlobalId.GetText());
  auto* given = AsRealObject(tree->AddNode(kWallNode, 1, false, "0123456789012345678901", "W"));
  ASSERT_TRUE(given);
  EXPECT_STREQ(given->attributes.FindAttribute(kAttrGlobalId)->text.GetText(), "0123456789012345678901");
  EXPECT_TRUE(given->attributes.FindAttribute(kAttrGlobalId)->hasValue);
  EXPECT_EQ(given->ifcRef.instanceNumber, 0);
  EXPECT_TRUE(tree->Nodes().CheckLinks());
}

TEST_F(ContainerTest, SpatialNodesAndTheirSelection) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  const std::vector<std::string> outline = Outline(*tree);
  EXPECT_EQ(std::vector<std::string>(outline.begin() + 6, outline.end()),
            (std::vector<std::string>{"6:" + std::to_string(kProjectNode) + ":1:Default Project",
                                      "7:" + std::to_string(kSiteNode) + ":6:Default Site",
                                      "8:" + std::to_string(kBuildingNode) + ":7:Default Building"}));
  EXPECT_EQ(tree->SpatialSelection(), (std::vector<int32_t>{6, 7, 8}));
  EXPECT_FALSE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  EXPECT_EQ(tree->NodeCount(), 9);
  EXPECT_FALSE(tree->CanAddNode(kSiteNode, kProjectNode));
  EXPECT_TRUE(tree->CanAddNode(kStoreyNode, kBuildingNode));
  EXPECT_TRUE(tree->RebuildSelection());
  EXPECT_EQ(tree->SpatialSelection(), (std::vector<int32_t>{8, 7, 6}));
  int32_t id = -1;
  EXPECT_TRUE(tree->FindNodeByText("S", kSiteNode, &id));
  EXPECT_EQ(id, 7);
  EXPECT_FALSE(tree->FindNodeByText("X", kSiteNode, &id));
  EXPECT_EQ(id, 7);

  const auto storey = AsRealObject(tree->AddNode(kStoreyNode, 8, false, nullptr, "L1"));
  const auto wall = AsRealObject(tree->AddNode(kWallNode, storey->ownIndex, false, nullptr, "W"));
  const auto outside = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "W"));
  EXPECT_TRUE(tree->IsInSelection(wall));
  EXPECT_FALSE(tree->IsInSelection(outside));

  const std::unique_ptr<CXIfcTarvosTree> bare(CreateIfcTree());
  bare->RemoveNode(1, false);
  EXPECT_FALSE(bare->CreateSpatialNodes(true, "P", "S", "B"));
  EXPECT_FALSE(bare->RebuildSelection());
  const std::unique_ptr<CXIfcTarvosTree> sited(CreateIfcTree());
  ASSERT_TRUE(sited->CreateSpatialNodes(true, "P", "S", "B"));
  EXPECT_FALSE(sited->CanAddNode(kBuildingNode, kProjectNode));
  EXPECT_FALSE(sited->CanAddNode(kProjectNode, 0));
}

// A removed node's id stays free: the zone that lists it, the rows that
// showed it and the selection that named it never reach a new node.
TEST_F(ContainerTest, RemovedIdsAreNeverGivenToNewNodes) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  ASSERT_TRUE(tree->CreateSpatialNodes(false, "P", "", "B"));
  auto* zone = AsRealObject(tree->AddNode(kZoneNode, 3, false, nullptr, "Z"));
  auto* space = AsRealObject(tree->AddNode(kSpaceNode, 7, false, nullptr, "S"));
  const int32_t spaceId = space->ownIndex;
  zone->AddMember(spaceId);
  tree->RemoveNode(spaceId, true);
  tree->RemoveNode(7, true);  // the building, named by the selection
  EXPECT_EQ(tree->AtNode(spaceId), nullptr);
  auto* next = AsRealObject(tree->AddNode(kWallNode, 6, false, nullptr, "W"));
  EXPECT_GT(next->ownIndex, spaceId);
  EXPECT_EQ(tree->AtNode(zone->MemberAt(0)), nullptr);
  EXPECT_FALSE(tree->FindNode(kBuildingNode));
  EXPECT_TRUE(tree->Nodes().CheckLinks());
}

TEST_F(ContainerTest, ViewersHearOfNewChangedAndRemovedNodes) {
  auto tree = std::unique_ptr<CXIfcTarvosTree>(CreateIfcTree());
  RecordingViewer shows, blind;
  shows.Attach(*tree);
  blind.Attach(*tree);
  EXPECT_EQ(tree->ViewerCount(), 2);
  auto* parent = AsRealObject(tree->AddNode(kZoneNode, 3, false, nullptr, "A"));
  auto* child = AsRealObject(tree->AddNode(kZoneNode, parent->ownIndex, false, nullptr, "B"));
  EXPECT_EQ(shows.added, (std::vector<int32_t>{6, 7}));
  parent->SetViewerItem(&shows, 40);
  child->SetViewerItem(&shows, 41);
  child->SetName("C", true);
  tree->NotifyViewers(child);
  EXPECT_EQ(shows.updated.back(), std::make_pair(41, std::string("C")));
  EXPECT_EQ(blind.updated.back(), std::make_pair(-1, std::string("C")));

  tree->RemoveNode(parent->ownIndex, true);
  EXPECT_EQ(shows.removed, (std::vector<int32_t>{40, 41}));
  EXPECT_EQ(blind.removed, (std::vector<int32_t>{-1}));
  EXPECT_EQ(tree->NodeCount(), 8);
  EXPECT_EQ(tree->GetTreeNode(7), nullptr);

  // A detached viewer's rows are forgotten by every node.
  auto* wall = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "W"));
  wall->SetViewerItem(&blind, 9);
  blind.Detach();
  EXPECT_EQ(wall->GetViewerItem(&blind), -1);
  EXPECT_EQ(tree->ViewerCount(), 1);
  blind.Attach(*tree);
  tree.reset();
  EXPECT_EQ(shows.Tree(), nullptr);
  EXPECT_EQ(blind.Tree(), nullptr);
}

TEST_F(ContainerTest, LookupsByHostElement) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  auto* wall = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "W"));
  auto* building = AsRealObject(tree->AddNode(kBuildingNode, 1, false, nullptr, "B"));
  wall->ShowInViewer(21, 1);
  building->hostLinks.push_back({21, 0});  // a building keeps no links
  EXPECT_EQ(tree->FindNodeByViewer(21, 0), wall);
  EXPECT_EQ(tree->FindNodeByViewer(21, kWallNode), wall);
  EXPECT_EQ(tree->FindNodeByViewer(21, kBuildingNode), nullptr);
  EXPECT_EQ(tree->ShowNodes(22, 0), -1);
  EXPECT_EQ(tree->FindNodeIndex(kPsetsNode), 5);
  EXPECT_EQ(tree->FindNodeByName(wall->ifcRef.GlobalId.GetText(), kWallNode), wall);
}

// A lookup by host element answers the first node that has the link now,
// as a walk of every node in id order would: a link given to a node that an
// earlier lookup passed, a removed node, a cleared tree and a tree read
// again are each answered as they now are.
TEST_F(ContainerTest, LookupsByHostElementFollowTheNodes) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  auto* first = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "A"));
  auto* second = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "B"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(tree->ShowNodes(30, 0), -1);
  second->ShowInViewer(30, 1);
  EXPECT_EQ(tree->FindNodeByViewer(30, 0), second);
  first->ShowInViewer(30, 1);
  EXPECT_EQ(tree->FindNodeByViewer(30, 0), first);
  tree->RemoveNode(first->ownIndex, true);
  EXPECT_EQ(tree->FindNodeByViewer(30, 0), second);

  CXStream stored;
  tree->WriteNodes(stored);
  auto* later = AsRealObject(tree->AddNode(kSlabNode, 1, false, nullptr, "C"));
  ASSERT_TRUE(later);
  later->ShowInViewer(31, 8);
  EXPECT_EQ(tree->FindNodeByViewer(31, kSlabNode), later);
  CXStream in;
  properties::test::Load(in, properties::test::BytesOf(stored), 11, false);
  ASSERT_TRUE(tree->ReadNodes(in));
  EXPECT_EQ(tree->ShowNodes(31, 0), -1);
  ASSERT_NE(tree->FindNodeByViewer(30, kWallNode), nullptr);

  tree->Clear();
  EXPECT_EQ(tree->ShowNodes(30, 0), -1);
  ASSERT_TRUE(tree->CreateStructureNodes());
  auto* fresh = AsRealObject(tree->AddNode(kWallNode, 1, false, nullptr, "D"));
  ASSERT_TRUE(fresh);
  fresh->ShowInViewer(30, 1);
  EXPECT_EQ(tree->FindNodeByViewer(30, 0), fresh);
}

// A node that counts how often a lookup looks at it.
class CountedWall : public IFCWallTreeNode {
 public:
  explicit CountedWall(int64_t& looks) : looks_(looks) { keepsHostLinks = true; }
  bool IsRealObject() const override {
    ++looks_;
    return true;
  }

 private:
  int64_t& looks_;
};

// An export finds the node of each of its elements: each lookup looks at
// the node of its element, not at every node of the tree.
TEST_F(ContainerTest, EachLookupByHostElementLooksAtItsOwnNode) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  constexpr int32_t kNodes = 2000;
  int64_t looks = 0;
  std::vector<int32_t> ids;
  for (int32_t u = 1; u <= kNodes; ++u) {
    auto* node = new CountedWall(looks);
    ASSERT_TRUE(tree->Insert(node, 1));
    node->ShowInViewer(u, 1);
    ids.push_back(node->ownIndex);
  }
  ASSERT_EQ(tree->ShowNodes(1, kWallNode), ids[0]);
  looks = 0;
  for (int32_t u = 1; u <= kNodes; ++u) ASSERT_EQ(tree->ShowNodes(u, kWallNode), ids[size_t(u - 1)]);
  EXPECT_EQ(tree->ShowNodes(kNodes + 1, 0), -1);
  EXPECT_LE(looks, kNodes);
}

// Lookups by host element over nodes of two classes with up to three links
// each, many to the same element, added between lookups so that the index
// grows while it holds entries: each answers the first node of the class
// that has the link, as a walk in id order would, and looks only at the
// nodes filed under that element.
TEST_F(ContainerTest, EachLookupByHostElementAnswersTheFirstNodeThatHasIt) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  int64_t looks = 0;
  // The nodes of each unique id in id order, with their class.
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> holders;
  int32_t made = 0;
  for (int32_t round = 0; round < 4; ++round) {
    for (int32_t i = 0; i < 400; ++i, ++made) {
      IFCRealObjectNode* node = nullptr;
      if (made % 4 == 0) {
        node = AsRealObject(tree->AddNode(kSlabNode, 1, false, nullptr, "S"));
        ASSERT_TRUE(node);
        node->keepsHostLinks = true;
      } else {
        auto* wall = new CountedWall(looks);
        ASSERT_TRUE(tree->Insert(wall, 1));
        node = wall;
      }
      for (const int32_t u : {made % 500 + 1, made % 37 + 1000, made % 3 == 0 ? made % 500 + 1 : 2000 + made}) {
        auto& nodes = holders[u];
        if (!nodes.empty() && nodes.back().first == node->ownIndex) continue;
        node->ShowInViewer(u, 1);
        nodes.emplace_back(node->ownIndex, node->ClassId());
      }
    }
    ASSERT_EQ(tree->ShowNodes(-1, 0), -1);  // walks the nodes added since the last lookup
    for (const int32_t classId : {0, int32_t(kWallNode), int32_t(kSlabNode)}) {
      looks = 0;
      int64_t filed = 0;
      for (const auto& [u, nodes] : holders) {
        int32_t expected = -1;
        for (const auto& [id, nodeClass] : nodes) {
          if (classId == 0 || nodeClass == classId) {
            expected = id;
            break;
          }
        }
        filed += int64_t(nodes.size());
        ASSERT_EQ(tree->ShowNodes(u, classId), expected) << "element " << u << " class " << classId;
      }
      EXPECT_LE(looks, filed) << "round " << round;
    }
  }
}

// A lookup by GlobalId answers the node that has it now: one removed,
// renamed or added since an earlier lookup is found or passed over as such.
TEST_F(ContainerTest, LookupsByGlobalIdFollowTheNodes) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  auto* first = AsRealObject(tree->AddNode(kWallNode, 1, false, "0aaaaaaaaaaaaaaaaaaaaa", "A"));
  auto* other = AsRealObject(tree->AddNode(kWallNode, 1, false, "0bbbbbbbbbbbbbbbbbbbbb", "B"));
  ASSERT_TRUE(first && other);
  EXPECT_EQ(tree->FindNodeByName("0aaaaaaaaaaaaaaaaaaaaa", kWallNode), first);
  EXPECT_EQ(tree->FindNodeByName("0aaaaaaaaaaaaaaaaaaaaa", kSlabNode), nullptr);

  tree->RemoveNode(first->ownIndex, true);
  EXPECT_EQ(tree->FindNodeByName("0aaaaaaaaaaaaaaaaaaaaa", kWallNode), nullptr);
  auto* again = AsRealObject(tree->AddNode(kWallNode, 1, false, "0aaaaaaaaaaaaaaaaaaaaa", "A again"));
  ASSERT_TRUE(again);
  EXPECT_EQ(tree->FindNodeByName("0aaaaaaaaaaaaaaaaaaaaa", kWallNode), again);

  again->ifcRef.GlobalId.Assign("0ccccccccccccccccccccc");
  EXPECT_EQ(tree->FindNodeByName("0aaaaaaaaaaaaaaaaaaaaa", kWallNode), nullptr);
  EXPECT_EQ(tree->FindNodeByName("0ccccccccccccccccccccc", kWallNode), again);
  other->ifcRef.GlobalId.Assign("0aaaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(tree->FindNodeByName("0aaaaaaaaaaaaaaaaaaaaa", kWallNode), other);
}

// Lookups by GlobalId over nodes added between lookups, so that the index
// grows while it holds entries: each answers the first node of its class
// and GlobalId and looks at no other node. A GlobalId given twice, one a
// node of another class has too and an empty one change neither.
TEST_F(ContainerTest, EachLookupByGlobalIdLooksAtTheFirstNodeOfItsKey) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  int64_t looks = 0;
  std::map<std::pair<int32_t, std::string>, const IFCRealObjectNode*> first;
  const auto globalId = [](int32_t key) {
    const std::string digits = std::to_string(key);
    return "0" + std::string(21 - digits.size(), 'x') + digits;
  };
  int32_t made = 0;
  for (int32_t round = 0; round < 5; ++round) {
    for (int32_t i = 0; i < 500; ++i, ++made) {
      const std::string id = globalId(made % 1700);
      IFCRealObjectNode* node = nullptr;
      if (made % 3 == 0) {
        node = AsRealObject(tree->AddNode(kSlabNode, 1, false, id.c_str(), "S"));
      } else {
        auto* wall = new CountedWall(looks);
        ASSERT_TRUE(tree->Insert(wall, 1));
        node = wall;
        node->ifcRef.GlobalId.Assign(made % 13 == 0 ? "" : id.c_str());
      }
      ASSERT_TRUE(node);
      if (node->ifcRef.GlobalId.GetLength() > 0) first.emplace(std::make_pair(node->ClassId(), id), node);
    }
    // A miss walks the nodes added since the last lookup.
    EXPECT_EQ(tree->FindNodeByName("0none00000000000000000", kWallNode), nullptr);
    looks = 0;
    for (const auto& [key, node] : first)
      ASSERT_EQ(tree->FindNodeByName(key.second.c_str(), key.first), node) << key.first << ' ' << key.second;
    EXPECT_LE(looks, int64_t(first.size())) << "round " << round;
  }
  EXPECT_EQ(tree->FindNodeByName(globalId(0).c_str(), kBeamNode), nullptr);
}

// The converters' nodes go under the storey node of the element's story.
TEST_F(ContainerTest, ImportedElementsGoUnderTheirStorey) {
  SetStories({{1, "Ground"}, {2, "First"}});
  exchange::FI2File& file = ReadData("#1=IFCWALLSTANDARDCASE('3vB2YO$MX4xv5uCqZZG05x',$,'North wall',$,$,$,$,$);\n"
                           "#2=IFCWALLSTANDARDCASE('3vB2YO$MX4xv5uCqZZG05y',$,$,$,$,$,$,$);\n");
  (void)file;
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  ElemRecArray records = ElemRec_NewArray(1);
  ElemRec_SetType(records, 0, 1);
  ElemRec_SetUniqueId(records, 0, 77);
  ElemRec_At(records, 0)->host.wall.head.story = 1;
  const ifc::IfcHandle named(Instance(1)), unnamed(Instance(2));

  // No storey node for the story until the storeys follow the host.
  IFCRealObjectNode* node = tree->AddImportedElement(1, kWallNode, records, 0, &named, "3vB2YO$MX4xv5uCqZZG05x");
  ASSERT_TRUE(node);
  const IFCTreeNode* storey = tree->GetTreeNode(node->parent);
  ASSERT_TRUE(storey);
  EXPECT_EQ(storey->ClassId(), kStoreyNode);
  EXPECT_STREQ(storey->name.GetText(), "First");
  EXPECT_STREQ(node->name.GetText(), "North wall");
  EXPECT_STREQ(node->ifcRef.GlobalId.GetText(), "3vB2YO$MX4xv5uCqZZG05x");
  EXPECT_TRUE(node->HasHostElement(77));
  EXPECT_EQ(node->hostLinks.front().elementType, 1);
  EXPECT_TRUE(tree->FindNode(kBuildingNode));

  IFCRealObjectNode* second = tree->AddImportedElement(1, kWallNode, records, 0, &unnamed, nullptr);
  ASSERT_TRUE(second);
  EXPECT_STREQ(second->name.GetText(), "New Wall");
  EXPECT_EQ(second->parent, node->parent);
  EXPECT_EQ(tree->AddImportedElement(1, kWallNode, records, 0, nullptr, nullptr), nullptr);
  ElemRec_At(records, 0)->host.wall.head.story = 5;  // no such story
  EXPECT_EQ(tree->AddImportedElement(1, kWallNode, records, 0, &named, nullptr), nullptr);
  EXPECT_TRUE(tree->Nodes().CheckLinks());

  // A storey node removed since is not handed out again: the next element
  // goes under the storey node the tree makes anew.
  ElemRec_At(records, 0)->host.wall.head.story = 1;
  const int32_t removed = node->parent;
  tree->RemoveNode(removed, true);
  IFCRealObjectNode* third = tree->AddImportedElement(1, kWallNode, records, 0, &named, nullptr);
  ASSERT_TRUE(third);
  EXPECT_NE(third->parent, removed);
  const IFCTreeNode* rebuilt = tree->GetTreeNode(third->parent);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->ClassId(), kStoreyNode);
  EXPECT_STREQ(rebuilt->name.GetText(), "First");
  EXPECT_TRUE(tree->Nodes().CheckLinks());
  ElemRec_FreeArray(&records);
}

}  // namespace
}  // namespace tree::test
