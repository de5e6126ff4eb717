// The tree viewers over a tree-view control of the tree window: the rows
// they show for a tree, the collector rows of the main tree, rows added
// and removed as the tree changes, and the lookups between rows and nodes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tree/collector_rows.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

// Two kinds of viewer are shown over one tree, and their rows are compared with the tree's nodes
// through the outline of the dialog's tree item, the viewer's row lookups and the row number each
// node reports. The fixture opens the dialog with a handler that does nothing, loads the
// definitions and creates the spatial nodes. A test adds elements, attaches a viewer and shows the
// tree from node 100. From then on, nodes added to or deleted from the tree change the rows
// without another ShowTree call.
int16_t Quiet(int32_t, int16_t, int16_t, void*) { return 0; }
const PlPnlTable& Pnl() { return hostapi::Pnl(); }

// The viewers are locals of the test bodies, so they are gone before TearDown releases the tree
// and closes the dialog. The collected viewer borrows the definitions, which the fixture therefore
// keeps for the whole test.
class ViewerModelTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    dialog = h.dialogs().OpenModeless(h.host(), 32661, Quiet, nullptr);
    ASSERT_NE(dialog, 0);
    definitions = LoadTreeParameters();
    ASSERT_NE(definitions, nullptr);
    tree.reset(CreateIfcTree());
    ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  }
  void TearDown() override {
    tree.reset();
    h.dialogs().Close(dialog);
    TreeTest::TearDown();
  }
  // Returns the node's index, which the tests can keep and look up again later. A refused node is
  // recorded as a failure and gives -1, but the test goes on.
  int32_t Add(int32_t classId, int32_t parent, const char* name) {
    CXStreamableTreeNode* node = tree->AddNode(classId, parent, false, nullptr, name);
    EXPECT_NE(node, nullptr) << name;
    return node ? node->ownIndex : -1;
  }
  // The outline has one line per row, indented by two spaces a level, with the label and the icon
  // number. Item 4 holds the collected viewer and item 10 the plain one.
  std::string Shown(int16_t item = 4) { return h.dialogs().Item(dialog, item)->tree.Outline(); }
  int32_t Building() const {
    int32_t id = -1;
    EXPECT_TRUE(tree->FindNode(kBuildingNode, &id));
    return id;
  }

  int16_t dialog = 0;
  std::unique_ptr<CX_Expat_XMLParser> definitions;
  std::unique_ptr<CXIfcTarvosTree> tree;
};

TEST_F(ViewerModelTest, ThePlainViewerShowsEveryNodeOnce) {
  const int32_t storey = Add(kStoreyNode, Building(), "Level 1");
  Add(kWallNode, storey, "W1");
  CXIfcTreeViewer viewer(dialog, 10);
  viewer.Attach(*tree);
  ASSERT_TRUE(viewer.ShowTree(tree->FindNodeIndex(100)));
  const std::string shown = Shown(10);
  EXPECT_NE(shown.find("IFC data (icon 32512)\n"), std::string::npos) << shown;
  // Ten spaces put the storey five levels deep, and the twelve before W1 make it the storey's
  // direct child.
  EXPECT_NE(shown.find("          Level 1 (icon 32503)\n            W1 (icon 32520)\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Attributes"), std::string::npos) << "the plain viewer has no headings";
  EXPECT_EQ(viewer.RowCount(), tree->NodeCount());
  for (int32_t row = 0; row < viewer.RowCount(); ++row) {
    const IFCTreeNode* node = viewer.NodeAtRow(row);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetViewerItem(&viewer), row) << "both ways";
    EXPECT_EQ(viewer.RowOfTreeItem(viewer.TreeItemOfRow(row)), row);
  }
  // Rows count from 0, so RowCount is the first number past the end. It and -1 have to be answered
  // with -1 or null.
  EXPECT_EQ(viewer.RowNodeId(viewer.RowCount()), -1);
  EXPECT_EQ(viewer.NodeAtRow(-1), nullptr);
}

TEST_F(ViewerModelTest, ElementRowsAreFiledUnderCollectorsPerStorey) {
  const int32_t first = Add(kStoreyNode, Building(), "Level 1");
  const int32_t second = Add(kStoreyNode, Building(), "Level 2");
  // The door is added between two walls on purpose: W2 must still be listed under Walls, before
  // Doors. The covering gets no collector and stands directly under its storey.
  Add(kWallNode, first, "W1");
  Add(kDoorNode, first, "D1");
  Add(kWallNode, first, "W2");
  Add(kCoveringNode, first, "C1");
  Add(kWallNode, second, "W3");
  CXIfcTreeViewer_Collected viewer(dialog, 4, definitions.get());
  viewer.Attach(*tree);
  ASSERT_TRUE(viewer.ShowTree(tree->FindNodeIndex(100)));
  std::string shown = Shown();
  const std::string level1 =
      "          Level 1 (icon 32503)\n"
      "            Attributes (icon 5)\n"
      "            Property sets (icon 5)\n"
      "            Walls (icon 32527)\n"
      "              W1 (icon 32520)\n"
      "                Attributes (icon 5)\n"
      "                Property sets (icon 5)\n"
      "              W2 (icon 32520)\n"
      "                Attributes (icon 5)\n"
      "                Property sets (icon 5)\n"
      "            Doors (icon 32527)\n"
      "              D1 (icon 32524)\n"
      "                Attributes (icon 5)\n"
      "                Property sets (icon 5)\n"
      "            C1 (icon 32526)\n";
  EXPECT_NE(shown.find(level1), std::string::npos) << shown;
  EXPECT_NE(shown.find("          Level 2 (icon 32503)\n            Attributes (icon 5)\n            Property sets (icon 5)\n"
                       "            Walls (icon 32527)\n              W3 (icon 32520)\n"),
            std::string::npos)
      << "a collector of its own under each storey: " << shown;

  // A wall the tree makes now joins the storey's collector and is selected.
  const int32_t added = Add(kWallNode, second, "W4");
  shown = Shown();
  EXPECT_NE(shown.find("            Walls (icon 32527)\n              W3 (icon 32520)\n                Attributes (icon 5)\n"
                       "                Property sets (icon 5)\n              W4 (icon 32520)\n"),
            std::string::npos)
      << shown;
  const int32_t row = tree->GetTreeNode(added)->GetViewerItem(&viewer);
  EXPECT_EQ(Pnl().treeSelected(dialog, 4), viewer.TreeItemOfRow(row));
  EXPECT_EQ(viewer.RowNodeId(row), added);
  for (int32_t k = 0; k < viewer.RowCount(); ++k) {
    const IFCTreeViewerNode* object = viewer.Row(k);
    // Headings and collectors are rows without a node of their own, so they must give -1 and not
    // the id of a nearby node. Row can return null, hence the check before Kind.
    if (object && object->Kind() != kRowRealIfc) {
      EXPECT_EQ(viewer.RowNodeId(k), -1) << "row " << k;
    }
  }
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(ViewerModelTest, RowsGoWithTheirNodesAndARefusingChildKeepsItsParent) {
  const int32_t storey = Add(kStoreyNode, Building(), "Level 1");
  const int32_t wall = Add(kWallNode, storey, "W1");
  // This wall hangs under node 103 instead of a storey, so its row shows state 2 where the
  // storey's row shows 0.
  const int32_t outside = Add(kWallNode, tree->FindNodeIndex(103), "Loose");
  CXIfcTreeViewer_Collected viewer(dialog, 4, definitions.get());
  viewer.Attach(*tree);
  ASSERT_TRUE(viewer.ShowTree(tree->FindNodeIndex(100)));
  const int32_t outsideRow = tree->GetTreeNode(outside)->GetViewerItem(&viewer);
  EXPECT_EQ(Pnl().treeGetState(dialog, 4, viewer.TreeItemOfRow(outsideRow)), 2)
      << "outside the spatial selection: shown locked";
  const int32_t storeyRow = tree->GetTreeNode(storey)->GetViewerItem(&viewer);
  EXPECT_EQ(Pnl().treeGetState(dialog, 4, viewer.TreeItemOfRow(storeyRow)), 0);

  // A wall cannot be deleted by its row: the storey stays with its walls.
  EXPECT_FALSE(viewer.RemoveRowWithChildren(storeyRow));
  EXPECT_NE(viewer.Row(storeyRow), nullptr);
  EXPECT_NE(Shown().find("          Level 1 (icon 32503)\n            Walls (icon 32527)\n              W1 (icon 32520)\n"),
            std::string::npos)
      << "the headings that could go went: " << Shown();
  ASSERT_NE(tree->GetTreeNode(wall), nullptr);

  // The tree deletes the storey: its rows go, and none names a node again.
  const int32_t wallRow = tree->GetTreeNode(wall)->GetViewerItem(&viewer);
  tree->DeleteNode(tree->GetTreeNode(storey), true);
  EXPECT_EQ(Shown().find("Level 1"), std::string::npos) << Shown();
  EXPECT_EQ(Shown().find("W1"), std::string::npos) << Shown();
  EXPECT_EQ(viewer.Row(storeyRow), nullptr);
  EXPECT_EQ(viewer.Row(wallRow), nullptr);
  // A new wall must not receive the deleted wall's row number; otherwise someone still holding the
  // old number would reach a different node.
  const int32_t fresh = Add(kWallNode, Building(), "New");
  EXPECT_EQ(viewer.NodeAtRow(wallRow), nullptr);
  EXPECT_NE(tree->GetTreeNode(fresh)->GetViewerItem(&viewer), wallRow);
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(ViewerModelTest, TheSelectionTakesTheAncestorsOfTheSelectedNodes) {
  const int32_t storey = Add(kStoreyNode, Building(), "Level 1");
  CXIfcTreeViewer viewer(dialog, 10);
  viewer.Attach(*tree);
  ASSERT_TRUE(viewer.ShowTree(tree->FindNodeIndex(100)));
  // Emptied first, so that the comparison sees only what CollectSelection adds.
  tree->spatialSelection.clear();
  Pnl().treeSelect(dialog, 10, 0);
  Pnl().treeSelect(dialog, 10, viewer.TreeItemOfRow(tree->GetTreeNode(storey)->GetViewerItem(&viewer)));
  ASSERT_TRUE(viewer.CollectSelection());
  std::vector<int32_t> expected;
  // Walks from the storey up to the root, whose parent is negative. The vectors are compared in
  // order, so the selected node has to come first and the root last.
  for (int32_t at = storey; at >= 0; at = tree->GetTreeNode(at)->parent) expected.push_back(at);
  EXPECT_EQ(tree->SpatialSelection(), expected);
  // The selection is not emptied before this second call, so equal contents show that nodes
  // already listed are not added again.
  ASSERT_TRUE(viewer.CollectSelection());
  EXPECT_EQ(tree->SpatialSelection(), expected) << "each once";
  EXPECT_EQ(viewer.NearestObjectRow(-1), -1);
}

}  // namespace
}  // namespace tree::test
