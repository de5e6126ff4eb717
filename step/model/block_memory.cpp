#include "step/model/block_memory.h"

#include "step/model/block_fields.h"
#include "step/model/user_defined_block.h"

namespace ifc {
namespace {

template <class T>
const T& FieldAt(const void* block, const IfcBlockField& f) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(block) + f.offset);
}

size_t FieldHeapBytes(const void* block, const IfcBlockField& f) {
  switch (f.kind) {
    case kFieldString:
    case kFieldBinary: return FieldAt<IfcSharedText>(block, f).MemorySize();
    case kFieldAggregate: return FieldAt<IfcAnyAggr>(block, f).MemorySize();
    case kFieldSelect: return SelectMemorySize(FieldAt<IfcSelectBox*>(block, f), f.select());
    default: return 0;
  }
}

size_t UserDefinedHeapBytes(const UserDefinedBlock& block) {
  if (block.record == nullptr) return 0;
  if (block.form == UserDefinedBlock::kOneRecord) {
    return sizeof(IfcUDRecord) + static_cast<const IfcUDRecord*>(block.record)->MemorySize();
  }
  return sizeof(IfcUDRecordList) + static_cast<const IfcUDRecordList*>(block.record)->MemorySize();
}

}  // namespace

size_t BlockHeapBytes(int32_t entityIndex, const void* block) {
  if (entityIndex == kUserDefinedEntity) return UserDefinedHeapBytes(*static_cast<const UserDefinedBlock*>(block));
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  size_t heap = 0;
  for (int32_t i = 0; i < checks.fieldCount; ++i) heap += FieldHeapBytes(block, checks.fields[i]);
  return heap;
}

uint64_t MemorySizeOf(const IfcInstance& instance) {
  if (instance.body == nullptr || (instance.flags & kInstanceSwappedOut) != 0) return 0;
  if (instance.HasBodyHead()) return instance.Head()->memorySize;
  const IfcLayout* layout = instance.Layout();
  if (layout == nullptr) return 0;
  uint64_t size = static_cast<uint64_t>(layout->dataSize);
  for (int32_t e = 0; e < kEntityCount; ++e) {
    if (layout->offsets[e] != -1) size += BlockHeapBytes(e, static_cast<const char*>(instance.body) + layout->offsets[e]);
  }
  return size;
}

}  // namespace ifc
