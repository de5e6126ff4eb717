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

// What an entity's block holds on the heap: nothing, one list of plain
// elements at the offset, or other fields, counted one by one.
struct HeapShape {
  enum Kind : uint8_t { kNone, kPlainList, kFields };
  Kind kind;
  uint16_t offset;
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
      shapes_[static_cast<size_t>(e)] = ShapeOf(begin(e), end(e));
    }
  }
  // Most blocks hold no such field, or one list of points, coordinates or
  // references (a point, a loop, a face): what the entity's blocks hold, in
  // one word.
  HeapShape Shape(int32_t entityIndex) const { return shapes_[static_cast<size_t>(entityIndex)]; }
  const HeapField* begin(int32_t entityIndex) const { return At(static_cast<size_t>(entityIndex)); }
  const HeapField* end(int32_t entityIndex) const { return At(static_cast<size_t>(entityIndex) + 1); }

 private:
  const HeapField* At(size_t end) const { return fields_.data() + ends_[end]; }

  static std::optional<HeapForm> FormOf(const IfcBlockField& f) {
    switch (f.kind) {
      case kFieldString:
      case kFieldBinary: return HeapForm::kText;
      case kFieldSelect: return HeapForm::kSelect;
      case kFieldAggregate: return HoldsPlainElements(f.element) ? HeapForm::kPlainList : HeapForm::kList;
      default: return std::nullopt;
    }
  }

  static HeapShape ShapeOf(const HeapField* first, const HeapField* end) {
    if (first == end) return {HeapShape::kNone, 0};
    if (end - first == 1 && first->form == HeapForm::kPlainList) return {HeapShape::kPlainList, first->offset};
    return {HeapShape::kFields, 0};
  }

  std::vector<HeapField> fields_;
  std::array<uint32_t, kEntityCount + 1> ends_{};
  std::array<HeapShape, kEntityCount> shapes_{};
};

// Built at load: the field tables it reads are constant data, and a count
// need not test for a first use.
const HeapFieldTable heapFields;

size_t HeapFieldBytes(const void* block, const HeapField& h) {
  switch (h.form) {
    case HeapForm::kText: return TextHeapBytes(FieldAt<IfcSharedText>(block, h.offset));
    case HeapForm::kPlainList: return PlainListHeapBytes(FieldAt<IfcAnyAggr>(block, h.offset));
    case HeapForm::kList: return FieldAt<IfcAnyAggr>(block, h.offset).MemorySize();
    case HeapForm::kSelect: return SelectMemorySize(FieldAt<IfcSelectBox*>(block, h.offset), h.select());
  }
  return 0;
}

[[gnu::noinline]] size_t HeapBytesOf(const void* block, const HeapField* first, const HeapField* end) {
  size_t heap = 0;
  for (const HeapField* h = first; h != end; ++h) heap += HeapFieldBytes(block, *h);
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
  // The blocks without such a field or with one plain list are answered
  // without a call.
  const HeapShape shape = heapFields.Shape(entityIndex);
  if (shape.kind == HeapShape::kNone) return 0;
  if (shape.kind == HeapShape::kPlainList) return PlainListHeapBytes(FieldAt<IfcAnyAggr>(block, shape.offset));
  return HeapBytesOf(block, heapFields.begin(entityIndex), heapFields.end(entityIndex));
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
