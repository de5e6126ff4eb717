/*
 * Holds instances in memory within a byte budget and pages the others out to a swap file. CountIn
 * and Restore add a body's memory size to bytesInUse_; once the sum passes upper_, SwapOut goes
 * through the list from the least recently used end until enough bodies are out to reach lower_. A
 * body that is out comes back through Restore, which lets SwapIn read it and then counts it again.
 * A failed open or write sets both limits to zero.
 */
#include "step/engine/instance_file.h"

#include <cstdlib>
#include <new>
#include <string>

#include "step/engine/layout_check.h"
#include "step/engine/message_log.h"
#include "step/engine/number_text.h"
#include "step/engine/small_blocks.h"
#include "step/engine/swap_stream.h"
#include "step/engine/toolkit.h"
#include "step/engine/user_defined_records.h"
#include "step/model/model.h"

namespace ifc {
namespace {

// The slots not set here are null, and SwapOut passes over an instance whose writer or reader is
// null. Being constexpr, the function lets the tables below be filled before any dynamic
// initialization runs.
constexpr std::array<IfcSwapBlocks, kEntityOffsetCount> WithUserDefined(IfcSwapBlocks userDefined) {
  std::array<IfcSwapBlocks, kEntityOffsetCount> table{};
  table[kUserDefinedEntity] = userDefined;
  return table;
}

// A leaf of -1 or -2 names no single entity, so such instances share the complex writer.
IfcSwapBlocks SwapWriterOf(const IfcInstance& instance) {
  const int32_t leaf = instance.layout->leaf;
  return leaf >= 0 ? SwapOutTable[static_cast<size_t>(leaf)] : SwapOutComplex;
}

IfcSwapBlocks SwapReaderOf(const IfcInstance& instance) {
  const int32_t leaf = instance.layout->leaf;
  return leaf >= 0 ? SwapInTable[static_cast<size_t>(leaf)] : SwapInComplex;
}

// The gap makes a pass worthwhile: going from above upper_ down to lower_ moves out more than
// 200000 bytes, if enough bodies can go.
constexpr uint64_t kMinimumLower = 100000;
constexpr uint64_t kMinimumGap = 200000;

}  // namespace

constinit std::array<IfcSwapBlocks, kEntityOffsetCount> SwapOutTable = WithUserDefined(SwapOutUserDefined);
constinit std::array<IfcSwapBlocks, kEntityOffsetCount> SwapInTable = WithUserDefined(SwapInUserDefined);
constinit IfcSwapBlocks SwapOutComplex = nullptr;
constinit IfcSwapBlocks SwapInComplex = nullptr;

void IfcInstance::ReleaseBlocks() {
  if (layout->leaf >= 0) {
    if (IfcReleaseBlocks release = ReleaseBlocksTable[layout->leaf]) release(*this);
  } else {
    ReleaseAllBlocks(*this);
  }
}

void IfcInstance::Delete() {
  while (IfcUserData* d = userData) {
    userData = d->next;
    delete d;
  }
  // The flag is tested first because body and swapPosition share storage: while a body is out, the
  // pointer's bytes hold a file position.
  if ((flags & kInstanceSwappedOut) != 0 || body == nullptr) return;
  ReleaseBlocks();
  FreeBody();
}

void IfcInstance::DropData() {
  ReleaseBlocks();
  // The position is read before FreeBody, which takes the head away with the body, and stored
  // after it, since swapPosition overwrites the body pointer.
  const int64_t position = Head()->swapPosition;
  FreeBody();
  swapPosition = position;
  flags |= kInstanceSwappedOut;
}

bool IfcInstance::SwapIn(IfcSwapStream& stream) {
  // Saved first, because the assignment to body overwrites it.
  const int64_t position = swapPosition;
  body = SmallAlloc(static_cast<size_t>(layout->dataSize));
  new (body) IfcBodyHead();
  Head()->swapPosition = position;
  // Cleared before any block is touched: with the flag still set, Data would call restore again
  // from within this restore.
  flags &= static_cast<uint8_t>(~kInstanceSwappedOut);
  // Every block holds a value before the reader runs, so that whatever it
  // leaves behind can be released.
  ConstructAllBlocks(*this);
  std::FILE* file = stream.File();
  IfcSwapBlocks reader = SwapReaderOf(*this);
  bool ok = file && reader;
  if (ok) {
    // Only this read's own indicators count: a failed write may have left
    // the error indicator set.
    std::clearerr(file);
    uint64_t size = 0;
    ok = fseeko(file, position, SEEK_SET) == 0 && stream.Get(&size, sizeof size) && reader(*this, stream) &&
         std::ferror(file) == 0;
    Head()->memorySize = size;
    std::clearerr(file);
  }
  if (ok) return true;
  // The reader may have filled some blocks and not others, so all are released and built anew. The
  // size of 0 makes Restore count nothing for this body.
  owner->ReportRestoredWithDefaults(*this);
  ReleaseBlocks();
  ConstructAllBlocks(*this);
  Head()->memorySize = 0;
  return false;
}

IfcInstanceFile::IfcInstanceFile(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit) {
  if (swapPath) swapPath_ = DupString(swapPath);
  if (lowerLimit != 0 && upperLimit != 0 && lowerLimit <= upperLimit) {
    // Limits of 50000 and 120000, for example, become 100000 and 300000. A zero limit, or a lower
    // one above the upper, never gets here and no file is opened.
    lower_ = lowerLimit < kMinimumLower ? kMinimumLower : lowerLimit;
    upper_ = upperLimit < lower_ + kMinimumGap ? lower_ + kMinimumGap : upperLimit;
    OpenSwapFile();
  }
}

IfcInstanceFile::~IfcInstanceFile() {
  Clear();
  CloseSwapFile();
  std::free(swapPath_);
}

void IfcInstanceFile::Clear() {
  {
    // Delete may access blocks, and a touch would move the instance to the newest end while the
    // loop is walking from there. The records themselves stay readable until the pool is freed
    // below.
    IfcSwitchOffScope scope(Recency());
    for (IfcInstance* i = MostRecent(); i; i = Older(*i)) i->Delete();
  }
  instancePool_.Free();
  ResetList();
  bytesInUse_ = 0;
}

void IfcInstanceFile::OpenSwapFile() {
  // The instances go first, since the positions they hold are only valid in the old file.
  Clear();
  CloseSwapFile();
  if (!SwappingOn()) return;
  swapFile_ = swapPath_ ? std::fopen(swapPath_, "w+b") : std::tmpfile();
  atEnd_ = true;
  if (swapFile_) return;
  lower_ = upper_ = 0;
  ReportSwapError(IfcSwapErrorKind::Opening, nullptr);
}

void IfcInstanceFile::CloseSwapFile() {
  if (swapFile_) {
    std::fclose(swapFile_);
    swapFile_ = nullptr;
    // Only a named file needs removing; one from tmpfile disappears when it is closed.
    if (swapPath_) std::remove(swapPath_);
  }
  bytesInUse_ = 0;
}

void IfcInstanceFile::ReportSwapError(IfcSwapErrorKind kind, const char* detail) const {
  // Indexed by the kind's value, so the texts must keep the order of the enumerators.
  static constexpr const char* kKinds[] = {"opening", "writing", "reading"};
  std::string tail;
  if (swapPath_) {
    tail.append(" <");
    tail.append(swapPath_);
    tail.append(">");
  }
  if (detail) {
    tail.append(": ");
    tail.append(detail);
  }
  IfcReportPlain(IfcMsg::SwapFile, {kKinds[static_cast<int32_t>(kind)], tail});
}

void IfcInstanceFile::ReportRestoredWithDefaults(IfcInstance& instance) {
  std::string detail = "Instance #";
  detail.append(UDecText(instance.number).View());
  detail.append(" is restored with default values");
  ReportSwapError(IfcSwapErrorKind::Reading, detail.c_str());
}

IfcInstance* IfcInstanceFile::NewRecord() { return instancePool_.New<IfcInstance>(); }

// The head's memorySize must be set before this call. The instance itself is spared from the
// swap-out, as its caller is still working with it.
void IfcInstanceFile::CountIn(IfcInstance& instance) {
  if (!SwappingOn()) return;
  if ((instance.flags & kInstanceSwappedOut) == 0) bytesInUse_ += instance.Head()->memorySize;
  if (bytesInUse_ > upper_) SwapOut(&instance);
}

bool IfcInstanceFile::WriteSwapCopy(IfcInstance& instance) {
  // A restore leaves the stream somewhere in the middle, and C requires a positioning call between
  // reading and writing the same stream.
  if (!atEnd_) {
    if (fseeko(swapFile_, 0, SEEK_END) != 0) return false;
    atEnd_ = true;
  }
  const int64_t position = static_cast<int64_t>(ftello(swapFile_));
  if (position < 0) return false;
  // Set before the copy is complete; when the write fails, SwapOut takes the flag back.
  instance.flags |= kInstanceSwapCurrent;
  instance.Head()->swapPosition = position;
  IfcSwapStream stream(swapFile_);
  const uint64_t size = instance.Head()->memorySize;
  return stream.Put(&size, sizeof size) && SwapWriterOf(instance)(instance, stream) && !stream.HasError();
}

void IfcInstanceFile::SwapOut(const IfcInstance* spared) {
  if (!swapFile_ || !SwappingOn()) return;
  IfcSwitchOffScope scope(Recency());
  written_.clear();
  uint64_t pending = 0;
  bool failed = false;
  // Written bodies stay in memory until the flush, so pending stands for what they will free. With
  // 310000 in use and lower_ at 100000, the loop ends once pending reaches 210000.
  for (IfcInstance* i = LeastRecent(); i && bytesInUse_ > lower_ + pending; i = Newer(*i)) {
    if (i == spared || (i->flags & (kInstanceSwappedOut | kInstanceChangedAfterSwap)) != 0) continue;
    if (!SwapWriterOf(*i) || !SwapReaderOf(*i)) continue;
    const uint64_t size = i->Head()->memorySize;
    // The file already has this body's copy, so it is dropped at once without writing.
    if ((i->flags & kInstanceSwapCurrent) != 0) {
      bytesInUse_ -= size;
      i->DropData();
      continue;
    }
    if (!WriteSwapCopy(*i)) {
      // The failed instance is listed too, so that its flag is cleared with the others.
      written_.push_back(i);
      failed = true;
      break;
    }
    written_.push_back(i);
    pending += size;
  }
  // A body leaves memory only once the stream has taken its copy: the
  // buffered bytes are flushed before any written body is dropped.
  if (!failed && !written_.empty() && std::fflush(swapFile_) != 0) failed = true;
  if (failed) {
    // These copies may never have reached the file, so none may count as current. Their bodies are
    // all still in memory.
    for (IfcInstance* i : written_) i->flags &= static_cast<uint8_t>(~kInstanceSwapCurrent);
    written_.clear();
    lower_ = upper_ = 0;
    ReportSwapError(IfcSwapErrorKind::Writing, nullptr);
    return;
  }
  for (IfcInstance* i : written_) {
    bytesInUse_ -= i->Head()->memorySize;
    i->DropData();
  }
  written_.clear();
}

void IfcInstanceFile::Restore(IfcInstance& instance) {
  IfcSwitchOffScope scope(Recency());
  atEnd_ = false;
  IfcSwapStream stream(swapFile_);
  (void)instance.SwapIn(stream);
  // Bodies can still be out after a failed write has zeroed the limits; they are read back but no
  // longer counted.
  if (!SwappingOn()) return;
  bytesInUse_ += instance.Head()->memorySize;
  if (bytesInUse_ > upper_) SwapOut(&instance);
}

IfcInstanceFactory::IfcInstanceFactory(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit)
    : IfcInstanceFile(swapPath, lowerLimit, upperLimit) {
  InstallUserDefinedRecords();
}

IfcInstance* IfcInstanceFactory::CreateInstance(int32_t entityIndex) {
  const IfcLayout* layout = SimpleLayout(entityIndex, 0);
  if (!layout) return nullptr;
  IfcInstance* instance = NewRecord();
  // The number is taken before Append, which widens the range that the next number is chosen from.
  instance->Init(layout, NextInstanceNumber(), this, 0);
  lastMade_ = instance;
  {
    IfcSwitchOffScope scope(Recency());
    ConstructAllBlocks(*instance);
    instance->Head()->memorySize = static_cast<uint64_t>(layout->dataSize);
  }
  // CountIn comes last: it needs the memory size set above and may start a swap-out over the list.
  Append(*instance);
  CountIn(*instance);
  return instance;
}

}  // namespace ifc
