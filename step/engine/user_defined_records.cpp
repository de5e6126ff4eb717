/*
 * Attaches user-defined records to instances through a block that holds an untyped pointer and a
 * form telling whether it points to one record or a record list. Setting and swapping in release
 * the old content first, then store a new object with its matching form; the two getters check the
 * form before they cast. InstallUserDefinedRecords supplies the functions that create and free
 * these objects.
 */
#include "step/engine/user_defined_records.h"

#include "step/engine/instance_file.h"
#include "step/engine/small_blocks.h"
#include "step/engine/swap_stream.h"
#include "step/model/model.h"

namespace ifc {
namespace {

IfcUDRecord* MakeUnnamedRecord() { return SmallNew<IfcUDRecord>(); }
void DeleteRecord(IfcUDRecord* record) { SmallDelete(record); }
void DeleteRecordList(void* list) { SmallDelete(static_cast<IfcUDRecordList*>(list)); }

// Leaves the block as an empty single record, a state the getters and SwapOutUserDefined accept.
void ReleaseContent(UserDefinedBlock& block) {
  block.Release();
  block.record = nullptr;
  block.form = UserDefinedBlock::kOneRecord;
}

}  // namespace

void InstallUserDefinedRecords() {
  UserDefinedRecordOperations.makeUnnamed = MakeUnnamedRecord;
  UserDefinedRecordOperations.deleteRecord = DeleteRecord;
  UserDefinedRecordOperations.deleteRecordList = DeleteRecordList;
}

IfcUDRecord* UserDefinedRecordOf(IfcInstance& instance) {
  if (!instance.HasEntity(kUserDefinedEntity)) return nullptr;
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block || block->form != UserDefinedBlock::kOneRecord) return nullptr;
  return static_cast<IfcUDRecord*>(block->record);
}

// Any form other than kOneRecord counts as a list, here and in both swap functions.
IfcUDRecordList* UserDefinedRecordListOf(IfcInstance& instance) {
  if (!instance.HasEntity(kUserDefinedEntity)) return nullptr;
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block || block->form == UserDefinedBlock::kOneRecord) return nullptr;
  return static_cast<IfcUDRecordList*>(block->record);
}

namespace {

// The old content goes before the copy is made, so the content must not be the instance's own.
// Returns the object's size plus what it owns, or 0 without a block.
template <class Content>
size_t SetContent(IfcInstance& instance, const Content& content, int32_t form) {
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block) return 0;
  ReleaseContent(*block);
  auto* copy = SmallNew<Content>(content);
  block->record = copy;
  block->form = form;
  return sizeof(Content) + copy->MemorySize();
}

}  // namespace

size_t SetUserDefinedRecord(IfcInstance& instance, const IfcUDRecord& record) {
  return SetContent(instance, record, UserDefinedBlock::kOneRecord);
}

size_t SetUserDefinedRecordList(IfcInstance& instance, const IfcUDRecordList& records) {
  return SetContent(instance, records, UserDefinedBlock::kRecordList);
}

bool SwapOutUserDefined(IfcInstance& instance, IfcSwapStream& stream) {
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block || !stream.PutI32(block->form)) return false;
  if (block->form != UserDefinedBlock::kOneRecord) {
    const auto* list = static_cast<const IfcUDRecordList*>(block->record);
    // A null pointer is written as an empty list, or below as an unnamed record, so that content
    // always follows the form.
    return list ? list->SwapOut(stream) : IfcUDRecordList().SwapOut(stream);
  }
  const auto* record = static_cast<const IfcUDRecord*>(block->record);
  return record ? record->SwapOut(stream) : IfcUDRecord().SwapOut(stream);
}

bool SwapInUserDefined(IfcInstance& instance, IfcSwapStream& stream) {
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block) return false;
  ReleaseContent(*block);
  int32_t form = UserDefinedBlock::kOneRecord;
  if (!stream.GetI32(&form)) {
    // Even when the form cannot be read, the block gets a record to hold.
    block->record = MakeUnnamedRecord();
    return false;
  }
  if (form != UserDefinedBlock::kOneRecord) {
    auto* list = SmallNew<IfcUDRecordList>();
    // Attached before its content is read, so the block owns the list even if the read fails.
    block->record = list;
    block->form = UserDefinedBlock::kRecordList;
    return list->SwapIn(stream);
  }
  auto* record = MakeUnnamedRecord();
  block->record = record;
  return record->SwapIn(stream);
}

}  // namespace ifc
