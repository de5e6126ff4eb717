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

// Where a block's save puts its bytes: any stream, each put asking the
// stream's kind and room as it goes, or the buffer of a stream into a buffer
// (the swap file's records), whose room each step makes once for all it
// puts. Numbers, selects and other lists put through the stream either way.
class StreamSink {
 public:
  explicit StreamSink(IfcSwapStream& stream) : stream_(stream) {}
  IfcSwapStream& Stream() const { return stream_; }
  void Reserve(size_t) {}
  bool Put(const void* data, size_t n) { return stream_.Put(data, n); }

 private:
  IfcSwapStream& stream_;
};

class BufferSink {
 public:
  BufferSink(IfcSwapBuffer& buffer, IfcSwapStream& stream) : buffer_(buffer), stream_(stream) {}
  IfcSwapStream& Stream() const { return stream_; }
  // Room for the n bytes the step puts next.
  void Reserve(size_t n) { buffer_.Reserve(n); }
  bool Put(const void* data, size_t n) {
    buffer_.PutReserved(data, n);
    return true;
  }

 private:
  IfcSwapBuffer& buffer_;
  IfcSwapStream& stream_;
};

template <class Sink>
[[gnu::always_inline]] inline bool PutWord(int32_t word, Sink& sink) {
  return sink.Put(&word, sizeof word);
}

// The form of an unset text or list: -1 for its length.
template <class Sink>
bool PutUnset(Sink& sink) {
  sink.Reserve(sizeof(int32_t));
  return PutWord(-1, sink);
}

// A run's bytes, or a plain list's, into room made for them: the widths they
// mostly have are put as copies of a known size, which the compiler makes
// plain moves instead of a call.
template <class Sink>
[[gnu::always_inline]] inline bool PutRun(const char* field, size_t bytes, Sink& sink) {
  switch (bytes) {
    case 4: return sink.Put(field, 4);
    case 8: return sink.Put(field, 8);
    case 16: return sink.Put(field, 16);
    case 24: return sink.Put(field, 24);
    case 32: return sink.Put(field, 32);
    default: return sink.Put(field, bytes);
  }
}

// A text's swap form, as the value writes it, put here without the calls:
// its length as a signed 32-bit word (-1 when unset), then its characters.
template <class Sink>
bool SaveText(const IfcSharedText& text, Sink& sink) {
  const char* buf = text.Buffer();
  if (!buf) return PutUnset(sink);
  const size_t n = std::strlen(CountedText(buf));
  sink.Reserve(sizeof(int32_t) + n);
  return PutWord(static_cast<int32_t>(n), sink) && (n == 0 || sink.Put(CountedText(buf), n));
}

// A list of plain elements as IfcAnyAggr::SwapOut puts it (its count, -1
// when unset, then the elements' bytes in one piece), without the calls.
template <class Sink>
bool SavePlainList(const IfcAnyAggr& list, Sink& sink) {
  const IfcAggrHead* head = list.Head();
  if (!head) return PutUnset(sink);
  const uint32_t n = head->count;
  const size_t bytes = size_t{n} * head->elementBytes;
  sink.Reserve(sizeof(int32_t) + bytes);
  return PutWord(static_cast<int32_t>(n), sink) && (n == 0 || PutRun(head->Elements(), bytes, sink));
}

template <class Sink>
bool SaveStepOf(const char* block, const SaveStep& s, Sink& sink) {
  const char* field = block + s.offset;
  switch (s.form) {
    case SaveForm::kRun: sink.Reserve(s.bytes); return PutRun(field, s.bytes, sink);
    case SaveForm::kText: return SaveText(*reinterpret_cast<const IfcSharedText*>(field), sink);
    case SaveForm::kPlainList: return SavePlainList(*reinterpret_cast<const IfcAnyAggr*>(field), sink);
    case SaveForm::kNumber: return reinterpret_cast<const IfcNumber*>(field)->SwapOut(sink.Stream());
    case SaveForm::kSelect:
      return SwapOutSelect(*reinterpret_cast<IfcSelectBox* const*>(field), sink.Stream(), s.field->select());
    case SaveForm::kList: return reinterpret_cast<const IfcAnyAggr*>(field)->SwapOut(sink.Stream());
  }
  return false;
}

template <class Sink>
bool SaveSteps(const char* block, const SaveStep* s, const SaveStep* end, Sink& sink) {
  for (; s != end; ++s) {
    if (!SaveStepOf(block, *s, sink)) return false;
  }
  return true;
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
  if (IfcSwapBuffer* buffer = stream.Buffer()) {
    BufferSink sink(*buffer, stream);
    return SaveSteps(static_cast<const char*>(block), s, end, sink);
  }
  StreamSink sink(stream);
  return SaveSteps(static_cast<const char*>(block), s, end, sink);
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
