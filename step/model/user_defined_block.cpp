/*
 * Makes and gives back the block of a user-defined instance through the installed record
 * operations; an operation that is null is skipped, so a block may hold no record.
 */
#include "step/model/user_defined_block.h"

#include <new>

namespace ifc {

UserDefinedBlock::UserDefinedBlock() {
  if (UserDefinedRecordOperations.makeUnnamed) record = UserDefinedRecordOperations.makeUnnamed();
}

void UserDefinedBlock::Release() {
  if (record == nullptr) return;
  // The form decides what the untyped pointer leads to, so it is tested before the cast.
  if (form != kOneRecord) {
    if (UserDefinedRecordOperations.deleteRecordList) UserDefinedRecordOperations.deleteRecordList(record);
  } else if (UserDefinedRecordOperations.deleteRecord) {
    UserDefinedRecordOperations.deleteRecord(static_cast<IfcUDRecord*>(record));
  }
}

void ConstructUserDefinedBlock(void* block) { new (block) UserDefinedBlock; }

void DestroyUserDefinedBlock(void* block) { static_cast<UserDefinedBlock*>(block)->Release(); }

void ReleaseBlocksUserDefined(IfcInstance& instance, const IfcLayout&) {
  if (UserDefinedBlock* block = GetUserDefinedBlock(instance)) block->Release();
}

}  // namespace ifc
