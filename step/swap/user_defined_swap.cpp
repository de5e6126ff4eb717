/*
 * Writes a user-defined body to the swap stream as its form number, then one record or a record
 * list, and rebuilds the block by reading in that order.
 */
#include "step/swap/swap.h"

namespace ifc {

bool SwapOutUserDefined(IfcInstance& instance, IfcSwapStream& stream) {
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block || !stream.PutI32(block->form)) return false;
  if (block->form != UserDefinedBlock::kOneRecord) {
    const auto* list = static_cast<const IfcUDRecordList*>(block->record);
    // A null pointer goes out as a default-constructed list, because the reader expects one after
    // this form.
    return list ? list->SwapOut(stream) : IfcUDRecordList().SwapOut(stream);
  }
  const auto* record = static_cast<const IfcUDRecord*>(block->record);
  return record ? record->SwapOut(stream) : IfcUDRecord().SwapOut(stream);
}

bool SwapInUserDefined(IfcInstance& instance, IfcSwapStream& stream) {
  UserDefinedBlock* block = GetUserDefinedBlock(instance);
  if (!block) return false;
  // The block's construction made a record "UNNAMED"; the one read replaces it.
  block->Release();
  // Reset before the first read, so a failed GetI32 leaves a null record in the one-record form.
  block->record = nullptr;
  block->form = UserDefinedBlock::kOneRecord;
  int32_t form = UserDefinedBlock::kOneRecord;
  if (!stream.GetI32(&form)) return false;
  if (form != UserDefinedBlock::kOneRecord) {
    auto* list = SmallNew<IfcUDRecordList>();
    // Attached before SwapIn, so the block holds the list even if reading fails partway.
    block->record = list;
    block->form = UserDefinedBlock::kRecordList;
    return list->SwapIn(stream);
  }
  auto* record = SmallNew<IfcUDRecord>();
  block->record = record;
  return record->SwapIn(stream);
}

}  // namespace ifc
