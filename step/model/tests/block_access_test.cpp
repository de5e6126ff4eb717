// Block accessors on layouts built by the layout rule with native block sizes,
// and what they ask of the instance's owner.

#include "step/model/model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "step/model/tests/instance_arena.h"

namespace ifc {
namespace {

using test::InstanceArena;

// Walks the supertype chain of every schema entity and checks, by address arithmetic alone, that
// each member's block is present and that its start plus its native blockSize stays within the
// layout's dataSize. No field is read, so a failure points at the layout rule and not at a field
// type.
TEST(BlockAccess, BlocksLieInsideTheDataBlockAtTheLayoutOffsets) {
  InstanceArena arena;
  IfcInstance& wall = arena.Simple(kIfcWall);
  auto* base = static_cast<unsigned char*>(wall.body);
  // The schema's root block opens the data area, so its address shows that accessors count from
  // the start of the body and leave the bytes before kFirstBlockOffset alone.
  EXPECT_EQ(reinterpret_cast<unsigned char*>(GetIfcRootBlock(wall)), base + kFirstBlockOffset);
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    IfcInstance& simple = arena.Simple(e);
    int chain[16];
    const int n = test::ChainOf(e, chain);
    for (int i = 0; i < n; ++i) {
      auto* block = static_cast<unsigned char*>(BlockAddress(simple, chain[i]));
      ASSERT_NE(block, nullptr);
      EXPECT_LE(block + EntityDescriptors[chain[i]].blockSize,
                static_cast<unsigned char*>(simple.body) + simple.Layout()->dataSize)
          << "a block ends inside the data block: " << EntityDescriptors[e].name;
    }
  }
}

#ifdef NDEBUG
// Only one of the two tests on absent entities is compiled. With NDEBUG defined the accessors
// answer null, which callers can test for; without it the same call ends the process.
TEST(BlockAccess, AbsentEntityGivesNullNotAnAddressOutsideTheBody) {
  InstanceArena arena;
  IfcInstance& wall = arena.Simple(kIfcWall);
  EXPECT_EQ(GetIfcSiteBlock(wall), nullptr);
  // The user-defined entity has the highest index of all, so this asks for an entity at the far
  // end of the index range.
  EXPECT_EQ(BlockAddress(wall, kUserDefinedEntity), nullptr);
  // A default-constructed instance was given neither layout nor body, and the accessor still has
  // to answer null for it.
  IfcInstance placeholder;
  EXPECT_EQ(GetIfcRootBlock(placeholder), nullptr);
}
#else
// EXPECT_DEATH runs the statement in a child process and matches the text against what that child
// writes to its error stream, so rewording the diagnostic means changing this pattern too.
TEST(BlockAccessDeathTest, AbsentEntityStopsADebuggingBuild) {
  InstanceArena arena;
  IfcInstance& wall = arena.Simple(kIfcWall);
  EXPECT_DEATH((void)GetIfcSiteBlock(wall), "does not hold");
}
#endif

TEST(BlockAccess, DefaultBlocksHoldTheUnsetValues) {
  InstanceArena arena;
  IfcSiteBlock* site = GetIfcSiteBlock(arena.Simple(kIfcSite));
  EXPECT_FALSE(site->RefLatitude.IsSet());
  EXPECT_FALSE(site->RefElevation.IsSet());
  EXPECT_EQ(site->SiteAddress, nullptr);
  IfcDoorStyleBlock* door = GetIfcDoorStyleBlock(arena.Simple(kIfcDoorStyle));
  // Zero is the unset value of an enumeration, unlike booleans and logicals, whose unset value is
  // -1.
  EXPECT_EQ(door->OperationType.Value(), 0);
  EXPECT_FALSE(door->Sizeable.IsSet());
}

// An owner that counts what block access asks of it and brings a body back
// from a copy it keeps.
struct CountingOwner {
  // The counters are static because the owner operations are installed as plain functions with no
  // object behind them.
  static inline int touches = 0;
  static inline int restores = 0;
  // Set by a test before it marks an instance as swapped out. Restore hands back this very pointer
  // and makes no copy.
  static inline void* keptBody = nullptr;

  static void Touch(IfcInstance&) { ++touches; }
  static void Restore(IfcInstance& instance) {
    ++restores;
    instance.body = keptBody;
    // Clearing the flag is what ends the swapped-out state; if it stayed set, the next access
    // would ask for another restore.
    instance.flags = static_cast<uint8_t>(instance.flags & ~kInstanceSwappedOut);
  }
};

// Puts the counting functions into the global InstanceOwnerOperations for one test at a time and
// returns the previous pair afterwards, so other tests in the same program keep the operations
// they expect.
class BlockAccessOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = InstanceOwnerOperations;
    InstanceOwnerOperations = {CountingOwner::Touch, CountingOwner::Restore};
    CountingOwner::touches = CountingOwner::restores = 0;
  }
  void TearDown() override { InstanceOwnerOperations = saved_; }

 private:
  IfcOwnerOperations saved_;
};

TEST_F(BlockAccessOwner, EveryAccessTouchesAnOwnedInstance) {
  InstanceArena arena;
  IfcInstance& root = arena.Simple(kIfcActor);
  (void)GetIfcRootBlock(root);
  EXPECT_EQ(CountingOwner::touches, 0) << "an instance without an owner has nobody to ask";
  // From here on the instance has an owner. The access above left the count at 0, so the two
  // accessor calls below account for both touches.
  root.SetOwner(&arena.List());
  (void)GetIfcRootBlock(root);
  (void)GetIfcActorBlock(root);
  EXPECT_EQ(CountingOwner::touches, 2);
  EXPECT_EQ(CountingOwner::restores, 0);
  // The arena ends with the test body, which is before TearDown puts the former operations back,
  // so the owner is detached while both still exist.
  root.SetOwner(nullptr);
}

TEST_F(BlockAccessOwner, ASwappedOutBodyIsRestoredOnceAndTheAddressLiesInTheNewBody) {
  InstanceArena arena;
  IfcInstance& actor = arena.Simple(kIfcActor);
  actor.SetOwner(&arena.List());
  // The real address has to be kept before the next line overwrites body, as nothing else in this
  // test remembers it.
  CountingOwner::keptBody = actor.body;
  actor.body = reinterpret_cast<void*>(uintptr_t{4096});  // the swap-file position
  actor.flags |= kInstanceSwappedOut;
  auto* block = reinterpret_cast<unsigned char*>(GetIfcActorBlock(actor));
  EXPECT_EQ(CountingOwner::restores, 1);
  // The expected address is computed from keptBody, not from the position 4096, which proves that
  // the restore happened before the offset was added.
  EXPECT_EQ(block, static_cast<unsigned char*>(CountingOwner::keptBody) + actor.Layout()->offsets[kIfcActor]);
  (void)GetIfcRootBlock(actor);
  EXPECT_EQ(CountingOwner::restores, 1);
  // Two accesses give two touches but one restore: touching happens on each access, restoring only
  // while the flag is set.
  EXPECT_EQ(CountingOwner::touches, 2);
  actor.SetOwner(nullptr);
}

}  // namespace
}  // namespace ifc
