// What was read from arbitrary bytes, written again: the file written must
// be valid Part 21 whatever the input was. It is parsed back and must give
// no syntax error and no badly escaped text, no two records of one number,
// and no reference to a number that no record defines; anything else is a
// finding.
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "fuzz/memory_file.h"

namespace {

class TextParser : public ifc::IfcParser {
 public:
  explicit TextParser(const std::string& text) : text_(text) {}
  ~TextParser() override { CloseFile(); }
  bool Open(const char* path, bool) override {
    SetPath(path);
    at_ = 0;
    return true;
  }
  bool Close() override { return true; }
  int32_t Read(char* buffer, int32_t count) override {
    size_t n = text_.size() - at_ < static_cast<size_t>(count) ? text_.size() - at_ : static_cast<size_t>(count);
    std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return static_cast<int32_t>(n);
  }
  int64_t Size() override { return static_cast<int64_t>(text_.size()); }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

[[noreturn]] void Finding(const char* what, const std::string& written) {
  std::fprintf(stderr, "fuzz_write: %s in the file written:\n%.4000s\n", what, written.c_str());
  std::abort();
}

void References(const ifc::StepParam* p, std::unordered_set<uint32_t>& out) {
  for (; p; p = p->Next()) {
    if (p->Kind() == ifc::StepParamKind::Reference) out.insert(p->Reference());
    if (p->Kind() == ifc::StepParamKind::List) References(p->First(), out);
    if (p->Kind() == ifc::StepParamKind::Typed) References(p->Inner(), out);
  }
}

// An error, a skip over bad characters or a text escape that could not be
// read.
bool BadMessage(const ifc::IfcMessageLog& log) {
  if (log.Errors() > 0) return true;
  for (size_t i = 0; i < log.LineCount(); ++i) {
    const std::string_view line = log.Line(i);
    const size_t digits = line.find_first_of("0123456789");
    if (digits == std::string_view::npos) continue;
    const int code = std::atoi(std::string(line.substr(digits, 5)).c_str());
    if (code == 10009 || (code >= 10012 && code <= 10024)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string written;
  {
    fuzz::ToolkitScope toolkit;
    fuzz::MemoryIfcFile file(data, size);
    (void)file.ReadFile("fuzz", false);
    if (!file.HeaderWasRead()) return 0;
    const ifc::IfcHeaderDescription description = file.FileDescription();
    if (!file.WriteFile("fuzz-out", ifc::kLevel21, file.FileName(), description, (size & 1) != 0, false)) return 0;
    written = file.written;
  }
  fuzz::ToolkitScope toolkit;
  TextParser parser(written);
  if (!parser.OpenFile("fuzz-out")) Finding("no header", written);
  std::unordered_set<uint32_t> defined, referenced;
  while (const ifc::StepRecord* r = parser.NextRecord()) {
    if (!defined.insert(r->Number()).second) Finding("two records of one number", written);
    for (const ifc::StepPartial* p = r->First(); p; p = p->Next()) References(p->First(), referenced);
  }
  if (BadMessage(toolkit.Log())) Finding("a syntax error or a badly escaped text", written);
  for (uint32_t n : referenced) {
    if (!defined.count(n)) Finding("a reference to an undefined instance", written);
  }
  return 0;
}
