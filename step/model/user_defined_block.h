#pragma once
// The block of a user-defined instance (entity index 623): the record of an
// entity name the schema does not know, or the records of a complex instance
// none of whose partial entities the schema has.

#include <cstdint>

#include "step/model/block_access.h"

namespace ifc {

struct IfcUDRecord;

// What the block asks of the engine's user-defined records, which own the
// record's name and parameter tree. The engine installs the operations with
// its user-defined entities; until then no record can be made, and a default
// block holds none, as when the record cannot be allocated.
struct IfcUDRecordOperations {
  // A new record named "UNNAMED" whose parameters are unset, or null.
  IfcUDRecord* (*makeUnnamed)() = nullptr;
  // Gives back the record's name and parameters, then frees the record.
  void (*deleteRecord)(IfcUDRecord* record) = nullptr;
  // Deletes a list of records (IfcList<IfcUDRecord>) with every record in it.
  void (*deleteRecordList)(void* list) = nullptr;
};
inline IfcUDRecordOperations UserDefinedRecordOperations;

struct UserDefinedBlock {
  static constexpr int32_t kOneRecord = 0;
  static constexpr int32_t kRecordList = 1;

  // Form 0: one IfcUDRecord; any other form: a list of them.
  void* record = nullptr;
  int32_t form = kOneRecord;

  // Form 0 with a new record "UNNAMED".
  UserDefinedBlock();
  // Gives back the record or the list; both words keep their values.
  void Release();
};
static_assert(sizeof(UserDefinedBlock) == kUserDefinedBlockSize);

inline UserDefinedBlock* GetUserDefinedBlock(IfcInstance& instance) {
  return static_cast<UserDefinedBlock*>(BlockAddress(instance, kUserDefinedEntity));
}

// Entry 623 of the block construction, destruction and release tables.
void ConstructUserDefinedBlock(void* block);
void DestroyUserDefinedBlock(void* block);
void ReleaseBlocksUserDefined(IfcInstance& instance, const IfcLayout& layout);

}  // namespace ifc
