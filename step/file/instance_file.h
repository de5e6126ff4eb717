// The instance list with its instance pool and the swap file that bounds
// the memory held by instance bodies, and the factory that makes instances.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "step/engine/engine.h"
#include "step/swap/swap.h"

namespace ifc {

enum class IfcSwapErrorKind : int32_t { Opening = 0, Writing = 1, Reading = 2 };

class IfcInstanceFile : public IfcInstanceList {
 public:
  // Both limits 0, either of them 0, or the lower above the upper: swapping
  // is off. Otherwise the lower limit is at least 100000 and the upper at
  // least the lower + 200000, and the swap file is opened.
  IfcInstanceFile(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit);
  ~IfcInstanceFile() override;

  void ReportRestoredWithDefaults(IfcInstance& instance) override;
  void Restore(IfcInstance& instance) override;

  // Deletes every appended instance and empties the list and both pools.
  void Clear();
  // Clears, then starts the swap file afresh.
  void OpenSwapFile();
  void CloseSwapFile();
  // Drops bodies from the least recently used end until the bytes in use
  // are at or below the lower limit, sparing one instance.
  void SwapOut(const IfcInstance* spared);
  // Whether a swap-out that dropped bodies gives the system back the pages
  // they leave wholly free (off by default). Dropped bodies free their
  // blocks inside the small-block pages, which stay resident at their
  // highest fill until later bodies take them again: a file whose bodies
  // are made once and read again only at its end holds the whole upper
  // limit resident through every later step.
  void SetGiveBackAfterSwapOut(bool on) { giveBack_ = on; }
  void ReportSwapError(IfcSwapErrorKind kind, const char* detail) const;

  // The last step of making or reading an instance: its body is counted in,
  // and others are swapped out when the upper limit is passed.
  void CountIn(IfcInstance& instance);

  bool SwappingOn() const { return lower_ != 0; }
  uint64_t LowerLimit() const { return lower_; }
  uint64_t UpperLimit() const { return upper_; }
  uint64_t BytesInUse() const { return bytesInUse_; }
  std::FILE* SwapFile() const { return swapFile_; }
  // Bytes read from the swap file since it was opened.
  uint64_t SwapBytesRead() const { return swapBytesRead_; }

 private:
  // Appends the instance's swap record, put by its writer, to the records
  // not yet in the file.
  bool WriteSwapCopy(IfcInstance& instance, IfcSwapBlocks writer);
  // Hands the pending records to the file; false when it did not take them.
  bool FlushSwapRecords();
  // The bytes of the record at the position (its frame removed), or false.
  bool ReadSwapRecord(int64_t position, std::string& record);
  bool ReadSwapBytes(int64_t position, size_t count, char* out);

  char* swapPath_ = nullptr;
  std::FILE* swapFile_ = nullptr;
  uint64_t lower_ = 0;
  uint64_t upper_ = 0;
  uint64_t bytesInUse_ = 0;
  bool giveBack_ = false;
  // The swap file is written and read by position, past the standard
  // library's buffer: records are collected and appended in large writes,
  // and read back through a window that serves the neighbouring records of
  // a sequential restore without another read. Records never change once
  // written, so the window stays valid.
  int64_t swapEnd_ = 0;
  IfcSwapBuffer pending_;
  // The stream the writers append the records to pending_ through: one for
  // the file's life, as a stream into a buffer keeps no state of its own.
  IfcSwapStream pendingSink_{pending_};
  std::vector<char> window_;
  int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  uint64_t swapBytesRead_ = 0;
  std::string record_;
  // Short plain lists of the bodies read back, shared as the read shares
  // them, so that a body read back takes no more than it took before.
  IfcListShares restoredLists_;
  // Bodies written in the current swap-out, dropped once the stream has
  // taken them without error.
  std::vector<IfcInstance*> written_;
  // Where the next swap-out walk starts (0: the least recently used end),
  // and the list's reorders when it was set.
  uint32_t walkStart_ = 0;
  uint64_t walkReorders_ = 0;
};

class IfcInstanceFactory : public IfcInstanceFile {
 public:
  IfcInstanceFactory(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit);

  // The record the latest creator or definition produced; readers take it
  // as the referrer of the back-references they register.
  IfcInstance* LastInstanceMade() const { return lastMade_; }
  void SetLastInstanceMade(IfcInstance* instance) { lastMade_ = instance; }

  // A new simple instance of the entity with every attribute unset, made in
  // the order every creator follows: the shared layout, a pool record, the
  // next instance number, the default blocks, the memory size, the append
  // and the swap accounting. Null when the entity's layout is refused.
  IfcInstance* CreateInstance(int32_t entityIndex);

 private:
  IfcInstance* lastMade_ = nullptr;
};

}  // namespace ifc
