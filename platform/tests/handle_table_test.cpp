/*
 * Checks how ids are issued, checked against their kind and retired. An id holds a slot in its low
 * 24 bits and a generation in its top 8; reusing a slot changes the generation, which is how an
 * old id is told from the new one in the same slot.
 */
#include "platform/host/handle_table.h"

#include <gtest/gtest.h>

#include <set>

namespace planora {
namespace {

TEST(HandleTable, IssuedIdsAreNonZeroDistinctAndKindChecked) {
  HandleTable t;
  std::set<uint32_t> ids;
  for (int i = 0; i < 100; ++i) {
    const uint32_t id = t.Issue(i % 2 ? HandleKind::Memory : HandleKind::Module);
    ASSERT_NE(id, 0u);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 100u);
  const uint32_t m = t.Issue(HandleKind::Memory);
  EXPECT_TRUE(t.IsLive(m, HandleKind::Memory));
  EXPECT_FALSE(t.IsLive(m, HandleKind::Module));
  EXPECT_FALSE(t.Release(m, HandleKind::Module)) << "a wrong-kind release must be refused";
  EXPECT_TRUE(t.IsLive(m, HandleKind::Memory));
}

TEST(HandleTable, ReleasedIdStaysRefusedWhenItsSlotIsReused) {
  HandleTable t;
  const uint32_t a = t.Issue(HandleKind::Memory);
  ASSERT_TRUE(t.Release(a, HandleKind::Memory));
  EXPECT_FALSE(t.Release(a, HandleKind::Memory)) << "double release";
  const uint32_t b = t.Issue(HandleKind::Memory);
  EXPECT_EQ(b & 0xFFFFFFu, a & 0xFFFFFFu) << "the slot is reused";
  EXPECT_NE(a, b);
  EXPECT_FALSE(t.IsLive(a, HandleKind::Memory));
  EXPECT_EQ(t.KindOf(a), HandleKind::None);
  EXPECT_TRUE(t.IsLive(b, HandleKind::Memory));
}

TEST(HandleTable, GenerationWrapsWithoutIssuingZero) {
  HandleTable t;
  uint32_t first = t.Issue(HandleKind::Memory);
  uint32_t id = first;
  // The generation has 8 bits, so 600 reuses of one slot run past its 256 values twice. The checks
  // inside show that zero is skipped at each wrap.
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(t.Release(id, HandleKind::Memory));
    id = t.Issue(HandleKind::Memory);
    ASSERT_NE(id, 0u);
    ASSERT_NE(id >> 24, 0u);
  }
  EXPECT_EQ(t.LiveCount(HandleKind::Memory), 1u);
  EXPECT_FALSE(t.IsLive(0, HandleKind::Memory));
  // An id with generation zero, which the loop above showed is not issued.
  EXPECT_FALSE(t.IsLive(0x00FFFFFFu, HandleKind::Memory));
}

} // namespace
} // namespace planora
