// The tree in the project: stores of every version the reader upgrades,
// written here field by field in either byte order, the idempotence of a
// load and a save, the saves that store nothing, and the stores that are
// damaged.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "properties/tests/properties_fixture.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

using properties::test::BytesOf;
using properties::test::Record;


struct Links {
  int32_t parent, firstChild, next, prev, own;
};

// A 'TREE' payload of one version, node by node.
class Store {
 public:
  Store(int32_t version, bool bigEndian, int32_t count) : v(version), r(bigEndian) {
    r.bytes += bigEndian ? "MM" : "WW";
    r.Int(count);
  }
  Store& Empty() {
    r.Int(0);
    return *this;
  }
  Store& Structural(int32_t classId, Links l, const std::string& name) {
    r.Int(classId);
    if (v >= 3) LinksAndName(l, name);
    return *this;
  }
  Store& Legacy(Links l) {
    r.Tag("IFAN");
    if (v >= 3) Put(l).Text("old text");
    return *this;
  }
  // A real-object node; complex kinds add their composition, zones their
  // members.
  Store& Real(int32_t classId, Links l, const std::string& name, const std::string& globalId,
              std::vector<std::pair<int32_t, int32_t>> hostLinks = {}, std::optional<uint8_t> composition = {},
              std::optional<std::vector<int32_t>> members = {}) {
    r.Int(classId);
    if (v <= 2) {
      Put(l).Text(globalId).Int(40 + l.own).Int(0).Text(name);
    } else {
      LinksAndName(l, name);
      r.Text(globalId).Int(40 + l.own).Int(0);
      if (v >= 4) {
        r.Byte(hostLinks.empty() ? 0 : 1);
        if (!hostLinks.empty()) {
          r.Int(int32_t(hostLinks.size()));
          for (const auto& [uid, type] : hostLinks) {
            r.Int(uid);
            if (v >= 10) r.Int(type);
          }
        }
      }
      // The node's attribute set with a Name of its own.
      r.Attribute(0, "", 6, 0).Int(1).Tag("ATNR").Attribute(2, "Attr " + name, 4, 1);
      if (v >= 6) r.Int(0);
    }
    if (composition && v >= 2) r.Byte(*composition);
    if (members) {
      r.Int(int32_t(members->size()));
      for (int32_t m : *members) r.Int(m);
    }
    return *this;
  }
  // The structure nodes of version 8 on, ids 0 to 5, with the containment
  // node's first child given.
  Store& StructureNodes(int32_t containmentChild) {
    Structural(100, {-1, 1, 0, 0, 0}, "IFC data");
    Structural(103, {0, containmentChild, 2, 5, 1}, "Containment structure");
    Structural(104, {0, 3, 5, 1, 2}, "Grouping information");
    Structural(102, {2, -1, 4, 4, 3}, "IFC Zones");
    Structural(101, {2, -1, 3, 3, 4}, "IFC Groups");
    return Structural(118, {0, -1, 1, 2, 5}, "Property sets");
  }
  Record& Raw() { return r; }
  std::string Bytes() const { return r.bytes; }

  int32_t v;

 private:
  Record& Put(Links l) { return r.Int(l.parent).Int(l.firstChild).Int(l.next).Int(l.prev).Int(l.own); }
  void LinksAndName(Links l, const std::string& name) { Put(l).Text(name); }
  Record r;
};

// The spatial structure every fixture holds: project, site, building,
// storey, a wall, a zone with a member, an empty slot; below version 5 an
// old plain node with a wall below it that the upgrade removes.
Store Fixture(int32_t v, bool big) {
  const bool structure = v >= 8;
  const int32_t base = structure ? 6 : 0;
  const bool legacy = v < 5;
  Store s(v, big, base + (legacy ? 9 : 7));
  if (structure) s.StructureNodes(base);
  const int32_t project = base, site = base + 1, building = base + 2, storey = base + 3, wall = base + 4,
                zone = base + 5, empty = base + 6;
  const int32_t projectParent = structure ? 1 : -1;
  s.Real(kProjectNode, {projectParent, site, project, project, project}, "Project", "0PROJECT00000000000000");
  s.Real(kSiteNode, {project, building, site, site, site}, "Site", "0SITE00000000000000000", {{3, 0}}, 1);
  s.Real(kBuildingNode, {site, storey, building, building, building}, "Building", "0BUILDING0000000000000", {},
         2);
  s.Real(kStoreyNode, {building, wall, zone, zone, storey}, "Level 1", "0STOREY000000000000000", {{5, 0}});
  // A plain node of version 2 carries no links, so nothing hangs below it.
  const bool linkedLegacy = legacy && v >= 3;
  const int32_t wallNext = linkedLegacy ? empty + 1 : wall;
  s.Real(kWallNode, {storey, -1, wallNext, wallNext, wall}, "Wall", "0WALL00000000000000000", {{77, 1}});
  s.Real(kZoneNode, {building, -1, storey, storey, zone}, "Zone", "0ZONE00000000000000000", {}, {},
         std::vector<int32_t>{wall});
  s.Empty();
  if (linkedLegacy) {
    s.Legacy({storey, empty + 2, wall, wall, empty + 1});
    s.Real(kWallNode, {empty + 1, -1, empty + 2, empty + 2, empty + 2}, "Old", "0OLD000000000000000000");
  } else if (legacy) {
    s.Legacy({});
    s.Empty();
  }
  return s;
}

void Fill(CXStream& stream, const std::string& bytes, int32_t version, bool swapped) {
  properties::test::Load(stream, bytes, version, swapped);
}

std::string Saved(const CXIfcTree& tree) {
  CXStream out;
  tree.WriteNodes(out);
  return BytesOf(out);
}

// The tree's saved payload loaded into a new tree; null when it does not
// load.
std::unique_ptr<CXIfcTarvosTree> Reloaded(const CXIfcTree& tree) {
  std::unique_ptr<CXIfcTarvosTree> again(CreateIfcTree());
  CXStream in;
  Fill(in, Saved(tree), 11, false);
  if (!again->ReadNodes(in)) again.reset();
  return again;
}

class StoreTest : public TreeTest {
 protected:
  // The module data block of the add-on under test.
  planora::IdPair Owner() {
    const uint32_t* pair = h.module("torvex").idPair;
    return {pair[0], pair[1]};
  }
};

// Every version the reader knows, in both byte orders: the same tree comes
// out, upgraded, and saving it, loading that and saving again gives the
// same bytes.
TEST_F(StoreTest, EveryVersionLoadsUpgradedAndSavesIdempotently) {
  for (const int32_t v : {2, 3, 4, 5, 7, 9, 10, 11}) {
    for (const bool big : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(v) + (big ? " MM" : " WW"));
      const Store fixture = Fixture(v, big);
      const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
      CXStream in;
      Fill(in, fixture.Bytes(), v, big);
      ASSERT_TRUE(tree->ReadNodes(in));
      EXPECT_TRUE(tree->Nodes().CheckLinks());

      // Below version 8 the stored root moves under fresh structure nodes.
      const int32_t project = tree->FindNodeIndex(kProjectNode);
      const int32_t containment = tree->FindNodeIndex(kContainmentNode);
      ASSERT_GE(project, 0);
      ASSERT_GE(containment, 0);
      EXPECT_EQ(tree->GetTreeNode(project)->parent, containment);
      EXPECT_EQ(tree->NodeCount(), v >= 8 ? 13 : (v < 5 ? 15 : 13));
      const IFCRealObjectNode* wall = tree->FindNodeByName("0WALL00000000000000000", kWallNode);
      ASSERT_TRUE(wall);
      EXPECT_STREQ(wall->name.GetText(), "Wall");
      EXPECT_EQ(wall->ifcRef.instanceNumber, 40 + wall->ownIndex);
      EXPECT_EQ(tree->FindNodeByName("0OLD000000000000000000", kWallNode), nullptr) << "removed with its old parent";
      EXPECT_EQ(tree->Nodes().Counter().GetCount(CXStreamableTreeNode::kCode), 0);
      if (v >= 4) {
        ASSERT_EQ(wall->hostLinks.size(), 1u);
        EXPECT_EQ(wall->hostLinks[0].uniqueId, 77);
        EXPECT_EQ(wall->hostLinks[0].elementType, v >= 10 ? 1 : 0);
      } else {
        EXPECT_TRUE(wall->hostLinks.empty());
        EXPECT_TRUE(wall->keepsHostLinks) << "the factory's flag";
      }
      const char* name = wall->attributes.FindAttribute(kAttrName)->text.GetText();
      EXPECT_STREQ(name, v >= 3 ? "Attr Wall" : "Wall");
      const auto* building = dynamic_cast<const IFCComplexTreeNode*>(tree->FindNodeByName("0BUILDING0000000000000",
                                                                                         kBuildingNode));
      ASSERT_TRUE(building);
      EXPECT_EQ(building->composition, 2);
      const IFCRealObjectNode* zone = tree->FindNodeByName("0ZONE00000000000000000", kZoneNode);
      ASSERT_TRUE(zone);
      ASSERT_EQ(zone->MemberCount(), 1);
      EXPECT_EQ(zone->MemberAt(0), wall->ownIndex);

      const std::unique_ptr<CXIfcTarvosTree> again = Reloaded(*tree);
      ASSERT_TRUE(again);
      EXPECT_EQ(Saved(*again), Saved(*tree));
      EXPECT_EQ(Outline(*again), Outline(*tree));
    }
  }
}

// An attribute stored without a value and without the optional flag that
// the node's own attribute has: a load and a save, loaded and saved again,
// give the same bytes, in either byte order of the first store.
TEST_F(StoreTest, StoredAttributeFlagsOfAnotherLayoutSaveIdempotently) {
  for (const bool big : {false, true}) {
    for (const uint8_t flags : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3)}) {
      SCOPED_TRACE(std::to_string(flags) + (big ? " MM" : " WW"));
      Store s(5, big, 1);
      s.Raw().Int(kWallNode).Int(-1).Int(-1).Int(0).Int(0).Int(0).Text("W").Text("0W").Int(7).Int(0).Byte(0);
      s.Raw().Attribute(0, "", 6, 0).Int(1).Tag("ATNR").Attribute(2, "Stored", 4, flags);
      const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
      CXStream in;
      Fill(in, s.Bytes(), 5, big);
      ASSERT_TRUE(tree->ReadNodes(in));
      const std::unique_ptr<CXIfcTarvosTree> again = Reloaded(*tree);
      ASSERT_TRUE(again);
      EXPECT_EQ(Saved(*again), Saved(*tree));
      const CXAttribute* name = again->AtNode(0)->attributes.FindAttribute(kAttrName);
      EXPECT_EQ(std::string(name->text.GetText()), flags & 1 ? "Stored" : "");
    }
  }
}

TEST_F(StoreTest, SavedTreeLoadsIntoANewTree) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  bool missing = false;
  EXPECT_TRUE(tree->Load(&missing));
  EXPECT_TRUE(missing);
  const std::unique_ptr<CXIfcTarvosTree> without(CreateIfcTree());
  EXPECT_FALSE(without->Load(nullptr));
  EXPECT_EQ(without->NodeCount(), 6);

  ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  auto* wall = AsRealObject(tree->AddNode(kWallNode, 8, false, nullptr, "W"));
  wall->ShowInViewer(9, 1);
  tree->RemoveNode(wall->ownIndex, false);
  (void)tree->AddNode(kZoneNode, 3, false, nullptr, "Z");
  ASSERT_TRUE(tree->Save());

  const std::unique_ptr<CXIfcTarvosTree> back(CreateIfcTree());
  EXPECT_TRUE(back->Load(&missing));
  EXPECT_FALSE(missing);
  EXPECT_EQ(Outline(*back), Outline(*tree));
  EXPECT_EQ(back->GetTreeNode(9), nullptr) << "the removed node's slot stays empty";
  EXPECT_EQ(back->SpatialSelection(), (std::vector<int32_t>{6, 7, 8}));
  EXPECT_EQ(Saved(*back), Saved(*tree));
}

// A large tree's load holds at its most what the read of its node record
// or the writing of its digest holds alone: the record goes before the
// selection's read fetches the whole block again and before the digest
// writes every node anew, so the two never stand side by side.
TEST_F(StoreTest, ALoadHoldsItsNodeRecordOrItsDigestNeverBoth) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  const int32_t building = tree->FindNodeIndex(kBuildingNode);
  for (int32_t i = 0; i < 3000; ++i)
    ASSERT_TRUE(tree->AddNode(kWallNode, building, false, nullptr, ("Wall " + std::to_string(i)).c_str()));
  ASSERT_TRUE(tree->Save());
  // The add-on's blocks at their most while f runs, beyond those it held.
  planora::MemoryManager& memory = h.memory();
  const auto most = [&](const std::function<void()>& f) {
    const int64_t live = memory.LiveBytes();
    memory.ResetPeakBytes();
    f();
    return memory.PeakBytes() - live;
  };
  const int64_t read = most([] {
    CXStream record;
    EXPECT_EQ(ReadModuleDataStream(uint32_t(TypeCodeOf("TREE")), record), hostapi::kModuleDataDone);
  });
  const std::unique_ptr<CXIfcTarvosTree> back(CreateIfcTree());
  bool missing = true;
  const int64_t load = most([&] { EXPECT_TRUE(back->Load(&missing)); });
  // The save of a tree as it was loaded writes its nodes for the digest and
  // stores nothing: what the load's digest holds.
  const int64_t digest = most([&] { EXPECT_TRUE(back->Save()); });
  EXPECT_GT(read, 100000) << "the record is large beside the selection";
  EXPECT_LE(load, std::max(read, digest) + 1024) << "read " << read << ", digest " << digest;
  EXPECT_EQ(Saved(*back), Saved(*tree));
  EXPECT_EQ(back->SpatialSelection(), tree->SpatialSelection());
}

TEST_F(StoreTest, OtherByteOrderComesThroughTheProject) {
  const std::string tree5 = Fixture(5, true).Bytes();
  Record selection(true);
  selection.Int(1).Int(1).Int(2);
  h.addonData().Store(Owner(), planora::BuildModuleDataBlock(
                                   {{planora::kSignOtherOrder, uint32_t(TypeCodeOf("TREE")), 5,
                                     std::vector<uint8_t>(tree5.begin(), tree5.end())},
                                    {planora::kSignOtherOrder, uint32_t(TypeCodeOf("TRSP")), 1,
                                     std::vector<uint8_t>(selection.bytes.begin(), selection.bytes.end())}},
                                   planora::kSignOtherOrder));
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  bool missing = true;
  ASSERT_TRUE(tree->Load(&missing));
  EXPECT_FALSE(missing);
  EXPECT_EQ(tree->SpatialSelection(), (std::vector<int32_t>{2}));
  EXPECT_TRUE(tree->FindNode(kBuildingNode));
  ASSERT_TRUE(tree->Save());
  const std::unique_ptr<CXIfcTarvosTree> back(CreateIfcTree());
  ASSERT_TRUE(back->Load(&missing));
  EXPECT_EQ(Saved(*back), Saved(*tree));
  EXPECT_EQ(back->SpatialSelection(), (std::vector<int32_t>{2}));
}

// A tree saved as it was loaded leaves the project's records as they are:
// an old record keeps its version, though the tree would write it anew in
// the current one; once a node is added, the save stores the tree, and a
// tree loaded before and unchanged since does not store over it.
TEST_F(StoreTest, ASaveStoresOnlyATreeThatChangedSinceItsLoad) {
  const std::string tree5 = Fixture(5, false).Bytes();
  h.addonData().Store(Owner(), planora::BuildModuleDataBlock({{planora::kSignThisOrder, uint32_t(TypeCodeOf("TREE")),
                                                               5, std::vector<uint8_t>(tree5.begin(), tree5.end())}},
                                                             planora::kSignThisOrder));
  const auto storedVersion = [] {
    CXStream stored;
    return ReadModuleDataStream(uint32_t(TypeCodeOf("TREE")), stored) == hostapi::kModuleDataDone
               ? stored.GetVersion()
               : -1;
  };
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree()), unchanged(CreateIfcTree());
  bool missing = true;
  ASSERT_TRUE(tree->Load(&missing));
  ASSERT_TRUE(unchanged->Load(&missing));
  ASSERT_TRUE(tree->Save());
  EXPECT_EQ(storedVersion(), 5) << "an unchanged tree stores nothing";
  ASSERT_TRUE(tree->AddNode(kZoneNode, tree->FindNodeIndex(kBuildingNode), false, nullptr, "Z"));
  ASSERT_TRUE(tree->Save());
  EXPECT_EQ(storedVersion(), 11);
  ASSERT_TRUE(unchanged->Save());
  const std::unique_ptr<CXIfcTarvosTree> back(CreateIfcTree());
  ASSERT_TRUE(back->Load(&missing));
  EXPECT_EQ(Saved(*back), Saved(*tree)) << "the tree loaded before the change keeps out";
  ASSERT_TRUE(back->Save());
  EXPECT_EQ(Saved(*back), Saved(*tree));
}

// The digest of a tree whose records run over many of the pieces it is
// made in: a change to the first, a middle or the last node shows, so the
// save stores the tree whole, and a tree saved as it was loaded makes no
// store at all.
TEST_F(StoreTest, AChangeAnywhereInALargeTreeIsStored) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  ASSERT_TRUE(tree->CreateSpatialNodes(true, "P", "S", "B"));
  const int32_t building = tree->FindNodeIndex(kBuildingNode);
  std::vector<int32_t> walls;
  for (int32_t i = 0; i < 3000; ++i) {
    const std::string name = "Wall " + std::to_string(i) + std::string(size_t(i % 97), 'w');
    CXStreamableTreeNode* wall = tree->AddNode(kWallNode, building, false, nullptr, name.c_str());
    ASSERT_NE(wall, nullptr);
    walls.push_back(wall->ownIndex);
  }
  ASSERT_TRUE(tree->Save());
  ASSERT_GT(Saved(*tree).size(), size_t(4 * 64 * 1024)) << "the records span several pieces";
  const auto stores = [&] {
    const std::vector<std::string> names = h.calls().Names("slot");
    return std::count(names.begin(), names.end(), "ModuleDataStore");
  };
  for (const int32_t id : {walls.front(), walls[walls.size() / 2], walls.back()}) {
    SCOPED_TRACE("node " + std::to_string(id));
    const std::unique_ptr<CXIfcTarvosTree> back(CreateIfcTree());
    bool missing = true;
    ASSERT_TRUE(back->Load(&missing));
    const auto before = stores();
    ASSERT_TRUE(back->Save());
    EXPECT_EQ(stores(), before) << "an unchanged tree stores nothing";
    back->GetTreeNode(id)->SetName("Renamed", true);
    ASSERT_TRUE(back->Save());
    EXPECT_EQ(stores(), before + 2) << "the nodes and the selection";
    const std::unique_ptr<CXIfcTarvosTree> again(CreateIfcTree());
    ASSERT_TRUE(again->Load(&missing));
    EXPECT_TRUE(Saved(*again) == Saved(*back)) << "the stored records load back as they were saved";
  }
}

// A load without the digest reads what a load reads; its tree differs only
// in that a save stores it even unchanged. On the export's path (a building
// added, then a save) both store the same records: nothing stored, an old
// record and a current one, each without a selection, so that the building
// is added.
TEST_F(StoreTest, ALoadWithoutTheDigestStoresWhatALoadStoresAfterAChange) {
  const std::string tree5 = Fixture(5, false).Bytes(), tree11 = Fixture(11, false).Bytes();
  const auto put = [&](const std::string* bytes, int32_t version) {
    std::vector<planora::ModuleDataRecordView> records;
    if (bytes)
      records.push_back({planora::kSignThisOrder, uint32_t(TypeCodeOf("TREE")), version,
                         std::vector<uint8_t>(bytes->begin(), bytes->end())});
    h.addonData().Store(Owner(), planora::BuildModuleDataBlock(records, planora::kSignThisOrder));
  };
  const auto stored = [] {
    std::string text;
    for (const uint32_t sign : {uint32_t(TypeCodeOf("TREE")), uint32_t(TypeCodeOf("TRSP"))}) {
      CXStream record;
      const int32_t result = ReadModuleDataStream(sign, record);
      text += std::to_string(result) + "/" + std::to_string(record.GetVersion()) + ":" + BytesOf(record) + ";";
    }
    return text;
  };
  struct Case {
    const std::string* bytes;
    int32_t version;
  };
  for (const Case& c : {Case{nullptr, 0}, Case{&tree5, 5}, Case{&tree11, 11}}) {
    SCOPED_TRACE(c.version);
    put(c.bytes, c.version);
    const std::unique_ptr<CXIfcTarvosTree> digested(CreateIfcTree()), plain(CreateIfcTree());
    bool missing = false, plainMissing = true;
    ASSERT_TRUE(digested->Load(&missing));
    ASSERT_TRUE(plain->LoadWithoutDigest(&plainMissing));
    EXPECT_EQ(plainMissing, missing);
    EXPECT_EQ(missing, c.bytes == nullptr);
    EXPECT_EQ(Outline(*plain), Outline(*digested));
    EXPECT_EQ(Saved(*plain), Saved(*digested));
    EXPECT_EQ(plain->SpatialSelection(), digested->SpatialSelection());
    if (!c.bytes) {
      EXPECT_FALSE(plain->LoadWithoutDigest(nullptr)) << "no tree stored, none to load";
    }

    const std::string before = stored();
    ASSERT_TRUE(digested->Save());
    EXPECT_EQ(stored(), before) << "an unchanged tree loaded with its digest stores nothing";
    // The digest of the earlier load goes with a load without one.
    ASSERT_TRUE(digested->LoadWithoutDigest(&missing));
    ASSERT_TRUE(digested->Save());
    EXPECT_NE(stored(), before) << "a tree loaded again without the digest stores";
    put(c.bytes, c.version);
    ASSERT_TRUE(plain->LoadWithoutDigest(&plainMissing));
    ASSERT_TRUE(plain->Save());
    EXPECT_NE(stored(), before) << "without the digest the save stores";
    EXPECT_NE(stored().find("/11:"), std::string::npos);

    put(c.bytes, c.version);
    ASSERT_TRUE(digested->Load(&missing));
    ASSERT_TRUE(digested->CreateSpatialNodes(true, "P", "S", "B"));
    ASSERT_TRUE(digested->Save());
    const std::string expected = stored();
    EXPECT_NE(expected, before);
    put(c.bytes, c.version);
    ASSERT_TRUE(plain->LoadWithoutDigest(&plainMissing));
    ASSERT_TRUE(plain->CreateSpatialNodes(true, "P", "S", "B"));
    ASSERT_TRUE(plain->Save());
    EXPECT_EQ(stored(), expected);
  }
}

TEST_F(StoreTest, SelectionRecordFormats) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  struct Case {
    std::vector<int32_t> ints;
    bool ok;
    std::vector<int32_t> selection;
  };
  const Case cases[] = {
      {{1, 2, 1, 0}, true, {1, 0}},
      {{2, 2, 1, 0}, true, {}},
      {{1, 0}, true, {}},
      {{1, 3, 1, 0}, false, {}},       // more ids than the record holds
      {{1, 1, 6}, false, {}},          // no such node
      {{1, -1}, false, {}},
  };
  for (const Case& c : cases) {
    Record r;
    for (int32_t i : c.ints) r.Int(i);
    CXStream s;
    Fill(s, r.bytes, 1, false);
    EXPECT_EQ(tree->ReadSpatialSelection(s), c.ok) << r.bytes.size();
    EXPECT_EQ(tree->SpatialSelection(), c.selection);
  }
}

// A store that cannot be read whole changes nothing, says so, and is not
// written over.
TEST_F(StoreTest, DamagedStoresLeaveTreeAndRecordsAlone) {
  const std::string good = Fixture(11, false).Bytes();
  struct Case {
    const char* what;
    std::string bytes;
    // The report's line where the case names it.
    const char* message = nullptr;
  };
  auto cut = [&](size_t n) { return good.substr(0, n); };
  auto at = [&](size_t position, int32_t value) {
    std::string b = good;
    const std::string v = Record().Int(value).bytes;
    b.replace(position, 4, v);
    return b;
  };
  // Offsets: sign 2, count 4, then node 0's class id at 6 and links at 10.
  const std::vector<Case> cases = {
      {"count beyond the bytes", at(2, 1 << 28)},
      {"negative count", at(2, -1)},
      {"unknown class", at(6, 4711)},
      {"link out of range", at(10, 99)},
      {"own index of another slot", at(26, 3)},
      {"cut in the middle", cut(good.size() / 2)},
      {"cut in the last record", cut(good.size() - 1)},
      // The wall (node 10): its attribute set's Name, whose tag, id and
      // count come before the text.
      {"cut in a node's attribute text", cut(good.find("Attr Wall") + 4), "node 10 is damaged"},
      {"cut before a node's attribute flags", cut(good.find("Attr Wall") + 10), "node 10 is damaged"},
      {"unknown tag in a node's attribute set", at(good.find("Attr Wall") - 12, 4711), "node 10 is damaged"},
      {"attribute count beyond the bytes", at(good.find("Attr Wall") - 16, 1 << 20), "node 10 is damaged"},
      {"parent cycle", Store(11, false, 2)
                           .Structural(100, {1, 1, 0, 0, 0}, "a")
                           .Structural(103, {0, 0, 1, 1, 1}, "b")
                           .Bytes()},
      // The writer has no record for an old plain node, so a store of
      // version 5 on that held one would save as links to an empty slot.
      {"old plain node in a store of version 11",
       Store(11, false, 2).Structural(100, {-1, 1, 0, 0, 0}, "a").Legacy({0, -1, 1, 1, 1}).Bytes(),
       "node 1 is an old plain node, which a store of version 11 does not hold"},
      {"zone member out of range",
       Store(11, false, 1).Real(kZoneNode, {-1, -1, 0, 0, 0}, "Z", "", {}, {}, std::vector<int32_t>{5}).Bytes()},
      {"link count beyond the bytes", [] {
         Store s(11, false, 1);
         s.Raw().Int(kWallNode).Int(-1).Int(-1).Int(0).Int(0).Int(0).Text("W").Text("").Int(0).Int(0).Byte(1).Int(
             1 << 26);
         return s.Bytes();
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.addonData().Store(Owner(), planora::BuildModuleDataBlock(
                                     {{planora::kSignThisOrder, uint32_t(TypeCodeOf("TREE")), 11,
                                       std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())}},
                                     planora::kSignThisOrder));
    const std::vector<uint8_t> before = h.addonData().Find(Owner())->bytes;
    const size_t lines = Lines().size();
    const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
    bool missing = true;
    EXPECT_FALSE(tree->Load(&missing));
    EXPECT_FALSE(missing);
    EXPECT_EQ(tree->NodeCount(), 6);
    EXPECT_TRUE(tree->Nodes().CheckLinks());
    ASSERT_GT(Lines().size(), lines);
    EXPECT_NE(Lines().back().find("cannot be read"), std::string::npos) << Lines().back();
    if (c.message) {
      EXPECT_EQ(Lines().back(), std::string("Error: The IFC tree of the project cannot be read: ") + c.message);
    }
    (void)tree->AddNode(kZoneNode, 3, false, nullptr, "Z");
    EXPECT_FALSE(tree->Save());
    EXPECT_EQ(h.addonData().Find(Owner())->bytes, before);
  }
}

TEST_F(StoreTest, EmptyAndUnknownStores) {
  const std::unique_ptr<CXIfcTarvosTree> tree(CreateIfcTree());
  CXStream none;
  Fill(none, Store(11, false, 0).Bytes(), 11, false);
  ASSERT_TRUE(tree->ReadNodes(none));
  EXPECT_EQ(tree->NodeCount(), 0);
  const std::unique_ptr<CXIfcTarvosTree> newer(CreateIfcTree());
  CXStream future;
  Fill(future, Store(12, false, 0).Bytes(), 12, false);
  EXPECT_FALSE(newer->ReadNodes(future));
  EXPECT_EQ(newer->NodeCount(), 6);
}

}  // namespace
}  // namespace tree::test
