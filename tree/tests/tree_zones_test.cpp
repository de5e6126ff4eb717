// The tree's zones written into the file being saved: an IfcZone per zone
// node and a group assignment of the members and sub-zones the save wrote.
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "exchange/session/session.h"
#include "step/typed/typed.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

class ZoneExportTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
    tree.reset(CreateIfcTree());
    ASSERT_TRUE(tree->CreateSpatialNodes(false, "P", "", "B"));
    zones = tree->FindNodeIndex(kZonesNode);
    ASSERT_GE(zones, 0);
  }
  void TearDown() override {
    tree.reset();
    context.End();
    TreeTest::TearDown();
  }
  IFCRealObjectNode* Zone(int32_t parent, const char* globalId, const char* name) {
    return AsRealObject(tree->AddNode(kZoneNode, parent, false, globalId, name));
  }
  // A space node; `exported` gives it an instance written in this save.
  IFCRealObjectNode* Space(const char* name, bool exported) {
    auto* space = AsRealObject(tree->AddNode(kSpaceNode, tree->FindNodeIndex(kBuildingNode), false, nullptr, name));
    if (space && exported)
      space->exportedInstance = ifc::CreateIfcSpace(
          file, ifc::IfcString(CXString::NewGlobalId().GetText()), context.ownerHistory, ifc::IfcString(name),
          ifc::IfcString(), ifc::IfcString(), ifc::IfcObjectPlacement_Hnd(), ifc::IfcProductRepresentation_Hnd(),
          ifc::IfcString(), ifc::IfcElementCompositionEnum(2), ifc::IfcInternalOrExternalEnum(), ifc::IfcReal());
    return space;
  }
  // The file's zones of that GlobalId.
  std::vector<ifc::IfcInstance*> ZonesWithId(const char* globalId) {
    std::vector<ifc::IfcInstance*> found;
    for (ifc::IfcInstance* z : exchange::CollectInstances(file, ifc::kIfcZone)) {
      const ifc::IfcString id = ifc::IfcRoot_Hnd(z).GetGlobalId();
      if (id.IsSet() && std::string(id.Text()) == globalId) found.push_back(z);
    }
    return found;
  }
  // The enumeration of a written group assignment, as the file spells it.
  std::string RelatedObjectsType(const ifc::IfcInstance* relation) {
    const std::string path = dir + "zones.ifc";
    EXPECT_TRUE(file.Write(Location(path), ifc::kLevel21, ifc::IfcHeaderName(), ifc::IfcHeaderDescription(), false,
                           false));
    std::istringstream lines(pltest::Slurp(path));
    const std::string start = "#" + std::to_string(relation->number) + "=";
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(start, 0) != 0) continue;
      for (const char* name : {".NOTDEFINED.", ".GROUP."})
        if (line.find(name) != std::string::npos) return name;
      return line;
    }
    return "<not written>";
  }
  // The group assignments whose group is the zone: (related objects, type).
  std::vector<std::pair<std::set<ifc::IfcInstance*>, std::string>> Groupings(const ifc::IfcInstance* zone) {
    std::vector<std::pair<std::set<ifc::IfcInstance*>, std::string>> out;
    for (ifc::IfcInstance* r : exchange::CollectInstances(file, ifc::kIfcRelAssignsToGroup)) {
      const ifc::IfcRelAssignsToGroup_Hnd rel(r);
      if (rel.GetRelatingGroup().instance != zone) continue;
      std::set<ifc::IfcInstance*> members;
      const auto objects = rel.GetRelatedObjects();
      for (const ifc::IfcAggrNode* n = objects.First(); n; n = objects.Next(n))
        members.insert(decltype(objects)::ValueOf(n));
      out.emplace_back(members, RelatedObjectsType(r));
    }
    return out;
  }
  static constexpr int32_t kNotDefined = 8;

  exchange::FI2File file{nullptr, 0, 0};
  exchange::ExportContext context;
  std::unique_ptr<CXIfcTarvosTree> tree;
  int32_t zones = -1;
};

TEST_F(ZoneExportTest, NothingToWriteWithoutAContextOrAZone) {
  EXPECT_FALSE(tree->ExportZones(nullptr));
  EXPECT_FALSE(tree->ExportZones(&context)) << "the zones node has no child";
  EXPECT_TRUE(exchange::CollectInstances(file, ifc::kIfcZone).empty());
}

// A zone groups its written spaces and its sub-zones; a space the save did
// not write has no instance and stays out of the group.
TEST_F(ZoneExportTest, AZoneGroupsTheMembersAndSubZonesTheSaveWrote) {
  IFCRealObjectNode* a = Zone(zones, "0AAAAAAAAAAAAAAAAAAAAA", "A");
  IFCRealObjectNode* b = Zone(a->ownIndex, "0BBBBBBBBBBBBBBBBBBBBB", "B");
  IFCRealObjectNode* c = Zone(zones, "0CCCCCCCCCCCCCCCCCCCCC", "C");
  IFCRealObjectNode* d = Zone(c->ownIndex, "0DDDDDDDDDDDDDDDDDDDDD", "D");
  IFCRealObjectNode* s1 = Space("S1", true);
  IFCRealObjectNode* s2 = Space("S2", true);
  IFCRealObjectNode* unwritten = Space("S3", false);
  ASSERT_TRUE(a && b && c && d && s1 && s2 && unwritten);
  a->AddMember(s1->ownIndex);
  a->AddMember(s2->ownIndex);
  a->AddMember(unwritten->ownIndex);
  ASSERT_TRUE(tree->ExportZones(&context));

  struct Row {
    const char* globalId;
    std::vector<IFCRealObjectNode*> spaces;
    std::vector<const char*> subZones;
    const char* type;  // null: no group assignment
  };
  const Row rows[] = {
      {"0AAAAAAAAAAAAAAAAAAAAA", {s1, s2}, {"0BBBBBBBBBBBBBBBBBBBBB"}, ".NOTDEFINED."},
      {"0BBBBBBBBBBBBBBBBBBBBB", {}, {}, nullptr},
      {"0CCCCCCCCCCCCCCCCCCCCC", {}, {"0DDDDDDDDDDDDDDDDDDDDD"}, ".GROUP."},
      {"0DDDDDDDDDDDDDDDDDDDDD", {}, {}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.globalId);
    const auto found = ZonesWithId(row.globalId);
    ASSERT_EQ(found.size(), 1u);
    const auto groupings = Groupings(found[0]);
    if (!row.type) {
      EXPECT_TRUE(groupings.empty());
      continue;
    }
    ASSERT_EQ(groupings.size(), 1u);
    std::set<ifc::IfcInstance*> expected;
    for (IFCRealObjectNode* s : row.spaces) expected.insert(s->exportedInstance.instance);
    for (const char* sub : row.subZones) expected.insert(ZonesWithId(sub).at(0));
    EXPECT_EQ(groupings[0].first, expected);
    EXPECT_EQ(groupings[0].second, std::string(row.type));
  }
  EXPECT_EQ(exchange::CollectInstances(file, ifc::kIfcZone).size(), 4u);
}

// A zone the file read before the save already holds is written again,
// not doubled, and so is its group assignment, with its GlobalId: it takes
// the members the zone has now, keeps a member this save did not write as
// the file lists it, and is marked deleted when the zone has none left.
TEST_F(ZoneExportTest, TheFilesOwnZoneAndAssignmentAreWrittenAgainNotDoubled) {
  enum class Member { Written, NotWritten, None };
  struct Row {
    const char* what;
    const char* globalId;
    bool grouped;   // the file groups the zone
    Member member;  // the zone node's member
  };
  const Row rows[] = {
      {"grouped, its member replaced", "1ZZZZZZZZZZZZZZZZZZZZZ", true, Member::Written},
      {"not grouped", "1YYYYYYYYYYYYYYYYYYYYY", false, Member::Written},
      {"grouped, its member not written", "1XXXXXXXXXXXXXXXXXXXXX", true, Member::NotWritten},
      {"grouped, no member left", "1WWWWWWWWWWWWWWWWWWWWW", true, Member::None},
  };
  struct Case {
    const Row* row;
    ifc::IfcInstance* old;
    ifc::IfcInstance* assignment;
    std::set<ifc::IfcInstance*> expected;
  };
  std::vector<Case> cases;
  for (const Row& row : rows) {
    const ifc::IfcZone_Hnd old = ifc::CreateIfcZone(file, ifc::IfcString(row.globalId), context.ownerHistory,
                                                     ifc::IfcString("old"), ifc::IfcString(), ifc::IfcString());
    IFCRealObjectNode* earlier = Space("earlier", true);
    ifc::IfcInstance* assignment = nullptr;
    if (row.grouped) {
      ifc::IfcSet<ifc::IfcObject_Hnd> before;
      before.Add(earlier->exportedInstance.instance);
      assignment = ifc::CreateIfcRelAssignsToGroup(file, ifc::IfcString(CXString::NewGlobalId().GetText()),
                                                   context.ownerHistory, ifc::IfcString(), ifc::IfcString(), before,
                                                   ifc::IfcObjectTypeEnum(kNotDefined), ifc::IfcGroup_Hnd(old.instance))
                       .instance;
    }
    IFCRealObjectNode* zone = Zone(zones, row.globalId, "Z");
    std::set<ifc::IfcInstance*> expected;
    if (row.member == Member::Written) {
      IFCRealObjectNode* space = Space("S", true);
      zone->AddMember(space->ownIndex);
      expected.insert(space->exportedInstance.instance);
    } else if (row.member == Member::NotWritten) {
      // The space the file lists, whose node this save did not export.
      const ifc::IfcString id = ifc::IfcRoot_Hnd(earlier->exportedInstance.instance).GetGlobalId();
      expected.insert(earlier->exportedInstance.instance);
      earlier->ifcRef.GlobalId = CXString(id.Text());
      earlier->exportedInstance = ifc::IfcHandle();
      zone->AddMember(earlier->ownIndex);
    }
    cases.push_back({&row, old.instance, assignment, expected});
  }
  ASSERT_TRUE(tree->ExportZones(&context));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->what);
    const auto found = ZonesWithId(c.row->globalId);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], c.old);
    std::vector<ifc::IfcInstance*> assignments;
    for (ifc::IfcInstance* r : exchange::CollectInstances(file, ifc::kIfcRelAssignsToGroup))
      if (ifc::IfcRelAssignsToGroup_Hnd(r).GetRelatingGroup().instance == c.old) assignments.push_back(r);
    ASSERT_EQ(assignments.size(), 1u) << "one assignment per zone";
    if (c.assignment) {
      EXPECT_EQ(assignments[0], c.assignment) << "the file's own, with its GlobalId";
    }
    EXPECT_EQ(exchange::HasDeletedOwnerHistory(ifc::IfcHandle(assignments[0])), c.row->member == Member::None);
    if (c.row->member != Member::None) {
      EXPECT_EQ(Groupings(c.old).at(0).first, c.expected);
    }
  }
}

// Which of the file's instances of a zone node's GlobalId the save takes as
// the file's own zone: the first of the text in the file's collection of
// roots (the newest), unless it is marked deleted and an older one is not;
// none when that one is no zone. A save that indexed the file's roots
// earlier finds only what the file held then; without such an index the
// zones look at the file as it is when they are written, and leave no index
// of the file's roots behind (an index of every root would be the largest
// table of a save into a new file, made when every instance is held).
class ZoneOfTheFileTest : public ZoneExportTest {
 protected:
  struct Row {
    const char* what;
    const char* globalId;
    bool newerDeletedZone;  // a newer zone of the text, marked deleted
    bool newerSpace;        // a newer root of another kind holds the text
    bool madeAfterIndex;    // the zones made after the save's index
    bool TextTwice() const { return newerDeletedZone || newerSpace; }
  };
  static constexpr Row kRows[] = {
      {"the file's zone", "1ZZZZZZZZZZZZZZZZZZZZZ", false, false, false},
      {"a newer zone marked deleted gives way", "1YYYYYYYYYYYYYYYYYYYYY", true, false, false},
      {"a newer space holds the text", "1XXXXXXXXXXXXXXXXXXXXX", false, true, false},
      {"made after the index", "1WWWWWWWWWWWWWWWWWWWWW", false, false, true},
  };

  ifc::IfcInstance* NewZone(const char* globalId) {
    return ifc::CreateIfcZone(file, ifc::IfcString(globalId), context.ownerHistory, ifc::IfcString("old"),
                              ifc::IfcString(), ifc::IfcString())
        .instance;
  }

  // The file's instances of the rows taken, those made before the save's
  // index or after it.
  void FileRows(bool afterIndex, bool textsTwice, std::vector<ifc::IfcInstance*>& zonesOfRows) {
    for (const Row& row : kRows) {
      if (row.madeAfterIndex != afterIndex || (row.TextTwice() && !textsTwice)) continue;
      const size_t r = size_t(&row - kRows);
      zonesOfRows[r] = NewZone(row.globalId);
      if (row.newerDeletedZone) {
        ASSERT_TRUE(exchange::MarkInstanceDeleted(context, ifc::IfcRoot_Hnd(NewZone(row.globalId))));
      }
      if (row.newerSpace)
        (void)ifc::CreateIfcSpace(file, ifc::IfcString(row.globalId), context.ownerHistory, ifc::IfcString(),
                                  ifc::IfcString(), ifc::IfcString(), ifc::IfcObjectPlacement_Hnd(),
                                  ifc::IfcProductRepresentation_Hnd(), ifc::IfcString(),
                                  ifc::IfcElementCompositionEnum(2), ifc::IfcInternalOrExternalEnum(), ifc::IfcReal());
    }
  }

  // Each row's zone node with a member, so that the zone written is the
  // group of the assignment the save makes for it. Without the rows of a
  // text held twice the file holds each text once.
  void Check(bool indexHeld, bool textsTwice) {
    std::vector<ifc::IfcInstance*> zonesOfRows(std::size(kRows));
    FileRows(false, textsTwice, zonesOfRows);
    if (indexHeld) {
      ASSERT_GT(context.FileRoots().Size(), 0u);
    }
    FileRows(true, textsTwice, zonesOfRows);
    std::vector<ifc::IfcInstance*> members;
    for (const Row& row : kRows) {
      IFCRealObjectNode* space = Space("member", true);
      Zone(zones, row.globalId, "Z")->AddMember(space->ownIndex);
      members.push_back(space->exportedInstance.instance);
    }
    ASSERT_TRUE(tree->ExportZones(&context));
    EXPECT_EQ(context.HoldsFileRoots(), indexHeld) << "an index of every root made by the zones";
    for (size_t r = 0; r < std::size(kRows); ++r) {
      const Row& row = kRows[r];
      SCOPED_TRACE(row.what);
      const ifc::IfcInstance* group = nullptr;
      for (ifc::IfcInstance* a : exchange::CollectInstances(file, ifc::kIfcRelAssignsToGroup)) {
        const auto objects = ifc::IfcRelAssigns_Hnd(a).GetRelatedObjects();
        if (objects.First() && decltype(objects)::ValueOf(objects.First()) == members[r])
          group = ifc::IfcRelAssignsToGroup_Hnd(a).GetRelatingGroup().instance;
      }
      ASSERT_NE(group, nullptr);
      const bool inFile = textsTwice || !row.TextTwice();
      const bool takesTheFiles = inFile && !row.newerSpace && !(indexHeld && row.madeAfterIndex);
      if (takesTheFiles) {
        EXPECT_EQ(group, zonesOfRows[r]) << "the file's own zone written again";
      } else {
        EXPECT_NE(group, zonesOfRows[r]);
        EXPECT_EQ(ZonesWithId(row.globalId).size(), size_t(inFile) + 1 + row.newerDeletedZone * inFile)
            << "a new zone";
      }
    }
  }
};

TEST_F(ZoneOfTheFileTest, WithoutAnIndexTheZonesLookAtTheFileAsItIs) { Check(false, true); }

TEST_F(ZoneOfTheFileTest, WithoutAnIndexAndEachTextOnceTheZonesLookAtTheFileAsItIs) { Check(false, false); }

TEST_F(ZoneOfTheFileTest, AnIndexMadeEarlierInTheSaveIsTheOneAsked) { Check(true, true); }

}  // namespace
}  // namespace tree::test
