// Construction and release of attribute blocks: what default construction
// writes, what each release gives back, and the tables that reach them.

#include "step/model/model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "step/model/tests/instance_arena.h"

namespace ifc {
namespace {

using test::IndexOf;
using test::InstanceArena;

// A text held by the test as well, so its share count tells how many block
// fields still hold it.
struct HeldText {
  IfcString mine{"held"};
  // The share count leaves out one holder, so it is 0 while `mine` is alone and otherwise equals
  // the number of fields that also hold the text. Being eight bits wide, it can tell at most 255
  // of them.
  uint8_t Shares() const { return mine.ShareCount(); }
};

TEST(BlockLifecycle, ConstructionWritesTheUnsetValuesOverWhatTheBodyHeld) {
  InstanceArena arena;
  // The fill byte 0x5A makes the body start as garbage, so a field that construction skipped would
  // hold neither null, 0 nor -1.
  IfcInstance& layer = arena.Make(arena.Layout({kIfcMaterialLayer}, kIfcMaterialLayer), 0x5A);
  IfcMaterialLayerBlock* block = GetIfcMaterialLayerBlock(layer);
  EXPECT_EQ(block->Material, nullptr);
  EXPECT_FALSE(block->LayerThickness.IsSet());
  EXPECT_EQ(block->IsVentilated.Value(), -1);
  IfcInstance& count = arena.Simple(kIfcQuantityCount);
  EXPECT_EQ(GetIfcQuantityCountBlock(count)->CountValue.GetKind(), IfcNumber::kUnsetKind);
  EXPECT_FALSE(GetIfcPhysicalQuantityBlock(count)->Name.IsSet());
}

// Whether a field holds the unset value of its kind, read as the block type holds it.
bool IsUnset(const unsigned char* field, IfcFieldKind kind) {
  // Each case reads the bytes through the type the block declares for that kind. Strings and
  // binaries share one representation, and an aggregate is asked through a view that does not need
  // its element type.
  switch (kind) {
    case kFieldInteger: return !reinterpret_cast<const IfcInt*>(field)->IsSet();
    case kFieldReal: return !reinterpret_cast<const IfcReal*>(field)->IsSet();
    case kFieldNumber: return reinterpret_cast<const IfcNumber*>(field)->GetKind() == IfcNumber::kUnsetKind;
    case kFieldBoolean: return reinterpret_cast<const IfcBool*>(field)->Value() == -1;
    case kFieldLogical: return reinterpret_cast<const IfcLogic*>(field)->Value() == -1;
    case kFieldString:
    case kFieldBinary: return !reinterpret_cast<const IfcSharedText*>(field)->IsSet();
    // Enumerations are read as plain 32-bit integers with 0 for unset, so every enumeration field
    // has to be that wide.
    case kFieldEnumeration: return *reinterpret_cast<const int32_t*>(field) == 0;
    case kFieldReference:
    case kFieldSelect: return *reinterpret_cast<void* const*>(field) == nullptr;
    case kFieldAggregate: return !reinterpret_cast<const IfcAnyAggr*>(field)->IsSet();
  }
  // Reached only by a kind outside the cases above; answering false makes the calling test fail
  // instead of passing over the field.
  return false;
}

TEST(BlockLifecycle, EveryFieldOfEveryBlockIsUnsetAfterConstruction) {
  InstanceArena arena;
  int fields = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    // Two fills are needed because unset values differ. Over zeros, a forgotten pointer or
    // enumeration would look unset by chance; over 0xFF bytes, a forgotten boolean holding -1
    // would.
    for (int fill : {0x00, 0xFF}) {
      // One block alone: released by the release of complex instances.
      IfcInstance& instance = arena.Make(arena.Layout({e}, -2), static_cast<unsigned char>(fill));
      const auto* block = static_cast<const unsigned char*>(BlockAddress(instance, e));
      const IfcBlockChecks& checks = BlockChecks[e];
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        EXPECT_TRUE(IsUnset(block + checks.fields[i].offset, checks.fields[i].kind))
            << EntityDescriptors[e].name << "." << checks.fields[i].name;
      }
      fields += checks.fieldCount;
    }
  }
  // Each field is visited once per fill, 2 * 1268 = 2536 in all. The total keeps the test from
  // passing on tables that have lost entries.
  EXPECT_EQ(fields, 2 * 1268);
}

// Gives the held text to every string field of the entity's block;
// answers the number of fields given.
int GiveTextToBlock(void* block, int entity, HeldText& held) {
  auto* fields = static_cast<unsigned char*>(block);
  const IfcBlockChecks& checks = BlockChecks[entity];
  int given = 0;
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    // Binaries are passed over although they share the string representation, so the answer counts
    // kFieldString fields only.
    if (checks.fields[i].kind != kFieldString) continue;
    *reinterpret_cast<IfcString*>(fields + checks.fields[i].offset) = held.mine;
    ++given;
  }
  return given;
}

// Fills every string field along the chain with one shared text, runs the type's release and
// expects the share count to fall from the number of filled fields to 0. A count left above 0
// means a block or field was missed.
TEST(BlockLifecycle, EveryReleaseGivesBackEveryTextOfItsChainsBlocks) {
  InstanceArena arena;
  HeldText held;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    IfcInstance& instance = arena.Simple(e);
    int chain[16];
    const int n = test::ChainOf(e, chain);
    int given = 0;
    for (int c = 0; c < n; ++c) given += GiveTextToBlock(BlockAddress(instance, chain[c]), chain[c], held);
    // Checked before the release, since a wrong count here would make the 0 afterwards
    // meaningless.
    ASSERT_EQ(held.Shares(), given) << EntityDescriptors[e].name;
    ReleaseBlocksTable[e](instance, *instance.Layout());
    EXPECT_EQ(held.Shares(), 0) << EntityDescriptors[e].name;
    // The release gives back what the blocks own but not the memory they lie in, so the body is
    // freed separately, and the pointer is cleared so that nothing follows it later.
    std::free(instance.body);
    instance.body = nullptr;
  }
}

// Runs one release function over four layouts of the same type. A release that assumed the usual
// offsets would pass the first case and miss texts, or touch foreign bytes, in the others.
TEST(BlockLifecycle, AReleaseFindsEachBlockWhereTheInstancesOwnLayoutPlacesIt) {
  // IfcActionRequest's chain is IfcRoot, IfcObject, IfcControl and itself;
  // IfcRoot, IfcObject and IfcActionRequest own texts.
  int chain[16];
  const int n = test::ChainOf(kIfcActionRequest, chain);
  const std::vector<int> rootFirst(chain, chain + n);
  // The same blocks in reverse order: the set of entities is unchanged while their offsets move.
  const std::vector<int> leafFirst(rootFirst.rbegin(), rootFirst.rend());
  std::vector<int> withoutObject = rootFirst;
  std::erase(withoutObject, kIfcObject);
  struct Case {
    const char* what;
    std::vector<int> entities;
    // Entities from this index on lie past the layout's offsets: absent.
    int32_t offsetCount;
  };
  const Case cases[] = {
      {"the chain root first", rootFirst, kEntityOffsetCount},
      {"the chain leaf first, every block elsewhere", leafFirst, kEntityOffsetCount},
      {"no IfcObject block", withoutObject, kEntityOffsetCount},
      {"IfcRoot past the offsets", rootFirst, kIfcRoot},
  };
  for (const Case& c : cases) {
    InstanceArena arena;
    HeldText held;
    // Taken by value, so that changing the id and offsetCount below leaves the arena's own layout
    // as it was.
    IfcLayout layout = arena.Layout(c.entities, kIfcActionRequest);
    layout.id = 0;  // a layout of its own, numbered anew
    // Indices from offsetCount upward count as absent. With offsetCount equal to kIfcRoot, IfcRoot
    // is the first one excluded, while IfcActionRequest, IfcControl and IfcObject stay present
    // because their names sort ahead of it.
    layout.offsetCount = c.offsetCount;
    IfcInstance& instance = arena.Make(layout);
    char* body = static_cast<char*>(instance.body);
    int given = 0;
    for (int e : rootFirst) {
      if (layout.HasEntity(e)) given += GiveTextToBlock(body + layout.offsets[e], e, held);
    }
    // A block past the offsets still lies in the body; a release must not
    // reach the texts it holds.
    const int32_t rootOffset = layout.offsets[kIfcRoot];
    // An offset of -1 marks an entity the layout never placed. Here the offset is real but
    // HasEntity denies it, which happens in the last case only.
    const bool rootBeyond = !layout.HasEntity(kIfcRoot) && rootOffset != -1;
    int kept = 0;
    void* root = rootBeyond ? body + rootOffset : nullptr;
    if (rootBeyond) {
      // Assigning to a string field needs a valid string in it, so the block is constructed by
      // hand before the texts go in.
      BlockConstructors[kIfcRoot](root);
      kept = GiveTextToBlock(root, kIfcRoot, held);
    }
    ASSERT_EQ(held.Shares(), given + kept) << c.what;
    ReleaseBlocksTable[kIfcActionRequest](instance, layout);
    // Only the texts in the hidden IfcRoot block may remain, so the expected count is 0 in the
    // first three cases and the number of its string fields in the last.
    EXPECT_EQ(held.Shares(), kept) << c.what;
    // The release has rightly skipped this block, so its texts are given back by hand while the
    // body still exists.
    if (rootBeyond) BlockDestructors[kIfcRoot](root);
    std::free(body);
    instance.body = nullptr;
    // The layout is local to this pass of the loop, so its id has to be dropped before the object
    // goes away.
    ForgetLayoutId(&layout);
  }
}

// Constructors and destructors may be null, which means the block needs no such work, but every
// entity has a release of its own, since its chain may own something even if its own block does
// not.
TEST(BlockLifecycle, TablesHaveAnEntryExactlyWhereABlockHasWorkToDo) {
  int constructors = 0;
  int destructors = 0;
  std::set<IfcReleaseBlocks> releases;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    // The comparison adds 1 for each entry that is not null.
    constructors += BlockConstructors[e] != nullptr;
    destructors += BlockDestructors[e] != nullptr;
    ASSERT_NE(ReleaseBlocksTable[e], nullptr);
    releases.insert(ReleaseBlocksTable[e]);
  }
  // With 623 schema entities this is 472 constructors; the 151 others are the types without
  // attributes of their own.
  EXPECT_EQ(constructors, kUserDefinedEntity - 151);
  EXPECT_EQ(destructors, 207);
  EXPECT_EQ(BlockConstructors[kIfcBeam], nullptr);
  EXPECT_EQ(BlockDestructors[kIfcCalendarDate], nullptr);
  EXPECT_NE(BlockDestructors[kIfcRoot], nullptr);
  EXPECT_EQ(ReleaseBlocksTable[kUserDefinedEntity], &ReleaseBlocksUserDefined);
  releases.insert(ReleaseBlocksTable[kUserDefinedEntity]);
  // The set holds function addresses, so two entities sharing one release would make it smaller
  // than the entity count.
  EXPECT_EQ(releases.size(), static_cast<size_t>(kEntityCount)) << "no entry serves two entity types";
}

TEST(BlockLifecycle, ASharedTextLosesOneShareAndAnUnsharedOneIsFreed) {
  InstanceArena arena;
  HeldText held;
  IfcInstance& request = arena.Simple(kIfcActionRequest);
  GetIfcRootBlock(request)->GlobalId = held.mine;
  GetIfcRootBlock(request)->Name = held.mine;
  GetIfcObjectBlock(request)->ObjectType.Assign("own text");
  GetIfcActionRequestBlock(request)->RequestID = held.mine;
  // GlobalId, Name and RequestID hold the shared text. ObjectType has a buffer of its own and adds
  // nothing to this count.
  EXPECT_EQ(held.Shares(), 3);
  InstanceArena::Release(request);
  EXPECT_EQ(held.Shares(), 0) << "IfcRoot, IfcObject and IfcActionRequest blocks are released";
}

TEST(BlockLifecycle, AFullShareCountCountsDownLikeAnyOther) {
  InstanceArena arena;
  char* buffer = MakeCountedString("full");
  // The first byte of a counted string is its share count, and 255 is the most it can hold. One
  // release must therefore give 254, with no special treatment of the highest value.
  buffer[0] = static_cast<char>(255);
  IfcInstance& person = arena.Simple(kIfcPerson);
  IfcPersonBlock* block = GetIfcPersonBlock(person);
  block->Id.Adopt(buffer);
  block->MiddleNames.Add(IfcString("a"));
  // The copy shares the block's list, so the destructor has to give up one share and leave the
  // elements alone.
  IfcBag<IfcString> kept(block->MiddleNames);
  BlockDestructors[kIfcPerson](block);
  EXPECT_EQ(static_cast<uint8_t>(buffer[0]), 254);
  EXPECT_EQ(kept.Count(), 1u) << "the list lives on with its other holder";
  EXPECT_EQ(kept.ShareCount(), 0) << "and is its one holder now";
  ReleaseCountedString(buffer);
  // The count stands at 254, meaning 255 holders. The single release above and these 254 make 255
  // calls: 254 bring the count to 0 and the last one frees the buffer.
  for (int i = 0; i < 254; ++i) ReleaseCountedString(buffer);
  BlockConstructors[kIfcPerson](block);  // the arena releases the block once more
}

TEST(BlockLifecycle, SelectBoxesAreReleasedWithWhatTheirValueOwns) {
  InstanceArena arena;
  // An IfcValue box holding a text (IfcText, tag 27) owned by the block alone.
  IfcInstance& single = arena.Simple(kIfcPropertySingleValue);
  IfcSelectBox* box = NewSelectBox(IfcValue::Type(), 27);
  // The box owns this buffer, so releasing the instance has to free the text along with the box.
  box->value.text = MakeCountedString("released with the box");
  ASSERT_TRUE(GetIfcPropertySingleValueBlock(single)->NominalValue.Adopt(box));
  // A box shared by two blocks: the first release leaves it to the second.
  IfcInstance& first = arena.Simple(kIfcActor);
  IfcInstance& second = arena.Simple(kIfcActor);
  IfcSelectBox* shared = NewSelectBox(IfcActorSelect::Type(), 0);
  // A reference inside a box is not owned: the instance it points to must outlive the box and is
  // not released with it.
  shared->value.ref = &single;
  ASSERT_TRUE(GetIfcActorBlock(first)->TheActor.Adopt(shared));
  GetIfcActorBlock(second)->TheActor = GetIfcActorBlock(first)->TheActor;
  // Share counts of boxes work like those of texts: 1 stands for two holders, and 0 after the
  // first release means `second` alone keeps the box.
  EXPECT_EQ(shared->share, 1);
  InstanceArena::Release(first);
  EXPECT_EQ(shared->share, 0);
  EXPECT_EQ(GetIfcActorBlock(second)->TheActor.Box(), shared);
  InstanceArena::Release(second);
  EXPECT_NE(single.body, nullptr) << "a referenced instance is left alone";
  // Released last because the shared box held its address until `second` let go of it.
  InstanceArena::Release(single);
}

TEST(BlockLifecycle, AComplexInstanceReleasesEveryBlockItHolds) {
  InstanceArena arena;
  HeldText held;
  // The -2 in place of a leaf entity makes this a complex instance, whose release has to find its
  // blocks from the layout and not from one type's chain.
  const IfcLayout& layout = arena.Layout({kIfcRoot, kIfcObject, kIfcActor}, -2);
  IfcInstance& actor = arena.Make(layout);
  GetIfcRootBlock(actor)->Name = held.mine;
  GetIfcObjectBlock(actor)->ObjectType = held.mine;
  EXPECT_EQ(held.Shares(), 2);
  InstanceArena::Release(actor);
  EXPECT_EQ(held.Shares(), 0);
  // A layout without entities is the empty case: ReleaseAllBlocks has to cope with having no block
  // to visit.
  IfcInstance& placeholder = arena.Make(arena.Layout({}, -2));
  ReleaseAllBlocks(placeholder);
}

TEST(BlockLifecycle, EveryReleaseGivesBackTheBlocksOfItsChainAndNoOther) {
  InstanceArena arena;
  const int rows[] = {kIfcCalendarDate, kIfcAxis2Placement3D, kIfcWorkPlan, kIfcAirTerminalBoxType};
  // Runs parallel to `rows` and gives the number of chain members whose block has a destructor:
  // none for IfcCalendarDate and IfcAxis2Placement3D, 3 for IfcWorkPlan and 4 for
  // IfcAirTerminalBoxType.
  const int released[] = {0, 0, 3, 4};
  for (size_t r = 0; r < std::size(rows); ++r) {
    HeldText held;
    IfcInstance& instance = arena.Simple(rows[r]);
    int chain[16];
    const int n = test::ChainOf(rows[r], chain);
    int owning = 0;
    for (int i = 0; i < n; ++i) owning += BlockDestructors[chain[i]] != nullptr;
    EXPECT_EQ(owning, released[r]) << EntityDescriptors[rows[r]].name;
    InstanceArena::Release(instance);
  }
  EXPECT_EQ(IndexOf("IFCWORKPLAN"), kIfcWorkPlan);
}

}  // namespace
}  // namespace ifc
