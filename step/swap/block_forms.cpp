#include "step/swap/block_forms.h"

#include <cstring>
#include <vector>

namespace ifc {
namespace {

char* FieldIn(void* block, const IfcBlockField& f) { return static_cast<char*>(block) + f.offset; }

// Enumeration fields are held as 4-byte words whichever class wraps them, so
// they travel as their bytes like the other words.
constexpr size_t kWordBytes = 4;

// The bytes a field travels as when its form is its bytes in the block: the
// words, the reals and the references (the instance record's address); 0
// for the fields that write a form of their own.
size_t PlainBytes(IfcFieldKind kind) {
  switch (kind) {
    case kFieldInteger:
    case kFieldBoolean:
    case kFieldLogical:
    case kFieldEnumeration: return kWordBytes;
    case kFieldReal: return sizeof(double);
    case kFieldReference: return sizeof(IfcInstance*);
    case kFieldNumber:
    case kFieldString:
    case kFieldBinary:
    case kFieldSelect:
    case kFieldAggregate: return 0;
  }
  return 0;
}

// How one step of a block's save puts its bytes.
enum class SaveForm : uint8_t {
  kRun,        // plain fields side by side: the bytes they cover
  kText,       // a string or binary
  kPlainList,  // an aggregate of reals, integers or references
  kNumber,
  kSelect,
  kList,       // any other aggregate
};

// One step of a block's save: a run of plain fields that lie one after
// another in the block, put in one piece (their forms side by side are the
// bytes they cover), or one field with a form of its own.
struct SaveStep {
  const IfcBlockField* field;  // the run's first field, or the field
  uint16_t offset;
  uint16_t bytes;  // a run: the bytes it covers; else 0
  SaveForm form;
};

SaveForm FormOf(const IfcBlockField& f) {
  switch (f.kind) {
    case kFieldNumber: return SaveForm::kNumber;
    case kFieldString:
    case kFieldBinary: return SaveForm::kText;
    case kFieldSelect: return SaveForm::kSelect;
    case kFieldAggregate: return HoldsPlainElements(f.element) ? SaveForm::kPlainList : SaveForm::kList;
    default: return SaveForm::kRun;
  }
}

// The steps of every entity's block, made once from the field tables: the
// steps of entity e are steps[first[e]] up to steps[first[e + 1]].
struct SavePlans {
  std::vector<SaveStep> steps;
  std::vector<uint32_t> first;

  SavePlans() {
    first.reserve(kEntityCount + 1);
    for (int32_t e = 0; e < kEntityCount; ++e) {
      first.push_back(static_cast<uint32_t>(steps.size()));
      const IfcBlockChecks& checks = BlockChecks[e];
      bool inRun = false;
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        const IfcBlockField& f = checks.fields[i];
        const size_t bytes = PlainBytes(f.kind);
        if (bytes != 0 && inRun && steps.back().offset + steps.back().bytes == f.offset) {
          steps.back().bytes = static_cast<uint16_t>(steps.back().bytes + bytes);
          continue;
        }
        steps.push_back(SaveStep{&f, f.offset, static_cast<uint16_t>(bytes), FormOf(f)});
        inRun = bytes != 0;
      }
    }
    first.push_back(static_cast<uint32_t>(steps.size()));
  }
};

// Built at load: the field tables it reads are constant data, and a save
// need not test for a first use.
const SavePlans plans;

// A text's swap form, as the value writes it, put here without the calls:
// its length as a signed 32-bit word (-1 when unset), then its characters.
bool SaveText(const IfcSharedText& text, IfcSwapStream& stream) {
  const char* buf = text.Buffer();
  if (!buf) return stream.PutI32(-1);
  const size_t n = std::strlen(CountedText(buf));
  return stream.PutI32(static_cast<int32_t>(n)) && stream.Put(CountedText(buf), n);
}

// A run's bytes, or a plain list's: the widths they mostly have are put as
// copies of a known size, which the compiler makes plain moves instead of a
// call.
[[gnu::always_inline]] inline bool SaveRun(const char* field, size_t bytes, IfcSwapStream& stream) {
  switch (bytes) {
    case 4: return stream.Put(field, 4);
    case 8: return stream.Put(field, 8);
    case 16: return stream.Put(field, 16);
    case 24: return stream.Put(field, 24);
    case 32: return stream.Put(field, 32);
    default: return stream.Put(field, bytes);
  }
}

// A list of plain elements as IfcAnyAggr::SwapOut puts it (its count, -1
// when unset, then the elements' bytes in one piece), without the calls.
bool SavePlainList(const IfcAnyAggr& list, IfcSwapStream& stream) {
  const IfcAggrHead* head = list.Head();
  if (!head) return stream.PutI32(-1);
  const uint32_t n = head->count;
  if (!stream.PutI32(static_cast<int32_t>(n))) return false;
  return n == 0 || SaveRun(head->Elements(), size_t{n} * head->elementBytes, stream);
}

bool SaveStepOf(const char* block, const SaveStep& s, IfcSwapStream& stream) {
  const char* field = block + s.offset;
  switch (s.form) {
    case SaveForm::kRun: return SaveRun(field, s.bytes, stream);
    case SaveForm::kText: return SaveText(*reinterpret_cast<const IfcSharedText*>(field), stream);
    case SaveForm::kPlainList: return SavePlainList(*reinterpret_cast<const IfcAnyAggr*>(field), stream);
    case SaveForm::kNumber: return reinterpret_cast<const IfcNumber*>(field)->SwapOut(stream);
    case SaveForm::kSelect:
      return SwapOutSelect(*reinterpret_cast<IfcSelectBox* const*>(field), stream, s.field->select());
    case SaveForm::kList: return reinterpret_cast<const IfcAnyAggr*>(field)->SwapOut(stream);
  }
  return false;
}

bool LoadField(void* block, const IfcBlockField& f, IfcSwapStream& stream) {
  char* field = FieldIn(block, f);
  switch (f.kind) {
    case kFieldInteger:
    case kFieldBoolean:
    case kFieldLogical:
    case kFieldEnumeration: return stream.Get(field, kWordBytes);
    case kFieldReal: return stream.Get(field, sizeof(double));
    case kFieldNumber: return reinterpret_cast<IfcNumber*>(field)->SwapIn(stream);
    case kFieldString:
    case kFieldBinary: return reinterpret_cast<IfcSharedText*>(field)->SwapIn(stream);
    case kFieldReference: return detail::LoadReference(*reinterpret_cast<IfcInstance**>(field), stream);
    case kFieldSelect: return SwapInSelect(*reinterpret_cast<IfcSelectBox**>(field), stream, f.select());
    case kFieldAggregate: return reinterpret_cast<IfcAnyAggr*>(field)->SwapIn(stream);
  }
  return false;
}

}  // namespace

bool SaveBlockFields(const void* block, int32_t entityIndex, IfcSwapStream& stream) {
  const SaveStep* s = plans.steps.data() + plans.first[static_cast<size_t>(entityIndex)];
  const SaveStep* end = plans.steps.data() + plans.first[static_cast<size_t>(entityIndex) + 1];
  for (; s != end; ++s) {
    if (!SaveStepOf(static_cast<const char*>(block), *s, stream)) return false;
  }
  return true;
}

bool LoadBlockFields(void* block, int32_t entityIndex, IfcSwapStream& stream) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    if (!LoadField(block, checks.fields[i], stream)) return false;
  }
  return true;
}

bool NoOpOneArg(IfcInstance&, IfcSwapStream&) { return true; }

}  // namespace ifc
