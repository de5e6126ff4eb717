// The attribute model and the attribute sets of each IFC kind: stream
// records in both byte orders, damaged records, the depth-first search and
// the merge of stored values into a freshly built layout.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

const std::string kRoot = "7(1sf 9() 2so 3so)";
const std::string kObject = "8(" + kRoot + " 6so)";
const std::string kProduct = "27(" + kObject + " 28so)";

struct KindCase {
  const char* kind;
  void (CXAttributeSetFactory::*build)(CXAttributedNode&);
  std::string layout;
};

TEST_F(PropertiesTest, EachKindHasItsLayout) {
  const KindCase cases[] = {
      {"project", &CXAttributeSetFactory::BuildProjectAttributes, kObject + " 4so 5so"},
      {"site", &CXAttributeSetFactory::BuildSiteAttributes, kObject},
      {"building", &CXAttributeSetFactory::BuildBuildingAttributes, kObject},
      {"zone", &CXAttributeSetFactory::BuildZoneAttributes, kObject},
      {"group", &CXAttributeSetFactory::BuildGroupAttributes, kObject},
      {"storey", &CXAttributeSetFactory::BuildBuildingStoreyAttributes, kObject + " 4so 23e=2"},
      {"space", &CXAttributeSetFactory::BuildSpaceAttributes, kObject + " 4so 23e=2 24e=1 25ro"},
      {"wall", &CXAttributeSetFactory::BuildWallAttributes, kProduct},
      {"column", &CXAttributeSetFactory::BuildColumnAttributes, kProduct},
      {"beam", &CXAttributeSetFactory::BuildBeamAttributes, kProduct},
      {"ramp flight", &CXAttributeSetFactory::BuildRampFlightAttributes, kProduct},
      {"other element", &CXAttributeSetFactory::BuildElementNotHandledAttributes, kProduct},
      {"window", &CXAttributeSetFactory::BuildWindowAttributes, kProduct + " 36ro 37ro"},
      {"door", &CXAttributeSetFactory::BuildDoorAttributes, kProduct + " 36ro 37ro"},
      {"covering", &CXAttributeSetFactory::BuildCoveringAttributes, kProduct + " 38eo=1"},
      {"slab", &CXAttributeSetFactory::BuildSlabAttributes, kProduct + " 29ef=1"},
      {"stair", &CXAttributeSetFactory::BuildStairAttributes, kProduct + " 30eo=1"},
      {"stair flight", &CXAttributeSetFactory::BuildStairFlightAttributes, kProduct + " 31io 32io 33ro 34ro"},
      {"ramp", &CXAttributeSetFactory::BuildRampAttributes, kProduct + " 35eo=1"},
      {"property-set node", &CXAttributeSetFactory::BuildPropertySetNodeAttributes, "7(1sf 9() 2sof 3so)"},
  };
  for (const KindCase& c : cases) {
    TestNode node;
    (GetAttributeSetFactory()->*c.build)(node);
    EXPECT_EQ(Render(node.attributes), c.layout) << c.kind;
  }
  TestNode wall;
  GetAttributeSetFactory()->BuildWallAttributes(wall);
  EXPECT_EQ(wall.attributes.Count(), 1);
  EXPECT_EQ(wall.attributes.FindAttribute(IFCELEMENT), nullptr) << "a nested set is never found by its id";
  ASSERT_NE(wall.attributes.FindAttribute(NAME), nullptr);
}

TEST_F(PropertiesTest, PropertiesAndSetsHaveTheirOwnAttributes) {
  CXPropertySingleValue single;
  EXPECT_EQ(Render(single.Attributes), "2s 3so");
  std::unique_ptr<CXProperty> complex(CXProperty::CreateByTag(CXPropertyComplex::kTag));
  EXPECT_EQ(Render(complex->Attributes), "2s 3so 26s") << "Name and Description are not added twice";
  CXPropertySingleValue carrier;
  carrier.Attributes.OwnAttribute(NAME)->id = 99;
  GetAttributeSetFactory()->BuildComplexPropertyAttributes(carrier);
  EXPECT_EQ(Render(carrier.Attributes), "99s 3so 2s 26s");

  CXPropertySet first("A");
  CXPropertySet second("A");
  EXPECT_EQ(first.GetGlobalId().GetLength(), 22);
  EXPECT_FALSE(first.GetGlobalId().Equals(second.GetGlobalId()));
  EXPECT_EQ(Render(first.Attributes), "1sf=" + std::string(first.GetGlobalId().GetText()) + " 2s=A 3so");
}

TEST_F(PropertiesTest, AddedAttributesStartAsTheirKindSays) {
  CXAttributeSet set;
  set.AddAttribute(5, kAttrKindEnumeration, false, true, nullptr);
  set.AddAttribute(6, kAttrKindEnumeration, false, true, "2");
  set.AddAttribute(7, kAttrKindString, false, true, nullptr);
  set.AddAttribute(8, kAttrKindReal, true, false, "1.5");
  EXPECT_EQ(Render(set), "5eo=1 6eo=2 7so 8rf=1.5");
  EXPECT_EQ(set.ChildAt(0)->Tag(), CXAttributeSelect::kTag);
  EXPECT_STREQ(static_cast<const CXAttributeSelect*>(set.ChildAt(0))->choice.GetText(), "0");
  EXPECT_EQ(set.ChildAt(2)->Tag(), CXAttribute::kTag);
  EXPECT_EQ(set.ChildAt(4), nullptr);
}

// A wall set with values of every kind, written, compared byte for byte
// with the record built apart, and read back in either byte order.
TEST_F(PropertiesTest, SetRecordsRoundTripInBothByteOrders) {
  CXAttributeSet set;
  set.SetId(0);
  CXAttributeSet* group = CXAttributeSet::Create(set, IFCROOT, false, false);
  group->AddAttribute(GLOBALID, kAttrKindString, true, false, "g");
  auto* choice = static_cast<CXAttributeSelect*>(set.AddAttribute(ATTR_COMP_TYPE, kAttrKindEnumeration, false, true, "3"));
  choice->choice.Assign("x");
  set.AddAttribute(ATTR_SPACE_ELEV_FL, kAttrKindReal, false, true, nullptr);

  const auto expected = [](bool big) {
    Record r(big);
    r.Attribute(0, "", kAttrKindSet, 0).Int(3);
    r.Tag("ATST").Attribute(IFCROOT, "", kAttrKindSet, 0).Int(1);
    r.Tag("ATNR").Attribute(GLOBALID, "g", kAttrKindString, 1 | 4);
    r.Tag("ATSL").Attribute(ATTR_COMP_TYPE, "3", kAttrKindEnumeration, 1 | 2).Text("x");
    r.Tag("ATNR").Attribute(ATTR_SPACE_ELEV_FL, "", kAttrKindReal, 2);
    return r.bytes;
  };
  CXStream stream;
  set.Write(stream);
  EXPECT_EQ(BytesOf(stream), expected(false));
  EXPECT_EQ(BytesOf(stream).substr(14, 4), "TSTA") << "a tag is stored as its int32";

  for (bool big : {false, true}) {
    Load(stream, expected(big), 11, big);
    CXAttributeSet back;
    ASSERT_TRUE(back.Read(stream)) << big;
    EXPECT_EQ(Render(back), Render(set)) << big;
    EXPECT_EQ(Render(back), "7(1sf=g) 23eo=3 25ro");
    EXPECT_STREQ(static_cast<const CXAttributeSelect*>(back.ChildAt(1))->choice.GetText(), "x");
    EXPECT_EQ(stream.Remaining(), 0);
  }
}

// Sets of every size across the room's steps (two inline, then blocks of
// four, eight, sixteen): each child in order where it was appended, found
// by its id, and the record read back writes the same bytes.
TEST_F(PropertiesTest, SetsOfAnySizeKeepTheirChildrenInOrder) {
  for (const int32_t n : {0, 1, 2, 3, 4, 5, 8, 9, 17}) {
    CXAttributeSet set;
    for (int32_t i = 0; i < n; ++i) {
      const std::string text = "t" + std::to_string(i);
      if (i == 2) {
        CXAttributeSet* nested = CXAttributeSet::Create(set, 500, false, true);
        ASSERT_TRUE(nested) << n;
        nested->AddAttribute(1000 + i, kAttrKindString, false, false, text.c_str());
      } else {
        ASSERT_TRUE(set.AddAttribute(1000 + i, kAttrKindString, false, false, text.c_str())) << n;
      }
    }
    ASSERT_EQ(set.Count(), n);
    EXPECT_EQ(set.ChildAt(n), nullptr) << n;
    EXPECT_EQ(set.ChildAt(-1), nullptr) << n;
    for (int32_t i = 0; i < n; ++i) {
      const std::string text = "t" + std::to_string(i);
      EXPECT_EQ(set.ChildAt(i)->id, i == 2 ? 500 : 1000 + i) << n << " " << i;
      const CXAttribute* found = set.FindAttribute(1000 + i);
      ASSERT_TRUE(found) << n << " " << i;
      EXPECT_EQ(found->text.GetText(), text) << n << " " << i;
    }
    CXStream stream;
    set.Write(stream);
    const std::string bytes = BytesOf(stream);
    Load(stream, bytes, 11, false);
    CXAttributeSet back;
    ASSERT_TRUE(back.Read(stream)) << n;
    EXPECT_EQ(back.Count(), n);
    EXPECT_EQ(Render(back), Render(set)) << n;
    CXStream again;
    back.Write(again);
    EXPECT_EQ(BytesOf(again), bytes) << n;
  }
}

TEST_F(PropertiesTest, AKindByteAbove127ReadsBackNegative) {
  CXAttribute a;
  a.kind = 200;
  CXStream stream;
  a.Write(stream);
  Load(stream, BytesOf(stream), 11);
  CXAttribute back;
  ASSERT_TRUE(back.Read(stream));
  EXPECT_EQ(back.kind, -56);
}

// Records carry no lengths: a record cut short, a tag that names no class
// or a count the bytes left cannot hold makes the whole record bad, which
// its reader then drops, instead of reading what follows as attributes.
TEST_F(PropertiesTest, DamagedSetRecordsAreBad) {
  const std::string good = Record().Attribute(0, "", 6, 0).Int(1).Tag("ATNR").Attribute(2, "n", 4, 1).bytes;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"an unknown tag", Record().Attribute(0, "", 6, 0).Int(2).Tag("ATNR").Attribute(2, "n", 4, 1).Tag("XXXX")
                             .Attribute(3, "d", 4, 1).bytes},
      {"a count beyond the bytes", Record().Attribute(0, "", 6, 0).Int(0x10000000).bytes},
      {"a negative count", Record().Attribute(0, "", 6, 0).Int(-1).bytes},
      {"a cut child", good.substr(0, good.size() - 1)},
      {"a text count beyond the bytes", Record().Int(0).Int(500).bytes},
  };
  CXStream stream;
  for (const Case& c : cases) {
    Load(stream, c.bytes, 11);
    CXAttributeSet set;
    EXPECT_FALSE(set.Read(stream)) << c.what;
  }
  Load(stream, good, 11);
  CXAttributeSet set;
  ASSERT_TRUE(set.Read(stream));
  EXPECT_EQ(Render(set), "2s=n");
}

TEST_F(PropertiesTest, SearchIsDepthFirstAndSkipsTheIdsOfNestedSets) {
  CXAttributeSet set;
  CXAttributeSet* a = CXAttributeSet::Create(set, 7, false, false);
  a->AddAttribute(NAME, kAttrKindString, false, false, "inner");
  CXAttributeSet* b = CXAttributeSet::Create(*a, 8, false, false);
  b->AddAttribute(TreadLength, kAttrKindReal, false, false, "deep");
  set.AddAttribute(NAME, kAttrKindString, false, false, "outer");
  set.AddAttribute(TreadLength, kAttrKindReal, false, false, "outer");
  EXPECT_EQ(set.FindAttribute(7), nullptr);
  EXPECT_STREQ(set.FindAttribute(NAME)->text.GetText(), "inner");
  EXPECT_STREQ(set.FindAttribute(TreadLength)->text.GetText(), "deep");
  EXPECT_EQ(set.FindAttribute(38), nullptr);
}

// A stored set merged into a freshly built one: present values by id,
// wherever they sit; the built layout, kinds and flags stay.
TEST_F(PropertiesTest, StoredValuesMergeIntoTheCurrentLayout) {
  TestNode wall;
  GetAttributeSetFactory()->BuildWallAttributes(wall);
  CXAttributeSet stored;
  stored.AddAttribute(NAME, kAttrKindInteger, false, true, "Wall A");     // optional with a value
  stored.AddAttribute(DESCRIPTION, kAttrKindString, false, true, nullptr);  // optional without one
  stored.AddAttribute(ATTR_TAG, kAttrKindString, false, false, nullptr);    // required, empty
  stored.AddAttribute(PHASE, kAttrKindString, false, false, "no target");
  CXAttribute* desc = wall.attributes.OwnAttribute(DESCRIPTION);
  desc->text.Assign("kept");
  desc->hasValue = true;
  wall.attributes.CopyValues(stored);
  EXPECT_EQ(Render(wall.attributes), "27(8(7(1sf 9() 2so=Wall A 3so=kept) 6so) 28so=)");
}


// The owner history of a Root group: the empty set 9 at its second place.
const CXAttribute* OwnerHistoryOf(const CXAttributeSet& set) {
  const CXAttribute* group = set.ChildAt(0);
  while (group && group->id != IFCROOT) group = static_cast<const CXAttributeSet*>(group)->ChildAt(0);
  return group ? static_cast<const CXAttributeSet*>(group)->ChildAt(1) : nullptr;
}

std::string StoredBytes(const CXAttributeSet& set) {
  CXStream stream;
  set.Write(stream);
  return BytesOf(stream);
}

// Every built owner shares one empty owner history, which stores, renders
// and outlives its owners as a set of each owner's own would. A writer takes
// it through OwnSetAt and changes its own copy only; the other owners and
// the shared set stay as they were.
TEST_F(PropertiesTest, OwnersShareOneEmptyOwnerHistoryAndWritersTakeACopy) {
  const auto build = [](TestNode& node, bool product) {
    if (product)
      GetAttributeSetFactory()->BuildWallAttributes(node);
    else
      GetAttributeSetFactory()->BuildPropertySetNodeAttributes(node);
  };
  // The same layout with an owner history of its own, as every owner had.
  CXAttributeSet alone;
  CXAttributeSet* element = CXAttributeSet::Create(alone, IFCELEMENT, false, false);
  CXAttributeSet* object = CXAttributeSet::Create(*element, IFCOBJECT, false, false);
  CXAttributeSet* root = CXAttributeSet::Create(*object, IFCROOT, false, false);
  root->AddAttribute(GLOBALID, kAttrKindString, true, false, nullptr);
  CXAttributeSet::Create(*root, IFCOWNERHIST, false, false);
  root->AddAttribute(NAME, kAttrKindString, false, true, nullptr);
  root->AddAttribute(DESCRIPTION, kAttrKindString, false, true, nullptr);
  object->AddAttribute(OBJECTTYPE, kAttrKindString, false, true, nullptr);
  element->AddAttribute(ATTR_TAG, kAttrKindString, false, true, nullptr);

  const CXAttribute* shared = nullptr;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<TestNode>> nodes;
    for (int i = 0; i < 6; ++i) {
      nodes.push_back(std::make_unique<TestNode>());
      build(*nodes.back(), i % 3 != 2);
    }
    if (!shared) shared = OwnerHistoryOf(nodes[0]->attributes);
    for (const auto& node : nodes) {
      EXPECT_EQ(OwnerHistoryOf(node->attributes), shared) << round << " one set for every owner, from round to round";
    }
    ASSERT_TRUE(CXAttributeSet::IsShared(shared));
    EXPECT_FALSE(CXAttributeSet::IsShared(&nodes[0]->attributes));
    EXPECT_FALSE(CXAttributeSet::IsShared(OwnerHistoryOf(alone)));
    EXPECT_EQ(StoredBytes(nodes[0]->attributes), StoredBytes(alone)) << round;
    EXPECT_EQ(Render(nodes[2]->attributes), "7(1sf 9() 2sof 3so)") << round;

    // A writer's own copy: the same fields, then its own children and flags.
    CXAttributeSet* product = nodes[1]->attributes.OwnSetAt(0);
    ASSERT_TRUE(product && product->id == IFCELEMENT);
    EXPECT_EQ(product, nodes[1]->attributes.ChildAt(0)) << "a set of its own is answered as it is";
    CXAttributeSet* objectGroup = product->OwnSetAt(0);
    ASSERT_TRUE(objectGroup && objectGroup->id == IFCOBJECT);
    CXAttributeSet* rootGroup = objectGroup->OwnSetAt(0);
    ASSERT_TRUE(rootGroup && rootGroup->id == IFCROOT);
    EXPECT_EQ(rootGroup->OwnSetAt(0), nullptr) << "the GlobalId is no set";
    EXPECT_EQ(rootGroup->OwnSetAt(4), nullptr);
    EXPECT_EQ(rootGroup->OwnSetAt(-1), nullptr);
    CXAttributeSet* own = rootGroup->OwnSetAt(1);
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_FALSE(CXAttributeSet::IsShared(own));
    EXPECT_EQ(rootGroup->OwnSetAt(1), own) << "a set of its own is not copied again";
    EXPECT_EQ(StoredBytes(nodes[1]->attributes), StoredBytes(alone)) << round << " the copy stores as the shared set";
    own->AddAttribute(500, kAttrKindString, false, false, "x");
    own->fixed = true;
    own->text.Assign("t");
    EXPECT_EQ(Render(nodes[1]->attributes), "27(8(7(1sf 9(500s=x) 2so 3so) 6so) 28so)");
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (i == 1) continue;
      EXPECT_EQ(OwnerHistoryOf(nodes[i]->attributes), shared) << i;
    }
    EXPECT_EQ(StoredBytes(nodes[0]->attributes), StoredBytes(alone)) << round;
    EXPECT_FALSE(shared->fixed);
    EXPECT_FALSE(shared->text.HasBuffer());
    EXPECT_EQ(static_cast<const CXAttributeSet*>(shared)->Count(), 0);
    // The owners are destroyed here, the shared set with none of them.
  }

  // A stored owner history reads into a set of its own and merges as before.
  TestNode wall;
  build(wall, true);
  CXStream stream;
  Load(stream, StoredBytes(alone), 11);
  CXAttributeSet back;
  ASSERT_TRUE(back.Read(stream));
  EXPECT_FALSE(CXAttributeSet::IsShared(OwnerHistoryOf(back)));
  wall.attributes.CopyValues(back);
  alone.CopyValues(back);
  EXPECT_EQ(OwnerHistoryOf(wall.attributes), shared);
  EXPECT_EQ(StoredBytes(wall.attributes), StoredBytes(alone));
  EXPECT_EQ(Render(wall.attributes), "27(8(7(1sf= 9() 2so 3so) 6so) 28so)");
}

// The shared sets of other ids and flags, as many as there is room for;
// after that a parent gets none and still holds what it held.
TEST_F(PropertiesTest, SharedEmptySetsAreOnePerIdAndFlags) {
  TestNode wall;
  GetAttributeSetFactory()->BuildWallAttributes(wall);
  CXAttributeSet parent;
  std::vector<const CXAttribute*> answered;
  for (int32_t id = 600; id < 610; ++id) {
    for (bool flag : {false, true}) {
      const int32_t before = parent.Count();
      if (!CXAttributeSet::AppendShared(parent, id, flag, !flag)) {
        EXPECT_EQ(parent.Count(), before);
        continue;
      }
      ASSERT_EQ(parent.Count(), before + 1);
      const CXAttribute* set = parent.ChildAt(before);
      EXPECT_TRUE(CXAttributeSet::IsShared(set));
      EXPECT_EQ(set->id, id);
      EXPECT_EQ(set->fixed, flag);
      EXPECT_EQ(set->optional, !flag);
      answered.push_back(set);
    }
  }
  ASSERT_FALSE(answered.empty());
  EXPECT_LT(answered.size(), 20u) << "the room is bounded";
  CXAttributeSet again;
  ASSERT_TRUE(CXAttributeSet::AppendShared(again, answered[0]->id, answered[0]->fixed, answered[0]->optional));
  EXPECT_EQ(again.ChildAt(0), answered[0]);
  ASSERT_TRUE(CXAttributeSet::AppendShared(again, IFCOWNERHIST, false, false));
  EXPECT_EQ(again.ChildAt(1), OwnerHistoryOf(wall.attributes));

  // Children taken over keep their order; the set they came from holds none.
  CXAttributeSet from;
  for (int32_t i = 0; i < 5; ++i) from.AddAttribute(700 + i, kAttrKindString, false, false, nullptr);
  ASSERT_TRUE(CXAttributeSet::AppendShared(from, IFCOWNERHIST, false, false));
  CXAttributeSet into;
  into.AddAttribute(699, kAttrKindReal, false, false, nullptr);
  into.TakeChildren(from);
  EXPECT_EQ(from.Count(), 0);
  EXPECT_EQ(Render(into), "699r 700s 701s 702s 703s 704s 9()");
}

// Walls whose empty leaves are shared keep their layouts and stored bytes;
// every empty leaf of the same fields is one leaf for all of them, from
// round to round, while the owners are destroyed. A writer's own copy holds
// the same fields, its text's buffer included, then only its own writes.
TEST_F(PropertiesTest, EmptyLeavesAreSharedAndWritersTakeACopy) {
  const CXAttribute* sharedTag = nullptr;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<TestNode>> walls;
    std::vector<std::string> stored;
    for (int i = 0; i < 4; ++i) {
      walls.push_back(std::make_unique<TestNode>());
      CXAttributeSet& set = walls.back()->attributes;
      GetAttributeSetFactory()->BuildWallAttributes(*walls.back());
      CXAttribute* id = set.OwnAttribute(GLOBALID);
      ASSERT_TRUE(id);
      id->text.Assign(("id" + std::to_string(i)).c_str());
      id->hasValue = true;
      // An import's unset Description holds "" in a buffer of one byte.
      if (i % 2 == 1) set.OwnAttribute(DESCRIPTION)->text.Assign("");
      stored.push_back(StoredBytes(set));
      const std::string layout = Render(set);
      set.ShareEmptyLeaves();
      EXPECT_EQ(StoredBytes(set), stored.back()) << round << " " << i;
      EXPECT_EQ(Render(set), layout) << round << " " << i;
      EXPECT_FALSE(CXAttributeSet::IsShared(set.FindAttribute(GLOBALID))) << "a leaf with a text stays its own";
    }
    const CXAttribute* tag = walls[0]->attributes.FindAttribute(ATTR_TAG);
    ASSERT_TRUE(CXAttributeSet::IsShared(tag));
    if (!sharedTag) sharedTag = tag;
    EXPECT_EQ(tag, sharedTag) << "one leaf from round to round";
    const CXAttribute* noBuffer = walls[0]->attributes.FindAttribute(DESCRIPTION);
    const CXAttribute* emptyText = walls[1]->attributes.FindAttribute(DESCRIPTION);
    EXPECT_TRUE(CXAttributeSet::IsShared(noBuffer) && CXAttributeSet::IsShared(emptyText));
    EXPECT_NE(noBuffer, emptyText) << "no buffer and the buffer of \"\" are told apart";
    for (size_t i = 0; i < walls.size(); ++i) {
      const CXAttributeSet& set = walls[i]->attributes;
      EXPECT_EQ(set.FindAttribute(ATTR_TAG), tag) << i;
      EXPECT_TRUE(CXAttributeSet::IsShared(set.FindAttribute(OBJECTTYPE))) << i;
      EXPECT_EQ(set.FindAttribute(DESCRIPTION), i % 2 == 1 ? emptyText : noBuffer) << i;
    }

    // A writer by id: a copy of the same fields, then its own writes.
    CXAttribute* own = walls[1]->attributes.OwnAttribute(DESCRIPTION);
    ASSERT_TRUE(own);
    EXPECT_FALSE(CXAttributeSet::IsShared(own));
    EXPECT_EQ(own->text.GetCapacity(), 1);
    EXPECT_EQ(walls[1]->attributes.OwnAttribute(DESCRIPTION), own) << "a leaf of its own is not copied again";
    EXPECT_EQ(StoredBytes(walls[1]->attributes), stored[1]) << "the copy stores as the shared leaf";
    own->text.Assign("desc");
    own->hasValue = true;
    EXPECT_EQ(Render(walls[1]->attributes), "27(8(7(1sf=id1 9() 2so 3so=desc) 6so) 28so)");
    EXPECT_EQ(StoredBytes(walls[3]->attributes), stored[3]);
    EXPECT_EQ(emptyText->text.GetLength(), 0);
    EXPECT_FALSE(emptyText->hasValue);
    // A writer by place: the Tag is the product group's second child.
    CXAttributeSet* product = walls[2]->attributes.OwnSetAt(0);
    ASSERT_TRUE(product);
    CXAttribute* ownTag = product->OwnChildAt(1);
    ASSERT_TRUE(ownTag);
    EXPECT_NE(ownTag, tag);
    EXPECT_EQ(ownTag->id, ATTR_TAG);
    EXPECT_FALSE(ownTag->text.HasBuffer());
    EXPECT_EQ(product->OwnChildAt(0), product->ChildAt(0)) << "a set of its own is answered as it is";
    EXPECT_EQ(product->OwnChildAt(2), nullptr);
    EXPECT_EQ(product->OwnChildAt(-1), nullptr);
    EXPECT_EQ(walls[2]->attributes.OwnAttribute(12345), nullptr);
    ownTag->text.Assign("T");
    ownTag->hasValue = true;
    EXPECT_EQ(Render(walls[2]->attributes), "27(8(7(1sf=id2 9() 2so 3so) 6so) 28so=T)");
    EXPECT_EQ(StoredBytes(walls[0]->attributes), stored[0]);
    EXPECT_FALSE(tag->hasValue);
    // Shared again, a leaf that took a text stays its own.
    walls[1]->attributes.ShareEmptyLeaves();
    EXPECT_EQ(walls[1]->attributes.FindAttribute(DESCRIPTION), own);
    // A merge writes into copies too.
    CXAttributeSet values;
    values.AddAttribute(OBJECTTYPE, kAttrKindString, false, false, "merged");
    walls[3]->attributes.CopyValues(values);
    EXPECT_EQ(Render(walls[3]->attributes), "27(8(7(1sf=id3 9() 2so 3so) 6so=merged) 28so)");
    EXPECT_EQ(Render(walls[0]->attributes), "27(8(7(1sf=id0 9() 2so 3so) 6so) 28so)");
  }
}

// What may be shared: a plain leaf whose text is empty in no buffer or in
// the one byte of "", with the growth step every text starts with; each set
// of fields has a leaf of its own. When the room is full a leaf of new
// fields stays its set's own, and the set stores as it did.
TEST_F(PropertiesTest, OnlyEmptyPlainLeavesAreSharedOnePerFields) {
  struct LeafCase {
    const char* what;
    int32_t kind;
    bool fixed, optional;
    const char* text;  // the default text, null for none
    void (*change)(CXAttribute&);
    bool shared;
  };
  const LeafCase cases[] = {
      {"plain, no text", kAttrKindString, false, true, nullptr, nullptr, true},
      {"fixed and required", kAttrKindReal, true, false, nullptr, nullptr, true},
      {"\"\" with a value", kAttrKindString, false, false, "", nullptr, true},
      {"an enumeration", kAttrKindEnumeration, false, true, nullptr, nullptr, false},
      {"a text", kAttrKindString, false, true, "x", nullptr, false},
      {"emptied in a larger buffer", kAttrKindString, false, true, "abc", [](CXAttribute& a) { a.text.Assign(""); },
       false},
      {"another growth step", kAttrKindString, false, true, nullptr, [](CXAttribute& a) { a.text.SetGrowStep(64); },
       false},
  };
  for (const LeafCase& c : cases) {
    std::string bytes[2];
    const CXAttribute* leaves[2] = {};
    CXAttributeSet sets[2];
    for (int i = 0; i < 2; ++i) {
      CXAttribute* a = sets[i].AddAttribute(800, c.kind, c.fixed, c.optional, c.text);
      ASSERT_TRUE(a) << c.what;
      if (c.change) c.change(*a);
      bytes[i] = StoredBytes(sets[i]);
      sets[i].ShareEmptyLeaves();
      leaves[i] = sets[i].ChildAt(0);
      EXPECT_EQ(StoredBytes(sets[i]), bytes[i]) << c.what;
      EXPECT_EQ(CXAttributeSet::IsShared(leaves[i]), c.shared) << c.what;
    }
    EXPECT_EQ(leaves[0] == leaves[1], c.shared) << c.what;
  }
  // One leaf for each fields, as long as there is room.
  std::vector<std::unique_ptr<CXAttributeSet>> sets;
  std::vector<const CXAttribute*> answered;
  for (int32_t id = 900; id < 1000; ++id) {
    sets.push_back(std::make_unique<CXAttributeSet>());
    CXAttributeSet& set = *sets.back();
    ASSERT_TRUE(set.AddAttribute(id, kAttrKindString, false, true, nullptr));
    ASSERT_TRUE(set.AddAttribute(id, kAttrKindInteger, false, true, nullptr));
    const std::string bytes = StoredBytes(set);
    set.ShareEmptyLeaves();
    EXPECT_EQ(StoredBytes(set), bytes) << id;
    EXPECT_EQ(Render(set), std::to_string(id) + "so " + std::to_string(id) + "io") << id;
    EXPECT_NE(set.ChildAt(0), set.ChildAt(1)) << id << " the kind tells leaves apart";
    if (CXAttributeSet::IsShared(set.ChildAt(0))) answered.push_back(set.ChildAt(0));
  }
  EXPECT_FALSE(answered.empty());
  EXPECT_LT(answered.size(), 100u) << "the room is bounded";
  CXAttributeSet again;
  again.AddAttribute(answered[0]->id, kAttrKindString, false, true, nullptr);
  again.ShareEmptyLeaves();
  EXPECT_EQ(again.ChildAt(0), answered[0]) << "fields once shared find their leaf when the room is full";
}

// What may be shared with its text: a plain leaf of an id asked for, whose
// text of 1 to 255 characters lies in a buffer of its own size, with the
// growth step every text starts with; each set of fields and text has a
// leaf of its own, and the empty leaves are shared as before. Every set
// stores as it did.
TEST_F(PropertiesTest, LeavesOfRepeatedTextsAreSharedOnePerFieldsAndText) {
  const int32_t ids[] = {800};
  struct LeafCase {
    const char* what;
    int32_t id;
    int32_t kind;
    bool optional;
    std::string text;
    void (*change)(CXAttribute&);
    bool shared;
  };
  const LeafCase cases[] = {
      {"a name", 800, kAttrKindString, false, "Reference", nullptr, true},
      {"the same name, optional", 800, kAttrKindString, true, "Reference", nullptr, true},
      {"one character", 800, kAttrKindString, false, "R", nullptr, true},
      {"255 characters", 800, kAttrKindString, false, std::string(255, 'n'), nullptr, true},
      {"256 characters", 800, kAttrKindString, false, std::string(256, 'n'), nullptr, false},
      {"an id not asked for", 801, kAttrKindString, false, "Reference", nullptr, false},
      {"an enumeration", 800, kAttrKindEnumeration, false, "2", nullptr, false},
      {"a text in a larger buffer", 800, kAttrKindString, false, "Referenced",
       [](CXAttribute& a) { a.text.Assign("Refer"); }, false},
      {"a text grown by appends", 800, kAttrKindString, false, "Ref", [](CXAttribute& a) { a.text.Append("erence"); },
       false},
      {"another growth step", 800, kAttrKindString, false, "Reference",
       [](CXAttribute& a) { a.text.SetGrowStep(64); }, false},
  };
  const CXAttribute* reference = nullptr;
  for (const LeafCase& c : cases) {
    std::string bytes[2];
    const CXAttribute* leaves[2] = {};
    std::unique_ptr<CXAttributeSet> sets[2];
    for (int i = 0; i < 2; ++i) {
      sets[i] = std::make_unique<CXAttributeSet>();
      CXAttribute* a = sets[i]->AddAttribute(c.id, c.kind, false, c.optional, c.text.c_str());
      ASSERT_TRUE(a) << c.what;
      if (c.change) c.change(*a);
      bytes[i] = StoredBytes(*sets[i]);
      sets[i]->ShareLeaves(ids);
      leaves[i] = sets[i]->ChildAt(0);
      EXPECT_EQ(StoredBytes(*sets[i]), bytes[i]) << c.what;
      EXPECT_EQ(CXAttributeSet::IsShared(leaves[i]), c.shared) << c.what;
    }
    EXPECT_EQ(leaves[0] == leaves[1], c.shared) << c.what;
    if (c.shared && c.text == "Reference" && !c.optional) reference = leaves[0];
    if (c.shared && c.text == "Reference" && c.optional) {
      EXPECT_NE(leaves[0], reference) << "the flags tell leaves apart";
    }
  }
  ASSERT_TRUE(reference);
  // Without the ids, a text is never shared.
  CXAttributeSet alone;
  alone.AddAttribute(800, kAttrKindString, false, false, "Reference");
  alone.ShareEmptyLeaves();
  EXPECT_FALSE(CXAttributeSet::IsShared(alone.ChildAt(0)));
  alone.ShareLeaves(ids);
  EXPECT_EQ(alone.ChildAt(0), reference) << "one leaf for the fields and text from set to set";

}

// Property sets and walls whose names and object types are alike share one
// leaf for each text and keep their stored bytes and layouts; GlobalIds and
// node names stay their own. A writer takes a copy of the same text and
// buffer, whose writes show in its owner only.
TEST_F(PropertiesTest, RepeatedNamesAndTypesAreSharedAndWritersTakeACopy) {
  std::vector<std::unique_ptr<CXPropertySet>> sets;
  std::vector<std::string> stored;
  for (int i = 0; i < 3; ++i) {
    sets.push_back(std::make_unique<CXPropertySet>("Pset_WallCommon"));
    CXPropertySet& set = *sets.back();
    set.SetGlobalId(("gid" + std::to_string(i)).c_str());
    for (const char* name : {"Reference", "IsExternal"}) {
      auto* property = new CXPropertySingleValue;
      property->SetName(name);
      property->Value.Assign(std::to_string(i).c_str());
      property->HasValue = true;
      set.AddProperty(property);
    }
    CXStream stream;
    set.Write(stream);
    stored.push_back(BytesOf(stream));
    const std::string described = Describe(set);
    set.ShareLeaves();
    CXStream after;
    set.Write(after);
    EXPECT_EQ(BytesOf(after), stored.back()) << i;
    EXPECT_EQ(Describe(set), described) << i;
    EXPECT_FALSE(CXAttributeSet::IsShared(set.Attributes.FindAttribute(GLOBALID))) << i;
  }
  const CXAttribute* setName = sets[0]->Attributes.FindAttribute(NAME);
  const CXAttribute* reference = sets[0]->PropertyAt(0)->Attributes.FindAttribute(NAME);
  EXPECT_TRUE(CXAttributeSet::IsShared(setName));
  EXPECT_TRUE(CXAttributeSet::IsShared(reference));
  EXPECT_NE(reference, sets[0]->PropertyAt(1)->Attributes.FindAttribute(NAME));
  for (const auto& set : sets) {
    EXPECT_EQ(set->Attributes.FindAttribute(NAME), setName);
    EXPECT_EQ(set->PropertyAt(0)->Attributes.FindAttribute(NAME), reference);
  }
  // A writer of one property's name: its own copy, the others keep theirs.
  CXAttribute* own = sets[1]->PropertyAt(0)->Attributes.OwnAttribute(NAME);
  ASSERT_TRUE(own);
  EXPECT_FALSE(CXAttributeSet::IsShared(own));
  EXPECT_EQ(own->text.GetCapacity(), reference->text.GetCapacity());
  EXPECT_STREQ(own->text.GetText(), "Reference");
  CXStream copied;
  sets[1]->Write(copied);
  EXPECT_EQ(BytesOf(copied), stored[1]) << "the copy stores as the shared leaf";
  sets[1]->PropertyAt(0)->SetName("Ref2");
  sets[2]->SetName("Pset_Other");
  EXPECT_EQ(Describe(*sets[1]), "Ref2=1: IsExternal=1:");
  EXPECT_EQ(Describe(*sets[0]), "Reference=0: IsExternal=0:");
  EXPECT_STREQ(sets[2]->GetName().GetText(), "Pset_Other");
  EXPECT_STREQ(sets[0]->GetName().GetText(), "Pset_WallCommon");
  EXPECT_STREQ(reference->text.GetText(), "Reference");
  // A whole read shares as the import does.
  const std::unique_ptr<CXPropertySetFactoryXML> definitions = FixtureDefinitions();
  CXPropertySet read("");
  CXStream stream;
  Load(stream, stored[0], 11);
  ASSERT_TRUE(read.Read(stream, *definitions));
  EXPECT_EQ(read.Attributes.FindAttribute(NAME), setName);
  const CXProperty* readReference = read.FindProperty(CXString("Reference"));
  ASSERT_TRUE(readReference);
  EXPECT_EQ(readReference->Attributes.FindAttribute(NAME), reference);

  // Walls: the object type is shared, the name and GlobalId are not.
  std::vector<std::unique_ptr<TestNode>> walls;
  for (int i = 0; i < 3; ++i) {
    walls.push_back(std::make_unique<TestNode>());
    CXAttributeSet& set = walls.back()->attributes;
    GetAttributeSetFactory()->BuildWallAttributes(*walls.back());
    for (int32_t id : {GLOBALID, NAME, OBJECTTYPE}) {
      CXAttribute* a = set.OwnAttribute(id);
      ASSERT_TRUE(a);
      a->text.Assign(id == OBJECTTYPE ? "Basic Wall:Exterior 240" : ("w" + std::to_string(i)).c_str());
      a->hasValue = true;
    }
    const std::string bytes = StoredBytes(set);
    set.ShareLeaves(kObjectSharedTexts);
    EXPECT_EQ(StoredBytes(set), bytes) << i;
    EXPECT_FALSE(CXAttributeSet::IsShared(set.FindAttribute(NAME)));
    EXPECT_FALSE(CXAttributeSet::IsShared(set.FindAttribute(GLOBALID)));
    EXPECT_EQ(set.FindAttribute(OBJECTTYPE), walls[0]->attributes.FindAttribute(OBJECTTYPE)) << i;
  }
  EXPECT_TRUE(CXAttributeSet::IsShared(walls[0]->attributes.FindAttribute(OBJECTTYPE)));
  CXAttributeSet values;
  values.AddAttribute(OBJECTTYPE, kAttrKindString, false, false, "merged");
  walls[1]->attributes.CopyValues(values);
  EXPECT_EQ(Render(walls[1]->attributes), "27(8(7(1sf=w1 9() 2so=w1 3so) 6so=merged) 28so)");
  EXPECT_EQ(Render(walls[2]->attributes), "27(8(7(1sf=w2 9() 2so=w2 3so) 6so=Basic Wall:Exterior 240) 28so)");
}

// Windows of one type: their overall sizes are shared as the object type
// is, a size of another text is not, each set stores as it did, and a
// writer of one size takes its own copy.
TEST_F(PropertiesTest, WindowSizesAreSharedAmongWindowsOfTheSameSize) {
  const char* const sizes[][2] = {{"1385.", "1260."}, {"1385.", "1260."}, {"900.", "1260."}};
  std::vector<std::unique_ptr<TestNode>> windows;
  for (int i = 0; i < 3; ++i) {
    windows.push_back(std::make_unique<TestNode>());
    CXAttributeSet& set = windows.back()->attributes;
    GetAttributeSetFactory()->BuildWindowAttributes(*windows.back());
    for (int32_t id : {ATTR_OVERALLHEIGHT, ATTR_OVERALLWIDTH}) {
      CXAttribute* a = set.OwnAttribute(id);
      ASSERT_TRUE(a);
      a->text.Assign(sizes[i][id == ATTR_OVERALLWIDTH ? 1 : 0]);
      a->hasValue = true;
    }
    const std::string bytes = StoredBytes(set);
    set.ShareLeaves(kObjectSharedTexts);
    EXPECT_EQ(StoredBytes(set), bytes) << i;
  }
  const auto leaf = [&](size_t i, int32_t id) { return windows[i]->attributes.FindAttribute(id); };
  EXPECT_TRUE(CXAttributeSet::IsShared(leaf(0, ATTR_OVERALLHEIGHT)));
  EXPECT_EQ(leaf(1, ATTR_OVERALLHEIGHT), leaf(0, ATTR_OVERALLHEIGHT));
  EXPECT_NE(leaf(2, ATTR_OVERALLHEIGHT), leaf(0, ATTR_OVERALLHEIGHT));
  EXPECT_EQ(leaf(2, ATTR_OVERALLWIDTH), leaf(0, ATTR_OVERALLWIDTH));
  CXAttribute* own = windows[1]->attributes.OwnAttribute(ATTR_OVERALLHEIGHT);
  ASSERT_TRUE(own);
  EXPECT_FALSE(CXAttributeSet::IsShared(own));
  own->text.Assign("2000.");
  EXPECT_STREQ(leaf(0, ATTR_OVERALLHEIGHT)->text.GetText(), "1385.");
  EXPECT_STREQ(leaf(1, ATTR_OVERALLHEIGHT)->text.GetText(), "2000.");
}

// Objects' names are shared from a room of their own: two objects of one
// name share a leaf, each set stores as it did, and a room filled by names
// that never repeat still leaves an object type its shared leaf.
TEST_F(PropertiesTest, ObjectNamesAreSharedInARoomOfTheirOwn) {
  std::vector<std::unique_ptr<TestNode>> columns;
  for (int i = 0; i < 2; ++i) {
    columns.push_back(std::make_unique<TestNode>());
    GetAttributeSetFactory()->BuildColumnAttributes(*columns.back());
    CXAttribute* name = columns.back()->attributes.OwnAttribute(NAME);
    ASSERT_TRUE(name);
    name->text.Assign("Column");
    name->hasValue = true;
    const std::string bytes = StoredBytes(columns.back()->attributes);
    columns.back()->attributes.ShareLeaves(kObjectSharedTexts, kObjectSharedNames);
    EXPECT_EQ(StoredBytes(columns.back()->attributes), bytes) << i;
  }
  const CXAttribute* shared = columns[0]->attributes.FindAttribute(NAME);
  EXPECT_TRUE(CXAttributeSet::IsShared(shared));
  EXPECT_EQ(columns[1]->attributes.FindAttribute(NAME), shared);
  EXPECT_STREQ(shared->text.GetText(), "Column");

  std::vector<std::unique_ptr<CXAttributeSet>> named;
  for (int32_t i = 0; i < 1500; ++i) {
    named.push_back(std::make_unique<CXAttributeSet>());
    const std::string text = "Basic Wall:" + std::to_string(i);
    ASSERT_TRUE(named.back()->AddAttribute(NAME, kAttrKindString, false, true, text.c_str()));
    named.back()->ShareLeaves(kObjectSharedTexts, kObjectSharedNames);
    EXPECT_STREQ(named.back()->ChildAt(0)->text.GetText(), text.c_str()) << i;
  }
  std::vector<std::unique_ptr<CXAttributeSet>> typed;
  for (int i = 0; i < 2; ++i) {
    typed.push_back(std::make_unique<CXAttributeSet>());
    ASSERT_TRUE(typed.back()->AddAttribute(OBJECTTYPE, kAttrKindString, false, true, "Type after the names"));
    typed.back()->ShareLeaves(kObjectSharedTexts, kObjectSharedNames);
  }
  EXPECT_TRUE(CXAttributeSet::IsShared(typed[0]->ChildAt(0)));
  EXPECT_EQ(typed[1]->ChildAt(0), typed[0]->ChildAt(0));
}

// Many more texts than the room for shared leaves holds: each set stores as
// it did, texts are told apart, the room is bounded, and a text once shared
// finds its leaf when the room is full. It fills the process's room, so it
// comes after every test that shares a text.
TEST_F(PropertiesTest, SharedTextLeavesAreBoundedAndFoundWhenTheRoomIsFull) {
  const int32_t ids[] = {800};
  std::vector<std::unique_ptr<CXAttributeSet>> many;
  std::vector<const CXAttribute*> answered;
  for (int32_t i = 0; i < 1500; ++i) {
    many.push_back(std::make_unique<CXAttributeSet>());
    CXAttributeSet& set = *many.back();
    const std::string text = "Pset_" + std::to_string(i);
    ASSERT_TRUE(set.AddAttribute(800, kAttrKindString, false, false, text.c_str()));
    const std::string bytes = StoredBytes(set);
    set.ShareLeaves(ids);
    EXPECT_EQ(StoredBytes(set), bytes) << i;
    EXPECT_STREQ(set.ChildAt(0)->text.GetText(), text.c_str()) << i;
    if (CXAttributeSet::IsShared(set.ChildAt(0))) answered.push_back(set.ChildAt(0));
  }
  EXPECT_GT(answered.size(), 100u);
  EXPECT_LT(answered.size(), 1500u) << "the room is bounded";
  for (size_t i = 1; i < answered.size(); ++i) EXPECT_NE(answered[i], answered[i - 1]);
  CXAttributeSet again;
  again.AddAttribute(800, kAttrKindString, false, false, answered.back()->text.GetText());
  again.ShareLeaves(ids);
  EXPECT_EQ(again.ChildAt(0), answered.back());
}

}  // namespace
}  // namespace properties::test
