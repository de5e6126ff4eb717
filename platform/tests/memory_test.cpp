/*
 * Exercises the memory blocks behind the host's function table: their size and contents, moves on
 * resize and unlock, lock state, refusal of bad ids, injected failures and the cleanup after a
 * module. Most calls go through the table as an add-on would make them, while the harness's memory
 * manager is used to inject failures and count live blocks. Refused ids are also recorded as
 * faults, which the tests take out by name and count.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/harness/harness.h"

namespace planora {
namespace {

class MemoryTest : public ::testing::Test {
 protected:
  Harness h;
  // Initialised after the harness because members are built in declaration order; the table's
  // entries need a current host when they are called.
  const PlKvTable& kv = *HostLibraryTables()->kv;
};

TEST_F(MemoryTest, NewBlockIsZeroedAndSized) {
  const PlHandle id = kv.memNew(40, 2, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(kv.memSize(id), 40);
  const auto* p = static_cast<const uint8_t*>(kv.memPtr(id));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(p[i], 0) << i;
  // A block of zero bytes is still a real one: it has an id and an address and has to be disposed.
  const PlHandle empty = kv.memNew(0, 2, 0);
  EXPECT_NE(empty, 0u);
  EXPECT_NE(kv.memPtr(empty), nullptr);
  EXPECT_EQ(kv.memDispose(id), PlErr_None);
  EXPECT_EQ(kv.memDispose(empty), PlErr_None);
  EXPECT_EQ(h.memory().LiveBlocks(), 0u);
}

TEST_F(MemoryTest, ACopiedBlockHoldsTheBytesAndFailsAsANewOneDoes) {
  MemoryManager& m = h.memory();
  const PlHandle id = m.NewCopy("abcdefgh", 8);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(m.Size(id), 8);
  EXPECT_EQ(std::memcmp(m.Address(id), "abcdefgh", 8), 0);
  const PlHandle empty = m.NewCopy(nullptr, 0);
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(m.Size(empty), 0);
  EXPECT_NE(m.Address(empty), nullptr);
  EXPECT_EQ(m.NewCopy("x", -1), 0u);
  // The argument counts allocations from here, so 1 makes the very next one fail.
  m.FailAllocation(1);
  EXPECT_EQ(m.NewCopy("abc", 3), 0u) << "an injected failure refuses a copy too";
  EXPECT_EQ(m.Dispose(id), PlErr_None);
  EXPECT_EQ(m.Dispose(empty), PlErr_None);
  EXPECT_EQ(m.LiveBlocks(), 0u);
}

TEST_F(MemoryTest, EveryResizeMovesTheBlockAndKeepsTheBytes) {
  const PlHandle id = kv.memNew(4, 2, 0);
  std::memcpy(kv.memPtr(id), "abcd", 4);
  void* before = kv.memPtr(id);
  // A caller that kept the old address would be wrong even when the size did not change, so
  // addresses have to be fetched again after a resize.
  ASSERT_EQ(kv.memResize(id, 4), PlErr_None);
  EXPECT_NE(kv.memPtr(id), before) << "a same-size resize moves too";
  ASSERT_EQ(kv.memResize(id, 8), PlErr_None);
  const auto* p = static_cast<const char*>(kv.memPtr(id));
  EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0);
  ASSERT_EQ(kv.memResize(id, 2), PlErr_None);
  EXPECT_EQ(kv.memSize(id), 2);
  EXPECT_EQ(std::memcmp(kv.memPtr(id), "ab", 2), 0);
  kv.memDispose(id);
}

TEST_F(MemoryTest, StateCallsAnswerThePreviousState) {
  const PlHandle id = kv.memNew(8, 2, 0);
  // Each call answers the state before it. Locks do not nest: after two locks a single unlock
  // brings the state to 0, which the Set below then answers. Set stores 0x41, and the unlock
  // clears just the lock bit, so the last call answers 0x40.
  EXPECT_EQ(kv.memState(id, PlMemState_Lock, 0), 0);
  EXPECT_EQ(kv.memState(id, PlMemState_Lock, 0), PlMemState_Locked);
  EXPECT_EQ(kv.memState(id, PlMemState_Unlock, 0), PlMemState_Locked);
  EXPECT_EQ(kv.memState(id, PlMemState_Set, 0x41), 0);
  EXPECT_EQ(kv.memState(id, PlMemState_Unlock, 0), 0x41);
  EXPECT_EQ(kv.memState(id, PlMemState_Set, 0), 0x40);
  kv.memDispose(id);
}

TEST_F(MemoryTest, MoveOnUnlockMovesTheBlock) {
  h.memory().SetMoveOnUnlock(true);
  const PlHandle id = kv.memNew(8, 2, 0);
  std::memcpy(kv.memPtr(id), "12345678", 8);
  kv.memState(id, PlMemState_Lock, 0);
  // The address is taken while the block is locked; the unlock that follows is what moves it.
  void* locked = kv.memPtr(id);
  kv.memState(id, PlMemState_Unlock, 0);
  EXPECT_NE(kv.memPtr(id), locked);
  EXPECT_EQ(std::memcmp(kv.memPtr(id), "12345678", 8), 0);
  kv.memDispose(id);
}

TEST_F(MemoryTest, StaleAndWrongKindIdsAreRefusedAndRecorded) {
  const PlHandle id = kv.memNew(8, 2, 0);
  kv.memDispose(id);
  EXPECT_EQ(kv.memPtr(id), nullptr);
  EXPECT_EQ(kv.memSize(id), -1);
  EXPECT_EQ(kv.memResize(id, 4), PlErr_BadId);
  EXPECT_EQ(kv.memDispose(id), PlErr_BadId);
  EXPECT_EQ(kv.memState(id, PlMemState_Lock, 0), -1);
  // Five calls used the disposed id: address, size, resize, dispose and state. The first dispose
  // was valid and is not counted. Consuming a fault removes it, so the list can be empty at the
  // end.
  EXPECT_EQ(h.faults().Consume("stale-id"), 5u);
  const PlObjectId module = h.linkInProcess("torvex");
  EXPECT_EQ(kv.memPtr(module), nullptr);
  EXPECT_EQ(h.faults().Consume("wrong-kind"), 1u);
  EXPECT_EQ(kv.memDispose(0), PlErr_None) << "disposing none is allowed";
  EXPECT_TRUE(h.faults().Empty());
}

// A disposed block's slot is taken by the next new one: the old id stays
// refused and never reaches the block that holds its slot now.
TEST_F(MemoryTest, AnIdWhoseSlotANewBlockTookStaysStale) {
  const PlHandle first = kv.memNew(8, 2, 0);
  // A second live block, to show that the reuse of the first slot leaves its neighbour alone.
  const PlHandle kept = kv.memNew(3, 2, 0);
  kv.memDispose(first);
  const PlHandle again = kv.memNew(16, 2, 0);
  // Same slot but another generation, so the whole ids differ while their low 24 bits agree.
  ASSERT_NE(again, first);
  EXPECT_EQ(again & 0xFFFFFFu, first & 0xFFFFFFu) << "the slot is reused";
  EXPECT_EQ(kv.memSize(first), -1);
  EXPECT_EQ(kv.memDispose(first), PlErr_BadId);
  EXPECT_EQ(h.faults().Consume("stale-id"), 2u);
  EXPECT_EQ(kv.memSize(again), 16);
  EXPECT_EQ(kv.memSize(kept), 3);
  EXPECT_EQ(h.memory().LiveBlocks(), 2u);
  EXPECT_EQ(kv.memDispose(again), PlErr_None);
  EXPECT_EQ(kv.memDispose(kept), PlErr_None);
  EXPECT_EQ(h.memory().LiveBlocks(), 0u);
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(MemoryTest, SizesOutsideTheLimitAndInjectedFailuresAreRefused) {
  EXPECT_EQ(kv.memNew(-1, 2, 0), 0u);
  EXPECT_EQ(kv.memNew(PlMaxHandleSize + 1, 2, 0), 0u);
  // The first allocation from here succeeds, the second fails, and the failure is then used up.
  h.memory().FailAllocation(2);
  const PlHandle a = kv.memNew(8, 2, 0);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(kv.memNew(8, 2, 0), 0u) << "the second allocation fails";
  EXPECT_NE(kv.memNew(8, 2, 0), 0u) << "then allocation works again";
  std::memcpy(kv.memPtr(a), "keepme!!", 8);
  h.memory().FailAllocation(1);
  EXPECT_EQ(kv.memResize(a, 64), PlErr_OutOfMemory);
  EXPECT_EQ(kv.memSize(a), 8) << "a failed resize leaves the block as it was";
  EXPECT_EQ(std::memcmp(kv.memPtr(a), "keepme!!", 8), 0);
  EXPECT_EQ(kv.memResize(a, -5), PlErr_BadParameter);
  EXPECT_EQ(h.memory().LiveBlocks(), 2u);
}

TEST_F(MemoryTest, BlocksLeftByAModuleAreReportedAndFreed) {
  const PlObjectId m = h.linkInProcess("torvex");
  h.host().SetActiveModule(m);
  // A block belongs to the module that is active when it is made, so the last one, made with no
  // active module, survives the release below.
  kv.memNew(10, 2, 0);
  kv.memNew(20, 2, 0);
  h.host().SetActiveModule(0);
  const PlHandle mine = kv.memNew(5, 2, 0);
  EXPECT_EQ(h.memory().LiveBlocksOf(m), 2u);
  EXPECT_EQ(h.memory().ReleaseBlocksOf(m, "torvex"), 2u);
  ASSERT_EQ(h.faults().All().size(), 1u);
  // One fault for the module and not one per block, with the sizes added: 10 + 20 = 30.
  EXPECT_EQ(h.faults().All()[0].detail, "torvex left 2 blocks (30 bytes)");
  h.faults().Clear();
  EXPECT_EQ(kv.memSize(mine), 5);
}

// A plain TEST without the fixture, so no harness has made a host current. The entries answer with
// their error values; the id used has the form of an issued one, with a generation of 1.
TEST(MemoryWithoutHost, EntriesRefuseWhenNoHostIsCurrent) {
  const PlKvTable& kv = *HostLibraryTables()->kv;
  EXPECT_EQ(kv.memNew(8, 2, 0), 0u);
  EXPECT_EQ(kv.memPtr(0x01000001u), nullptr);
  EXPECT_EQ(kv.memResize(0x01000001u, 4), PlErr_BadId);
}

} // namespace
} // namespace planora
