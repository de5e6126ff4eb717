// The layout rule, the registry and the layouts of simple, placeholder and
// user-defined instances.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

TEST(LayoutRule, TheSchemasOwnExampleOnThe32BitBlockSizes) {
  // Ifc2DCompositeCurve with the block sizes and 8-byte head of the 32-bit
  // model: IfcRepresentationItem, IfcGeometricRepresentationItem, IfcCurve,
  // IfcBoundedCurve, IfcCompositeCurve (12 bytes), Ifc2DCompositeCurve.
  IfcLayout* layout = NewLayout();
  // The head size is set before the first block because each block starts at the current dataSize
  // rounded up to a multiple of 8. Entity 468 lands at 8 and leaves 9, so 258 goes to 16 and
  // leaves 17.
  layout->dataSize = 8;
  const int32_t chain[][2] = {{468, 1}, {258, 1}, {126, 1}, {46, 1}, {87, 12}, {0, 1}};
  for (const auto& [entity, size] : chain) layout->AddBlock(entity, size);
  EXPECT_EQ(layout->offsets[468], 8);
  EXPECT_EQ(layout->offsets[258], 16);
  EXPECT_EQ(layout->offsets[126], 24);
  EXPECT_EQ(layout->offsets[46], 32);
  EXPECT_EQ(layout->offsets[87], 40);
  // Block 87 ends at 40 + 12 = 52, which rounds up to 56 for this one. The end of the body is not
  // rounded, so dataSize becomes 56 + 1 = 57.
  EXPECT_EQ(layout->offsets[0], 56);
  EXPECT_EQ(layout->dataSize, 57);
  EXPECT_EQ(layout->blockCount, 6);
  EXPECT_EQ(layout->key, 0xBA7055A1u);
  EXPECT_EQ(layout->key & kLayoutBucketMask, 0x5A1u);

  IfcLayout before = *layout;
  // The offsets are copied out one by one, so the comparison below does not depend on what a copy
  // of the struct shares with the original.
  std::vector<int32_t> offsets(layout->offsets, layout->offsets + kEntityOffsetCount);
  layout->AddBlock(126, 1);
  EXPECT_EQ(layout->blockCount, before.blockCount) << "an entity present already is placed once";
  EXPECT_EQ(layout->dataSize, before.dataSize);
  EXPECT_EQ(layout->key, before.key);
  EXPECT_TRUE(layout->Equals(offsets.data()));
  FreeLayout(layout);
}

TEST(LayoutRule, TheSimpleLayoutTakesTheSupertypesFirstWithNativeBlocks) {
  // An empty registry makes the next call build the layout instead of returning one left by an
  // earlier test.
  ForgetAllLayouts();
  const IfcLayout* layout = SimpleLayout(kIfcD2CompositeCurve, 1);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->leaf, kIfcD2CompositeCurve);
  EXPECT_EQ(layout->blockCount, 6);
  EXPECT_EQ(layout->key, 0xBA7055A1u) << "the key does not depend on the block sizes";
  // Blocks without attributes take no bytes in a native body: they share
  // the place of the block that follows them.
  EXPECT_EQ(layout->offsets[kIfcRepresentationItem], kFirstBlockOffset);
  EXPECT_EQ(layout->offsets[kIfcRepresentationItem], layout->offsets[kIfcGeometricRepresentationItem]);
  EXPECT_EQ(layout->offsets[kIfcBoundedCurve], layout->offsets[kIfcCompositeCurve]);
  EXPECT_LT(layout->offsets[kIfcCompositeCurve], layout->offsets[kIfcD2CompositeCurve]);
  // The leaf's own block is empty too, so its offset is the end of the body and no attribute may
  // be read there.
  EXPECT_EQ(layout->dataSize, layout->offsets[kIfcD2CompositeCurve]);
  EXPECT_EQ(layout->dataSize, EntityDescriptors[kIfcCompositeCurve].blockSize);
  EXPECT_EQ(FindLayout(*layout), layout);
  EXPECT_EQ(EntityLayouts[kIfcD2CompositeCurve], layout);
  EXPECT_EQ(SimpleLayout(kIfcD2CompositeCurve, 2), layout) << "built once";
}

TEST(LayoutRule, TheSameBlocksInAnotherOrderAreAnotherLayout) {
  IfcLayout* rootFirst = NewLayout();
  for (int32_t e : {kIfcRoot, kIfcObject, kIfcActor}) rootFirst->AddBlock(e, EntityDescriptors[e].blockSize);
  IfcLayout* actorFirst = NewLayout();
  for (int32_t e : {kIfcActor, kIfcObject, kIfcRoot}) actorFirst->AddBlock(e, EntityDescriptors[e].blockSize);
  // The key depends on the order of AddBlock calls, not just on the set of entities.
  EXPECT_NE(rootFirst->key, actorFirst->key);
  EXPECT_FALSE(rootFirst->Equals(actorFirst->offsets));
  const IfcLayout* registered = ComplexLayout(*rootFirst, 1);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(FindLayout(*rootFirst), registered);
  EXPECT_NE(FindLayout(*actorFirst), registered);
  // Both scratch layouts are freed only after the last lookup that reads them; the registered one
  // is left to the registry.
  FreeLayout(rootFirst);
  FreeLayout(actorFirst);
}

TEST(LayoutRule, PlaceholdersAndUserDefinedInstancesHaveTheirOwnLayouts) {
  const IfcLayout& placeholder = PlaceholderLayout();
  EXPECT_EQ(placeholder.blockCount, 0);
  EXPECT_EQ(placeholder.dataSize, kFirstBlockOffset);
  EXPECT_EQ(placeholder.key, 0u);
  EXPECT_EQ(placeholder.leaf, -2);
  // The placeholder layout has no blocks and is not entered in the registry, so a lookup with its
  // own contents finds nothing.
  EXPECT_EQ(FindLayout(placeholder), nullptr);
  const IfcLayout* user = UserDefinedLayout();
  EXPECT_EQ(user->blockCount, 1);
  EXPECT_EQ(user->offsets[kUserDefinedEntity], kFirstBlockOffset);
  EXPECT_EQ(user->dataSize, kFirstBlockOffset + kUserDefinedBlockSize);
  EXPECT_EQ(user->key, 624u);
  EXPECT_EQ(user->leaf, kUserDefinedEntity);
  EXPECT_EQ(EntityLayouts[kUserDefinedEntity], user);
}

}  // namespace
}  // namespace ifc::test
