// Block accessors on layouts built by the layout rule with native block sizes.

#include "step/model/model.h"

#include <gtest/gtest.h>

#include <vector>

#include "step/model/tests/schema_test_support.h"

namespace ifc {
namespace {

// A simple instance of one entity type: its chain's blocks by the layout rule,
// each block placed at the next multiple of 8 with the descriptors' sizes.
struct SimpleInstance {
  std::vector<int32_t> offsets = std::vector<int32_t>(kEntityCount, -1);
  IfcLayout layout;
  std::vector<unsigned char> data;
  IfcInstance instance;

  explicit SimpleInstance(int entity) {
    int chain[16];
    const int n = test::ChainOf(entity, chain);
    layout.offsets = offsets.data();
    layout.leaf = entity;
    for (int i = 0; i < n; ++i) {
      layout.dataSize = (layout.dataSize + 7) / 8 * 8;
      offsets[static_cast<std::size_t>(chain[i])] = layout.dataSize;
      layout.dataSize += EntityDescriptors[chain[i]].blockSize;
      ++layout.blockCount;
    }
    data.resize(static_cast<std::size_t>(layout.dataSize) + 8);
    instance.layout = &layout;
    instance.body = data.data();
  }
};

TEST(BlockAccess, BlocksLieInsideTheDataBlockAtTheLayoutOffsets) {
  SimpleInstance wall(kIfcWall);
  auto* base = static_cast<unsigned char*>(wall.instance.body);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(GetIfcRootBlock(wall.instance)), base + 8);
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    SimpleInstance simple(e);
    int chain[16];
    const int n = test::ChainOf(e, chain);
    for (int i = 0; i < n; ++i) {
      auto* block = static_cast<unsigned char*>(BlockAddress(simple.instance, chain[i]));
      ASSERT_NE(block, nullptr);
      EXPECT_LE(block + EntityDescriptors[chain[i]].blockSize,
                static_cast<unsigned char*>(simple.instance.body) + simple.layout.dataSize)
          << "a block ends inside the data block: " << EntityDescriptors[e].name;
    }
  }
}

#ifdef NDEBUG
TEST(BlockAccess, AbsentEntityGivesNullNotAnAddressOutsideTheBody) {
  SimpleInstance wall(kIfcWall);
  EXPECT_EQ(GetIfcSiteBlock(wall.instance), nullptr);
  EXPECT_EQ(BlockAddress(wall.instance, kUserDefinedEntity), nullptr);
  IfcInstance placeholder;
  EXPECT_EQ(GetIfcRootBlock(placeholder), nullptr);
}
#else
TEST(BlockAccessDeathTest, AbsentEntityStopsADebuggingBuild) {
  SimpleInstance wall(kIfcWall);
  EXPECT_DEATH((void)GetIfcSiteBlock(wall.instance), "does not hold");
}
#endif

TEST(BlockAccess, DefaultBlocksHoldTheUnsetValues) {
  SimpleInstance site(kIfcSite);
  auto* block = new (BlockAddress(site.instance, kIfcSite)) IfcSiteBlock;
  EXPECT_FALSE(block->RefLatitude.IsSet());
  EXPECT_FALSE(block->RefElevation.IsSet());
  EXPECT_EQ(block->SiteAddress, nullptr);
  block->~IfcSiteBlock();
  SimpleInstance style(kIfcDoorStyle);
  auto* door = new (BlockAddress(style.instance, kIfcDoorStyle)) IfcDoorStyleBlock;
  EXPECT_EQ(door->OperationType, 0);
  EXPECT_FALSE(door->Sizeable.IsSet());
  door->~IfcDoorStyleBlock();
}

}  // namespace
}  // namespace ifc
