// Fixtures shared by the engine tests: a writer into a string, a reader with
// a table of instances, and a message log that captures every line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <atomic>
#include <map>
#include <string>
#include <thread>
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

// Parameters built by hand for value readers. Each is written to a tree
// of its own; a list or typed parameter holds copies of the ones given.
struct ParamPool {
  IfcBlockPool pool{4096};
  StepTreeWriter tree{pool};
  StepParam* Int(int32_t v) { return tree.Integer(v); }
  StepParam* Real(double v) { return tree.Real(v); }
  StepParam* Text(StepParamKind kind, std::string_view s) { return tree.Text(kind, s); }
  StepParam* Str(std::string_view s) { return Text(StepParamKind::String, s); }
  StepParam* Enum(std::string_view s) { return Text(StepParamKind::Enumeration, s); }
  StepParam* Ref(uint32_t n) { return tree.Reference(n); }
  StepParam* Unset() { return tree.Unset(); }
  StepParam* Derived() { return tree.Derived(); }
  StepParam* List(std::initializer_list<StepParam*> elements) {
    StepParam* p = tree.List();
    const StepParam* last = nullptr;
    for (StepParam* e : elements) last = tree.Copy(e);
    tree.EndRow(p, last);
    return p;
  }
  StepParam* Typed(const char* keyword, StepParam* inner, bool userDefined = false) {
    StepParam* p = tree.Typed(keyword, userDefined);
    tree.EndTyped(tree.Copy(inner));
    return p;
  }
};

}  // namespace ifc::test

namespace ifc::test {

// A parser over text in memory, through the same I/O operations a file
// class replaces.
class MemoryParser : public IfcParser {
 public:
  explicit MemoryParser(std::string text, int32_t chunk = kReadChunk) : text_(std::move(text)), chunk_(chunk) {}
  ~MemoryParser() override { CloseFile(); }
  bool Open(const char* path, bool) override {
    SetPath(path);
    at_ = 0;
    opener_ = std::this_thread::get_id();
    return true;
  }
  bool Close() override { return true; }
  bool ReadsOnAnyThread() const override { return !readsOnOpenerOnly; }
  int32_t Read(char* buffer, int32_t count) override {
    if (std::this_thread::get_id() != opener_) readsElsewhere.fetch_add(1, std::memory_order_relaxed);
    size_t n = std::min<size_t>({static_cast<size_t>(count), static_cast<size_t>(chunk_), text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return static_cast<int32_t>(n);
  }
  int64_t Size() override { return static_cast<int64_t>(text_.size()); }
  void Progress(int64_t done, int64_t, IfcProgressKind) override { progress.push_back(done); }

  std::vector<int64_t> progress;
  // A stream whose reads belong to the thread that opened it, as a host's
  // file: reads made on another thread are counted.
  bool readsOnOpenerOnly = false;
  std::atomic<int> readsElsewhere{0};

 private:
  std::string text_;
  int32_t chunk_;
  size_t at_ = 0;
  std::thread::id opener_;
};

}  // namespace ifc::test

namespace ifc::test {

// A record as text: "12=IFCA(1,'x',(#2,$))", complex as "5=(IFCA(1)IFCB(.T.))".
inline std::string RenderParam(const StepParam* p) {
  std::string s;
  if (p->Kind() == StepParamKind::List) {
    s = "(";
    for (const StepParam* e = p->First(); e; e = e->Next()) {
      if (e != p->First()) s += ",";
      s += RenderParam(e);
    }
    return s + ")";
  }
  if (p->Kind() == StepParamKind::Typed) {
    return std::string(p->UserDefined() ? "!" : "") + p->Keyword() + "(" + RenderParam(p->Inner()) + ")";
  }
  DescribeParameter(p, s);
  return s;
}

inline std::string RenderPartial(const StepPartial* partial) {
  std::string s = std::string(partial->UserDefined() ? "!" : "") + partial->Keyword() + "(";
  for (const StepParam* p = partial->First(); p; p = p->Next()) {
    if (p != partial->First()) s += ",";
    s += RenderParam(p);
  }
  return s + ")";
}

inline std::string RenderRecord(const StepRecord* r) {
  std::string s = std::to_string(r->Number()) + "=";
  if (r->Complex()) s += "(";
  for (const StepPartial* p = r->First(); p; p = p->Next()) s += RenderPartial(p);
  if (r->Complex()) s += ")";
  return s;
}

inline std::string WrapData(std::string_view data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\n"
         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n" +
         std::string(data) + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

// A test name from a case's name: letters and digits, "_" for the rest.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  std::string n = param.param.name;
  for (char& ch : n) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

// "code@line:column" of a position message, "code" for others.
inline std::string MessageAt(std::string_view line) {
  std::string code = std::to_string(CapturedLog::CodeOfLine(line));
  size_t at = line.find(">, line ");
  if (at == std::string_view::npos) return code;
  size_t l = at + 8;
  size_t comma = line.find(", column ", l);
  size_t colon = line.find(':', comma);
  return code + "@" + std::string(line.substr(l, comma - l)) + ":" + std::string(line.substr(comma + 9, colon - comma - 9));
}

}  // namespace ifc::test
