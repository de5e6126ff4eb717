// The handle operations the converters share, and the bag of space-boundary
// handles with its element check.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Each refusal has its own cause: a column is not among a wall's types, and an empty handle names
// no instance.
TEST(HandleOperations, HasPartialAsksForALiveInstanceHoldingTheBlock) {
  MemoryFile file;
  IfcInstance* wall = file.CreateInstance(kIfcWall);
  ASSERT_NE(wall, nullptr);
  const IfcHandle handle(wall);
  EXPECT_TRUE(HandleHasPartial(handle, kIfcWall));
  EXPECT_TRUE(HandleHasPartial(handle, kIfcBuildingElement)) << "a wall holds its supertypes' blocks";
  EXPECT_FALSE(HandleHasPartial(handle, kIfcColumn));
  EXPECT_FALSE(HandleHasPartial(IfcHandle(), kIfcWall));
  // Only the flag changes, and the handle still points at the wall. Both checks below therefore
  // fail because of the flag, even for the supertype block IfcRoot.
  wall->flags |= kInstanceDeleted;
  EXPECT_FALSE(HandleHasPartial(handle, kIfcWall));
  EXPECT_FALSE(HandleHasPartial(handle, kIfcRoot));
}

TEST(HandleOperations, ACopiedHandleOutlivesTheFirstOne) {
  MemoryFile file;
  IfcInstance* wall = file.CreateInstance(kIfcWall);
  IfcHandle first(wall);
  const IfcHandle copy = CopyInstanceHandle(first);
  // Emptying the first handle before the check shows that the copy holds the instance itself and
  // does not go through the handle it was made from.
  first = IfcHandle();
  EXPECT_EQ(copy.instance, wall);
  EXPECT_EQ(CopyInstanceHandle(IfcHandle()).instance, nullptr);
}

TEST(HandleOperations, AHandleFillsAnEntitySelectBox) {
  MemoryFile file;
  IfcInstance* wall = file.CreateInstance(kIfcWall);
  IfcSelectBox box;
  // Both fields start nonzero, so the zeros expected below must have been written by the call.
  box.tag = 3;
  box.share = 9;
  SetInstanceHandle(box, IfcHandle(wall));
  EXPECT_EQ(box.tag, 0);
  EXPECT_EQ(box.share, 0);
  EXPECT_EQ(box.value.ref, wall);
}

TEST(HandleOperations, TheBagOfSpaceBoundariesChecksItsElements) {
  MemoryFile file;
  IfcInstance* boundary = file.CreateInstance(kIfcRelSpaceBoundary);
  IfcInstance* wall = file.CreateInstance(kIfcWall);
  ASSERT_TRUE(boundary && wall);
  IfcBag<IfcRelSpaceBoundary_Hnd> bag;
  bag.Add(boundary);
  IfcAttributeContext context;
  // With 0 and kOpen as bounds, neither one element nor two can break the count, so a failure can
  // only come from an element's type.
  static const IfcAggrBounds kElementsChecked{0, IfcAggrBounds::kOpen, &DefaultBoundRecord, 0};
  context.descriptor = &kElementsChecked;
  context.instanceNumber = 1;
  context.attributeNumber = 2;
  CapturedLog log;
  EXPECT_TRUE(bag.CheckBounds(context));
  bag.Add(wall);
  EXPECT_FALSE(bag.CheckBounds(context));
  // The log was opened before both checks, so a single code also shows that the first check, with
  // just the boundary in the bag, reported nothing.
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20047}));
  EXPECT_NE(log.Text(0).find("<IFCRELSPACEBOUNDARY>"), std::string::npos);
}

}  // namespace
}  // namespace ifc::test
