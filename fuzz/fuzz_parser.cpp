// The tokenizer and the parser over arbitrary bytes: every record is read
// into values the way an entity reader would, and every message is built,
// so that deep nesting, huge numbers, truncation and junk all go through the
// paths that real files take.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "step/engine/engine.h"

namespace {

class MemoryParser : public ifc::IfcParser {
 public:
  MemoryParser(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  ~MemoryParser() override { CloseFile(); }
  bool Open(const char* path, bool) override {
    SetPath(path);
    at_ = 0;
    return true;
  }
  bool Close() override { return true; }
  int32_t Read(char* buffer, int32_t count) override {
    size_t n = size_ - at_ < static_cast<size_t>(count) ? size_ - at_ : static_cast<size_t>(count);
    // Small reads put chunk boundaries inside tokens.
    if (n > 977) n = 977;
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return static_cast<int32_t>(n);
  }
  int64_t Size() override { return static_cast<int64_t>(size_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct AnyValue {
  static const ifc::IfcSelectType& Type() {
    static const ifc::IfcSelectMember members[] = {
        {"IFCLABEL", ifc::IfcSelectStorage::Text},
        {"IFCREAL", ifc::IfcSelectStorage::Real},
        {"IFCINTEGER", ifc::IfcSelectStorage::Integer},
        {"IFCLOGICAL", ifc::IfcSelectStorage::Logical},
        {"IFCCOMPLEXNUMBER", ifc::IfcSelectStorage::ComplexNumber},
        {"IFCCOUNTMEASURE", ifc::IfcSelectStorage::Number},
    };
    static const ifc::IfcSelectType type{"AnyValue", members, 6, true, nullptr, 0, "IfcRoot", "a value"};
    return type;
  }
};

class StringWriter : public ifc::IfcWriteFileBase {
 public:
  void PutString(std::string_view text) override { out.append(text); }
  void PutChar(char c) override { out.push_back(c); }
  bool HasError() override { return false; }
  std::string out;
};

// Each parameter is read nine ways and described, which costs far more than
// parsing it: past this many parameters an input's records are still parsed
// but no longer read, so that one large input cannot run into the fuzzer's
// time limit while the small ones that find faults keep every path.
constexpr int64_t kParametersReadPerInput = 20000;

// Reads every parameter as the values an attribute block holds and writes
// them back, so that readers, writers and messages all run.
void ReadValues(const ifc::StepPartial* partial, ifc::IfcParser& reader, StringWriter& writer, int64_t& budget) {
  writer.WriteRecordStart(1, partial->Keyword());
  int32_t attribute = 1;
  for (const ifc::StepParam* p = partial->First(); p && budget > 0; p = p->Next(), --budget) {
    reader.SetAttribute(attribute++);
    ifc::IfcInt i;
    i.ReadStep(p, reader);
    ifc::IfcReal r;
    r.ReadStep(p, reader);
    ifc::IfcNumber n;
    n.ReadStep(p, reader);
    ifc::IfcLogic l;
    l.ReadStep(p, reader);
    ifc::IfcString s;
    s.ReadStep(p, reader);
    ifc::IfcBinary b;
    b.ReadStep(p, reader);
    ifc::IfcList<ifc::IfcReal> reals;
    reals.ReadStep(p, reader);
    ifc::IfcList<ifc::IfcString> strings;
    strings.ReadStep(p, reader);
    ifc::IfcSelectHolder<AnyValue> value;
    value.ReadStep(p, reader);
    i.WriteStep(writer);
    r.WriteStep(writer);
    n.WriteStep(writer);
    l.WriteStep(writer);
    s.WriteStep(writer);
    b.WriteStep(writer);
    reals.WriteStep(writer);
    strings.WriteStep(writer);
    value.WriteStep(writer);
    std::string described;
    ifc::DescribeParameter(p, described);
  }
  writer.PutString(");\n");
  if (writer.out.size() > (1u << 20)) writer.out.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    ifc::IfcInitToolkit();
    ifc::IfcSetMessageHook(nullptr);
    return true;
  }();
  (void)started;
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  {
    MemoryParser parser(data, size);
    StringWriter writer;
    if (parser.OpenFile("fuzz")) {
      (void)parser.CheckHeader();
      writer.SetHeaderRecords(parser.FileName(), parser.FileDescription(), parser.FileSchema());
      writer.WriteHeader("IFC2X2_FINAL", 3);
      int64_t budget = kParametersReadPerInput;
      while (const ifc::StepRecord* record = parser.NextRecord()) {
        if (budget <= 0) continue;
        parser.SetContext(record->Number(), 1, nullptr);
        for (const ifc::StepPartial* p = record->First(); p; p = p->Next()) ReadValues(p, parser, writer, budget);
      }
    }
  }
  {
    MemoryParser tokens(data, size);
    if (tokens.OpenTokens("fuzz")) {
      while (tokens.Token().kind != ifc::StepTokenKind::Eof && tokens.Token().kind != ifc::StepTokenKind::Invalid) {
        tokens.NextToken();
      }
      (void)tokens.Recover();
    }
  }
  ifc::IfcSetMessageLog(previous);
  return 0;
}
