// Fixtures of the instance-level tests: an IFC file over text in memory with
// injectable faults, read and written through the entity readers and block
// writers that the readers library installs at load.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "step/engine/tests/test_support.h"
#include "step/file/file.h"
#include "step/model/model.h"

namespace ifc::test {

// The reader, block reader and block writer tables as they are, given back
// when the object goes: for tests that take an entry out.
class KeptReaderTables {
 public:
  KeptReaderTables() : readers_(BlockReaders), writers_(BlockWriters), entities_(ReadInstanceTable) {}
  ~KeptReaderTables() {
    BlockReaders = readers_;
    BlockWriters = writers_;
    ReadInstanceTable = entities_;
  }
  KeptReaderTables(const KeptReaderTables&) = delete;
  KeptReaderTables& operator=(const KeptReaderTables&) = delete;

 private:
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

// User data that counts its deletions.
class CountedUserData : public IfcUserData {
 public:
  explicit CountedUserData(int* deletions) : deletions_(deletions) {}
  ~CountedUserData() override { ++*deletions_; }

 private:
  int* deletions_;
};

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
