// The block of user-defined instances and what it asks of the engine's
// user-defined records.

#include "step/model/model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "step/model/tests/instance_arena.h"

namespace ifc {
namespace {

using test::InstanceArena;

// Records as the test makes them: a name, and a log of what was given back.
struct TestRecord {
  std::string name;
};

struct TestRecords {
  // Static, because the operations are plain functions with no object to log into. It outlives a
  // single test, so SetUp clears it.
  static inline std::vector<std::string> deleted;
  static IfcUDRecord* MakeUnnamed() { return reinterpret_cast<IfcUDRecord*>(new TestRecord{"UNNAMED"}); }
  static void DeleteRecord(IfcUDRecord* record) {
    auto* r = reinterpret_cast<TestRecord*>(record);
    deleted.push_back(r->name);
    delete r;
  }
  // Frees the whole vector without passing through DeleteRecord; the "list:" prefix shows in the
  // log which of the two operations ran.
  static void DeleteRecordList(void* list) {
    auto* records = static_cast<std::vector<TestRecord>*>(list);
    for (const TestRecord& r : *records) deleted.push_back("list:" + r.name);
    delete records;
  }
};

class UserDefinedBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The operations are global, so the previous ones are kept for TearDown. The arena and the
    // layout already exist here, but instances are made only in the test bodies, after the swap.
    saved_ = UserDefinedRecordOperations;
    UserDefinedRecordOperations = {TestRecords::MakeUnnamed, TestRecords::DeleteRecord,
                                   TestRecords::DeleteRecordList};
    TestRecords::deleted.clear();
  }
  void TearDown() override {
    arena_.reset();  // its blocks give their records back through the test's operations
    UserDefinedRecordOperations = saved_;
  }

  // Valid only while the block is in the one-record form; in the list form the pointer leads to a
  // vector.
  static const TestRecord& RecordOf(IfcInstance& instance) {
    return *static_cast<const TestRecord*>(GetUserDefinedBlock(instance)->record);
  }

  std::unique_ptr<InstanceArena> arena_ = std::make_unique<InstanceArena>();
  // Initialised from arena_, so it must be declared after it.
  const IfcLayout& layout_ = arena_->Layout({kUserDefinedEntity}, kUserDefinedEntity);

 private:
  IfcUDRecordOperations saved_;
};

TEST_F(UserDefinedBlockTest, TheLayoutOfUserDefinedInstancesHoldsBlock623Alone) {
  EXPECT_EQ(layout_.blockCount, 1);
  EXPECT_EQ(layout_.offsets[kUserDefinedEntity], kFirstBlockOffset);
  EXPECT_EQ(layout_.dataSize, kFirstBlockOffset + kUserDefinedBlockSize);
  EXPECT_EQ(layout_.key, 624u);
}

TEST_F(UserDefinedBlockTest, ADefaultBlockHoldsOneRecordNamedUnnamed) {
  IfcInstance& instance = arena_->Make(layout_);
  EXPECT_EQ(GetUserDefinedBlock(instance)->form, UserDefinedBlock::kOneRecord);
  EXPECT_EQ(RecordOf(instance).name, "UNNAMED");
}

TEST_F(UserDefinedBlockTest, ConstructionGivesTheOneRecordFormEvenAfterTheListForm) {
  IfcInstance& instance = arena_->Make(layout_);
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  // Release picks the operation by form, so the old record has to go back before record and form
  // are both changed.
  block->Release();
  block->record = new std::vector<TestRecord>{{"A"}, {"B"}};
  block->form = UserDefinedBlock::kRecordList;
  block->Release();
  ConstructAllBlocks(instance);
  EXPECT_EQ(block->form, UserDefinedBlock::kOneRecord);
  EXPECT_EQ(RecordOf(instance).name, "UNNAMED");
  // Construction overwrites the stale list pointer without releasing it again, and the new record
  // is not in the log because it is still held.
  EXPECT_EQ(TestRecords::deleted, (std::vector<std::string>{"UNNAMED", "list:A", "list:B"}));
}

TEST_F(UserDefinedBlockTest, ReleaseFollowsTheFormAndKeepsBothWords) {
  IfcInstance& simple = arena_->Make(layout_);
  UserDefinedBlock* block = GetUserDefinedBlock(simple);
  void* record = block->record;
  ReleaseBlocksTable[kUserDefinedEntity](simple, *simple.Layout());
  EXPECT_EQ(TestRecords::deleted, (std::vector<std::string>{"UNNAMED"}));
  EXPECT_EQ(block->record, record);
  // Release left the pointer to the deleted record in place; without this reset the record would
  // be given back a second time.
  block->record = nullptr;
  ReleaseBlocksUserDefined(simple, *simple.Layout());
  EXPECT_EQ(TestRecords::deleted.size(), 1u) << "a null record gives nothing back";

  IfcInstance& complex = arena_->Make(layout_);
  block = GetUserDefinedBlock(complex);
  block->Release();
  block->record = new std::vector<TestRecord>{{"X"}};
  block->form = UserDefinedBlock::kRecordList;
  ReleaseAllBlocks(complex);
  EXPECT_EQ(TestRecords::deleted.back(), "list:X");
  EXPECT_EQ(block->form, UserDefinedBlock::kRecordList);
  // The list is already deleted, so the pointer is cleared before TearDown destroys the arena and
  // releases the block again.
  block->record = nullptr;
}

// Uses TEST without the fixture, so the operations are the ones in place outside it, which
// TearDown restores after the tests above. The form is set even though no record is made.
TEST(UserDefinedBlock, WithoutTheEnginesRecordsABlockHoldsNone) {
  InstanceArena arena;
  IfcInstance& instance = arena.Make(arena.Layout({kUserDefinedEntity}, kUserDefinedEntity));
  EXPECT_EQ(GetUserDefinedBlock(instance)->record, nullptr);
  EXPECT_EQ(GetUserDefinedBlock(instance)->form, UserDefinedBlock::kOneRecord);
}

}  // namespace
}  // namespace ifc
