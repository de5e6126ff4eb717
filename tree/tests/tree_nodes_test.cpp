// The nodes: factory names, records of every class, names passed on to the
// host, display names, members, links and default property sets.
#include <memory>

#include "properties/tests/properties_fixture.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

using properties::test::BytesOf;
using properties::test::Load;

// A null text reaches the factory as a null pointer, not as an empty string, so a case can tell
// "no text given" from "empty text given". The result is null when the factory makes no node for
// the class, which the callers check before they use it.
std::unique_ptr<IFCTreeNode> Make(int32_t classId, int32_t mode, const char* text = nullptr) {
  const CXString t(text ? text : "");
  return std::unique_ptr<IFCTreeNode>(
      dynamic_cast<IFCTreeNode*>(IFCTreeNodeFactory::Get().CreateNode(classId, mode, true, text ? &t : nullptr)));
}

std::string NameAttribute(IFCTreeNode& node) {
  IFCRealObjectNode* real = AsRealObject(&node);
  const CXAttribute* a = real ? real->attributes.FindAttribute(kAttrName) : nullptr;
  return a ? a->text.GetText() : "<none>";
}

using NodesTest = TreeTest;

TEST_F(NodesTest, FactoryNamesEachKindByItsMode) {
  struct Case {
    int32_t classId;
    int32_t mode;
    const char* text;
    const char* name;
    // Compared only for nodes that AsRealObject accepts; for the rest the value has no effect.
    bool keepsLinks;
  };
  // Two rows go against the mode's plain meaning: a given text that ends in "..." counts as a
  // shortened display text and leaves the name empty, and the containment node keeps its fixed
  // name whatever text is given.
  const Case cases[] = {
      {kWallNode, kNameNew, nullptr, "New Wall", true},
      {kWallNode, kNameNone, nullptr, "", true},
      {kWallNode, kNameGiven, "Cut...", "", true},
      {kWallNode, kNameGiven, "Outer", "Outer", true},
      {kContainmentNode, kNameGiven, "ignored", "Containment structure", false},
      {kFileNode, kNameNone, nullptr, "IFC data", false},
      {kPsetsNode, kNameNew, nullptr, "New Property sets", false},
      {kPsetsNode, kNameNone, nullptr, "Property sets", false},
      {kProjectNode, kNameDefault, nullptr, "Default Project", false},
      {kSiteNode, kNameKind, nullptr, "Site", true},
      {kStoreyNode, kNameNew, nullptr, "New Building Storey", true},
      {kSpaceNode, kNameDefault, nullptr, "Default Space", true},
      {kZoneNode, kNameNew, nullptr, "New Zone", false},
      {kRampNode, kNameKind, nullptr, "IfcRamp", true},
      {kStairFlightNode, kNameKind, nullptr, "Stairflight", true},
      {kNotHandledNode, kNameGiven, "Proxy 3", "Proxy 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.classId) + " mode " + std::to_string(c.mode));
    const auto node = Make(c.classId, c.mode, c.text);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->ClassId(), c.classId);
    EXPECT_EQ(std::string(node->name.GetText()), c.name);
    // The Name attribute has to follow the name from the start, since node and attribute are
    // stored separately.
    if (IFCRealObjectNode* real = AsRealObject(node.get())) {
      EXPECT_EQ(real->keepsHostLinks, c.keepsLinks);
      EXPECT_EQ(NameAttribute(*node), c.name);
    }
  }
  // Codes the factory has to refuse, among them the old plain node's, which the tree's reader
  // meets in old stores.
  for (const int32_t none : std::initializer_list<int32_t>{kGroupNode, kAbstractNode, kLegacyNode, CXStreamableTreeNode::kCode, 0, 121})
    EXPECT_FALSE(Make(none, kNameNew)) << none;
}

// Every class the factory makes, filled with what its record holds, written,
// read into a node the reader's way and written again.
TEST_F(NodesTest, EveryClassReadsBackWhatItWrote) {
  for (const NodeKind& kind : NodeKinds()) {
    const auto node = Make(kind.classId, kNameNew);
    // The group kind is listed among the kinds, yet the factory makes no node for it, so there is
    // nothing to write.
    if (kind.classId == kGroupNode) {
      EXPECT_FALSE(node);
      continue;
    }
    SCOPED_TRACE(kind.classId);
    ASSERT_TRUE(node);
    // The five links all differ, so two fields swapped between writing and reading would show.
    // They need not point at real nodes, as no tree is involved.
    node->parent = 3;
    node->firstChild = 7;
    node->nextSibling = 5;
    node->prevSibling = 6;
    node->ownIndex = 4;
    node->SetName("Stored name", true);
    if (IFCRealObjectNode* real = AsRealObject(node.get())) {
      real->ifcRef.GlobalId.Assign("2O2Fr$t4X7Zf8NOew3FLOH");
      real->ifcRef.instanceNumber = 57;
      // Both calls are made for every real object. A kind that does not keep host links drops
      // them, which the count of 2 or 0 after reading confirms.
      real->ShowInViewer(11, 1);
      real->ShowInViewer(12, 6);
      real->SetLongName("Long");
      if (kind.classId != kPropertySetNode) (void)real->AddPropertySet(*GetPropertySetFactory(), CXString("Pset_X"));
      (void)real->AddMember(9);
      (void)real->AddMember(4);
      // Removal leaves -1 in the slot, so the zone holds {-1, 4} here. Its record leaves the gap
      // out, and the node read back has one member.
      real->RemoveMember(9);
      if (auto* complex = dynamic_cast<IFCComplexTreeNode*>(real)) complex->composition = 2;
    }
    CXStream first;
    ASSERT_TRUE(node->Write(first));
    const std::string bytes = BytesOf(first);

    // Made with no name, so that the stored name can come only from the record.
    const auto back = Make(kind.classId, kNameNone);
    ASSERT_TRUE(back);
    CXStream in;
    Load(in, bytes, 11);
    ASSERT_TRUE(back->Read(in));
    // Nodes follow one another in a tree's payload without separators, so a reader that stops
    // short here would misread the next node.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(std::string(back->name.GetText()), "Stored name");
    EXPECT_EQ(back->ownIndex, 4);
    EXPECT_EQ(back->prevSibling, 6);
    if (IFCRealObjectNode* real = AsRealObject(back.get())) {
      EXPECT_EQ(std::string(real->ifcRef.GlobalId.GetText()), "2O2Fr$t4X7Zf8NOew3FLOH");
      EXPECT_EQ(real->ifcRef.instanceNumber, 57);
      EXPECT_EQ(real->hostLinks.size(), kind.keepsHostLinks ? 2u : 0u);
      EXPECT_EQ(real->HasHostElement(12), kind.keepsHostLinks);
      if (auto* complex = dynamic_cast<IFCComplexTreeNode*>(real)) {
        EXPECT_EQ(complex->composition, 2);
      }
      if (kind.classId == kZoneNode) {
        EXPECT_EQ(real->MemberCount(), 1);
      }
    }
    CXStream second;
    ASSERT_TRUE(back->Write(second));
    // Equal bytes also cover the fields that have no expectation of their own above, such as the
    // parent and the attributes.
    EXPECT_EQ(BytesOf(second), bytes);
  }
}

TEST_F(NodesTest, ZoneWritesOnlyTheMembersItKeeps) {
  IFCZoneTreeNode zone;
  zone.members = {4, -1, 9};
  CXStream s;
  zone.Write(s);
  const std::string bytes = BytesOf(s);
  // Without this guard a shorter record would make size() - 12 wrap around, and substr would
  // throw.
  ASSERT_GE(bytes.size(), 12u);
  // The zone's record ends with its members: a count of 2, then 4 and 9, three integers of 4
  // bytes. The count leaves out the -1 as well.
  EXPECT_EQ(bytes.substr(bytes.size() - 12), properties::test::Record().Int(2).Int(4).Int(9).bytes);
}

TEST_F(NodesTest, HostLinkFlagDecidesWhatTheRecordHolds) {
  IFCWallTreeNode on;
  on.keepsHostLinks = true;
  // A wall built directly starts with the flag off, while the factory turns it on for walls.
  IFCWallTreeNode off;
  CXStream a, b;
  on.Write(a);
  off.Write(b);
  // The flag byte and, with it on, a count of 0.
  EXPECT_EQ(BytesOf(a).size(), BytesOf(b).size() + 4);
}

TEST_F(NodesTest, NamesAndDisplayNames) {
  const auto wall = Make(kWallNode, kNameGiven, "Outer");
  // A text ending in "..." is taken for a shortened display of the name, so it must not overwrite
  // the full one.
  wall->SetName("Shortened...", true);
  EXPECT_EQ(std::string(wall->name.GetText()), "Outer");
  EXPECT_EQ(NameAttribute(*wall), "Outer");

  const auto space = Make(kSpaceNode, kNameNone);
  auto* s = AsRealObject(space.get());
  s->SetLongName("Office");
  CXString shown("");
  space->GetName(shown);
  EXPECT_EQ(std::string(shown.GetText()), "Office");
  space->SetName("1.01", true);
  shown.Assign("");
  space->GetName(shown);
  EXPECT_EQ(std::string(shown.GetText()), "Office (1.01)");

  const auto proxy = Make(kNotHandledNode, kNameGiven, "Proxy 3");
  AsRealObject(proxy.get())->ifcRef.instanceNumber = 57;
  shown.Assign("");
  proxy->GetName(shown);
  EXPECT_EQ(std::string(shown.GetText()), "#57-Proxy 3");

  // Null means the kind has no long name at all; an empty string means it has one that is not set.
  EXPECT_EQ(AsRealObject(wall.get())->GetLongName(), nullptr);
  const auto project = Make(kProjectNode, kNameNew);
  ASSERT_NE(AsRealObject(project.get())->GetLongName(), nullptr);
  EXPECT_STREQ(AsRealObject(project.get())->GetLongName(), "");
  // The limit includes the dots: 8 leaves 5 characters and "...". A text of exactly 8 stays whole.
  EXPECT_EQ(ShortenText("abcdefghij", 8).GetText(), std::string("abcde..."));
  EXPECT_EQ(ShortenText("abcdefgh", 8).GetText(), std::string("abcdefgh"));
}

TEST_F(NodesTest, IconsFollowTheComposition) {
  IFCSiteTreeNode site;
  IFCBuildingTreeNode building;
  IFCSpaceTreeNode space;
  const std::pair<IFCComplexTreeNode*, std::array<int32_t, 4>> cases[] = {
      {&site, {32501, 32505, 32506, 32501}},
      {&building, {32502, 32507, 32508, 32502}},
      {&space, {32504, 32509, 32510, 32504}},
  };
  for (const auto& [node, icons] : cases)
    for (int32_t c = 0; c < 4; ++c) {
      // Values 0 and 3 share the plain icon; 1 and 2 have icons of their own.
      node->composition = c;
      EXPECT_EQ(node->IconId(), icons[size_t(c)]) << node->ClassId() << " " << c;
    }
  EXPECT_EQ(IFCTreeNode_File().IconId(), 32512);
  EXPECT_EQ(IFCZoneTreeNode().IconId(), 32511);
  EXPECT_TRUE(IFCZoneTreeNode().CanDelete());
  EXPECT_FALSE(IFCWallTreeNode().CanDelete());
}

TEST_F(NodesTest, MembersLinksAndViewerEntries) {
  IFCZoneTreeNode zone;
  EXPECT_TRUE(zone.AddMember(7));
  EXPECT_FALSE(zone.AddMember(7));
  zone.RemoveMember(7);
  // The count is of slots, not of live members, so callers must skip -1.
  EXPECT_EQ(zone.MemberCount(), 1);
  EXPECT_EQ(zone.MemberAt(0), -1);

  IFCBuildingTreeNode building;
  building.ShowInViewer(5, 0);
  EXPECT_TRUE(building.hostLinks.empty());
  EXPECT_FALSE(building.HasHostElement(5));

  RecordingViewer a, b, c;
  IFCWallTreeNode wall;
  wall.SetViewerItem(&a, 1);
  wall.SetViewerItem(&b, 2);
  wall.ClearViewerItem(&a);
  wall.SetViewerItem(&c, 3);  // takes the freed entry
  EXPECT_EQ(wall.viewerItems.size(), 2u);
  // A viewer already known has its entry overwritten instead of getting a second one.
  wall.SetViewerItem(&b, 4);
  EXPECT_EQ(wall.GetViewerItem(&b), 4);
  EXPECT_EQ(wall.GetViewerItem(&c), 3);
  EXPECT_EQ(wall.GetViewerItem(&a), -1);
}

TEST_F(NodesTest, DefaultPropertySetsLeaveOutTheOwnedOnes) {
  IFCWindowTreeNode window;
  window.propertySets.push_back(new CXPropertySet("Pset_HardwareGroup"));
  std::vector<CXString> list;
  EXPECT_TRUE(window.AddDefaultPsets(&list));
  std::vector<std::string> names;
  for (const CXString& n : list) names.emplace_back(n.GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Pset_WindowCommon", "Pset_WindowPanelCommon",
                                             "Pset_OpeningElementCommon", "Pset_GlazingType"}));
  IFCBuildingTreeNode building;
  std::vector<CXString> two{CXString("a"), CXString("b")};
  // A kind without default sets returns false and leaves the caller's list as it was.
  EXPECT_FALSE(building.AddDefaultPsets(&two));
  EXPECT_EQ(two.size(), 2u);
  EXPECT_FALSE(window.AddDefaultPsets(nullptr));

  // The lookup by name respects case, whereas AddPropertySetIfNew ignores it and refuses the set
  // below. A refused set stays with the caller, who deletes it.
  EXPECT_EQ(window.FindPropertySet(CXString("pset_hardwaregroup")), nullptr);
  auto* other = new CXPropertySet("PSET_HARDWAREGROUP");
  EXPECT_FALSE(window.AddPropertySetIfNew(other));
  delete other;
  ASSERT_TRUE(window.AddPropertySet(*GetPropertySetFactory(), CXString("Pset_WindowCommon")));
  ASSERT_TRUE(window.AddPropertySet(*GetPropertySetFactory(), CXString("Pset_WindowCommon")));
  // AddPropertySet does not look for duplicates: the first set plus two of the same name make 3.
  EXPECT_EQ(window.PropertySetCount(), 3);
}

// A storey passes its full name on to its host story, cut only to the width
// of the story's name field, and only when the node was renamed.
TEST_F(NodesTest, StoreyRenamesItsHostStoryOnlyWhenRenamed) {
  SetStories({{1, "Ground"}});
  IFCBuildingStoreyTreeNode storey;
  // Set by hand because the storey does not come from the factory; the link to story 1 is what
  // carries the name to the host.
  storey.keepsHostLinks = true;
  storey.ShowInViewer(1, 0);
  for (const size_t n : {24u, 25u, 26u, 30u, 31u, 47u}) {
    // The last character is the length's final digit, so losing even one character shows: 47 gives
    // 46 times 'a' and then '7'. Each name also differs from the one before, so each call is a
    // real rename.
    const std::string name = std::string(n - 1, 'a') + char('0' + n % 10);
    storey.SetName(name.c_str(), true);
    EXPECT_EQ(std::string(storey.name.GetText()), name);
    EXPECT_EQ(StoryName(1), name) << n;
  }
  storey.SetName(std::string(60, 'b').c_str(), true);
  // The host's field takes 47 characters, so 60 become 44 and the dots, while the node keeps all
  // 60.
  EXPECT_EQ(StoryName(1), std::string(44, 'b') + "...");
  EXPECT_EQ(storey.name.GetLength(), 60);
  // The host renamed its story; the node's unchanged name leaves it alone.
  ASSERT_TRUE(h.host().GetStories().Rename(0, "Host name"));
  storey.SetName(std::string(60, 'b').c_str(), true);
  EXPECT_EQ(StoryName(1), "Host name");
  // The dots mark a shortened text, so neither the node nor the story is renamed.
  storey.SetName("Host name...", true);
  EXPECT_EQ(StoryName(1), "Host name");
}

}  // namespace
}  // namespace tree::test
