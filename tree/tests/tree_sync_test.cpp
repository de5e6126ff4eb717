// The tree in step with the host: storey nodes after the host's stories,
// element nodes after the host's elements, and the identities written into
// the elements' user data.
#include <cstring>
#include <memory>
#include <vector>

#include "exchange/session/session.h"
#include "step/typed/typed.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

class SyncTest : public TreeTest {
 protected:
  // The GlobalId and instance number in the element's user data.
  std::pair<std::string, int32_t> Identity(int32_t type, int32_t index) {
    ElemRecArray records = ElemRec_NewArray(1);
    ElemRec_SetType(records, 0, type);
    ElemRec_SetIndex(records, 0, index);
    char id[32] = {};
    int32_t number = -1;
    const bool ok = ElemRec_Load(records, 0) && ElemRec_ReadUserData(records, 0, id, &number);
    ElemRec_FreeArray(&records);
    return ok ? std::make_pair(std::string(id), number) : std::make_pair(std::string("<none>"), -1);
  }
  void WriteIdentity(int32_t type, int32_t index, const char* globalId, int32_t number) {
    ElemRecArray records = ElemRec_NewArray(1);
    ElemRec_SetType(records, 0, type);
    ElemRec_SetIndex(records, 0, index);
    ASSERT_TRUE(ElemRec_Load(records, 0));
    (void)ElemRec_UpdateUserData(records, 0, globalId, number);
    ElemRec_FreeArray(&records);
  }
  // Made once the host and its texts are there.
  void SetUp() override {
    TreeTest::SetUp();
    tree.reset(CreateIfcTree());
  }
  void TearDown() override {
    tree.reset();
    TreeTest::TearDown();
  }
  std::unique_ptr<CXIfcTarvosTree> tree;
};

TEST_F(SyncTest, NewWallMakesTheSpatialRootItsStoreyAndItsNode) {
  SetStories({{1, "Ground"}, {2, "First"}});
  const int32_t wall = AddElement(1, 1, "Outer");
  IFCRealObjectNode* node = tree->SyncElement(1, wall, nullptr, true);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->ClassId(), kWallNode);
  EXPECT_STREQ(node->name.GetText(), "Outer");
  EXPECT_TRUE(node->HasHostElement(UniqueIdOf(1, wall)));
  const IFCRealObjectNode* storey = tree->AtNode(node->parent);
  ASSERT_TRUE(storey);
  EXPECT_EQ(storey->ClassId(), kStoreyNode);
  EXPECT_STREQ(storey->name.GetText(), "First");
  int32_t building = -1;
  ASSERT_TRUE(tree->FindNode(kBuildingNode, &building));
  EXPECT_EQ(storey->parent, building);
  EXPECT_STREQ(tree->AtNode(building)->name.GetText(), "Default Building");
  EXPECT_EQ(Identity(1, wall), std::make_pair(std::string(node->ifcRef.GlobalId.GetText()), 0));
  EXPECT_EQ(tree->GetTreeNode(tree->AtNode(building)->parent)->ClassId(), kSiteNode);

  // Changing a wall that has no node makes nothing.
  const int32_t other = AddElement(1, 0, "Inner");
  const int32_t count = tree->NodeCount();
  EXPECT_EQ(tree->SyncElement(1, other, nullptr, false), nullptr);
  EXPECT_EQ(tree->NodeCount(), count);
  // A changed name reaches the node.
  std::memcpy(h.project().element(1, wall).bytes.data() + 160, "Renamed", 8);
  EXPECT_EQ(tree->SyncElement(1, wall, nullptr, false), node);
  EXPECT_STREQ(node->name.GetText(), "Renamed");
}

// An element keeps the identity its user data holds for it; a copy, whose
// user data names the element it was copied from, gets an identity of its
// own.
TEST_F(SyncTest, ElementsKeepTheirOwnIdentityAndCopiesGetANewOne) {
  SetStories({{1, "Ground"}});
  const int32_t wall = AddElement(1, 0, "Imported");
  WriteIdentity(1, wall, "2O2Fr$t4X7Zf8NOew3FLOH", 57);
  IFCRealObjectNode* node = tree->SyncElement(1, wall, nullptr, true);
  ASSERT_TRUE(node);
  EXPECT_STREQ(node->ifcRef.GlobalId.GetText(), "2O2Fr$t4X7Zf8NOew3FLOH");
  EXPECT_EQ(Identity(1, wall), std::make_pair(std::string("2O2Fr$t4X7Zf8NOew3FLOH"), 57));

  const int32_t copy = AddElement(1, 0, "Copy");
  h.project().element(1, copy).userData = h.project().element(1, wall).userData;
  IFCRealObjectNode* copied = tree->SyncElement(1, copy, nullptr, true);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, node);
  EXPECT_STRNE(copied->ifcRef.GlobalId.GetText(), "2O2Fr$t4X7Zf8NOew3FLOH");
  EXPECT_EQ(Identity(1, copy).first, copied->ifcRef.GlobalId.GetText());
  EXPECT_EQ(Identity(1, copy).second, 0);
}

TEST_F(SyncTest, SlabsRoofsAndSpaces) {
  SetStories({{1, "Ground"}});
  struct Case {
    int32_t type;
    const char* name;
    int32_t classId;
    const char* predefined;
  };
  for (const Case& c : {Case{8, "Floor", kSlabNode, "1"}, Case{9, "Roof", kSlabNode, "2"}}) {
    IFCRealObjectNode* node = tree->SyncElement(c.type, AddElement(c.type, 0, c.name), nullptr, true);
    ASSERT_TRUE(node) << c.type;
    EXPECT_EQ(node->ClassId(), c.classId);
    EXPECT_STREQ(node->name.GetText(), c.name);
    const CXAttribute* a = node->attributes.FindAttribute(kAttrPredefinedType);
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->text.GetText(), c.predefined);
    EXPECT_TRUE(a->hasValue);
    EXPECT_TRUE(a->fixed);
  }
  const int32_t zone = AddElement(17, 0, "1.01", "Office");
  IFCRealObjectNode* space = tree->SyncElement(17, zone, nullptr, true);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->ClassId(), kSpaceNode);
  CXString shown("");
  space->GetName(shown);
  EXPECT_STREQ(shown.GetText(), "Office (1.01)");
}

// Renaming a space passes the name to the zone's number and the long name
// to its name, each cut to its field; a wall's name goes to its 16-byte
// field, and only the masked field changes.
TEST_F(SyncTest, NodesRenameTheirHostElementsWithinTheirFields) {
  SetStories({{1, "Ground"}});
  const int32_t zone = AddElement(17, 0, "1.01", "Office");
  IFCRealObjectNode* space = tree->SyncElement(17, zone, nullptr, true);
  const planora::ElementBytes before = h.project().element(17, zone).bytes;
  space->SetName(std::string(40, 'n').c_str(), true);
  const planora::ElementBytes after = h.project().element(17, zone).bytes;
  EXPECT_EQ(FieldText(after.data(), ElementNameField(17)), std::string(28, 'n') + "...");
  for (size_t b = 0; b < before.size(); ++b) {
    if (b < 344 || b >= 376) {
      EXPECT_EQ(before[b], after[b]) << "byte " << b;
    }
  }
  space->SetLongName("Meeting room");
  EXPECT_EQ(FieldText(h.project().element(17, zone).bytes.data(), ZoneNameField()), "Meeting room");

  const int32_t wall = AddElement(1, 0, "W");
  IFCRealObjectNode* node = tree->SyncElement(1, wall, nullptr, true);
  node->SetName("A name of twenty chars", true);
  EXPECT_EQ(FieldText(h.project().element(1, wall).bytes.data(), ElementNameField(1)), "A name of tw...");
  node->ShowInViewer(99, 1);  // a second link: the host is left alone
  node->SetName("Other", true);
  EXPECT_EQ(FieldText(h.project().element(1, wall).bytes.data(), ElementNameField(1)), "A name of tw...");
}

TEST_F(SyncTest, StoreysFollowTheHostsStories) {
  ASSERT_TRUE(tree->CreateSpatialRoot(true));
  const std::string longName(40, 'L');
  SetStories({{1, "Ground"}, {2, longName}});
  tree->BuildWithProgress(nullptr, false);
  IFCRealObjectNode* ground = tree->FindNodeByViewer(1, kStoreyNode);
  IFCRealObjectNode* upper = tree->FindNodeByViewer(2, kStoreyNode);
  ASSERT_TRUE(ground);
  ASSERT_TRUE(upper);
  EXPECT_EQ(std::string(upper->name.GetText()), longName) << "the whole name, not an empty one";
  EXPECT_EQ(StoryName(2), longName) << "the host keeps its name";

  const int32_t wall = AddElement(1, 0, "W");
  ASSERT_TRUE(tree->SyncElement(1, wall, nullptr, true));
  SetStories({{2, "Renamed"}});
  tree->BuildWithProgress(nullptr, false);
  EXPECT_STREQ(upper->name.GetText(), "Renamed");
  EXPECT_EQ(tree->FindNodeByViewer(1, kStoreyNode), nullptr);
  EXPECT_EQ(tree->FindNodeByViewer(UniqueIdOf(1, wall), 0), nullptr) << "gone with its storey";
  EXPECT_TRUE(tree->Nodes().CheckLinks());
}

// The full synchronisation reads the host's story list as often for many
// elements as for few, and still files each new node under the storey of
// its own story; stories renumbered between two passes are seen by the
// second.
TEST_F(SyncTest, AFullSynchronisationReadsTheStoryListOnceForAllItsElements) {
  SetStories({{1, "Ground"}, {2, "First"}, {3, "Second"}});
  // A new tree synchronised whole; the readings of the story list it took.
  const auto syncNewTree = [&] {
    tree.reset(CreateIfcTree());
    h.calls().Clear();
    tree->SyncAllWithProgress();
    size_t readings = 0;
    for (const planora::CallEntry& e : h.calls().Entries())
      readings += e.name == "Environment" && e.arguments == "'GSTO'";
    return readings;
  };
  // The story unique id of the storey node above the wall's node.
  const auto storyOfNode = [&](int32_t wall) {
    const IFCRealObjectNode* node = tree->FindNodeByViewer(UniqueIdOf(1, wall), kWallNode);
    const IFCRealObjectNode* storey = node ? tree->AtNode(node->parent) : nullptr;
    return storey && storey->ClassId() == kStoreyNode && !storey->hostLinks.empty() ? storey->hostLinks.front().uniqueId
                                                                                    : -1;
  };
  std::vector<int32_t> walls;
  for (int16_t story = 0; story < 3; ++story) walls.push_back(AddElement(1, story, "W"));
  const size_t few = syncNewTree();
  for (int i = 0; i < 30; ++i) walls.push_back(AddElement(1, int16_t(i % 3), "W"));
  EXPECT_EQ(syncNewTree(), few) << "33 walls against 3";
  for (size_t i = 0; i < walls.size(); ++i) EXPECT_EQ(storyOfNode(walls[i]), int32_t(i % 3) + 1) << "wall " << i;

  SetStories({{3, "Second"}, {1, "Ground"}, {2, "First"}});
  (void)syncNewTree();
  for (size_t i = 0; i < walls.size(); ++i)
    EXPECT_EQ(storyOfNode(walls[i]), (std::vector<int32_t>{3, 1, 2})[i % 3]) << "wall " << i << ", renumbered";
}

// A story list the host cannot give removes no storey and stores nothing.
TEST_F(SyncTest, FailingStoryListRemovesAndStoresNothing) {
  SetStories({{1, "Ground"}});
  ASSERT_TRUE(tree->CreateSpatialRoot(true));
  tree->BuildWithProgress(nullptr, false);
  ASSERT_TRUE(tree->Save());
  const std::vector<uint8_t> stored = h.addonData().All().begin()->second.bytes;
  h.emptySlot(PlSlot_Environment);
  hostapi::InstallHostTable(&h.host().Table());
  const std::unique_ptr<CXIfcTarvosTree> loaded(CreateIfcTree());
  bool missing = true;
  ASSERT_TRUE(loaded->Load(&missing));
  loaded->BuildWithProgress(nullptr, false);
  EXPECT_TRUE(loaded->FindNodeByViewer(1, kStoreyNode));
  EXPECT_FALSE(loaded->Save());
  EXPECT_EQ(h.addonData().All().begin()->second.bytes, stored);
}

TEST_F(SyncTest, FullSynchronisationFindsEachNodeOnceAndDropsVanishedSpaces) {
  SetStories({{1, "Ground"}});
  const int32_t wall = AddElement(1, 0, "W");
  const int32_t zone = AddElement(17, 0, "1", "Room");
  tree->SyncAllWithProgress();
  IFCRealObjectNode* wallNode = tree->FindNodeByViewer(UniqueIdOf(1, wall), kWallNode);
  IFCRealObjectNode* space = tree->FindNodeByViewer(UniqueIdOf(17, zone), kSpaceNode);
  ASSERT_TRUE(wallNode);
  ASSERT_TRUE(space);
  const int32_t count = tree->NodeCount();
  tree->SyncAllWithProgress();
  EXPECT_EQ(tree->NodeCount(), count) << "each element keeps its one node";

  h.project().element(17, zone).deleted = true;
  h.project().element(1, wall).deleted = true;
  tree->SyncAllWithProgress();
  EXPECT_EQ(tree->FindNodeByViewer(UniqueIdOf(17, zone), kSpaceNode), nullptr);
  EXPECT_EQ(tree->FindNodeByViewer(UniqueIdOf(1, wall), kWallNode), wallNode) << "walls are not dropped here";
}

// Objects get a node of the class their root type names; an object of no
// root type or of one without a class gets none, and its user data keeps
// its identity.
TEST_F(SyncTest, ObjectsFollowTheirRootType) {
  SetStories({{1, "Ground"}});
  h.project().addLibPart(planora::MakeLibPart(4, "Part"));
  struct Row {
    const char* rootType;  // null: no such parameter
    int32_t classId;       // 0: no node
  };
  const Row rows[] = {
      {"IfcStair", kStairNode},
      {"ifcRampFlight", kRampFlightNode},
      {"IfcCovering", kCoveringNode},
      {"IfcFurnishingElement", 0},
      {nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rootType ? row.rootType : "no root type");
    planora::ElementBytes bytes = planora::DefaultElement(6);
    const int32_t part = 1;
    const int16_t story = 0;
    std::memcpy(bytes.data() + 208, &part, 4);
    std::memcpy(bytes.data() + 28, &story, 2);
    planora::StoredMemo memo;
    memo.hasParams = true;
    if (row.rootType) planora::AddParam(memo.params, planora::MakeParam("Ifc2xRootType", 12, 0, row.rootType));
    h.project().addElement(bytes, memo);
    const int32_t object = h.project().last();
    WriteIdentity(6, object, "2OBJECTOBJECTOBJECTOBJ", 41);
    const int32_t before = tree->NodeCount();
    IFCRealObjectNode* node = tree->SyncElement(6, object, nullptr, true);
    if (row.classId == 0) {
      EXPECT_EQ(node, nullptr);
      EXPECT_EQ(tree->NodeCount(), before);
      EXPECT_EQ(Identity(6, object), std::make_pair(std::string("2OBJECTOBJECTOBJECTOBJ"), 41));
      continue;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ClassId(), row.classId);
    EXPECT_EQ(tree->FindNodeByViewer(UniqueIdOf(6, object), row.classId), node);
    EXPECT_EQ(node->ifcRef.GlobalId.GetText(), std::string("2OBJECTOBJECTOBJECTOBJ"));
    // A second pass finds the node it made, not the storey whose story
    // has the object's unique id (the first object's is 1, as the story's).
    const int32_t storey = node->parent;
    EXPECT_EQ(tree->SyncElement(6, object, nullptr, false), node);
    ASSERT_NE(tree->AtNode(storey), nullptr);
    EXPECT_EQ(tree->AtNode(storey)->ClassId(), kStoreyNode);
  }
}

// Each step reads the element's parameters from the host and lets them go:
// the host's memory is what it was before, whether the element has a node,
// a new one, or none.
TEST_F(SyncTest, AStepLeavesNoCopyOfTheElementsParametersBehind) {
  SetStories({{1, "Ground"}});
  h.project().addLibPart(planora::MakeLibPart(4, "Part"));
  const auto addObject = [&](const char* rootType) {
    planora::ElementBytes bytes = planora::DefaultElement(6);
    const int32_t part = 1;
    std::memcpy(bytes.data() + 208, &part, 4);
    planora::StoredMemo memo;
    memo.hasParams = true;
    planora::AddParam(memo.params, planora::MakeParam("Ifc2xRootType", 12, 0, rootType));
    planora::AddParam(memo.params, planora::MakeParam("A", 2, 0, "1.5"));
    h.project().addElement(bytes, memo);
    return h.project().last();
  };
  const int32_t stair = addObject("IfcStair"), chair = addObject("IfcFurnishingElement");
  const int32_t wall = AddElement(1, 0, "Wall");
  ASSERT_TRUE(tree->SyncElement(6, stair, nullptr, true));
  ASSERT_TRUE(tree->SyncElement(1, wall, nullptr, true));
  const int64_t live = h.memory().LiveBytes();
  struct Step {
    int32_t type, index;
    bool create;
  };
  for (const Step& s : {Step{6, stair, false}, Step{6, stair, true}, Step{6, chair, true}, Step{6, chair, false},
                        Step{1, wall, false}}) {
    (void)tree->SyncElement(s.type, s.index, nullptr, s.create);
    EXPECT_EQ(h.memory().LiveBytes(), live) << s.type << " " << s.index << (s.create ? " made" : " changed");
  }
}

// A beam's node gives the instance a save writes for the beam its Name:
// the one it was read with while the host's beam has no name text of its
// own, the new one once the node is renamed in the tree, which a later
// step with the host element keeps.
TEST_F(SyncTest, ABeamsNodeWritesTheNameItWasReadWithAndItsNewName) {
  SetStories({{1, "Ground"}});
  const int32_t beam = AddElement(3, 0, "");
  IFCRealObjectNode* node = tree->SyncElement(3, beam, "1beamAAAAAAAAAAAAAAAAA", true);
  ASSERT_TRUE(node);
  node->SetName("Beam", true);
  exchange::FI2File file{nullptr, 0, 0};
  exchange::ExportContext context;
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  ElemRecArray records = ElemRec_NewArray(1);
  ElemRec_SetType(records, 0, 3);
  ElemRec_SetIndex(records, 0, beam);
  ASSERT_TRUE(ElemRec_Load(records, 0));
  const auto nameWritten = [&] {
    const ifc::IfcBeam_Hnd made = ifc::CreateIfcBeam(
        file, ifc::IfcString("1beamAAAAAAAAAAAAAAAAA"), context.ownerHistory, ifc::IfcString(), ifc::IfcString(),
        ifc::IfcString(), ifc::IfcObjectPlacement_Hnd(), ifc::IfcProductRepresentation_Hnd(), ifc::IfcString());
    const ifc::IfcHandle instance(made.instance);
    EXPECT_EQ(tree->ExportElementNode(kBeamNode, records, 0, &instance, &context), node);
    const ifc::IfcString name = ifc::IfcRoot_Hnd(made.instance).GetName();
    return std::string(name.IsSet() && name.Text() ? name.Text() : "<unset>");
  };
  EXPECT_EQ(nameWritten(), "Beam");
  EXPECT_EQ(tree->SyncElement(3, beam, nullptr, false), node);
  EXPECT_EQ(nameWritten(), "Beam") << "an empty name text says nothing of the name";
  node->SetName("Renamed beam", true);
  EXPECT_EQ(tree->SyncElement(3, beam, nullptr, false), node);
  EXPECT_EQ(nameWritten(), "Renamed beam");
  ElemRec_FreeArray(&records);
  context.End();
}

}  // namespace
}  // namespace tree::test
