// Fixtures shared by the engine tests: a writer into a string, a reader with
// a table of instances, and a message log that captures every line.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "step/engine/engine.h"

namespace ifc::test {

class StringWriter : public IfcWriteFileBase {
 public:
  void PutString(std::string_view text) override { out.append(text); }
  void PutChar(char c) override { out.push_back(c); }
  bool HasError() override { return false; }
  std::string Take() {
    std::string s;
    s.swap(out);
    SetSeparatorFlag(false);
    return s;
  }
  std::string out;
};

class TableReader : public IfcReadFileBase {
 public:
  IfcInstance* ReferenceInstance(uint32_t number) override {
    auto it = instances.find(number);
    return it == instances.end() ? nullptr : it->second;
  }
  std::map<uint32_t, IfcInstance*> instances;
};

// Installs its own log for the test's life, without the printing hook.
class CapturedLog {
 public:
  CapturedLog() : previousLog_(IfcSetMessageLog(&log_)), previousHook_(IfcSetMessageHook(nullptr)) {}
  ~CapturedLog() {
    IfcSetMessageLog(previousLog_);
    IfcSetMessageHook(previousHook_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (size_t i = 0; i < log_.LineCount(); ++i) codes.push_back(CodeOfLine(log_.Line(i)));
    return codes;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < log_.LineCount(); ++i) lines.emplace_back(log_.Line(i));
    return lines;
  }
  // The line without its severity column and code.
  std::string Text(size_t i) const {
    std::string_view line = log_.Line(i);
    size_t colon = line.find(": ");
    return std::string(line.substr(colon + 2));
  }
  IfcMessageLog& Log() { return log_; }

  static int32_t CodeOfLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && (line[i] < '0' || line[i] > '9')) ++i;
    int32_t code = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') code = code * 10 + (line[i++] - '0');
    return code;
  }

 private:
  IfcMessageLog log_;
  IfcMessageLog* previousLog_;
  IfcMessageHook previousHook_;
};

// Parameters built by hand for value readers.
struct ParamPool {
  IfcBlockPool pool{4096};
  StepParam* Make(StepParamKind kind) {
    StepParam* p = pool.New<StepParam>();
    p->kind = kind;
    return p;
  }
  StepParam* Int(int32_t v) {
    StepParam* p = Make(StepParamKind::Integer);
    p->integer = v;
    return p;
  }
  StepParam* Real(double v) {
    StepParam* p = Make(StepParamKind::Real);
    p->real = v;
    return p;
  }
  StepParam* Text(StepParamKind kind, std::string_view s) {
    StepParam* p = Make(kind);
    p->text.ptr = pool.DupString(s);
    p->text.len = s.size();
    return p;
  }
  StepParam* Str(std::string_view s) { return Text(StepParamKind::String, s); }
  StepParam* Enum(std::string_view s) { return Text(StepParamKind::Enumeration, s); }
  StepParam* Ref(uint32_t n) {
    StepParam* p = Make(StepParamKind::Reference);
    p->reference = n;
    return p;
  }
  StepParam* Unset() { return Make(StepParamKind::Unset); }
  StepParam* List(std::initializer_list<StepParam*> elements) {
    StepParam* p = Make(StepParamKind::List);
    StepParam** tail = &p->first;
    for (StepParam* e : elements) {
      *tail = e;
      tail = &e->next;
    }
    return p;
  }
  StepParam* Typed(const char* keyword, StepParam* inner, bool userDefined = false) {
    StepParam* p = Make(StepParamKind::Typed);
    p->typed.keyword = pool.DupString(keyword);
    p->typed.inner = inner;
    p->userDefined = userDefined;
    return p;
  }
};

}  // namespace ifc::test
