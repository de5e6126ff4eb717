/*
 * Moves records in and out of the block of user-defined instances. The block holds an untyped
 * pointer, and its form tells whether that is one record or a record list, so pointer and form
 * must change together. The setters store a copy that the block owns. The model releases such
 * content through the operations installed here, which must therefore be in place before it does
 * so.
 */
#include "step/file/user_defined_records.h"

#include "step/engine/engine.h"
#include "step/model/model.h"

namespace ifc {
namespace {

IfcUDRecord* MakeUnnamedRecord() { return SmallNew<IfcUDRecord>(); }
void DeleteRecord(IfcUDRecord* record) { SmallDelete(record); }
void DeleteRecordList(void* list) { SmallDelete(static_cast<IfcUDRecordList*>(list)); }

// Leaves the block as an empty one-record block, so no freed pointer stays behind while the new
// content is made.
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
  // Asked before the block is fetched, because the accessor asserts when the layout has no such
  // block.
  if (!instance.HasEntity(kUserDefinedEntity)) return nullptr;
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block || block->form != UserDefinedBlock::kOneRecord) return nullptr;
  return static_cast<IfcUDRecord*>(block->record);
}

IfcUDRecordList* UserDefinedRecordListOf(IfcInstance& instance) {
  if (!instance.HasEntity(kUserDefinedEntity)) return nullptr;
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block || block->form == UserDefinedBlock::kOneRecord) return nullptr;
  return static_cast<IfcUDRecordList*>(block->record);
}

namespace {

template <class Content>
size_t SetContent(IfcInstance& instance, const Content& content, int32_t form) {
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block) return 0;
  ReleaseContent(*block);
  auto* copy = SmallNew<Content>(content);
  block->record = copy;
  block->form = form;
  // The same sum BlockHeapBytes gives for this block: the object itself plus what it owns.
  return sizeof(Content) + copy->MemorySize();
}

}  // namespace

size_t SetUserDefinedRecord(IfcInstance& instance, const IfcUDRecord& record) {
  return SetContent(instance, record, UserDefinedBlock::kOneRecord);
}

size_t SetUserDefinedRecordList(IfcInstance& instance, const IfcUDRecordList& records) {
  return SetContent(instance, records, UserDefinedBlock::kRecordList);
}

}  // namespace ifc
