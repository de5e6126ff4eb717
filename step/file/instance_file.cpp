#include "step/file/instance_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "step/file/layout_check.h"
#include "step/engine/engine.h"
#include "step/file/user_defined_records.h"
#include "step/model/model.h"

namespace ifc {
namespace {

IfcSwapBlocks SwapReaderOf(const IfcInstance& instance) {
  const int32_t leaf = instance.Layout()->leaf;
  return leaf >= 0 ? SwapInTable[static_cast<size_t>(leaf)] : SwapInComplex;
}

// The writer of the instance's body when the body has a swap form both
// ways (a writer and a reader), else null: one look-up of the layout serves
// the test and the write.
IfcSwapBlocks SwapWriterBothWays(const IfcInstance& instance) {
  const int32_t leaf = instance.Layout()->leaf;
  if (leaf < 0) return SwapInComplex != nullptr ? SwapOutComplex : nullptr;
  const IfcSwapBlocks writer = SwapOutTable[static_cast<size_t>(leaf)];
  return SwapInTable[static_cast<size_t>(leaf)] != nullptr ? writer : nullptr;
}

// Default-constructs every block of the instance: along the supertype
// chain for a simple instance, which is short, and by entity index for a
// complex one.
void ConstructBlocks(IfcInstance& instance) {
  const int32_t leaf = instance.Layout()->leaf;
  if (leaf < 0) {
    ConstructAllBlocks(instance);
    return;
  }
  for (const IfcEntityDescriptor* d = &EntityDescriptors[leaf]; d; d = d->supertypes ? d->supertypes[0] : nullptr) {
    if (IfcBlockConstructor construct = BlockConstructors[d->index]) {
      if (void* block = BlockAddress(instance, d->index)) construct(block);
    }
  }
}

// What a resident body of a file that pages takes: its memory size and the
// head in front of it, which the limits bound as well.
uint64_t ResidentBytes(const IfcInstance& instance) { return instance.Head()->memorySize + kBodyHeadSize; }

constexpr uint64_t kMinimumLower = 100000;
constexpr uint64_t kMinimumGap = 200000;
// Records are written in batches of about this size, and read back through
// a window of this size.
constexpr size_t kSwapBatchBytes = size_t{1} << 20;
constexpr size_t kSwapWindowBytes = size_t{1} << 20;
// Room a window placed for a backward walk keeps past the record it serves:
// the record's length word and the record itself are read apart.
constexpr size_t kSwapWindowAhead = size_t{64} << 10;
// Room a window placed for a forward walk keeps before the record it
// serves: bodies that went out together (an object's set, its relationship
// and its properties) lie a few records apart in the order they went out,
// which a walk meeting them object by object takes against it.
constexpr size_t kSwapWindowBehind = size_t{4} << 10;

// Releases what the blocks of a body in memory own, by the leaf's release
// or block by block; the layout is the instance's.
void ReleaseResidentBlocks(IfcInstance& instance, const IfcLayout& layout) {
  const int32_t leaf = layout.leaf;
  if (leaf >= 0) {
    if (IfcReleaseBlocks release = ReleaseBlocksTable[static_cast<size_t>(leaf)]) release(instance, layout);
  } else {
    ReleaseAllBlocks(instance);
  }
}

// Whether the instance has a body in memory, after bringing one that is out
// back first, as a block access would: the per-entity releases take a body
// in memory.
[[gnu::always_inline]] inline bool ResidentForRelease(IfcInstance& instance) {
  if (instance.body == nullptr || (instance.flags & kInstanceSwappedOut) != 0) {
    (void)instance.Data();
    if (instance.body == nullptr || (instance.flags & kInstanceSwappedOut) != 0) return false;
  }
  return true;
}

// What FreeBody does to a body in memory, without its tests: the data
// block and the head in front of it, if any, go; the record's body and
// state are the caller's to put right.
[[gnu::always_inline]] inline void FreeResidentBody(IfcInstance& instance, const IfcLayout& layout) {
  const size_t size = static_cast<size_t>(layout.dataSize);
  if (instance.HasBodyHead()) {
    SmallFree(instance.Head(), size + kBodyHeadSize);
  } else {
    SmallFree(instance.body, size);
  }
}

// What DropData does to the body of an instance whose record the swap file
// has just taken, without its tests: the writer read that body in memory
// and its head, so both are there.
void DropWrittenBody(IfcInstance& instance) {
  const IfcLayout& layout = *instance.Layout();
  ReleaseResidentBlocks(instance, layout);
  const int64_t position = instance.Head()->swapPosition;
  FreeResidentBody(instance, layout);
  instance.state &= static_cast<uint8_t>(~kStateBodyHead);
  instance.swapPosition = position;
  instance.flags |= kInstanceSwappedOut;
}

// What Delete does before the body's free: the user data deleted and what
// the blocks of a body in memory own released. Answers the body's layout,
// or null where no body is in memory, and then nothing is left to free.
[[gnu::always_inline]] inline const IfcLayout* ReleaseForDelete(IfcInstance& instance) {
  // Most records carry no user data: asked here, they cost no call.
  if ((instance.state & kStateUserData) != 0) instance.DeleteUserData();
  if ((instance.flags & kInstanceSwappedOut) != 0 || instance.body == nullptr) return nullptr;
  // Releasing the blocks leaves the layout as it is: one look-up serves both.
  const IfcLayout* layout = instance.Layout();
  ReleaseResidentBlocks(instance, *layout);
  return layout;
}

// Delete of an instance whose record goes with the whole list right after:
// its body is freed without the record's flags and state put right, and
// without the tests the release has already made. The body is cleared, so
// that user data deleted later sees no body here.
[[gnu::always_inline]] inline void DeleteBeforeReset(IfcInstance& instance) {
  const IfcLayout* layout = ReleaseForDelete(instance);
  if (layout == nullptr) return;
  FreeResidentBody(instance, *layout);
  instance.body = nullptr;
}

}  // namespace

void IfcInstance::ReleaseBlocks() {
  if (ResidentForRelease(*this)) ReleaseResidentBlocks(*this, *Layout());
}

void IfcInstance::Delete() {
  if (const IfcLayout* layout = ReleaseForDelete(*this)) FreeBody(*layout);
}

void IfcInstance::DropData() {
  // Without a body in memory there is nothing to release or free, and no
  // head: it went with the body.
  int64_t position = 0;
  if (ResidentForRelease(*this)) {
    // Releasing the blocks leaves the layout as it is: one look-up serves
    // the release and the free.
    const IfcLayout& layout = *Layout();
    ReleaseResidentBlocks(*this, layout);
    // A body of a file that does not page has no copy anywhere.
    if (HasBodyHead()) position = Head()->swapPosition;
    FreeBody(layout);
  }
  swapPosition = position;
  flags |= kInstanceSwappedOut;
}

bool IfcInstance::SwapIn(IfcSwapStream& record) {
  const int64_t position = swapPosition;
  AllocateBody(true);
  Head()->swapPosition = position;
  flags &= static_cast<uint8_t>(~kInstanceSwappedOut);
  // Every block holds a value before the reader runs, so that whatever it
  // leaves behind can be released.
  ConstructBlocks(*this);
  IfcSwapBlocks reader = SwapReaderOf(*this);
  uint64_t size = 0;
  // The reader must take the record exactly: bytes left over mean it read
  // the record otherwise than it was written.
  if (reader && record.Get(&size, sizeof size) && reader(*this, record) && !record.HasError() && record.AtEnd()) {
    Head()->memorySize = size;
    return true;
  }
  Owner()->ReportRestoredWithDefaults(*this);
  ReleaseBlocks();
  ConstructBlocks(*this);
  Head()->memorySize = 0;
  // The record no longer holds this body: the unset one is written anew if
  // it goes out again, so that the loss is reported once.
  flags &= static_cast<uint8_t>(~kInstanceSwapCurrent);
  return false;
}

IfcInstanceFile::IfcInstanceFile(const char* swapPath, uint64_t lowerLimit, uint64_t upperLimit) {
  if (swapPath) swapPath_ = DupString(swapPath);
  if (lowerLimit != 0 && upperLimit != 0 && lowerLimit <= upperLimit) {
    lower_ = lowerLimit < kMinimumLower ? kMinimumLower : lowerLimit;
    upper_ = upperLimit < lower_ + kMinimumGap ? lower_ + kMinimumGap : upperLimit;
    KeepBodyHeads();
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
    IfcSwitchOffScope scope(Recency());
    for (IfcInstance* i = MostRecent(); i; i = Older(*i)) DeleteBeforeReset(*i);
  }
  restoredLists_.Forget();
  ResetList();
  bytesInUse_ = 0;
  walkStart_ = 0;
}

void IfcInstanceFile::OpenSwapFile() {
  Clear();
  CloseSwapFile();
  if (!SwappingOn()) return;
  swapFile_ = swapPath_ ? std::fopen(swapPath_, "w+b") : std::tmpfile();
  if (swapFile_) return;
  lower_ = upper_ = 0;
  ReportSwapError(IfcSwapErrorKind::Opening, nullptr);
}

void IfcInstanceFile::CloseSwapFile() {
  if (swapFile_) {
    std::fclose(swapFile_);
    swapFile_ = nullptr;
    if (swapPath_) std::remove(swapPath_);
  }
  bytesInUse_ = 0;
  swapEnd_ = 0;
  pending_.Clear();
  windowStart_ = 0;
  windowLength_ = 0;
  swapBytesRead_ = 0;
}

void IfcInstanceFile::ReportSwapError(IfcSwapErrorKind kind, const char* detail) const {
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

void IfcInstanceFile::CountIn(IfcInstance& instance) {
  if (!SwappingOn()) return;
  if ((instance.flags & kInstanceSwappedOut) == 0) bytesInUse_ += ResidentBytes(instance);
  if (bytesInUse_ > upper_) SwapOut(&instance);
}

bool IfcInstanceFile::WriteSwapCopy(IfcInstance& instance, IfcSwapBlocks writer) {
  // A record: the byte count of the rest, the memory size, the blocks. The
  // count goes in once the blocks are written; both words go in one append.
  const size_t frame = pending_.Size();
  const int64_t position = swapEnd_ + static_cast<int64_t>(frame);
  const uint64_t words[2] = {0, instance.Head()->memorySize};
  pending_.Append(words, sizeof words);
  if (!writer(instance, pendingSink_)) {
    pending_.Truncate(frame);
    return false;
  }
  const uint64_t length = pending_.Size() - frame - sizeof(uint64_t);
  std::memcpy(pending_.Data() + frame, &length, sizeof length);
  instance.flags |= kInstanceSwapCurrent;
  instance.Head()->swapPosition = position;
  return true;
}

bool IfcInstanceFile::FlushSwapRecords() {
  const int fd = fileno(swapFile_);
  const char* from = pending_.Data();
  size_t left = pending_.Size();
  int64_t at = swapEnd_;
  bool ok = true;
  while (left > 0) {
    const ssize_t n = pwrite(fd, from, left, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    from += n;
    left -= static_cast<size_t>(n);
    at += n;
  }
  if (ok) swapEnd_ = at;
  pending_.Clear();
  return ok;
}

bool IfcInstanceFile::ReadSwapBytes(int64_t position, size_t count, char* out) {
  if (position < 0 || count > static_cast<uint64_t>(swapEnd_ - position)) return false;
  const int fd = fileno(swapFile_);
  const bool inWindow = position >= windowStart_ &&
                        static_cast<uint64_t>(position - windowStart_) + count <= windowLength_;
  if (!inWindow && count <= kSwapWindowBytes - kSwapWindowAhead) {
    // A walk meets the bodies in the order of the list or against it, and
    // the records lie in the order the bodies went out: below the window the
    // walk goes backwards, and the new window ends a little past the record
    // instead of starting at it, or every record would cost a whole window.
    // Going forward it starts a little before the record, so that a step
    // back to a record just before it is no backward walk: otherwise each
    // such step would place a whole window behind, and the next step
    // forward another one ahead.
    const bool backwards = windowLength_ > 0 && position < windowStart_ && count <= kSwapWindowAhead;
    const int64_t behind = static_cast<int64_t>(backwards ? kSwapWindowBytes - kSwapWindowAhead : kSwapWindowBehind);
    const int64_t start = std::max<int64_t>(0, position - behind);
    const size_t needed = static_cast<size_t>(position - start) + count;
    window_.resize(kSwapWindowBytes);
    windowLength_ = 0;
    windowStart_ = start;
    while (windowLength_ < needed) {
      const ssize_t n = pread(fd, window_.data() + windowLength_, kSwapWindowBytes - windowLength_,
                              static_cast<off_t>(start) + static_cast<off_t>(windowLength_));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        windowLength_ = 0;
        return false;
      }
      windowLength_ += static_cast<size_t>(n);
      swapBytesRead_ += static_cast<uint64_t>(n);
    }
  } else if (!inWindow) {
    for (size_t got = 0; got < count;) {
      const ssize_t n = pread(fd, out + got, count - got, static_cast<off_t>(position) + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
      swapBytesRead_ += static_cast<uint64_t>(n);
    }
    return true;
  }
  std::memcpy(out, window_.data() + (position - windowStart_), count);
  return true;
}

bool IfcInstanceFile::ReadSwapRecord(int64_t position, std::string& record) {
  uint64_t length = 0;
  if (!swapFile_ || !ReadSwapBytes(position, sizeof length, reinterpret_cast<char*>(&length))) return false;
  // The length is checked against what the file holds before it sizes
  // anything.
  const int64_t start = position + static_cast<int64_t>(sizeof length);
  if (length > static_cast<uint64_t>(swapEnd_ - start)) return false;
  record.resize(length);
  return ReadSwapBytes(start, length, record.data());
}

void IfcInstanceFile::SwapOut(const IfcInstance* spared) {
  if (!swapFile_ || !SwappingOn()) return;
  IfcSwitchOffScope scope(Recency());
  // New records go at the end the file has now: a file cut short behind the
  // toolkit's back would otherwise get a hole of zeros that the records
  // across the cut would read back as values.
  struct stat st;
  if (fstat(fileno(swapFile_), &st) == 0) swapEnd_ = static_cast<int64_t>(st.st_size);
  written_.clear();
  const uint64_t before = bytesInUse_;
  uint64_t pending = 0;
  bool failed = false;
  // A body leaves memory only once the file has taken its copy: each batch
  // of records is written before the bodies it holds are dropped, so that
  // neither the batch nor the bodies waiting for it grow with the limits.
  const auto flush = [&] {
    if (!pending_.Empty() && !FlushSwapRecords()) return false;
    bytesInUse_ -= pending;
    for (IfcInstance* w : written_) DropWrittenBody(*w);
    written_.clear();
    pending = 0;
    return true;
  };
  // The walk starts where the last one found the first body it kept: every
  // instance before that is out, changed or without a swap form, and stays
  // so until a body comes back or the order changes.
  if (walkReorders_ != Reorders()) walkStart_ = 0;
  IfcInstance* i = walkStart_ ? RecordAt(walkStart_) : LeastRecent();
  IfcInstance* firstKept = nullptr;
  IfcInstance* last = nullptr;
  for (; i && bytesInUse_ > lower_ + pending; i = Newer(*i)) {
    last = i;
    if (i == spared) {
      if (!firstKept) firstKept = i;
      continue;
    }
    if ((i->flags & (kInstanceSwappedOut | kInstanceChangedAfterSwap)) != 0) continue;
    const IfcSwapBlocks writer = SwapWriterBothWays(*i);
    if (!writer) continue;
    if ((i->flags & kInstanceSwapCurrent) != 0) {
      bytesInUse_ -= ResidentBytes(*i);
      i->DropData();
      continue;
    }
    written_.push_back(i);
    if (!WriteSwapCopy(*i, writer)) {
      failed = true;
      break;
    }
    pending += ResidentBytes(*i);
    if (pending_.Size() >= kSwapBatchBytes && !flush()) {
      failed = true;
      break;
    }
  }
  if (!firstKept) firstKept = i ? i : last;
  walkStart_ = firstKept ? RecordNumber(*firstKept) : 0;
  walkReorders_ = Reorders();
  if (!failed && !flush()) failed = true;
  pending_.Clear();
  if (failed) {
    for (IfcInstance* w : written_) w->flags &= static_cast<uint8_t>(~kInstanceSwapCurrent);
    written_.clear();
    lower_ = upper_ = 0;
    ReportSwapError(IfcSwapErrorKind::Writing, nullptr);
  }
  if (giveBack_ && bytesInUse_ < before) (void)GiveBackFreePages();
}

void IfcInstanceFile::Restore(IfcInstance& instance) {
  IfcSwitchOffScope scope(Recency());
  walkStart_ = 0;
  const bool read = ReadSwapRecord(instance.swapPosition, record_);
  IfcSwapStream stream(record_.data(), read ? record_.size() : 0);
  stream.ShareListsIn(&restoredLists_);
  (void)instance.SwapIn(stream);
  if (!SwappingOn()) return;
  bytesInUse_ += ResidentBytes(instance);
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
  instance->Init(layout, NextInstanceNumber(), this, 0);
  lastMade_ = instance;
  {
    IfcSwitchOffScope scope(Recency());
    ConstructBlocks(*instance);
    if (instance->HasBodyHead()) instance->Head()->memorySize = static_cast<uint64_t>(layout->dataSize);
  }
  Append(*instance);
  CountIn(*instance);
  return instance;
}

}  // namespace ifc
