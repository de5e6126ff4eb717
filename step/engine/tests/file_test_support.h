// Fixtures of the instance-level tests: an IFC file over text in memory with
// injectable faults, and block readers and writers for every entity type
// driven by the entity model's field tables, standing in for the generated
// ones so that schema records can be read and written back.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "step/engine/tests/test_support.h"
#include "step/model/model.h"

namespace ifc::test {

// The value names of an entity's enumeration attribute.
struct TestEnumeration {
  int32_t entity;
  const char* field;
  const char* const* names;
  int32_t count;
};

inline const TestEnumeration* EnumerationOf(int32_t entity, const IfcBlockField& f) {
  static const TestEnumeration kAttributes[] = {
#define PL_ENUMERATION_ATTRIBUTE(E, A, T) {k##E, #A, T::kNames, T::kCount},
#include "step/model/generated/enumeration_attributes.inc"
#undef PL_ENUMERATION_ATTRIBUTE
  };
  for (const TestEnumeration& a : kAttributes) {
    if (a.entity == entity && std::strcmp(a.field, f.name) == 0) return &a;
  }
  return nullptr;
}

template <class T>
T& FieldAt(void* block, const IfcBlockField& f) {
  return *reinterpret_cast<T*>(static_cast<char*>(block) + f.offset);
}
template <class T>
const T& FieldAt(const void* block, const IfcBlockField& f) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(block) + f.offset);
}

inline bool DerivedHere(const IfcBlockField& f, const IfcLayout& layout) {
  return f.derivedIn >= 0 && layout.HasEntity(f.derivedIn);
}

inline void ReadTestField(int32_t entity, void* block, const IfcBlockField& f, const StepParam* p,
                          IfcFile& file) {
  switch (f.kind) {
    case kFieldInteger: FieldAt<IfcInt>(block, f).ReadStep(p, file); return;
    case kFieldReal: FieldAt<IfcReal>(block, f).ReadStep(p, file); return;
    case kFieldNumber: FieldAt<IfcNumber>(block, f).ReadStep(p, file); return;
    case kFieldBoolean: FieldAt<IfcBool>(block, f).ReadStep(p, file); return;
    case kFieldLogical: FieldAt<IfcLogic>(block, f).ReadStep(p, file); return;
    case kFieldString: FieldAt<IfcString>(block, f).ReadStep(p, file); return;
    case kFieldBinary: FieldAt<IfcBinary>(block, f).ReadStep(p, file); return;
    case kFieldEnumeration: {
      const TestEnumeration* e = EnumerationOf(entity, f);
      if (e == nullptr) return;
      const int32_t v = file.ReadEnumeration(p, e->names, e->count);
      if (v != 0) FieldAt<int32_t>(block, f) = v;
      return;
    }
    case kFieldReference: detail::ReadReference(FieldAt<IfcInstance*>(block, f), p, file); return;
    case kFieldSelect: ReadSelect(FieldAt<IfcSelectBox*>(block, f), p, file, f.select()); return;
    case kFieldAggregate: FieldAt<IfcAnyAggr>(block, f).ReadStep(p, file); return;
  }
}

inline size_t OwnedBytes(const void* block, const IfcBlockField& f) {
  switch (f.kind) {
    case kFieldString:
    case kFieldBinary: return FieldAt<IfcSharedText>(block, f).MemorySize();
    case kFieldAggregate: return FieldAt<IfcAnyAggr>(block, f).MemorySize();
    case kFieldSelect: return SelectMemorySize(FieldAt<IfcSelectBox*>(block, f), f.select());
    default: return 0;
  }
}

// The back-references of the block's references that are targets of an
// inverse attribute, with the file's last instance made as referrer.
inline void LinkTestInverses(int32_t entity, const IfcBlockField& f, void* block, IfcFile& file) {
  for (int32_t key = 0; key < kInverseKeyCount; ++key) {
    const IfcInverseRule& rule = InverseRules[key];
    if (rule.referrer != entity || std::strcmp(rule.forward, f.name) != 0) continue;
    if (f.kind == kFieldReference) {
      file.LinkInverse(nullptr, FieldAt<IfcInstance*>(block, f), file.LastInstanceMade(), key, rule.holder,
                       rule.referrer);
    } else if (f.kind == kFieldAggregate && f.element == kFieldReference) {
      for (IfcAggrNode* n = FieldAt<IfcAnyAggr>(block, f).First(); n; n = n->next) {
        file.LinkInverse(nullptr, static_cast<IfcAggrNodeOf<IfcInstance*>*>(n)->value, file.LastInstanceMade(),
                         key, rule.holder, rule.referrer);
      }
    }
  }
}

inline size_t ReadTestBlock(int32_t entity, void* block, const StepParam*& cursor, const IfcLayout& layout,
                            IfcFile& file) {
  const IfcBlockChecks& checks = BlockChecks[entity];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    const IfcBlockField& f = checks.fields[i];
    if (!cursor) {
      file.ReportMissingAttribute();
      return 0;
    }
    const StepParam* p = cursor;
    cursor = cursor->next;
    if (DerivedHere(f, layout)) {
      if (p->kind != StepParamKind::Derived) file.ReportExpectedDerived(p);
    } else {
      ReadTestField(entity, block, f, p, file);
    }
    file.NextAttribute();
  }
  size_t heap = 0;
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    heap += OwnedBytes(block, checks.fields[i]);
    LinkTestInverses(entity, checks.fields[i], block, file);
  }
  return heap;
}

inline void WriteTestField(int32_t entity, const void* block, const IfcBlockField& f, IfcWriteFileBase& w) {
  switch (f.kind) {
    case kFieldInteger: FieldAt<IfcInt>(block, f).WriteStep(w); return;
    case kFieldReal: FieldAt<IfcReal>(block, f).WriteStep(w); return;
    case kFieldNumber: FieldAt<IfcNumber>(block, f).WriteStep(w); return;
    case kFieldBoolean: FieldAt<IfcBool>(block, f).WriteStep(w); return;
    case kFieldLogical: FieldAt<IfcLogic>(block, f).WriteStep(w); return;
    case kFieldString: FieldAt<IfcString>(block, f).WriteStep(w); return;
    case kFieldBinary: FieldAt<IfcBinary>(block, f).WriteStep(w); return;
    case kFieldEnumeration: {
      const TestEnumeration* e = EnumerationOf(entity, f);
      if (e == nullptr) return;
      WriteEnumeration(FieldAt<int32_t>(block, f), e->names, e->count, w);
      return;
    }
    case kFieldReference: detail::WriteReference(FieldAt<IfcInstance*>(block, f), w); return;
    case kFieldSelect: WriteSelect(FieldAt<IfcSelectBox*>(block, f), w, f.select()); return;
    case kFieldAggregate: FieldAt<IfcAnyAggr>(block, f).WriteStep(w); return;
  }
}

inline void WriteTestBlock(int32_t entity, const void* block, IfcWriteFileBase& w, const IfcLayout& layout) {
  const IfcBlockChecks& checks = BlockChecks[entity];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    const IfcBlockField& f = checks.fields[i];
    if (DerivedHere(f, layout)) {
      w.WriteSeparator();
      w.PutChar('*');
    } else {
      WriteTestField(entity, block, f, w);
    }
  }
}

template <int32_t E>
size_t ReadTestBlockOf(void* block, const StepParam*& cursor, const IfcLayout& layout, IfcFile& file) {
  return ReadTestBlock(E, block, cursor, layout, file);
}
template <int32_t E>
void WriteTestBlockOf(const void* block, IfcWriteFileBase& w, const IfcLayout& layout) {
  WriteTestBlock(E, block, w, layout);
}

// The test block readers and writers, and entity readers over them, for
// every entity type while the object lives; the tables are given back after.
class TestBlockIO {
 public:
  TestBlockIO() : readers_(BlockReaders), writers_(BlockWriters), entities_(ReadInstanceTable) {
    Install(std::make_integer_sequence<int32_t, kUserDefinedEntity>());
  }
  ~TestBlockIO() {
    BlockReaders = readers_;
    BlockWriters = writers_;
    ReadInstanceTable = entities_;
  }
  TestBlockIO(const TestBlockIO&) = delete;
  TestBlockIO& operator=(const TestBlockIO&) = delete;

 private:
  template <int32_t... E>
  static void Install(std::integer_sequence<int32_t, E...>) {
    static constexpr IfcBlockReader kReaders[] = {&ReadTestBlockOf<E>...};
    static constexpr IfcBlockWriter kWriters[] = {&WriteTestBlockOf<E>...};
    static constexpr IfcReadInstance kEntities[] = {&ReadInstanceOf<E>...};
    for (size_t e = 0; e < sizeof...(E); ++e) {
      BlockReaders[e] = kReaders[e];
      BlockWriters[e] = kWriters[e];
      ReadInstanceTable[e] = kEntities[e];
    }
  }

  std::array<IfcBlockReader, kEntityOffsetCount> readers_;
  std::array<IfcBlockWriter, kEntityOffsetCount> writers_;
  std::array<IfcReadInstance, kEntityCount> entities_;
};

struct ProgressCall {
  int64_t done;
  int64_t total;
  IfcProgressKind kind;
};

// An IFC file read from and written to strings, with faults to inject: the
// open for writing fails, the stream fails after a number of bytes, the
// close fails, the user cancels at a given call of IsAborted.
class MemoryFile : public IfcFile {
 public:
  explicit MemoryFile(const char* swapPath = nullptr, uint64_t lower = 0, uint64_t upper = 0)
      : IfcFile(swapPath, lower, upper) {}
  ~MemoryFile() override { CloseRead(); }

  bool Open(const char* path, bool forWriting) override {
    SetPath(path);
    at_ = 0;
    error_ = false;
    if (forWriting) output.clear();
    open_ = !(forWriting && failOpen);
    return open_;
  }
  bool Close() override {
    const bool wasOpen = open_;
    open_ = false;
    return !wasOpen || !failClose;
  }
  int32_t Read(char* buffer, int32_t count) override {
    const size_t n = std::min(static_cast<size_t>(count), input.size() - at_);
    std::memcpy(buffer, input.data() + at_, n);
    at_ += n;
    return static_cast<int32_t>(n);
  }
  void PutString(std::string_view text) override {
    if (!open_ || error_) return;
    if (failAfterBytes >= 0 && output.size() + text.size() > static_cast<size_t>(failAfterBytes)) {
      error_ = true;
      return;
    }
    output.append(text);
  }
  void PutChar(char c) override { PutString(std::string_view(&c, 1)); }
  bool HasError() override { return !open_ || error_; }
  int64_t Size() override { return static_cast<int64_t>(input.size()); }
  void Progress(int64_t done, int64_t total, IfcProgressKind kind) override {
    if (kind != kProgressReading) progress.push_back({done, total, kind});
  }
  bool IsAborted() override { return abortAt >= 0 && ++abortCalls >= abortAt; }

  [[nodiscard]] bool ReadText(std::string text, bool headerOnly = false) {
    input = std::move(text);
    return ReadFile("memory.ifc", headerOnly);
  }
  // Writes with the header records of the latest read.
  [[nodiscard]] bool Write(int32_t level = kLevel21, bool pretty = false, bool validate = false) {
    progress.clear();
    return WriteFile("out.ifc", level, FileName(), FileDescription(), pretty, validate);
  }
  // The DATA section of the latest write, without its keywords.
  std::string Data() const {
    const size_t from = output.find("DATA;\n");
    const size_t to = output.find("ENDSEC;\nEND-ISO");
    if (from == std::string::npos || to == std::string::npos) return {};
    return output.substr(from + 6, to - from - 6);
  }

  std::string input;
  std::string output;
  std::vector<ProgressCall> progress;
  bool failOpen = false;
  bool failClose = false;
  int64_t failAfterBytes = -1;
  int64_t abortAt = -1;
  int64_t abortCalls = 0;

 private:
  size_t at_ = 0;
  bool open_ = false;
  bool error_ = false;
};

// Starts from an empty layout registry, as at load; no instance of an
// earlier test may be alive.
inline void ForgetAllLayouts() {
  DestroyLayoutRegistry();
  ForgetRefusedLayouts();
}

// A file of DATA records with a level "2;1" header.
inline std::string FileOf(std::string_view data, std::string_view level = "2;1") {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'" + std::string(level) +
         "');\nFILE_NAME('n','2024-01-01T00:00:00',('a'),('o'),'p','s','z');\n"
         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n" +
         std::string(data) + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

// Element i of a list, or a default value past its end (which the test's
// count check has reported already).
template <class T>
const T& ElementAt(const IfcList<T>& list, uint32_t i) {
  static const T none;
  const T* e = list.At(i);
  return e ? *e : none;
}

// The instances of a file's list, least recently used first.
inline std::vector<IfcInstance*> InstancesInOrder(const IfcInstanceList& list) {
  std::vector<IfcInstance*> instances;
  for (IfcInstance* i = list.LeastRecent(); i; i = IfcInstanceList::Newer(*i)) instances.push_back(i);
  return instances;
}

// The instance numbers of a file's list, least recently used first.
inline std::vector<uint32_t> NumbersInOrder(const IfcInstanceList& list) {
  std::vector<uint32_t> numbers;
  for (IfcInstance* i = list.LeastRecent(); i; i = IfcInstanceList::Newer(*i)) numbers.push_back(i->number);
  return numbers;
}

}  // namespace ifc::test
