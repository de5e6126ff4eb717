#include "step/model/block_memory.h"

#include <array>
#include <optional>
#include <vector>

#include "step/model/block_fields.h"
#include "step/model/user_defined_block.h"

namespace ifc {
namespace {

template <class T>
const T& FieldAt(const void* block, uint16_t offset) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(block) + offset);
}

// How a field that can hold heap bytes counts them. A list of reals,
// integers or references holds its block alone: its values own nothing.
enum class HeapForm : uint8_t { kText, kPlainList, kList, kSelect };

struct HeapField {
  uint16_t offset;
  HeapForm form;
  const IfcSelectType& (*select)();
};

// Each entity's fields that can hold heap bytes, in field order; the other
// kinds (numbers, booleans, enumerations, references) hold none and are not
// visited.
class HeapFieldTable {
 public:
  HeapFieldTable() {
    for (int32_t e = 0; e < kEntityCount; ++e) {
      const IfcBlockChecks& checks = BlockChecks[e];
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        const IfcBlockField& f = checks.fields[i];
        if (const auto form = FormOf(f)) fields_.push_back({f.offset, *form, f.select});
      }
      ends_[static_cast<size_t>(e) + 1] = static_cast<uint32_t>(fields_.size());
    }
  }
  const HeapField* begin(int32_t entityIndex) const { return At(static_cast<size_t>(entityIndex)); }
  const HeapField* end(int32_t entityIndex) const { return At(static_cast<size_t>(entityIndex) + 1); }

 private:
  const HeapField* At(size_t end) const { return fields_.data() + ends_[end]; }

  static std::optional<HeapForm> FormOf(const IfcBlockField& f) {
    switch (f.kind) {
      case kFieldString:
      case kFieldBinary: return HeapForm::kText;
      case kFieldSelect: return HeapForm::kSelect;
      case kFieldAggregate: {
        const bool plain = f.element == kFieldReal || f.element == kFieldInteger || f.element == kFieldReference;
        return plain ? HeapForm::kPlainList : HeapForm::kList;
      }
      default: return std::nullopt;
    }
  }

  std::vector<HeapField> fields_;
  std::array<uint32_t, kEntityCount + 1> ends_{};
};

// Built at load: the field tables it reads are constant data, and a count
// need not test for a first use.
const HeapFieldTable heapFields;

// IfcAnyAggr::MemorySize without asking the elements, which own nothing.
size_t PlainListBytes(const IfcAnyAggr& list) {
  const IfcAggrHead* head = list.Head();
  return head ? sizeof(IfcAggrHead) + size_t{head->Room()} * head->elementBytes : 0;
}

size_t FieldHeapBytes(const void* block, const HeapField& h) {
  switch (h.form) {
    case HeapForm::kText: return FieldAt<IfcSharedText>(block, h.offset).MemorySize();
    case HeapForm::kPlainList: return PlainListBytes(FieldAt<IfcAnyAggr>(block, h.offset));
    case HeapForm::kList: return FieldAt<IfcAnyAggr>(block, h.offset).MemorySize();
    case HeapForm::kSelect: return SelectMemorySize(FieldAt<IfcSelectBox*>(block, h.offset), h.select());
  }
  return 0;
}

[[gnu::noinline]] size_t HeapBytesOf(const void* block, const HeapField* first, const HeapField* end) {
  size_t heap = 0;
  for (const HeapField* h = first; h != end; ++h) heap += FieldHeapBytes(block, *h);
  return heap;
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
  const HeapField* first = heapFields.begin(entityIndex);
  const HeapField* end = heapFields.end(entityIndex);
  // Most blocks hold no such field, or one list of points, coordinates or
  // references (a point, a loop, a face): these are answered without a call.
  if (first == end) return 0;
  if (end - first == 1 && first->form == HeapForm::kPlainList) {
    return PlainListBytes(FieldAt<IfcAnyAggr>(block, first->offset));
  }
  return HeapBytesOf(block, first, end);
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
